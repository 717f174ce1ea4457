/*
 * Builds and shows the register rows that correct VAT on overdue invoices. QualifyingList offers
 * the invoices P_FAZLEDLUGI finds; WriteMinusRows takes the marked ones, runs the procedure again
 * and replaces the month's negative rows, while WritePlusRows leaves the reversing rows to
 * P_FAZLEDLUGI_ZAPL. The numbers from ReadRegisters tie the steps together, because ReliefList
 * later reads the same registers that the writers fill. RefreshVatStatus stands apart and updates
 * the VAT status of contractors found in the month's register rows.
 */
#include "vat/baddebt/BadDebtRelief.h"

#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "taxid/NipService.h"

#include <QSet>

namespace vat::baddebt {

namespace {

// Each name is used three ways: as a result column of P_FAZLEDLUGI, as a register column and,
// after "A_", as a parameter of the insert. A name added here must exist in the procedure and in
// both register tables.
const QStringList kAmounts = {"WARTOSC", "NETTO",  "PODATEK", "WAR_23", "VAT_23", "WAR_08", "VAT_08",
                              "WAR_07",  "VAT_07", "WAR_05",  "VAT_05", "WAR_00", "WAR_ZW", "WAR_NP"};
// These go with purchases only, so REJSPRZ is never asked for them.
const QStringList kDeductions = {"WAR_POTR_BEZPO", "VAT_POTR_BEZPO", "WAR_DO_ROZLICZ", "VAT_DO_ROZLICZ",
                                 "WAR_WNMCU",      "VAT_WNMCU",      "WAR_BEZ_POTRAC", "VAT_BEZ_POTRAC",
                                 "WAR_BPOTR2",     "VAT_BPOTR2"};
// Taken over from the invoice's own register row unchanged.
const QStringList kFromSource = {
    "KOD",      "KOD2",      "NUMPOFAK",    "NR_DOK",       "DATA_WPLYWU", "DATA_DWP",    "DATA_FAKOR",
    "JAKPLACI", "FV",        "FANO",        "RF",           "STATUS_UE",   "SR_TRANS",    "TRESC",
    "RC",       "DO_OPODAT", "WART_WALUTA", "NETTO_WALUTA", "KURS",        "TABELA_KURS", "SYM_WAL"};
// Copied only when the source row is in REJSPRZ; the purchase insert does not name them.
const QStringList kSalesFromSource = {"NR_ZAMOW", "NR_ZAMOBCE", "VAT_WALUTA"};

// Marks the rows this code owns. The same number is written out in the DELETE of WriteMinusRows
// and in ViewSql, so all three must change together or old rows would be neither replaced nor
// listed.
constexpr int kMinusMark = 654;

// The order of this list is the contract between the SELECT, the stored amounts and the insert
// parameters in WriteMinusRows, which are matched by index.
QStringList amountsOf(Side side) {
    return side == Side::Purchase ? kAmounts + kDeductions : kAmounts;
}

// The MINUS row: the source row's columns, the qualified row's values bound.
QString minusInsertSql(Side side) {
    const QString table = RegisterTable(side);
    QStringList columns{"NR_PACZKI", "ROKMC",     "REJ",          "LP_REJ",     "PLATNIK",  "ROBR",
                        "NUMFAK",    "TERM_ZAPL", "DATA_FAKTURY", "DATA_WPISU", "DATA_POP", "KOMPUTER",
                        "OPERATOR",  "WSK",       "ANUL",         "WSK_DEKR"};
    // Entry n here fills entry n of the columns above, so both lists must grow together. The casts
    // give each parameter a type, which Firebird cannot work out for a bare parameter in a select
    // list.
    QStringList values{QStringLiteral("GEN_ID(GEN_KLUCZYK, 1)"),
                       QStringLiteral("CAST(:ROKMC AS VARCHAR(7))"),
                       QStringLiteral("CAST(:REJ AS INTEGER)"),
                       QStringLiteral("CAST(:LP AS INTEGER)"),
                       QStringLiteral("S.KOD"),
                       QStringLiteral("CAST(:ROBR AS INTEGER)"),
                       QStringLiteral("CAST(:NUMFAK AS VARCHAR(100))"),
                       QStringLiteral("CAST(:TERM AS DATE)"),
                       QStringLiteral("CAST(:DFA AS DATE)"),
                       QStringLiteral("CURRENT_TIMESTAMP"),
                       QStringLiteral("CAST(:DPOP AS DATE)"),
                       QString::number(kMinusMark),
                       QStringLiteral("SUBSTRING(CURRENT_USER FROM 1 FOR 4)"),
                       QStringLiteral("0"),
                       QStringLiteral("0"),
                       QStringLiteral("0")};
    QStringList copied = kFromSource;
    if (side == Side::Sales) copied += kSalesFromSource;
    for (const QString& c : copied) {
        columns << c;
        values << QStringLiteral("S.") + c;
    }
    for (const QString& a : amountsOf(side)) {
        columns << a;
        values << QStringLiteral("CAST(:A_%1 AS NUMERIC(18,4))").arg(a);
    }
    // Source and target are the same table: the row with NR_PACZKI = :SRC is read as S and a new
    // row with a fresh key is inserted, so the invoice's own row stays as it was.
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 S WHERE S.NR_PACZKI = :SRC")
        .arg(table, columns.join(u','), values.join(u','));
}

// A null amount becomes 0.00 and the scale is kept: 123.45, held as 12345 with scale 2, turns into
// -12345 with scale 2, so no rounding takes place.
core::Decimal negated(const fb::Value& v) {
    if (v.isNull()) return core::Decimal(0, 2);
    const core::Decimal d = v.toDecimal();
    return core::Decimal(-d.unscaled(), d.scale());
}

// The value stays an invalid QVariant unless the read fills it, and that converts to 0, the number
// that stands for a register not set.
int readGlobal(const char* name) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QString::fromLatin1(name), QStringLiteral("FK"), 0, core::KindInteger,
                                       v);
    return v.toInt();
}

} // namespace

