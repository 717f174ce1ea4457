/*
 * Recomputes a month's purchase corrections with stored procedures and opens lists over the
 * results. Compute takes the lock, clears the month and calls the procedure once per register, all
 * in one transaction with a single commit at the end. The viewing side is separate: free functions
 * only build SQL with named parameters, and ResultList binds them, so a parameter renamed in the
 * text must be renamed in the method that opens it. Both sides meet in the period text, which is
 * the key of the result rows.
 */
#include "vat/purchasecorr/PurchaseCorrections.h"

#include "base/types/DateText.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace vat::purchasecorr {

// "2013.05" gives year 2013 from the first four characters and month 5 from the two after the dot.
// A text of another shape is not reported here, it just gives an invalid or wrong date.
QDate Month::first() const {
    return QDate(period.left(4).toInt(), period.mid(5, 2).toInt(), 1);
}

QDate Month::last() const {
    return core::LastDayOfMonth(first());
}

QString BusyText() {
    return QStringLiteral("Analiza faktur zakupowych jest właśnie liczona na innym stanowisku.\n"
                          "Spróbuj ponownie, gdy tamte obliczenia się skończą.");
}

namespace {

// The key of the lock row. The INSERT in LockResultTables spells out the same three values and
// must stay equal to them, or the row it makes would never be found.
const QString kLockWhere =
    QStringLiteral(" WHERE LOKALIZACJA='GLOBAL' AND SEKCJA='ANALIZA_FZ_KK' AND NAZWA='RFZAKU'");

// Runs a SELECT for its WITH LOCK alone and ignores the values. Closing the query does not give
// the lock up, as it belongs to the transaction.
void selectLocked(fb::Database& db, fb::Transaction& tr, const QString& sql) {
    fb::Query q(db, tr);
    q.setSql(sql);
    q.open();
    q.close();
}

} // namespace

void LockResultTables(fb::Database& db, fb::Transaction& tr) {
    const QString lockSql =
        QStringLiteral("SELECT PINTEGER FROM PARAMETRY") + kLockWhere + QStringLiteral(" WITH LOCK");
    // A row that does not exist cannot be locked, so two first runs could both insert it. They are
    // made to queue on the WERSJA row before either does.
    if (!fb::exists(db, tr, QStringLiteral("SELECT 1 FROM PARAMETRY") + kLockWhere)) {
        // The first run makes the row, serialised on the version row.
        selectLocked(db, tr, QStringLiteral("SELECT LP FROM WERSJA WHERE LP=1 WITH LOCK"));
        // Asked again under that lock, because another workstation may have added the row after
        // the first check.
        if (!fb::exists(db, tr, QStringLiteral("SELECT 1 FROM PARAMETRY") + kLockWhere))
            fb::execute(db, tr,
                        QStringLiteral(
                            "INSERT INTO PARAMETRY(LOKALIZACJA,SEKCJA,NAZWA,PSTRING,PINTEGER,PFLOAT,PDATA) "
                            "VALUES('GLOBAL','ANALIZA_FZ_KK','RFZAKU','',0,0,:PDATA)"),
                        {{QStringLiteral("PDATA"), core::ZeroDate()}});
    }
    selectLocked(db, tr, lockSql);
}

