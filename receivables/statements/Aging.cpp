// The period tables, the computation block and the remembered options.
#include "receivables/statements/Aging.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/SavedEdits.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QVariant>

namespace receivables {

namespace {

// Reading and writing a remembered option both use this section; under another text, values stored
// earlier would no longer be found.
const QString kSection = QStringLiteral("FK");

// The number must fill the whole text apart from outer blanks and must fit an int: " 12 " passes,
// while "12a", an empty text and "3000000000" do not.
bool wholeNumber(const QString& text) {
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

// The block's parameters: declared in the header, their values in order.
class BlockParams {
public:
    // The declaration and its value are appended together, so the n-th "?" in the header belongs
    // to the n-th value whatever order the calls run in. The answer is the name with its colon;
    // the block can repeat it as often as it likes although the value is bound once.
    QString add(const QString& name, const QString& type, const fb::Value& v) {
        decl_ << name + u' ' + type + QStringLiteral(" = ?");
        values_ << v;
        return u':' + name;
    }
    // "(column = :N0 OR column = :N1 ...)" over the values, each one bound.
    template <class T>
    QString oneOf(const QString& column, const QString& prefix, const QString& type, const QList<T>& values) {
        // The number of terms so far makes each name unique: for the prefix AKW and two values the
        // text is "(Z.AKWIZYTOR = :AKW0 OR Z.AKWIZYTOR = :AKW1)". A prefix must therefore serve
        // only one list in a block.
        QStringList terms;
        for (const T& v : values)
            terms << column + QStringLiteral(" = ") +
                         add(prefix + QString::number(terms.size()), type, fb::Value(v));
        return u'(' + terms.join(QStringLiteral(" OR ")) + u')';
    }
    QString header() const { return decl_.join(QStringLiteral(",\n  ")); }
    const QList<fb::Value>& values() const { return values_; }

private:
    QStringList decl_;
    QList<fb::Value> values_;
};

} // namespace

QString PeriodTable(bool payables) {
    return payables ? QStringLiteral("ZOKRESY") : QStringLiteral("SOKRESY");
}

QString ResultTable(bool payables) {
    return payables ? QStringLiteral("TEMP_AZOB") : QStringLiteral("TEMP_ANAL");
}

// The ranges meet without gap or overlap, because the block tests each period by itself: 30 days
// fall into the second, 31 into the third. Day 0 is left out on purpose, as such a balance counts
// as current. LP is the position here plus one.
std::vector<AgingPeriod> DefaultAgingPeriods() {
    return {{1, 14, QStringLiteral("DO14DNI")},
            {15, 30, QStringLiteral("OD15D30DNI")},
            {31, 60, QStringLiteral("OD31DO60DNI")},
            {61, 90, QStringLiteral("OD61DO90DNI")},
            {91, 99999, QStringLiteral("POWYZEJ90DNI")}};
}

namespace {

// Used by the dataset and by the direct inserts of AgingPeriodTable::Open, so the parameter names
// must match both the field names and the names passed there.
QString periodInsertSql(const QString& table) {
    return QStringLiteral("INSERT INTO ") + table +
           QStringLiteral("(LP,OD_DNI,DO_DNI,OPIS_POLA) VALUES(:LP,:OD_DNI,:DO_DNI,:OPIS_POLA)");
}

// The WHERE clauses compare with :OLD_ values, kept apart from the new ones, so that an edit can
// change LP itself and still find its row.
void setPeriodStatements(data::DataSet& ds, const QString& table) {
    ds.setSql(QStringLiteral("select * from ") + table + QStringLiteral(" ORDER BY LP"));
    ds.setModifySql(
        QStringLiteral("UPDATE ") + table +
        QStringLiteral(" SET LP=:LP,OD_DNI=:OD_DNI,DO_DNI=:DO_DNI,OPIS_POLA=:OPIS_POLA WHERE LP=:OLD_LP"));
    ds.setInsertSql(periodInsertSql(table));
    ds.setDeleteSql(QStringLiteral("DELETE FROM ") + table +
                    QStringLiteral(" WHERE LP=:OLD_LP AND OD_DNI=:OLD_OD_DNI AND DO_DNI=:OLD_DO_DNI"));
}

} // namespace

void OpenPeriodTable(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, bool payables) {
    const QString t = PeriodTable(payables);
    // Work pending in the caller's transaction is committed here, not rolled back, before a fresh
    // one starts. Call this only when that work may become permanent.
    if (tr.active()) tr.commit();
    tr.start();
    ds.close();
    ds.setDatabase(&db, &tr);
    setPeriodStatements(ds, t);
    ds.open();
    if (!ds.isEmpty()) return;
    const std::vector<AgingPeriod> defaults = DefaultAgingPeriods();
    for (size_t i = 0; i < defaults.size(); ++i) {
        ds.append();
        ds.setValue(QStringLiteral("LP"), static_cast<int>(i + 1));
        ds.setValue(QStringLiteral("OD_DNI"), defaults[i].fromDay);
        ds.setValue(QStringLiteral("DO_DNI"), defaults[i].toDay);
        ds.setValue(QStringLiteral("OPIS_POLA"), defaults[i].description);
        ds.post();
    }
    // Makes the default rows permanent while the transaction stays usable, so the dataset just
    // filled can remain open for the caller.
    tr.commitRetaining();
    ds.first();
}

// Opens the list, and if it is empty closes it, writes the defaults through a separate save and
// opens it again, so that the panel sees rows read back from the table. A failure in the save
// leaves this method as an exception, before the second opening.
void AgingPeriodTable::Open(bool payables) {
    const QString t = PeriodTable(payables);
    const auto open = [&] {
        list_.openOrThrow([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
            setPeriodStatements(ds, t);
            ds.open();
        });
    };
    open();
    if (list_.dataSet().isEmpty()) {
        list_.close();
        core::SaveOptions options;
        options.throwToCaller = true;
        fb::Transaction tr(db_);
        core::Save save(db_, tr, options);
        save.run([&] {
            const std::vector<AgingPeriod> defaults = DefaultAgingPeriods();
            for (size_t i = 0; i < defaults.size(); ++i)
                fb::execute(db_, save.transaction(), periodInsertSql(t),
                            {{QStringLiteral("LP"), static_cast<int>(i + 1)},
                             {QStringLiteral("OD_DNI"), defaults[i].fromDay},
                             {QStringLiteral("DO_DNI"), defaults[i].toDay},
                             {QStringLiteral("OPIS_POLA"), defaults[i].description}});
        });
        open();
    }
    core::SaveOptions edits;
    edits.throwToCaller = true;
    // Installed on both paths and only after the defaults are in, so those go straight to the
    // table while the panel's later edits pass through the writer.
    list_.dataSet().setRowWriter(core::SavedEdits(db_, edits));
    list_.dataSet().first();
}

// The dataset's UPDATE and DELETE find a row by LP = :OLD_LP, which is never true for NULL, so
// they cannot reach these rows. Both tables are cleared in one transaction.
void DeletePeriodsWithoutNumber(fb::Database& db) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::execute(db, tr, QStringLiteral("DELETE FROM SOKRESY WHERE LP IS NULL"));
        fb::execute(db, tr, QStringLiteral("DELETE FROM ZOKRESY WHERE LP IS NULL"));
    });
}