// The same code is the PROBR argument of both procedures and the ROBR value stored in the rows.
int SideRobr(Side side) {
    return side == Side::Purchase ? 1 : 2;
}

QString RegisterTable(Side side) {
    return side == Side::Purchase ? QStringLiteral("REJZAK") : QStringLiteral("REJSPRZ");
}

Registers ReadRegisters() {
    Registers r;
    r.minusPurchase = readGlobal("ZLEDLUGI_REJ_MINUS_Z");
    r.plusPurchase = readGlobal("ZLEDLUGI_REJ_PLUS_Z");
    r.minusSales = readGlobal("ZLEDLUGI_REJ_MINUS_S");
    r.plusSales = readGlobal("ZLEDLUGI_REJ_PLUS_S");
    return r;
}

QString RegistersMissingText() {
    return QStringLiteral("W parametrach należy ustalić rejestry na złe długi");
}

// Blanks around the number are dropped, so " 90 " gives 90, while an empty text or "90.5" gives
// nothing. The range is not checked here: "-5" gives -5.
std::optional<int> DaysOf(const QString& typed) {
    bool ok = false;
    const int days = typed.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return days;
}

QString DaysRefusal(const QString& typed) {
    return QStringLiteral("\"%1\" nie jest liczbą całkowitą. Podaj ilość dni (90 lub 150).").arg(typed);
}

// A term of 2 October 2018 with 150 days gives 1 March 2019; a term one day later ignores the 150
// and gives 1 January 2019.
QDate ReliefDate(const QDate& term, int days) {
    return term < QDate(2018, 10, 3) ? term.addDays(days) : term.addDays(90);
}