Outcome Compute(fb::Database& db, Tab tab, const Month& month, int days, const std::vector<int>& registers,
                const Hooks& hooks) {
    fb::TransactionOptions options;
    // Without waiting, a row held by another workstation raises a conflict at once, which is what
    // Compute turns into Busy.
    options.wait = false;
    fb::Transaction tr(db, options);
    tr.start();
    // The lock has a try block of its own so that only a conflict met here means Busy. A conflict
    // in the later deletes or procedures is thrown like any other error.
    try {
        LockResultTables(db, tr);
    } catch (const fb::Error& e) {
        tr.rollback();
        if (e.category() == fb::ErrorCategory::LockConflict) return Outcome::Busy;
        throw;
    }
    try {
        // The deletes cover the whole month of the tab, not just the registers passed in. A
        // register left out of the list therefore has no results for that month after the commit.
        const fb::Params period{{QStringLiteral("P"), month.period}};
        QString procedure;
        if (tab == Tab::Costs) {
            fb::execute(db, tr, QStringLiteral("DELETE FROM RFZAKU_KK WHERE ROKMC_OBL=:P"), period);
            fb::execute(db, tr, QStringLiteral("DELETE FROM RFZAKU_KKM WHERE ROKMC_OBL=:P"), period);
            // The year is part of the procedure's name (2013 gives P_AFZ_KK2013), and a name
            // cannot be bound as a parameter, so it goes through checkedYear first. A refusal
            // there also undoes the deletes above.
            procedure = QStringLiteral("P_AFZ_KK") +
                        core::checkedYear(db, tr, month.year(), QStringLiteral("KARTAS"));
        } else {
            fb::execute(db, tr, QStringLiteral("DELETE FROM RFZAKU_KVAT WHERE ROKMC=:P"), period);
            procedure = QStringLiteral("P_AFZ_KVAT");
        }
        for (const int rej : registers) {
            // The hook runs inside the transaction with the lock held. If it throws, the whole
            // computation is rolled back.
            if (hooks.registerStarts) hooks.registerStarts(rej);
            fb::execute(db, tr,
                        QStringLiteral("EXECUTE PROCEDURE ") + procedure +
                            QStringLiteral("(:PREJ,:PROKMC,:PROKMC1,:PEOM,:PBOM,:ILEDNI)"),
                        {{QStringLiteral("PREJ"), rej},
                         {QStringLiteral("PROKMC"), month.period},
                         {QStringLiteral("PROKMC1"), QStringLiteral("2013.01")},
                         {QStringLiteral("PEOM"), month.last()},
                         {QStringLiteral("PBOM"), month.first()},
                         {QStringLiteral("ILEDNI"), days}});
        }
        tr.commit();
    } catch (...) {
        // The failed step may already have ended the transaction, so it is rolled back only while
        // active. The error then goes on to the caller.
        if (tr.active()) tr.rollback();
        throw;
    }
    return Outcome::Done;
}

QString RegisterChoiceSql() {
    return QStringLiteral("Select REJ,NAZWA FROM REJESTRY WHERE ") +
           core::RegisterTypeCondition(core::RegisterKind::Purchase);
}

RegisterList::RegisterList(fb::Database& db) : list_(db) {
    list_.openOrThrow(RegisterChoiceSql());
}

// The parameters depend on the arguments: costs always use :RMC and ignore activeMonthOnly, while
// VAT uses it only with that flag. REJ>0 supplies the WHERE that the optional month condition
// continues.
QString ViewSql(Tab tab, bool oneRegister, bool activeMonthOnly) {
    if (tab == Tab::Costs)
        return QStringLiteral(
                   "Select "
                   "REJ,ROKMC,ROKMC_KK,DATA_POP,KOD,NAZWA,NIP,NR_FAKTURY,DATA_FAKTURY,DATA_WPLYWU,WARTOSC,"
                   "NETTO,PODATEK,TERM_ZAPL,TZ_DNI,ZAPLATA,ZAPL_MCA,WART_KOR,WART_KORPM,WART_KORFK,FV,STATUS_"
                   "UE,"
                   "FANO,NUMPOFAK,NR_PACZKI,NR_PACZKIM FROM RFZAKU_KK WHERE ROKMC_OBL=:RMC AND "
                   "WART_KORFK<>0") +
               (oneRegister ? QStringLiteral(" AND REJ=:REJ") : QString()) +
               QStringLiteral(" ORDER BY REJ,ROKMC_KK,DATA_POP,KOD");
    return QStringLiteral(
               "Select REJ,ROKMC,ROKMC_KVAT,DATA_POP,KOD,NAZWA,NIP,NR_FAKTURY,DATA_FAKTURY,DATA_WPLYWU,"
               "WARTOSC,NETTO,PODATEK,TERM_ZAPL,TZ_DNI,ZAPLATA,KVAT_MINUS,KVAT_PLUS,FV,STATUS_UE,FANO,"
               "NUMPOFAK,NR_PACZKI FROM RFZAKU_KVAT") +
           (oneRegister ? QStringLiteral(" WHERE REJ=:REJ") : QStringLiteral(" WHERE REJ>0")) +
           (activeMonthOnly ? QStringLiteral(" AND ROKMC=:RMC") : QString()) +
           QStringLiteral(" ORDER BY REJ,ROKMC_KVAT,DATA_POP,KOD");
}

