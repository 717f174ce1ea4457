/*
 * Finds the invoices of one account whose debit and credit do not net out and shapes them as work
 * rows of one session. BalanceBreakdownBlock builds the statement and its values,
 * ReadBalanceBreakdown runs it and copies the result into a table, and SummariseBreakdown groups,
 * filters and sorts that table. The items then take one of two paths: ComputeBalanceBreakdown
 * writes them at once, while OpenBreakdownRows loads them into a dataset in memory, whose rows
 * KeepBreakdownRows can write later. Both writers go through replaceBreakdownRows, and the
 * transaction is the caller's throughout.
 */
#include "ledger_reports/history/BalanceBreakdown.h"

#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "ledger_reports/MoneyValue.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <algorithm>
#include <map>

namespace ledger_reports {

namespace {

// Leading spaces stay, so they still tell two invoice numbers apart.
QString rightTrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The columns of a login's row, in the order the breakdown's list shows them.
const QStringList& breakdownColumnNames() {
    // The insert, the select and KeepBreakdownRows take their column order from this list, and
    // breakdownRowsOf fills its values by the same positions. A column added or moved here must be
    // added or moved there as well.
    static const QStringList names{QStringLiteral("KOMPUTER"),  QStringLiteral("KLUCZ"),
                                   QStringLiteral("KOD"),       QStringLiteral("NUMFAK"),
                                   QStringLiteral("NR_DOWODU"), QStringLiteral("DATA"),
                                   QStringLiteral("SALDO"),     QStringLiteral("ASORT")};
    return names;
}

using BreakdownRowValues = std::vector<fb::Value>;

// The login's rows of the items, keyed 1, 2, ... in the items' order; the
// document number and the payment form are left empty.
std::vector<BreakdownRowValues> breakdownRowsOf(const std::vector<BreakdownItem>& items,
                                                const BreakdownRequest& r) {
    std::vector<BreakdownRowValues> rows;
    rows.reserve(items.size());
    int key = 0;
    // The values follow breakdownColumnNames position by position; an invalid date is stored as
    // NULL.
    for (const BreakdownItem& item : items)
        rows.push_back({fb::Value(r.session), fb::Value(++key), fb::Value(r.kod), fb::Value(item.numfak),
                        fb::Value(), item.data.isValid() ? fb::Value(item.data) : fb::Value(),
                        fb::Value(item.saldo), fb::Value()});
    return rows;
}

void replaceBreakdownRows(fb::Database& db, fb::Transaction& tr, int session,
                          const std::vector<BreakdownRowValues>& rows) {
    // The old rows go first, so a repeated run replaces the session's rows instead of adding to
    // them. Both steps share the caller's transaction and are kept or undone together.
    fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_PSALDO WHERE KOMPUTER = :K"),
                {{QStringLiteral("K"), session}});
    const QStringList& names = breakdownColumnNames();
    fb::Query ins(db, tr);
    // Each parameter is named after its column, giving "(KOMPUTER, KLUCZ, ...) VALUES (:KOMPUTER,
    // :KLUCZ, ...)", so the same list serves to bind the values below.
    ins.setSql(QStringLiteral("INSERT INTO TEMP_PSALDO (") + names.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (:") + names.join(QStringLiteral(", :")) + u')');
    for (const BreakdownRowValues& row : rows) {
        for (qsizetype i = 0; i < names.size(); ++i)
            ins.setParam(names[i], row[static_cast<size_t>(i)]);
        // Whatever a row says, it is written as this login's.
        ins.setParam(QStringLiteral("KOMPUTER"), session);
        ins.execute();
    }
}

} // namespace

BreakdownBlock BalanceBreakdownBlock(fb::Database& db, fb::Transaction& tr, const BreakdownRequest& r) {
    // The year becomes part of the table name, which cannot be bound as a parameter; hence it
    // passes through checkedYear first.
    const QString fk = QStringLiteral("FK_") + core::checkedYear(db, tr, r.year);
    const QString account = core::g().AccountNumberType;
    const QString invoice = core::g().InvoiceNumberType;
    const bool byDate = r.groupByInvoiceDate;
    const bool dateCondition = r.date != r.monthEnd;
    QString s = QStringLiteral(
                    "EXECUTE BLOCK (PKONTO %1 = ?, PDATA1 DATE = ?, PDATA2 DATE = ?, PMETODA INTEGER = ?,\n"
                    "  PKOD INTEGER = ?, PP0 VARCHAR(7) = ?, PPA VARCHAR(7) = ?)\n"
                    "RETURNS (KOD INTEGER, ROBR INTEGER, NUMFAK %2, NR_DOWODU VARCHAR(20), DATA DATE,\n"
                    "  WARTOSC NUMERIC(12,2), ZAPLATA NUMERIC(12,2)) AS\n"
                    "DECLARE NUMPOFAK %2;\n"
                    "BEGIN\n"
                    "  KOD = PKOD;\n")
                    .arg(account, invoice);
    // Entries with a non-zero REJ count up to the active period, those with REJ 0 just in the
    // first one: for 2024.01 and 2024.03, the former from January to March and the latter from
    // January. Comparing ROKMC as text works because "YYYY.MM" has a fixed width. The HAVING drops
    // groups that differ by no more than 0.001.
    s += QStringLiteral("  FOR SELECT NUMFAK, %1, SUM(KWOTA_WN), SUM(KWOTA_MA) FROM %2\n"
                        "    WHERE RTRIM(KONTO) = RTRIM(:PKONTO) AND TYP_FK = '1'\n"
                        "      AND ((REJ <> 0 AND ROKMC <= :PPA) OR (REJ = 0 AND ROKMC = :PP0))%3\n"
                        "    GROUP BY NUMFAK%4\n"
                        "    HAVING NOT (SUM(KWOTA_WN) - SUM(KWOTA_MA) BETWEEN -0.001 AND 0.001)\n"
                        "    INTO :NUMFAK, :DATA, :WARTOSC, :ZAPLATA DO\n"
                        "  BEGIN\n")
             .arg(byDate ? QStringLiteral("DATA_FAKTURY") : QStringLiteral("MIN(DATA_FAKTURY)"), fk,
                  dateCondition ? QStringLiteral(" AND DATA <= :PDATA2") : QString(),
                  byDate ? QStringLiteral(", DATA_FAKTURY") : QString());
    // A correction joins the invoice it corrects. An invoice may have several
    // settlement groups: the one of a correction naming its invoice decides.
    s += QStringLiteral(
        "    ROBR = NULL;\n"
        "    NUMPOFAK = '';\n"
        "    IF (PMETODA = 2) THEN\n"
        "      SELECT FIRST 1 ROBR, NUMPOFAK FROM ZAPLATY\n"
        "        WHERE NUMFAK = :NUMFAK AND KOD = :PKOD AND DATA_FAKTURY = :DATA AND FANO = 2\n"
        "          AND TRIM(COALESCE(NUMPOFAK, '')) <> ''\n"
        "        INTO :ROBR, :NUMPOFAK;\n"
        "    IF (TRIM(COALESCE(NUMPOFAK, '')) <> '') THEN NUMFAK = NUMPOFAK;\n"
        "    NR_DOWODU = '';\n"
        "    SUSPEND;\n"
        "  END\n"
        "END");
    BreakdownBlock b;
    b.sql = s;
    // Bound by position, so the order must match the parameter list in the block's head. The value
    // 2 for PMETODA switches on the lookup of the corrected invoice; with 1 the block skips it.
    b.params = {fb::Value(r.account),     fb::Value(core::PeriodStartDate(r.firstPeriod)),
                fb::Value(r.date),        fb::Value(r.compensate ? 2 : 1),
                fb::Value(r.kod),         fb::Value(r.firstPeriod),
                fb::Value(r.activePeriod)};
    return b;
}

// The block may give one invoice number several times, since a correction comes back under the
// number of the invoice it corrects. An invoice with 100 and 0 and its correction with 0 and 30
// become one item of 70 here.
std::vector<BreakdownItem> SummariseBreakdown(const RowTable& rows) {
    Grouping g;
    g.keys = {QStringLiteral("NUMFAK")};
    g.sums = {QStringLiteral("WARTOSC"), QStringLiteral("ZAPLATA")};
    g.orderBy = {QStringLiteral("NUMFAK")};
    const RowTable sums = GroupRows(rows, g);
    // MIN(DATA) per invoice number.
    std::map<QString, QDate> earliest;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const fb::Value& d = rows.value(i, QStringLiteral("DATA"));
        if (d.isNull()) continue;
        // Trimmed the same way as item.numfak below, or the lookup of the date would miss.
        const QString key = rightTrimmed(rows.value(i, QStringLiteral("NUMFAK")).toString());
        // emplace leaves an existing entry alone, so the next line lowers it when this row's date
        // is earlier.
        auto [it, added] = earliest.emplace(key, d.toDate());
        if (!added && d.toDate() < it->second) it->second = d.toDate();
    }
    std::vector<BreakdownItem> items;
    for (size_t i = 0; i < sums.rows.size(); ++i) {
        const fb::Value& paid = sums.value(i, QStringLiteral("ZAPLATA"));
        const core::Money value = moneyOf(sums.value(i, QStringLiteral("WARTOSC")));
        const core::Money saldo = value - moneyOf(paid);
        // Open unless debit and credit net out; an item without a credit sum stays.
        if (!paid.isNull() && saldo.isZero()) continue;
        BreakdownItem item;
        item.numfak = rightTrimmed(sums.value(i, QStringLiteral("NUMFAK")).toString());
        const auto d = earliest.find(item.numfak);
        // Without a dated row the item keeps an invalid date, which is sorted first and written as
        // NULL.
        if (d != earliest.end()) item.data = d->second;
        item.saldo = saldo;
        items.push_back(item);
    }
    // By date, no date first (as NULLs sort first); the grouping's order decides ties.
    std::stable_sort(items.begin(), items.end(), [](const BreakdownItem& a, const BreakdownItem& b) {
        // Equal dates compare as neither less, so the stable sort leaves them in NUMFAK order.
        if (a.data.isValid() != b.data.isValid()) return !a.data.isValid();
        return a.data < b.data;
    });
    return items;
}

std::vector<BreakdownItem> ReadBalanceBreakdown(fb::Database& db, fb::Transaction& tr,
                                                const BreakdownRequest& r) {
    RowTable rows;
    const BreakdownBlock b = BalanceBreakdownBlock(db, tr, r);
    fb::Query q(db, tr);
    // The block's text is full of its own :NAME variables; the real parameters are the ? marks,
    // bound by position below.
    q.setParamCheck(false);
    q.setSql(b.sql);
    for (int i = 0; i < b.params.size(); ++i)
        q.setParam(i, b.params[i]);
    q.open();
    // Upper case, because SummariseBreakdown looks the columns up by upper-case names.
    for (int i = 0; i < q.fieldCount(); ++i)
        rows.columns << q.fieldInfo(i).name.toUpper();
    for (; !q.eof(); q.next()) {
        QList<fb::Value> row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row << q.field(i);
        rows.rows.push_back(row);
    }
    q.close();
    return SummariseBreakdown(rows);
}

int OpenBreakdownRows(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const BreakdownRequest& r) {
    std::vector<BreakdownRowValues> rows = breakdownRowsOf(ReadBalanceBreakdown(db, tr, r), r);
    // Taken now, as the rows are moved into the dataset at the end.
    const int count = static_cast<int>(rows.size());
    ds.close();
    ds.setDatabase(&db, &tr);
    // The statement gives the list the fields of the login's rows; it is
    // prepared, not run: the rows are the ones just computed.
    ds.setSql(QStringLiteral("SELECT ") + breakdownColumnNames().join(QStringLiteral(", ")) +
              QStringLiteral(" FROM TEMP_PSALDO WHERE KOMPUTER = :PKOMP ORDER BY KLUCZ"));
    ds.setParam(QStringLiteral("PKOMP"), r.session);
    // The statements of a correction and of a deletion, which the row writer
    // below keeps in memory instead of running; there is none for a new row.
    ds.setInsertSql({});
    ds.setModifySql(
        QStringLiteral("UPDATE TEMP_PSALDO SET NUMFAK=:NUMFAK, DATA=:DATA, SALDO=:SALDO, ASORT=:ASORT "
                       "WHERE KOMPUTER=:PKOMP AND KLUCZ=:OLD_KLUCZ"));
    ds.setDeleteSql(QStringLiteral("DELETE FROM TEMP_PSALDO WHERE KOMPUTER=:PKOMP AND KLUCZ=:OLD_KLUCZ"));
    ds.setRowWriter([](const data::DataSet::RowWrite&) {});
    ds.openWithRows(std::move(rows));
    return count;
}

void KeepBreakdownRows(fb::Database& db, fb::Transaction& tr, int session, const data::DataSet& ds) {
    const QStringList& names = breakdownColumnNames();
    std::vector<int> columns;
    // Looked up by name, so the dataset may hold its fields in another order; a column it lacks is
    // written as NULL.
    for (const QString& name : names)
        columns.push_back(ds.fieldIndex(name));
    std::vector<BreakdownRowValues> rows;
    for (int row = 0; row < ds.fetchedCount(); ++row) {
        BreakdownRowValues values;
        for (int col : columns)
            values.push_back(col < 0 ? fb::Value() : ds.valueAt(row, col));
        rows.push_back(std::move(values));
    }
    // KLUCZ is written as the dataset holds it, without renumbering, while KOMPUTER is set to the
    // given session.
    replaceBreakdownRows(db, tr, session, rows);
}

int ComputeBalanceBreakdown(fb::Database& db, fb::Transaction& tr, const BreakdownRequest& r) {
    // Everything is read before the old rows are deleted, so a failing read leaves them in place.
    const std::vector<BreakdownRowValues> rows = breakdownRowsOf(ReadBalanceBreakdown(db, tr, r), r);
    replaceBreakdownRows(db, tr, r.session, rows);
    return static_cast<int>(rows.size());
}

} // namespace ledger_reports