// PACZKA_REJ is the key of the invoice's register row and the value by which WriteMinusRows
// recognises a marked invoice. The left join keeps invoices whose contractor has no KARTOD row,
// and the order is by contractor, then invoice date.
QString QualifyingSql() {
    return QStringLiteral(
        "Select R.KOD,R.DATA_FAKTURY,R.NUMFAK,K.NAZWA,k.status_vat,R.NUMPOFAK,R.DATA_WPLYWU,R.DATA_DWP,"
        "R.DATA_ZAPL,R.TERM_ZAPL,R.KOD2,R.SALDO,R.WARTOSC,R.ZWARTOSC,R.ZAPLATA,R.NETTO,R.PODATEK,R.WAR_23,"
        "R.WAR_08,R.WAR_07,R.WAR_05,R.WAR_00,R.WAR_ZW,R.WAR_NP,R.VAT_23,R.VAT_08,R.VAT_07,R.VAT_05,R.DNI,"
        "R.NR_PACZKI,R.FV,R.ROBR,R.REJ,R.FANO,R.PACZKA_REJ,R.WAR_POTR_BEZPO,R.VAT_POTR_BEZPO,R.WAR_DO_"
        "ROZLICZ,"
        "R.VAT_DO_ROZLICZ,R.WAR_WNMCU,R.VAT_WNMCU,R.WAR_BEZ_POTRAC,R.VAT_BEZ_POTRAC,R.WAR_BPOTR2,R.VAT_"
        "BPOTR2 "
        "FROM P_FAZLEDLUGI(:D1,:D2,:PROBR,:ileDni) R LEFT JOIN KARTOD K ON R.KOD=K.KOD WHERE R.PACZKA_REJ>0 "
        "order by 1,2");
}

// The parameter names must match those in QualifyingSql, including the mixed case of ileDni. The
// set is closed first so that it can be opened again with another side or other dates.
void OpenQualifying(data::DataSet& ds, Side side, const QDate& d1, const QDate& d2, int days) {
    ds.close();
    ds.setSql(QualifyingSql());
    ds.setParam(QStringLiteral("D1"), d1);
    ds.setParam(QStringLiteral("D2"), d2);
    ds.setParam(QStringLiteral("PROBR"), SideRobr(side));
    ds.setParam(QStringLiteral("ileDni"), days);
    ds.open();
}

void QualifyingList::open(Side side, const QDate& d1, const QDate& d2, int days) {
    list_.openOrThrow(
        [&](data::DataSet& ds, fb::Database&, fb::Transaction&) { OpenQualifying(ds, side, d1, d2, days); });
}

