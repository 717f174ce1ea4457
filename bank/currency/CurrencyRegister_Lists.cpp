// The register chooser's lines, the register's lists and balances, the
// edit record of a new entry and the tranche state of the month.
#include "bank/currency/CurrencyRegister.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "core/params/Param.h"
#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"

namespace bank {

// ---- the chooser ----

bool CurrencyRegisterOffered(const QString& type, const QString& operators, const QString& login) {
    // The kind is tested before the operator list, so a blank OPERATOR opens currency registers to
    // everyone but does not let other kinds through.
    if (!core::RegisterType(type).currencyMoney()) return false;
    const QString allowed = operators.trimmed();
    if (allowed.isEmpty()) return true;
    // The semicolons on both sides force a whole-name match: "an" is not found in ";anna;jan;",
    // while "jan" is. The comparison is case-sensitive.
    return allowed.contains(u';' + login.trimmed() + u';');
}

QString CurrencyRegisterLine(const QString& currencyAccount, int registerNo, const QString& name) {
    // Padding only widens: a number longer than four digits is kept whole and pushes the name to
    // the right.
    return currencyAccount + QStringLiteral(" : ") + QString::number(registerNo).rightJustified(4, u' ') +
           u' ' + name;
}

// Undoes CurrencyRegisterLine. Cutting at the first colon lets a register name contain colons, but
// the account itself must not. A line without a colon comes back whole, trimmed.
QString AccountOfRegisterLine(const QString& line) {
    return line.section(u':', 0, 0).trimmed();
}

CurrencyRegisterChoice CurrencyRegisterLines(data::DataSet& registers, const QString& login,
                                             const QString& currentAccount) {
    CurrencyRegisterChoice c;
    bool found = false;
    for (registers.first(); !registers.eof(); registers.next()) {
        const QString type = registers.value(QStringLiteral("TYP")).toString();
        // Noted before the operator filter, so that the caller can tell "there is no currency
        // register" from "there is none for this login" when the list is empty.
        c.anyOfKind = c.anyOfKind || core::RegisterType(type).currencyMoney();
        if (!CurrencyRegisterOffered(type, registers.value(QStringLiteral("OPERATOR")).toString(), login))
            continue;
        const QString account = registers.value(QStringLiteral("KONTO_WAL")).toString().trimmed();
        // Several registers may share one account; the found flag keeps the first of their lines
        // as the preselected one.
        if (!found && account == currentAccount.trimmed()) {
            // Taken before the line is appended, so the current size is the index the line is
            // about to get: with two lines already listed it is 2.
            c.preselected = static_cast<int>(c.lines.size());
            found = true;
        }
        c.lines << CurrencyRegisterLine(account,
                                        static_cast<int>(registers.value(QStringLiteral("REJ")).toInt()),
                                        registers.value(QStringLiteral("NAZWA")).toString().trimmed());
    }
    return c;
}

// ---- the register ----

CurrencyRegister::CurrencyRegister(core::TdmBazaFB& dm, core::TdmZapis& zapis)
    : dm_(dm), zapis_(zapis), entries_(dm.IBDatabaseZORV()), allocations_(dm.IBDatabaseZORV()) {
    // Blank or non-numeric text gives 0, which Balances treats as no register chosen. The account,
    // name and currency stay empty until SelectRegister is called.
    registerNo_ = core::g().ActiveRegister.trimmed().toInt();
}

CurrencyRegister::~CurrencyRegister() = default;

bool CurrencyRegister::SelectRegister(const QString& currencyAccount) {
    currencyAccount_ = currencyAccount.trimmed();
    // When several registers share the account, the one with the lowest number is taken.
    const auto row = fb::readRow(dm_.IBDatabaseZORV(),
                                 QStringLiteral("SELECT FIRST 1 REJ, KONTO, NAZWA, SYM_WAL FROM REJESTRY "
                                                "WHERE KONTO_WAL=:KONTO_WAL ORDER BY REJ"),
                                 {{QStringLiteral("KONTO_WAL"), currencyAccount_}});
    // Set whether or not a register is found, so the global account follows the choice even when
    // this method returns false.
    core::g().BankAccountCurrency = currencyAccount_;
    if (!row) {
        // The number, name and currency of the earlier choice remain in place here, so callers
        // have to check the result before using them.
        ledgerAccount_.clear();
        return false;
    }
    registerNo_ = static_cast<int>(row->at(0).toInt());
    ledgerAccount_ = row->at(1).toString().trimmed();
    name_ = row->at(2).toString().trimmed();
    currency_ = row->at(3).toString().trimmed();
    // Stored as text because the constructor reads it back from there: a register object made
    // later starts on the same number.
    core::g().ActiveRegister = QString::number(registerNo_);
    return true;
}

QString CurrencyRegister::RegisterCaption() const {
    return QString::number(registerNo_) + QStringLiteral("  (") + currencyAccount_ + u')';
}

void CurrencyRegister::RememberAccount(const QString& currencyAccount) {
    core::ParamStore().WriteLocationValue(core::g().UserLogin, QStringLiteral("KontoRejWal"),
                                          QStringLiteral("Ustawienia"), currencyAccount, core::KindString);
}

// ROBR splits the amount into two columns by arithmetic: with ROBR 1 the factors 2-ROBR and ROBR-1
// are 1 and 0, so the amount shows as PRZYCHOD; with ROBR 2 they are 0 and 1 and it shows as
// ROZCHOD. Period and register are bound at opening, so the list must be opened again after either
// changes.
void CurrencyRegister::OpenEntries() {
    entries_.openOrThrow(
        QStringList{
            QStringLiteral("SELECT LP, DATA, KOD, NR_DOWODU, SYM_WAL, WART_WALUTA*(2-ROBR) AS PRZYCHOD,"),
            QStringLiteral(" WART_WALUTA*(ROBR-1) AS ROZCHOD, KURS_NBP, KURS_BANKU, WART_PLN, NR_FAKTURY,"),
            QStringLiteral(
                " DATA_FAKTURY, KURS_FA, OPERATOR, KONTO, ROZNICA_KURS, ROZNICA_BKURS, KONTO_WNRK,"),
            QStringLiteral(
                " KONTO_MARK, KONTO_WNBRK, KONTO_MABRK, KONTO_WAL, ROBR, TYP, NPARTIA, KURS_SREDNI,"),
            QStringLiteral(" NR_TABELI, PW, NREKFA, KLUCZ, ROKMC, REJ, NR_PACZKI, PP, OB, WART_WALUTA"),
            QStringLiteral("FROM BANKWAL WHERE TYP=2 AND ROKMC=:ROKMC AND REJ=:REJ"),
            QStringLiteral("ORDER BY DATA, LP, ROBR, NR_DOWODU")}
            .join(u'\n'),
        {{QStringLiteral("ROKMC"), core::ActivePeriod()}, {QStringLiteral("REJ"), registerNo_}});
}

// Allocation rows that agree in date, both rates and accounts are merged: 60.00 and 40.00 taken at
// the same date and rates show as one line of 100.00. Since the rates are grouping columns, they
// are real rates and not averages.
void CurrencyRegister::OpenAllocations(int package, int robr) {
    allocations_.openOrThrow(
        QStringList{
            QStringLiteral(
                "SELECT DATA, SUM(WART_WALUTA) AS WART_WALUTA, SUM(WART_PLN) AS WART_PLN, KURS_NBP,"),
            QStringLiteral(
                " KURS_BANKU, KONTO, KONTO_WNBRK, KONTO_MABRK, SUM(ROZNICA_BKURS) AS ROZNICA_BKURS, TYP"),
            QStringLiteral(
                "FROM BANKWAL WHERE ROKMC=:ROKMC AND TYP=0 AND NR_PACZKI=:NR_PACZKI AND ROBR=:ROBR"),
            QStringLiteral("GROUP BY DATA, KURS_BANKU, KURS_NBP, TYP, KONTO, KONTO_WNBRK, KONTO_MABRK"),
            QStringLiteral("ORDER BY DATA")}
            .join(u'\n'),
        {{QStringLiteral("ROKMC"), core::ActivePeriod()},
         {QStringLiteral("NR_PACZKI"), package},
         {QStringLiteral("ROBR"), robr}});
}

Decimal CurrencyRegister::AllocatedCurrency(int package) {
    const auto row = fb::readRow(
        dm_.IBDatabaseZORV(),
        QStringLiteral("SELECT SUM(WART_WALUTA) FROM BANKWAL WHERE ROKMC=:ROKMC "
                       "AND TYP=0 AND ROBR=2 AND NR_PACZKI=:NR_PACZKI"),
        {{QStringLiteral("ROKMC"), core::ActivePeriod()}, {QStringLiteral("NR_PACZKI"), package}});
    // SUM over no rows is NULL, so an entry without allocations yields zero.
    return row && !row->at(0).isNull() ? row->at(0).toDecimal() : Decimal();
}

// Uses the non-throwing transaction wrapper, so a server error comes back as false and callers
// that ignore the result simply carry on.
bool CurrencyRegister::RebuildTranches() {
    return fb::tryInOwnTransaction(dm_.IBDatabaseZORV(),
                                   [&](fb::Transaction& tr) {
                                       RebuildTrancheState(dm_.IBDatabaseZORV(), tr, core::ActivePeriod(),
                                                           registerNo_);
                                   })
        .ok;
}

std::optional<RegisterBalances> CurrencyRegister::Balances() {
    if (registerNo_ == 0) return std::nullopt;
    // The balances are a view: a server that refuses them leaves the shown ones.
    if (!RebuildTranches()) return std::nullopt;
    std::optional<RegisterBalances> b;
    const auto answer = fb::tryInOwnTransaction(
        dm_.IBDatabaseZORV(),
        [&](fb::Transaction& tr) {
            const auto row = fb::readRow(
                dm_.IBDatabaseZORV(), tr,
                QStringLiteral("SELECT WAL_SP, PLN_SP, WAL_SK, PLN_SK FROM PWM_WAL(:ROKMC, :REJ, 2, 0)"),
                {{QStringLiteral("ROKMC"), core::ActivePeriod()}, {QStringLiteral("REJ"), registerNo_}});
            // A missing row or a NULL column counts as zero, so a register without movements shows
            // zero balances rather than none.
            const auto value = [&](int i) {
                return row && !row->at(i).isNull() ? row->at(i).toDecimal() : Decimal();
            };
            b = RegisterBalances{value(0), value(1), value(2), value(3)};
        },
        fb::ReadOnlyOptions());
    // The values may already be filled in when the transaction fails on closing, so they are
    // handed out only if it succeeded as a whole.
    if (!answer.ok) return std::nullopt;
    return b;
}

void CurrencyRegister::PrepareNewEntry(core::TdmFBDane& dane, const BankRow* current) {
    SavedEntry.LP = 0;
    // Cleared together with the LP so that an amount left by an earlier re-entry is not carried
    // into a new entry. The other fields of SavedEntry are not reset.
    SavedOutflowAmount = Decimal();
    core::g().ChosenAccount.clear();
    int robr = static_cast<int>(Turnover::Inflow);
    Decimal nbp, bank;
    QString statement, table;
    QDateTime date;
    if (current) {
        ReturnLineNumber = current->LP;
        nbp = current->KURS_NBP;
        bank = current->KURS_BANKU;
        robr = current->ROBR;
        statement = current->NR_DOWODU;
        table = current->NR_TABELI;
        // An invalid date leaves the variable unset, and the current date and time are then used
        // as if there were no current line.
        if (current->DATA.isValid()) date = current->DATA.startOfDay();
    }
    // A refused rebuild does not stop the new entry; the result is deliberately not part of this
    // method's flow.
    RebuildTranches();
    dane.CurrentPacket = static_cast<int>(dm_.NewKey());
    if (!date.isValid()) date = QDateTime::currentDateTime();
    NewEditRecord(dane);
    data::DataSet& r = dane.tblBank();
    r.edit();
    r.setValue(QStringLiteral("PP"), 0);
    // Unlike PrepareReentry, which restores OB from the saved entry, a new entry starts with 0,
    // even when other fields are copied from the line under the cursor.
    r.setValue(QStringLiteral("OB"), 0);
    r.setValue(QStringLiteral("ROBR"), robr);
    r.setValue(QStringLiteral("KURS_NBP"), nbp);
    r.setValue(QStringLiteral("KURS_BANKU"), bank);
    r.setValue(QStringLiteral("DATA"), date);
    r.setValue(QStringLiteral("NR_DOWODU"), statement);
    r.setValue(QStringLiteral("NR_TABELI"), table);
    r.setValue(QStringLiteral("SYM_WAL"), currency_);
    r.post();
}

std::vector<Tranche> CurrencyRegister::TrancheState(FifoTrancheTotals& sums) {
    // Called for its side effect: it rebuilds the TYP -9 rows that the query below reads. The
    // balances it returns are not needed here.
    Balances();
    std::vector<Tranche> tranches;
    fb::inOwnTransaction(
        dm_.IBDatabaseZORV(),
        [&](fb::Transaction& tr) {
            fb::Query q(dm_.IBDatabaseZORV(), tr);
            // WAL_SK<>0 leaves out tranches that are used up. Grouping by date and NBP rate merges
            // tranches that differ in bank rate alone.
            q.setSql(QStringLiteral("SELECT DATA, KURS_NBP, SUM(WAL_SK) FROM BANKWAL WHERE ROKMC=:ROKMC "
                                    "AND REJ=:REJ AND TYP=-9 AND WAL_SK<>0 GROUP BY 1, 2 ORDER BY 1, 2"));
            q.setParam(QStringLiteral("ROKMC"), core::ActivePeriod());
            q.setParam(QStringLiteral("REJ"), registerNo_);
            for (q.open(); !q.eof(); q.next()) {
                Tranche t;
                t.DATA = q.field(0).toDate();
                t.KURS_NBP = q.field(1).isNull() ? Decimal() : q.field(1).toDecimal();
                t.WART_WALUTA = q.field(2).toDecimal().rescaled(AmountScale);
                // The scale is the sum of both scales, so multiplying an amount by a rate held at
                // those scales loses no digits. With two and four places, 10.25 at 4.1234 is kept
                // as 42.264850. A missing rate was read as zero and gives a PLN value of zero.
                t.WART_PLN = (Exact(t.WART_WALUTA) * Exact(t.KURS_NBP)).toDecimal(AmountScale + RateScale);
                tranches.push_back(t);
            }
            q.close();
        },
        fb::ReadOnlyOptions());
    // The sums are taken from the list just built, not from a second query, so they agree with the
    // tranches returned.
    sums = LoadedTrancheTotals(tranches);
    return tranches;
}

} // namespace bank