std::vector<AgingPeriod> LoadPeriods(fb::Database& db, bool payables) {
    std::vector<std::tuple<int, int, int, QString>> rows;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT LP, OD_DNI, DO_DNI, OPIS_POLA FROM ") + PeriodTable(payables) +
             QStringLiteral(" ORDER BY LP"));
    for (q.open(); !q.eof(); q.next())
        rows.emplace_back(q.field(0).toInt(), q.field(1).toInt(), q.field(2).toInt(),
                          q.field(3).toString().trimmed());
    q.unprepare();
    tr.commit();
    // Nine is the number of OKRES columns the result table is filled with. The size follows the
    // row count, the place follows LP: with LP 1, 2 and 4 there are three entries, the row with LP
    // 4 is dropped and the third entry keeps its zero days, which shown() answers with false. Of
    // two rows with the same LP the later one read wins.
    std::vector<AgingPeriod> periods(std::min<size_t>(rows.size(), 9));
    for (const auto& [lp, from, to, text] : rows)
        if (lp >= 1 && lp <= static_cast<int>(periods.size()))
            periods[static_cast<size_t>(lp - 1)] = {from, to, text};
    return periods;
}

// Only builds text and collects values; the database is not touched. The block deletes the user's
// old rows, loops over the invoices grouped from ZAPLATY, works out days, balance and periods for
// each, and inserts one row. With gross sums a second loop then updates the rows just inserted.
AgingBlock AgingComputationBlock(const AgingChoices& c, const std::vector<AgingPeriod>& periods, int userId) {
    BlockParams p;
    const QString dfirst = p.add(QStringLiteral("DFIRST"), QStringLiteral("DATE"), c.firstDate);
    const QString d1 = p.add(QStringLiteral("D1"), QStringLiteral("DATE"), c.analysisDay);
    const QString d3 = p.add(QStringLiteral("D3"), QStringLiteral("DATE"), c.grossFrom);
    const QString d4 = p.add(QStringLiteral("D4"), QStringLiteral("DATE"), c.grossTo);
    const QString probr = p.add(QStringLiteral("PROBR"), QStringLiteral("INTEGER"), c.payables ? 1 : 2);
    const QString pkomp = p.add(QStringLiteral("PKOMP"), QStringLiteral("INTEGER"), userId);

    // The selection of the settlement rows (alias Z).
    QStringList where{QStringLiteral("Z.ROBR = ") + probr};
    // WSK_ARCH = 0 also leaves out rows where the flag is NULL.
    if (!c.archive) where << QStringLiteral("Z.WSK_ARCH = 0");
    // Both ends belong to the range. Text that is no number would turn into 0 here, which is why
    // ComputeAging checks the two codes before it calls this function.
    if (c.contractors == 3)
        where << QStringLiteral("Z.KOD BETWEEN ") +
                     p.add(QStringLiteral("KOD_OD"), QStringLiteral("INTEGER"),
                           c.codeFrom.trimmed().toInt()) +
                     QStringLiteral(" AND ") +
                     p.add(QStringLiteral("KOD_DO"), QStringLiteral("INTEGER"), c.codeTo.trimmed().toInt());
    if (c.contractors == 1) {
        // The login's TEMP_KOD rows; the condition's parameters become the block's own.
        const data::FieldFilter chosen = masterdata::TdmFBKartoteki::ChosenContractorsCondition();
        // The condition text already refers to its parameters by name, so each is declared under
        // that same name and the answer of add is not needed.
        for (const auto& [name, v] : chosen.params)
            p.add(name, QStringLiteral("INTEGER"), v);
        where << chosen.condition;
    }
    if (c.payables && c.byReceiptDate) {
        where << QStringLiteral("Z.DATA_WPLYWU BETWEEN ") + dfirst + QStringLiteral(" AND ") + d1;
    } else {
        where << QStringLiteral("Z.DATA_FAKTURY >= ") + dfirst;
        // Without "take all" later invoices stay selected, so that money paid in advance is seen.
        // Invoice of 10 March over 500, with 200 paid on 1 March, analysis day 5 March: its value
        // enters as 0, the payment as 200, and the balance is -200. If nothing was paid, 0 equals
        // 0 and the row is skipped as settled.
        if (c.all) where << QStringLiteral("Z.DATA_FAKTURY <= ") + d1;
    }
    // The list counts only while the column is shown; an empty list adds no condition, so every
    // agent is taken.
    if (c.agentsShown && !c.agents.isEmpty())
        where << p.oneOf(QStringLiteral("Z.AKWIZYTOR"), QStringLiteral("AKW"), QStringLiteral("VARCHAR(4)"),
                         c.agents);
    if (c.routesShown && !c.routes.isEmpty())
        where << p.oneOf(QStringLiteral("Z.TRASA"), QStringLiteral("TR"), QStringLiteral("INTEGER"),
                         c.routes);
    if (!c.registers.isEmpty())
        where << p.oneOf(QStringLiteral("Z.REJ"), QStringLiteral("RJ"), QStringLiteral("INTEGER"),
                         c.registers);
    // EXISTS only filters. A join to KARTOD could repeat settlement rows and so inflate the sums.
    if (c.contractors == 2)
        where << QStringLiteral("EXISTS (SELECT 1 FROM KARTOD G WHERE G.KOD = Z.KOD AND ") +
                     p.oneOf(QStringLiteral("TRIM(TRAILING FROM G.GRUPA)"), QStringLiteral("GR"),
                             QStringLiteral("VARCHAR(3)"), c.groups) +
                     u')';

    // Value: an invoice dated after the analysis day enters with 0 (the
    // receipt-date selection already ends there). Payments: every row with
    // "take all", else rows paid up to the analysis day.
    const QString value = c.payables && c.byReceiptDate
                              ? QStringLiteral("SUM(COALESCE(Z.WARTOSC, 0))")
                              : QStringLiteral("IIF(Z.DATA_FAKTURY > ") + d1 +
                                    QStringLiteral(", 0, SUM(COALESCE(Z.WARTOSC, 0)))");
    // A payment without a date counts as made. With analysis day 31 January, 100 paid on 30
    // January and 50 on 2 February give 100. In this second form the exchange difference is added
    // only on rows that carry a payment.
    const QString paid =
        c.all ? QStringLiteral("SUM(COALESCE(Z.ZAPLATA, 0) + COALESCE(Z.ROZNICA_KURS, 0))")
              : QStringLiteral(
                    "SUM(IIF(COALESCE(Z.ZAPLATA, 0) <> 0 AND (Z.DATA_ZAPL IS NULL OR Z.DATA_ZAPL <= ") +
                    d1 + QStringLiteral("), Z.ZAPLATA + COALESCE(Z.ROZNICA_KURS, 0), 0))");
    // The agent and the route are not part of the grouping, so one value per invoice is picked
    // with MAX. When not shown, a constant keeps the column list and the INTO list the same
    // length.
    const QString agent = c.agentsShown ? QStringLiteral("MAX(Z.AKWIZYTOR)") : QStringLiteral("''");
    const QString route = c.routesShown ? QStringLiteral("MAX(Z.TRASA)") : QStringLiteral("0");

    // The header is read here, so every parameter must have been added before this line; one added
    // later would have a value but no declaration.
    QString s = QStringLiteral("EXECUTE BLOCK (\n  ") + p.header() +
                QStringLiteral(") AS\n"
                               "DECLARE VARIABLE KLUCZ INTEGER = 0;\n"
                               "DECLARE VARIABLE KOD INTEGER;\n"
                               "DECLARE VARIABLE NUMFAK VARCHAR(60);\n"
                               "DECLARE VARIABLE DATA_FAKTURY DATE;\n"
                               "DECLARE VARIABLE TERM_ZAPL DATE;\n"
                               "DECLARE VARIABLE DATA_ZAPL DATE;\n"
                               "DECLARE VARIABLE DOW_ZAPL VARCHAR(20);\n"
                               "DECLARE VARIABLE WARTOSC NUMERIC(18,4);\n"
                               "DECLARE VARIABLE ZAPLATA NUMERIC(18,4);\n"
                               "DECLARE VARIABLE SALDO NUMERIC(18,4);\n"
                               "DECLARE VARIABLE BIEZACE NUMERIC(18,4);\n"
                               "DECLARE VARIABLE AKWIZYTOR VARCHAR(4);\n"
                               "DECLARE VARIABLE TRASA INTEGER;\n"
                               "DECLARE VARIABLE DNI INTEGER;\n"
                               "DECLARE VARIABLE NAZWA VARCHAR(50);\n"
                               "DECLARE VARIABLE NAZWA2 VARCHAR(50);\n"
                               "DECLARE VARIABLE MIEJSCE VARCHAR(30);\n"
                               "DECLARE VARIABLE ULICA VARCHAR(200);\n"
                               "DECLARE VARIABLE NR_DOMU VARCHAR(20);\n"
                               "DECLARE VARIABLE NR_LOKALU VARCHAR(20);\n"
                               "DECLARE VARIABLE TZ INTEGER;\n"
                               "DECLARE VARIABLE GRUPA_AN VARCHAR(3);\n"
                               "DECLARE VARIABLE LIMIT_NAL NUMERIC(18,4);\n"
                               "DECLARE VARIABLE NIP VARCHAR(15);\n"
                               "DECLARE VARIABLE KREDYT NUMERIC(18,4);\n");
    // Only the periods passed in get a variable; the INSERT below must not name a higher one.
    for (size_t k = 1; k <= periods.size(); ++k)
        s += QStringLiteral("DECLARE VARIABLE OKRES%1 NUMERIC(18,4);\n").arg(k);
    // The old rows go in the same block that writes the new ones, so a failure undoes both and the
    // previous result stays.
    s += QStringLiteral("BEGIN\n  DELETE FROM %1 WHERE KOMPUTER = %2;\n").arg(ResultTable(c.payables), pkomp);
    // Several settlement rows of one invoice become one row. REJ is grouped but not selected: the
    // same number in two registers stays two invoices. Rounding to two places makes the later test
    // for equal value and payment reliable. DOW_ZAPL is cut to 20 characters to fit its variable.
    // Each MAX works alone, so the latest payment date and DOW_ZAPL can come from different rows.
    s += QStringLiteral("  FOR SELECT Z.KOD, Z.NUMFAK, Z.DATA_FAKTURY, MAX(Z.TERM_ZAPL), MAX(Z.DATA_ZAPL),\n"
                        "      MAX(SUBSTRING(Z.DOW_ZAPL FROM 1 FOR 20)),\n      ROUND(") +
         value + QStringLiteral(", 2), ROUND(") + paid + QStringLiteral(", 2), ") + agent +
         QStringLiteral(", ") + route + QStringLiteral("\n    FROM ZAPLATY Z\n    WHERE ") +
         where.join(QStringLiteral("\n      AND ")) +
         QStringLiteral("\n    GROUP BY Z.KOD, Z.REJ, Z.NUMFAK, Z.DATA_FAKTURY\n"
                        "    INTO :KOD, :NUMFAK, :DATA_FAKTURY, :TERM_ZAPL, :DATA_ZAPL, :DOW_ZAPL,\n"
                        "      :WARTOSC, :ZAPLATA, :AKWIZYTOR, :TRASA\n"
                        "  DO BEGIN\n");
    // Only an exact match is skipped; an overpaid invoice stays with a negative balance. The skip
    // comes before KLUCZ is raised, so the keys run without gaps.
    if (!c.all) s += QStringLiteral("    IF (WARTOSC = ZAPLATA) THEN CONTINUE;\n");
    // Days overdue; a missing date counts as the no-date day 30.12.1899.
    if (!c.byInvoiceDate)
        s += QStringLiteral("    DNI = ") + d1 +
             QStringLiteral(" - COALESCE(TERM_ZAPL, DATE '1899-12-30');\n");
    else if (c.all)
        s += QStringLiteral("    DNI = COALESCE(DATA_ZAPL, DATE '1899-12-30') - DATA_FAKTURY;\n");
    else
        s += QStringLiteral("    DNI = ") + d1 + QStringLiteral(" - DATA_FAKTURY;\n");
    // An invoice due 10 February, analysed on 31 January, gives -10 and then 0, so its balance is
    // current. With "take all" negative days stay: an unpaid invoice counted from its own date
    // ends far below zero.
    if (!c.all) s += QStringLiteral("    IF (DNI < 0) THEN DNI = 0;\n");
    // Must follow the line above, since days brought to 0 are dropped as well. What remains has at
    // least one day, so BIEZACE is 0 in every row then.
    if (c.onlyOverdue) s += QStringLiteral("    IF (DNI <= 0) THEN CONTINUE;\n");
    s += QStringLiteral("    SALDO = WARTOSC - ZAPLATA;\n"
                        "    BIEZACE = IIF(DNI <= 0, SALDO, 0);\n");
    // With "take all" the periods spread what was paid, not what is open, so current plus periods
    // need not add up to RAZEM_NAL.
    const QString bucket = c.all ? QStringLiteral("ZAPLATA") : QStringLiteral("SALDO");
    // Both bounds count: with the default periods 20 days put the amount into OKRES2 and 0 into
    // the others. An invoice without a due date, analysed on 31.01.2024, has 45322 days and lands
    // in 91 to 99999. Days that no period covers show up in RAZEM_NAL alone.
    for (size_t k = 1; k <= periods.size(); ++k) {
        const AgingPeriod& pr = periods[k - 1];
        // A negative from-day disables the period.
        if (pr.fromDay < 0)
            s += QStringLiteral("    OKRES%1 = 0;\n").arg(k);
        else
            s += QStringLiteral("    OKRES%1 = IIF(DNI BETWEEN %2 AND %3, %4, 0);\n")
                     .arg(k)
                     .arg(pr.fromDay)
                     .arg(pr.toDay)
                     .arg(bucket);
    }
    // Keeps the payment date only if it lies after the analysis day; this has to come after the
    // days are worked out, as they may need the real date. The card variables are cleared because
    // a SELECT INTO that finds no row leaves them as they were, and the previous contractor's data
    // would be carried over. Street "Polna", house 5 and flat 3 become "Polna 5 m 3", cut to 50
    // characters.
    s +=
        QStringLiteral("    IF (DATA_ZAPL IS NULL OR DATA_ZAPL <= ") + d1 +
        QStringLiteral(
            ") THEN BEGIN DATA_ZAPL = DATE '1899-12-30'; DOW_ZAPL = ''; END\n"
            "    NAZWA = NULL; NAZWA2 = NULL; MIEJSCE = NULL; ULICA = NULL; NR_DOMU = NULL;\n"
            "    NR_LOKALU = NULL; TZ = NULL; GRUPA_AN = NULL; LIMIT_NAL = NULL; NIP = NULL; KREDYT = NULL;\n"
            "    SELECT NAZWA, NAZWA2, MIEJSCE, ULICA, NR_DOMU, NR_LOKALU, TERM_ZAPL, GRUPA_AN, LIMIT_NAL,\n"
            "        SUBSTRING(TRIM(COALESCE(NIP, '')) FROM 1 FOR 15), KREDYT\n"
            "      FROM KARTOD WHERE KOD = :KOD\n"
            "      INTO :NAZWA, :NAZWA2, :MIEJSCE, :ULICA, :NR_DOMU, :NR_LOKALU, :TZ, :GRUPA_AN,\n"
            "        :LIMIT_NAL, :NIP, :KREDYT;\n"
            "    ULICA = SUBSTRING(TRIM(COALESCE(ULICA, '')) FROM 1 FOR 50) || ' ' || "
            "TRIM(COALESCE(NR_DOMU, ''));\n"
            "    IF (TRIM(COALESCE(NR_LOKALU, '')) <> '') THEN\n"
            "      ULICA = SUBSTRING(ULICA FROM 1 FOR 50) || ' m ' || TRIM(NR_LOKALU);\n"
            "    ULICA = SUBSTRING(ULICA FROM 1 FOR 50);\n"
            "    KLUCZ = KLUCZ + 1;\n");
    // Columns and values are matched by position, so change both lists together. The columns D1
    // and D2 receive the parameters D3 and D4, the gross period; the analysis day goes to
    // DATA_ANAL. BRUTTO and ZAPLATA start at 0 and are filled only by the gross step.
    QString columns = QStringLiteral(
        "KOMPUTER, KLUCZ, KOD, NR_KONTR, NAZWA, NAZWA2, MIEJSCE, ULICA, GRUPA_AN, NIP, LIMIT_NAL, DATA_ANAL, "
        "NR_FAKTURY, DATA_FAKTURY, TERM_ZAPL, TZ, RAZEM_NAL, BIEZACE, BRUTTO, ZAPLATA, AKWIZYTOR, TRASA, D1, "
        "D2, "
        "KREDYT, DATA_ZAPL, DOW_ZAPL");
    QString values = pkomp +
                     QStringLiteral(", :KLUCZ, :KOD, 0, :NAZWA, :NAZWA2, :MIEJSCE, :ULICA, :GRUPA_AN, :NIP, "
                                    ":LIMIT_NAL, ") +
                     d1 +
                     QStringLiteral(", :NUMFAK, :DATA_FAKTURY, :TERM_ZAPL, :TZ, :SALDO, :BIEZACE, 0, 0, "
                                    "COALESCE(:AKWIZYTOR, ''), COALESCE(:TRASA, 0), ") +
                     d3 + QStringLiteral(", ") + d4 + QStringLiteral(", :KREDYT, :DATA_ZAPL, :DOW_ZAPL");
    // All nine columns are always written: with five periods, OKRES6 to OKRES9 get 0.
    for (size_t k = 1; k <= 9; ++k) {
        columns += QStringLiteral(", OKRES%1").arg(k);
        values += k <= periods.size() ? QStringLiteral(", :OKRES%1").arg(k) : QStringLiteral(", 0");
    }
    s += QStringLiteral("    INSERT INTO ") + ResultTable(c.payables) + u'(' + columns +
         QStringLiteral(")\n      VALUES(") + values + QStringLiteral(");\n  END\n");
    if (c.gross) {
        // The gross sums of each contractor on its first row; a sum over no
        // rows stays empty.
        const QString from = c.all ? dfirst : d3, to = c.all ? d1 : d4;
        // With "take all" both the invoice and its payment must fall between DFIRST and D1;
        // otherwise the payment date alone decides, whatever the date of the invoice.
        const QString paidRows =
            c.all ? QStringLiteral("Z.DATA_FAKTURY BETWEEN ") + dfirst + QStringLiteral(" AND ") + d1 +
                        QStringLiteral(" AND Z.DATA_ZAPL BETWEEN ") + dfirst + QStringLiteral(" AND ") + d1
                  : QStringLiteral("Z.DATA_ZAPL BETWEEN ") + d3 + QStringLiteral(" AND ") + d4;
        // The lowest KLUCZ marks a contractor's first row: with rows 4, 5 and 6 the sums go to row
        // 4 and the others keep 0, so adding up the rows counts them once. The first loop has
        // ended, so its variables KOD and KLUCZ can be reused.
        s += QStringLiteral("  FOR SELECT KOD, MIN(KLUCZ) FROM %1 WHERE KOMPUTER = %2 GROUP BY KOD INTO "
                            ":KOD, :KLUCZ DO\n")
                 .arg(ResultTable(c.payables), pkomp);
        // The subqueries are limited by contractor, ROBR and dates only, not by the registers,
        // agents or routes chosen above.
        s += QStringLiteral(
                 "    UPDATE %1 SET\n"
                 "      BRUTTO = (SELECT SUM(Z.WARTOSC) FROM ZAPLATY Z WHERE Z.KOD = :KOD AND Z.ROBR = %2\n"
                 "        AND Z.DATA_FAKTURY BETWEEN %3 AND %4),\n"
                 "      ZAPLATA = (SELECT SUM(Z.ZAPLATA) FROM ZAPLATY Z WHERE Z.KOD = :KOD AND Z.ROBR = %2\n"
                 "        AND %5)\n"
                 "      WHERE KOMPUTER = %6 AND KLUCZ = :KLUCZ;\n")
                 .arg(ResultTable(c.payables), probr, from, to, paidRows, pkomp);
    }
    s += QStringLiteral("END");
    return {s, p.values()};
}

