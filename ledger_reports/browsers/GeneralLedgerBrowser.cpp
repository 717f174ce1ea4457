/*
 * Serves three dependent lists for the active month: registers, the accounts of the current
 * register, and the entry lines of the current account, along with debit and credit totals. Load
 * comes first: it reads the totals, opens the registers and then the accounts, while the lines are
 * opened on request from the rows the other two lists stand on. The source decides between the
 * posted tables and FK_ of the year, but the lines come from FK_ in both cases. The year is fixed
 * at construction, whereas the period is asked for anew at each query.
 */
#include "ledger_reports/browsers/GeneralLedgerBrowser.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "platform/db/Error.h"

namespace ledger_reports {

// The year becomes part of table names, where a bound parameter cannot stand, so it goes through
// checkedYear before any statement is built.
GeneralLedgerBrowser::GeneralLedgerBrowser(fb::Database& db, LedgerSource source)
    : db_(db), source_(source), year_(core::checkedYear(db, core::GetActiveYear())), registers_(db),
      accounts_(db), lines_(db) {}

QString GeneralLedgerBrowser::Caption() const {
    return source_ == LedgerSource::Posted ? QStringLiteral("KSIĘGA GŁÓWNA")
                                           : QStringLiteral("KSIĘGA GŁÓWNA - PRZED ZAMKNIĘCIEM MIESIACA");
}

// The condition is pasted into the statement, so callers pass fixed text and bind the values. More
// terms may follow it with AND, so a condition containing OR would need its own parentheses. SUM
// over no rows still returns one row, with nulls, and the result then keeps its default amounts.
DebitCredit GeneralLedgerBrowser::sumOf(const QString& condition, const fb::Params& params) {
    const QString from =
        source_ == LedgerSource::Posted ? QStringLiteral("FKSUREJ") : QStringLiteral("FK_") + year_;
    QString sql = QStringLiteral("Select Sum(Kwota_wn) As Kwota_wn ,Sum(Kwota_Ma) As Kwota_ma From ") + from +
                  QStringLiteral(" Where ") + condition;
    fb::Params all = params;
    // The same restriction as in the register and account lists below; if they differed, the
    // totals would no longer agree with the rows shown.
    if (source_ == LedgerSource::BeforePosting) {
        sql += QStringLiteral(" AND REJ>0 AND TYP_FK=:TYP");
        all.append({QStringLiteral("TYP"), QStringLiteral("1")});
    }
    DebitCredit r;
    const auto row = fb::readRow(db_, sql, all);
    if (row) {
        if (!row->at(0).isNull()) r.wn = row->at(0).toMoney();
        if (!row->at(1).isNull()) r.ma = row->at(1).toMoney();
    }
    return r;
}

// The lists are closed before anything is read, so a failure cannot leave another month's rows on
// view. False means that a message has been shown, here for the totals or by BrowserList::Open for
// a list.
bool GeneralLedgerBrowser::Load() {
    const QString p = core::ActivePeriod();
    registers_.Close();
    accounts_.Close();
    lines_.Close();
    try {
        // The upper bound is exclusive, so the active month is not counted twice in the cumulative
        // sums: 100 before and 40 in the month give 140. In the first month of the financial year
        // the range is empty and the cumulative sums equal the month's.
        earlier_ = sumOf(QStringLiteral("ROKMC>=:Y0 AND ROKMC<:P"),
                         {{QStringLiteral("Y0"), core::FinancialYearFirstMonth()}, {QStringLiteral("P"), p}});
        month_ = sumOf(QStringLiteral("ROKMC=:P"), {{QStringLiteral("P"), p}});
        cumulative_ = {earlier_.wn + month_.wn, earlier_.ma + month_.ma};
    } catch (const fb::Error& e) {
        registers_.Close();
        core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
        return false;
    }
    // A register the book names but REJESTRY lacks is listed with an empty name.
    QString sql = QStringLiteral("Select KG.REJ,COALESCE(R.NAZWA,'') AS NAZWA,SUM(KG.KWOTA_WN) As KWOTA_WN,"
                                 "SUM(KG.KWOTA_Ma) As KWOTA_MA From ");
    fb::Params params = {{QStringLiteral("P"), p}};
    if (source_ == LedgerSource::Posted) {
        sql += QStringLiteral("KS_GL") + core::checkedYear(db_, year_, QStringLiteral("KS_GL")) +
               QStringLiteral(" KG LEFT JOIN REJESTRY R ON KG.REJ=R.REJ Where KG.ROKMC=:P");
    } else {
        sql += QStringLiteral("FK_") + year_ +
               QStringLiteral(" KG LEFT JOIN REJESTRY R ON KG.REJ=R.REJ Where KG.ROKMC=:P AND KG.REJ>0 AND "
                              "KG.TYP_FK=:TYP");
        params.append({QStringLiteral("TYP"), QStringLiteral("1")});
    }
    sql += QStringLiteral(" Group by KG.REJ,R.NAZWA Order by KG.REJ");
    if (!registers_.Open(sql, params)) return false;
    if (data::Field* f = registers().findField(QStringLiteral("REJ"))) f->displayWidth = 14;
    // Continues with the accounts of the register the new list stands on, so both lists show the
    // same month.
    return OpenAccounts();
}

// Reads the accounts for the register list's current row, so it has to run again when that row
// changes. A month without registers is not a failure: the account list is closed and the answer
// is true.
bool GeneralLedgerBrowser::OpenAccounts() {
    data::DataSet& regs = registers();
    if (!regs.active() || regs.recNo() < 0) {
        accounts_.Close();
        return true;
    }
    const QString p = core::ActivePeriod();
    // The month's balance row is joined, not required: an account without one
    // is listed too, with an empty name.
    QString sql =
        QStringLiteral("Select KG.KONTO,COALESCE(K.NAZWA,'') AS NAZWA, SUM(KG.KWOTA_WN) As KWOTA_WN,"
                       "SUM(KG.KWOTA_Ma) As KWOTA_MA From ");
    fb::Params params = {{QStringLiteral("P"), p},
                         {QStringLiteral("REJ"), regs.value(QStringLiteral("REJ"))}};
    // The month test on K belongs to the join condition. Placed in Where, it would drop the
    // accounts that have no balance row, as their K.ROKMC is null. The single P parameter serves
    // both places.
    const QString months = QStringLiteral(" LEFT JOIN FKMIES") +
                           core::checkedYear(db_, year_, QStringLiteral("FKMIES")) +
                           QStringLiteral(" K ON KG.KONTO=K.KONTO AND K.ROKMC=:P");
    if (source_ == LedgerSource::Posted) {
        sql += QStringLiteral("KS_GL") + core::checkedYear(db_, year_, QStringLiteral("KS_GL")) +
               QStringLiteral(" KG") + months + QStringLiteral(" Where KG.ROKMC=:P AND KG.REJ=:REJ");
    } else {
        sql += QStringLiteral("FK_") + year_ + QStringLiteral(" KG") + months +
               QStringLiteral(" Where KG.ROKMC=:P AND KG.REJ=:REJ AND KG.REJ>0 AND KG.TYP_FK=:TYP");
        params.append({QStringLiteral("TYP"), QStringLiteral("1")});
    }
    sql += QStringLiteral(" Group by KG.KONTO,K.NAZWA Order by KG.KONTO");
    if (!accounts_.Open(sql, params)) return false;
    if (data::Field* f = accounts().findField(QStringLiteral("NAZWA"))) f->displayWidth = 40;
    return true;
}

// Needs a current row in both lists. Without one it answers false and shows no message, unlike a
// statement that fails to open.
bool GeneralLedgerBrowser::OpenLines() {
    data::DataSet& regs = registers();
    data::DataSet& accs = accounts();
    if (!regs.active() || regs.recNo() < 0 || !accs.active() || accs.recNo() < 0) return false;
    return lines_.Open(
        QStringLiteral("Select LP_REJ,NR_DOWODU,DATA,KWOTA_WN,KWOTA_MA,NUMFAK,DATA_FAKTURY,KONTO "
                       "From FK_") +
            year_ +
            QStringLiteral(" Where ROKMC=:P AND REJ=:REJ AND KONTO=:xKONTO and TYP_FK='1' "
                           "Order by LP_REJ"),
        {{QStringLiteral("P"), core::ActivePeriod()},
         {QStringLiteral("REJ"), regs.value(QStringLiteral("REJ"))},
         {QStringLiteral("xKONTO"), accs.value(QStringLiteral("KONTO"))}});
}

// Without a current register only the label is returned.
QString GeneralLedgerBrowser::RegisterHeading() {
    data::DataSet& regs = registers();
    return QStringLiteral("REJESTR:") + (regs.active() && regs.recNo() >= 0
                                             ? regs.value(QStringLiteral("NAZWA")).toString().trimmed()
                                             : QString());
}

// The name comes from the AccountName lookup, not from the list's NAZWA, which is empty for an
// account without a balance row in the month. With no current account the lookup is made with an
// empty text.
QString GeneralLedgerBrowser::AccountHeading() {
    data::DataSet& accs = accounts();
    const QString account = accs.active() && accs.recNo() >= 0
                                ? accs.value(QStringLiteral("KONTO")).toString().trimmed()
                                : QString();
    return QStringLiteral("KONTO:") + account + u' ' + core::AccountName(account);
}

} // namespace ledger_reports