// Works in a fixed order: delete the old rows, read what still qualifies, take positions in the
// register, insert. The one transaction covers all four, so a failure brings the deleted rows
// back.
int WriteMinusRows(fb::Database& db, const Qualification& q) {
    const QString table = RegisterTable(q.side);
    int written = 0;
    fb::Transaction tr(db);
    core::SaveOptions options;
    options.periods = {q.period};
    options.throwToCaller = true;
    core::Save save(db, tr, options);
    save.run([&] {
        // Set again inside the body so that the count belongs to this pass alone.
        written = 0;
        // Limited to this month, this register and the MINUS mark, so rows that came into the same
        // register in another way are kept.
        fb::execute(db, tr,
                    QStringLiteral("DELETE FROM ") + table +
                        QStringLiteral(" WHERE ROKMC=:ROKMC AND REJ=:REJ AND KOMPUTER=654"),
                    {{QStringLiteral("ROKMC"), q.period}, {QStringLiteral("REJ"), q.registerNo}});
        // With no invoice marked the run ends after the delete, which is how a month's MINUS rows
        // are cleared; the answer is then 0.
        if (q.packages.isEmpty()) return;
        QSet<qint64> chosen;
        // A text that is not a number becomes 0, which can match nothing because the query below
        // returns only PACZKA_REJ above 0.
        for (const QString& p : q.packages)
            chosen.insert(p.trimmed().toLongLong());

        // The invoices that still qualify, read before anything is written.
        struct Row {
            // One insert to come; the amounts are already negated and stand in the order of
            // amountsOf.
            qint64 source;
            fb::Value numfak, term, invoiceDate;
            std::vector<core::Decimal> amounts;
        };
        std::vector<Row> rows;
        const QStringList amounts = amountsOf(q.side);
        {
            fb::Query sel(db, tr);
            // Four fixed columns come first, so the amounts start at field 4; a column added
            // before them shifts the index used in the loop below.
            sel.setSql(QStringLiteral("SELECT R.PACZKA_REJ, R.NUMFAK, R.TERM_ZAPL, R.DATA_FAKTURY, R.") +
                       amounts.join(QStringLiteral(", R.")) +
                       QStringLiteral(" FROM P_FAZLEDLUGI(:D1,:D2,:PROBR,:DNI) R WHERE R.PACZKA_REJ>0"
                                      " ORDER BY R.KOD, R.DATA_FAKTURY, R.NUMFAK"));
            fb::bind(sel, {{QStringLiteral("D1"), q.d1},
                           {QStringLiteral("D2"), q.d2},
                           {QStringLiteral("PROBR"), SideRobr(q.side)},
                           {QStringLiteral("DNI"), q.days}});
            // Several result rows may point at the same register row; the first in the query's
            // order is used, so an invoice is not corrected twice in one run.
            QSet<qint64> taken;
            for (sel.open(); !sel.eof(); sel.next()) {
                const qint64 source = sel.field(0).toInt();
                // Marked invoices that the procedure no longer returns, for instance because the
                // dates or the day count differ from those of the pick list, drop out here without
                // an error.
                if (!chosen.contains(source) || taken.contains(source)) continue;
                taken.insert(source);
                Row r{source, sel.field(1), sel.field(2), sel.field(3), {}};
                for (int i = 0; i < amounts.size(); ++i)
                    r.amounts.push_back(negated(sel.field(4 + i)));
                rows.push_back(std::move(r));
            }
        }
        // Leaves before a position is asked for; the delete above still takes effect.
        if (rows.empty()) return;

        // The register is locked from here to the commit: positions follow on.
        int position =
            save.nextPosition(q.registerNo, core::RegisterFilePositions(table, q.period, q.registerNo));
        // The statement text is the same for each row, so it is set once and only the parameters
        // change.
        fb::Query ins(db, tr);
        ins.setSql(minusInsertSql(q.side));
        for (const Row& r : rows) {
            ins.setParam(QStringLiteral("ROKMC"), q.period);
            ins.setParam(QStringLiteral("REJ"), q.registerNo);
            // Positions run without gaps in the order of the SELECT: if the first one is 7, three
            // rows get 7, 8 and 9.
            ins.setParam(QStringLiteral("LP"), position++);
            ins.setParam(QStringLiteral("ROBR"), SideRobr(q.side));
            ins.setParam(QStringLiteral("NUMFAK"), r.numfak);
            ins.setParam(QStringLiteral("TERM"), r.term);
            ins.setParam(QStringLiteral("DFA"), r.invoiceDate);
            const QDate term = r.term.toDate();
            // An invoice without a payment term still gets its row, with DATA_POP left null.
            ins.setParam(QStringLiteral("DPOP"),
                         term.isValid() ? fb::Value(ReliefDate(term, q.days)) : fb::Value());
            // Binds by name, such as A_NETTO for NETTO, the names minusInsertSql makes from the
            // same list.
            for (int i = 0; i < amounts.size(); ++i)
                ins.setParam(QStringLiteral("A_") + amounts[i], r.amounts[static_cast<size_t>(i)]);
            ins.setParam(QStringLiteral("SRC"), r.source);
            ins.execute();
            ++written;
        }
    });
    return written;
}