QString ComputeAging(fb::Database& db, const AgingChoices& c, int userId) {
    // Only the code range is typed as text, so only it is checked. The first bad field ends the
    // call before anything is read or deleted.
    if (c.contractors == 3)
        for (const auto& [caption, text] : {std::pair{QStringLiteral("Od kodu"), c.codeFrom},
                                            std::pair{QStringLiteral("Do kodu"), c.codeTo}})
            if (!wholeNumber(text))
                return QStringLiteral("Pole \"%1\" musi zawierać liczbę całkowitą: \"%2\"")
                    .arg(caption, text);
    const AgingBlock block = AgingComputationBlock(c, LoadPeriods(db, c.payables), userId);
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        // The block's text is full of :NAME references that belong to the block itself. With the
        // check off they are left alone, and just the "?" marks of the header are bound, by
        // position.
        q.setParamCheck(false);
        q.setSql(block.sql);
        for (int i = 0; i < block.params.size(); ++i)
            q.setParam(i, block.params[i]);
        q.execute();
        q.unprepare();
    });
    return {};
}

bool RememberedOption(const QString& name) {
    // An invalid QVariant reads as false, so an option for which the store supplies no value is
    // off.
    QVariant v;
    core::ParamStore().ReadLocationValue(core::g().UserLogin, name, kSection, false, core::KindBoolean, v);
    return v.toBool();
}

void RememberOption(const QString& name, bool on) {
    core::ParamStore().WriteLocationValue(core::g().UserLogin, name, kSection, on, core::KindBoolean);
}

} // namespace receivables
