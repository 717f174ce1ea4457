// The opening balance of a register and month: read from the previous month,
// and written as the register account's opening-balance row.

#include "cash/reports/dRaportKasa.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "cash/reports/CashReportList.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/writer/Save.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

#include <QDateTime>

namespace cash {

// Carries a cash register's balance from month to month through the yearly FK_ ledger tables.
// Reading adds two sums of the previous month, the register's own lines and its opening row, and
// gives them back as receipts and payments. Writing replaces the active month's opening row, kept
// under REJ=0 and LP_REJ=0, inside one save. Only after that save succeeds does it copy the two
// amounts into the first row of the report list and recompute the running balances, so the list
// does not run ahead of the ledger.
TdmRaportKasa::Balance TdmRaportKasa::PreviousMonthBalance() const {
    const int month = core::ActiveMonthNumber();
    const int yearOfMonth = core::g().ActiveMonth.mid(2, 4).toInt();
    // January goes back over the year's end: an active month 01 of 2024 gives pm 12 and py 2023,
    // so the period is "2023.12" and the table is chosen from "122023".
    const int pm = month == 1 ? 12 : month - 1;
    const int py = month == 1 ? yearOfMonth - 1 : yearOfMonth;
    const QString pmText = QStringLiteral("%1").arg(pm, 2, 10, QLatin1Char('0'));
    const QString period = QString::number(py) + u'.' + pmText;
    fb::Database& db = dm_.IBDatabaseZORV();

    Balance out;
    QString table;
    try {
        table = QStringLiteral("FK_") +
                core::checkedYear(db, core::FinancialYearOf(pmText + QString::number(py)));
    } catch (const std::invalid_argument&) {
        return out; // no ledger of that year: nothing to carry
    }
    const QString sums = QStringLiteral("Select Sum(kwota_wn),sum(kwota_ma) from ") + table + u' ';
    // Only kinds 0 and 5 count here, the same two that AdjustReportTotals accepts. LP_REJ>0 leaves
    // out rows that are not numbered lines of the register.
    const auto lines = fb::readRow(
        db, sums + QStringLiteral("Where ROKMC=:xRokMc and (REJ=:nRej and (WSK=0 or wsk=5) and LP_REJ>0 ) "),
        {{QStringLiteral("xRokMc"), period}, {QStringLiteral("nRej"), register_}});
    // Without a mask the opening row is looked up under the register's exact account; with one,
    // the rows of every account matching the LIKE pattern are added together.
    const QString mask = core::CurrentRegisterBalanceAccount().trimmed();
    const auto opening =
        mask.isEmpty()
            ? fb::readRow(db, sums + QStringLiteral("Where ROKMC=:xRokMc and Konto=:mKonto and rej=0"),
                          {{QStringLiteral("xRokMc"), period}, {QStringLiteral("mKonto"), account()}})
            : fb::readRow(db,
                          sums + QStringLiteral("Where ROKMC=:xRokMc and Konto LIKE :mKontoSaldo and rej=0"),
                          {{QStringLiteral("xRokMc"), period}, {QStringLiteral("mKontoSaldo"), mask}});
    const core::Money wn1 = lines ? lines->at(0).toMoney() : core::Money();
    const core::Money ma1 = lines ? lines->at(1).toMoney() : core::Money();
    const core::Money wn0 = opening ? opening->at(0).toMoney() : core::Money();
    const core::Money ma0 = opening ? opening->at(1).toMoney() : core::Money();
    out.receipts = wn0 + ma1;
    out.payments = ma0 + wn1;
    // February takes the balance alone, as receipts.
    if (month == 2) {
        // With receipts 1500 and payments 300 this leaves 1200 and zero. The subtraction must come
        // before payments are cleared.
        out.receipts = out.receipts - out.payments;
        out.payments = core::Money();
    }
    return out;
}

bool TdmRaportKasa::WriteOpeningBalance(core::Money receipts, core::Money payments) {
    fb::Database& db = dm_.IBDatabaseZORV();
    const QString period = core::ActivePeriod();
    const QString table = QStringLiteral("FK_") + year();
    const QString registerAccount = account();
    core::SaveOptions options;
    options.periods = {period};
    options.dm = &dm_;
    options.report = [this](const std::exception& e) { reportSaveFailure(e); };
    fb::Transaction tr(db);
    core::Save save(db, tr, options);
    const bool saved = save.run([&] {
        // Deleting first keeps a single opening row for the period and account, however often the
        // balance is written. Both statements use the save's transaction, so a failed insert does
        // not leave the month without its old row.
        fb::execute(db, save.transaction(),
                    QStringLiteral("Delete from ") + table +
                        QStringLiteral(" where ROKMC=:ROKMC and REJ=0 and KONTO=:KONTO"),
                    {{QStringLiteral("ROKMC"), period}, {QStringLiteral("KONTO"), registerAccount}});
        const QDate zero = core::ZeroDate();
        fb::execute(
            db, save.transaction(),
            QStringLiteral("INSERT INTO ") + table +
                QStringLiteral(
                    " (ROKMC, REJ, LP_REJ, KONTO, NR_DOWODU, KWOTA_WN, KWOTA_MA, TYP_FK, RODZ_REK, "
                    "DATA, DATA_FAKTURY, DATA_WPLYWU, DATA_FAKOR, DATA_ZAPL, TERM_ZAPL, WSK, ROBR, KOD, "
                    "KOMPUTER, NR_PACZKI, KOL_REJ, LP_DZIENNIK, KWOTA_WALUTA, KURS, SYM_WAL, NUMFAK, "
                    "NR_DOK, TRESC, SYMBOL_DOK, DATA_WPISU, OPERATOR) VALUES (:ROKMC, 0, 0, :KONTO, "
                    ":NR, :WN, :MA, '1', -1, :D0, :D0, :D0, :D0, :D0, :D0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                    "'', '', '', '', '', :TERAZ, :OPERATOR)"),
            {{QStringLiteral("ROKMC"), period},
             {QStringLiteral("KONTO"), registerAccount},
             {QStringLiteral("NR"), OpeningReportNumber()},
             {QStringLiteral("WN"), receipts},
             {QStringLiteral("MA"), payments},
             {QStringLiteral("D0"), zero},
             {QStringLiteral("TERAZ"), QDateTime::currentDateTime()},
             {QStringLiteral("OPERATOR"), core::g().UserLogin.left(12)}});
    });
    if (!saved) return false;
    data::DataSet& list = ReportList();
    // The first row of the list holds the opening balance. The user's position is remembered and
    // restored around the change, and the running balances are computed last because they build on
    // the new amounts.
    const int at = list.recNo();
    list.first();
    if (list.recNo() >= 0) {
        list.edit();
        list.setValue(QStringLiteral("PRZYCHOD"), receipts);
        list.setValue(QStringLiteral("ROZCHOD"), payments);
        list.post();
    }
    if (at >= 0) list.moveTo(at);
    cash::ComputeRunningBalances(list);
    return true;
}

} // namespace cash