// Both sides share the transaction, so a failure on sales also takes back the purchase rows. The
// amounts are worked out in the database procedure; this code only supplies the dates, registers
// and period.
void WritePlusRows(fb::Database& db, const Correction& c) {
    fb::Transaction tr(db);
    core::SaveOptions options;
    options.periods = {c.period};
    options.throwToCaller = true;
    core::Save save(db, tr, options);
    save.run([&] {
        const QString sql = QStringLiteral(
            "EXECUTE PROCEDURE P_FAZLEDLUGI_ZAPL(:D1,:D2,:PROBR,:PREJ_SRC,:PREJ,:PROKMC,:ileDni)");
        // The fixed order, purchases before sales, also means that two runs take their register
        // locks in the same sequence when they use the same settings.
        for (const Side side : {Side::Purchase, Side::Sales}) {
            // The correcting register is locked, as every writer of its positions does.
            if (c.registers.plus(side) > 0) save.lockRegister(c.registers.plus(side));
            // The sides differ in their end date as well as their registers: purchases stop at
            // d2Purchase, sales at d2Sales. PREJ_SRC names the MINUS register and PREJ the one for
            // the reversing rows.
            fb::execute(db, tr, sql,
                        {{QStringLiteral("D1"), c.d1},
                         {QStringLiteral("D2"), side == Side::Purchase ? c.d2Purchase : c.d2Sales},
                         {QStringLiteral("PROBR"), SideRobr(side)},
                         {QStringLiteral("PREJ_SRC"), c.registers.minus(side)},
                         {QStringLiteral("PREJ"), c.registers.plus(side)},
                         {QStringLiteral("PROKMC"), c.period},
                         {QStringLiteral("ileDni"), c.days}});
        }
    });
}

// ReliefList::open cuts this text between the lower-case " from " and " ORDER BY" to build its
// sums, so keep both words spelled this way and appearing once.
QString ViewSql(Tab tab, bool activeMonthOnly) {
    const bool purchase = tab == Tab::PurchaseMinus || tab == Tab::PurchasePlus;
    // Purchase tabs are told apart by the register number alone; the sales tabs add the KOMPUTER
    // mark, so their rows stay separate even within one register.
    QString where = QStringLiteral(" WHERE R.REJ=:REJ");
    if (tab == Tab::SalesMinus) where += QStringLiteral(" AND R.KOMPUTER=654");
    if (tab == Tab::SalesPlus) where += QStringLiteral(" AND R.KOMPUTER=655");
    if (activeMonthOnly) where += QStringLiteral(" AND R.ROKMC=:ROKMC");
    return QStringLiteral(
               "Select R.KOD,R.KOD2,K.NAZWA,R.NUMFAK,R.NUMPOFAK,R.DATA_POP,R.DATA_FAKTURY,R.DATA_WPLYWU,"
               "R.DATA_DWP,R.TERM_ZAPL,R.WARTOSC,R.NETTO,R.PODATEK,R.WAR_23,R.WAR_08,R.WAR_07,R.WAR_05,R.WAR_"
               "00,"
               "R.WAR_ZW,R.WAR_NP,R.VAT_23,R.VAT_08,R.VAT_07,R.VAT_05,R.NR_PACZKI,R.FV,R.ROBR,R.REJ,R.FANO,"
               "k.nip,k.status_VAT from ") +
           (purchase ? QStringLiteral("REJZAK") : QStringLiteral("REJSPRZ")) +
           QStringLiteral(" R LEFT JOIN KARTOD K ON R.KOD=K.KOD") + where +
           QStringLiteral(" ORDER BY R.DATA_FAKTURY");
}

namespace {

int registerOfTab(Tab tab, const Registers& r) {
    switch (tab) {
    case Tab::PurchaseMinus:
        return r.minusPurchase;
    case Tab::PurchasePlus:
        return r.plusPurchase;
    case Tab::SalesMinus:
        return r.minusSales;
    case Tab::SalesPlus:
        return r.plusSales;
    }
    // Reached only by a value outside the enum; the cases above cover its four tabs.
    return 0;
}

} // namespace