// The left join keeps goods lines that have no entry in the year's KARTAS table, with an empty
// name.
QString GoodsLinesSql(const QString& year) {
    return QStringLiteral("Select R.ASORT,K.NAZWA,R.CENA,R.ILOSC,R.NETTO,R.WART_KOR,R.ILOSC_ROZN,R.WART_ROZN,"
                          "R.ILOSC_SM,R.WART_SM,R.KOR_ZAPLMCA,R.ROKMC FROM RFZAKU_KKM R LEFT JOIN KARTAS") +
           year +
           QStringLiteral(
               " K ON R.ASORT=K.ASORT WHERE ROKMC_OBL=:ROKMC_OBL AND TYP=2 AND NR_PACZKI=:NR_PACZKIM "
               "ORDER BY 1");
}

QString StockSql(const QString& year) {
    return QStringLiteral("Select R.ASORT,K.NAZWA,R.ILOSC AS STAN FROM RFZAKU_KKM R LEFT JOIN KARTAS") +
           year + QStringLiteral(" K ON R.ASORT=K.ASORT WHERE ROKMC_OBL=:ROKMC_OBL AND TYP=1 ORDER BY 1");
}

// ORDER BY 1,8 counts the selected columns: register, then DATA_FAKTURY. A column inserted before
// the eighth would silently change the sort.
QString AllGoodsSql(const QString& year) {
    return QStringLiteral(
               "Select "
               "R.REJ,R.ROKMC,R.DATA_POP,R.KOD,R.NAZWA,R.NIP,R.NR_FAKTURY,R.DATA_FAKTURY,R.DATA_WPLYWU,"
               "R.WARTOSC,R.NETTO,R.PODATEK,R.TERM_ZAPL,R.TZ_DNI,R.ZAPLATA,M.MAGAZYN,M.ASORT,K.NAZWA AS "
               "NAZWAASORT,"
               "M.ILOSC,M.CENA,M.WARTOSC AS WART_PZ,M.WART_KOR,M.ILOSC_ROZN,M.WART_ROZN,M.ILOSC_SM,M.WART_SM "
               "FROM "
               "RFZAKU_KKM M LEFT JOIN RFZAKU_KK R ON M.ROKMC_OBL=R.ROKMC_OBL AND M.PACZKA_RZ=R.NR_PACZKI "
               "LEFT "
               "JOIN KARTAS") +
           year +
           QStringLiteral(" K ON M.ASORT=K.ASORT WHERE M.ROKMC_OBL=:ROKMC_OBL AND M.TYP=2 ORDER BY 1,8");
}

ResultList::ResultList(fb::Database& db) : db_(db), list_(db) {}

void ResultList::openFormatted(const QString& sql, const data::OwnedList::Params& params) {
    list_.openOrThrow(sql, params);
    core::FormatFields(list_.dataSet());
}

void ResultList::open(Tab tab, const Month& month, std::optional<int> rej, bool activeMonthOnly) {
    data::OwnedList::Params params;
    // Mirrors ViewSql: a parameter is passed exactly when the text contains it.
    if (tab == Tab::Costs || activeMonthOnly) params.append({QStringLiteral("RMC"), month.period});
    if (rej) params.append({QStringLiteral("REJ"), *rej});
    openFormatted(ViewSql(tab, rej.has_value(), activeMonthOnly), params);
}

// A year without its goods table is refused with the list closed, as a
// refused statement would leave it.
void ResultList::openGoods(const Month& month, qint64 nrPaczkiM) {
    list_.close();
    openFormatted(GoodsLinesSql(core::checkedYear(db_, month.year(), QStringLiteral("KARTAS"))),
                  {{QStringLiteral("ROKMC_OBL"), month.period}, {QStringLiteral("NR_PACZKIM"), nrPaczkiM}});
}

void ResultList::openStock(const Month& month) {
    list_.close();
    openFormatted(StockSql(core::checkedYear(db_, month.year(), QStringLiteral("KARTAS"))),
                  {{QStringLiteral("ROKMC_OBL"), month.period}});
}

void ResultList::openAllGoods(const Month& month) {
    list_.close();
    openFormatted(AllGoodsSql(core::checkedYear(db_, month.year(), QStringLiteral("KARTAS"))),
                  {{QStringLiteral("ROKMC_OBL"), month.period}});
}

} // namespace vat::purchasecorr