// The sums are cleared first and set only after the list has opened, so when openOrThrow throws
// they read as zero beside the closed list, not as those of the previous tab.
void ReliefList::open(Tab tab, bool activeMonthOnly, const QString& period, const Registers& registers) {
    sums_ = {};
    const int rej = registerOfTab(tab, registers);
    const QString sql = ViewSql(tab, activeMonthOnly);
    fb::Params params{{QStringLiteral("REJ"), rej}};
    // Bound only when ViewSql has put :ROKMC into the text under the same flag; the two conditions
    // must stay alike.
    if (activeMonthOnly) params.append({QStringLiteral("ROKMC"), period});
    Sums sums;
    list_.openOrThrow([&](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        ds.setSql(sql);
        data::bind(ds, params);
        ds.open();
        // The sums of the same rows, in the list's transaction.
        const qsizetype from = sql.indexOf(QStringLiteral(" from "));
        // Reuses the join and the WHERE of the list, so the totals follow each filter put into
        // ViewSql. The sort is cut off because it has no use for a single summed row.
        const QString sumSql = QStringLiteral("SELECT SUM(R.WARTOSC), SUM(R.NETTO), SUM(R.PODATEK)") +
                               sql.mid(from, sql.indexOf(QStringLiteral(" ORDER BY")) - from);
        if (const auto row = fb::readRow(db, tr, sumSql, params)) {
            sums.gross = (*row)[0].toMoney();
            sums.net = (*row)[1].toMoney();
            sums.vat = (*row)[2].toMoney();
        }
    });
    sums_ = sums;
}

// Reads the whole contractor list first and ends that transaction, so none of its own is open
// during the service calls and pauses. Each answer is then stored in its own transaction, and
// those already saved survive a later failure.
void RefreshVatStatus(fb::Database& db, const QString& period, const StatusHooks& hooks) {
    std::vector<std::pair<qint64, QString>> contractors;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        // The union drops repeated pairs across both registers. A contractor whose rows carry two
        // different NIPs is still asked about once for each.
        q.setSql(QStringLiteral("select distinct kod,nip from rejsprz where rokmc=:rm union "
                                "select distinct kod,nip from rejzak where rokmc=:rm"));
        q.setParam(QStringLiteral("rm"), period);
        for (q.open(); !q.eof(); q.next()) {
            // A plain ten-digit NIP passes; blank and shorter ones are left out before the service
            // is called.
            const QString nip = q.field(1).toString().trimmed();
            if (nip.size() > 9) contractors.emplace_back(q.field(0).toInt(), nip);
        }
    });
    for (const auto& contractor : contractors) {
        const qint64 kod = contractor.first;
        const QString& nip = contractor.second;
        QString answer;
        try {
            answer = taxid::CallNipService(nip, QStringLiteral("iCZYNNY"));
        } catch (const taxid::ServiceError& e) {
            // A service failure costs only this contractor: the stored status stays, the pause
            // still applies and the loop goes on. Other exceptions, such as database errors, end
            // the run. Each hook may be left empty.
            if (hooks.failed) hooks.failed(e.text());
            if (hooks.shown) hooks.shown(e.text());
            if (hooks.pause) hooks.pause(300);
            continue;
        }
        // An empty answer does not wipe the stored status, though it is still passed to the shown
        // hook below.
        if (!answer.isEmpty()) {
            fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
                fb::execute(db, tr, QStringLiteral("update KARTOD set status_vat=:S where kod=:K"),
                            {{QStringLiteral("S"), answer.left(21)}, {QStringLiteral("K"), kod}});
            });
        }
        if (hooks.shown) hooks.shown(nip + QStringLiteral(": ") + answer);
        if (hooks.pause) hooks.pause(300);
    }
}

QString StatusEndText() {
    return QStringLiteral("Koniec");
}

} // namespace vat::baddebt
