/*
 * Maintains the opening currency tranches of a register in the active period and lists the state
 * of its tranches. SelectRegister ties a currency account to a register number and keeps both in
 * members and in the globals; the queries then filter by one or the other, so it should succeed
 * before methods that use the account. OpenTranches and OpenTrancheStates fill the same list, each
 * replacing what the other showed. A new tranche starts as an unsaved row from NewTranche and
 * reaches the database through Save, which, like Delete, runs inside RunSave and first refuses a
 * closed period.
 */
#include "bank/currency/OpeningBalances.h"
#include "bank/currency/EntryPostings.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/writer/RegisterPositions.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QDateTime>

namespace bank {

namespace {

// The names and their order match the daily query in OpenTrancheStates, so one list can show both
// forms. The callers sort by column position, so moving the first three columns would change the
// sorting.
const QString& stateColumns() {
    static const QString s = QStringLiteral(
        "DATA, KURS_NBP AS KURS, NPARTIA AS PARTIA, WAL_SP, WAL_P, WAL_R, WAL_SK, WAL_SP*KURS_NBP AS PLN_SP, "
        "WAL_P*KURS_NBP AS PLN_P, WAL_R*KURS_NBP AS PLN_R, WAL_SK*KURS_NBP AS PLN_SK, ROZNICA_KURS");
    return s;
}

// The tranche-state rows of the month and register, with the typed condition.
QString stateFilter(const QString& condition) {
    // The brackets keep the typed condition together: AND binds tighter than OR, so "WAL_SK > 0 OR
    // WAL_P > 0" without them would also bring rows of other months and registers.
    QString where = QStringLiteral(" FROM BANKWAL WHERE ROKMC=:ROKMC AND REJ=:REJ AND TYP=-9");
    if (!condition.trimmed().isEmpty()) where += QStringLiteral(" AND (") + condition + u')';
    return where;
}

} // namespace

OpeningBalances::OpeningBalances(core::TdmBazaFB& dm, core::TdmZapis& zapis)
    : dm_(dm), zapis_(zapis), list_(dm.IBDatabaseZORV()), rates_(dm.IBDatabaseZORV()) {
    // Only the register number is taken from the globals here; the account is set by
    // SelectRegister. Text that is not a number gives register 0.
    registerNo_ = core::g().ActiveRegister.trimmed().toInt();
}

OpeningBalances::~OpeningBalances() = default;

bool OpeningBalances::SelectRegister(const QString& currencyAccount) {
    const QString account = currencyAccount.trimmed();
    // When several registers share the account, the one with the lowest number is taken.
    const auto row =
        fb::readRow(dm_.IBDatabaseZORV(),
                    QStringLiteral("SELECT FIRST 1 REJ, NAZWA FROM REJESTRY WHERE KONTO_WAL=:KONTO_WAL "
                                   "ORDER BY REJ"),
                    {{QStringLiteral("KONTO_WAL"), account}});
    // Returning before the first assignment leaves the earlier selection whole, in the members and
    // in the globals.
    if (!row) return false;
    account_ = account;
    core::g().BankAccountCurrency = account;
    registerNo_ = static_cast<int>(row->at(0).toInt());
    name_ = row->at(1).toString().trimmed();
    core::g().ActiveRegister = QString::number(registerNo_);
    return true;
}

void OpeningBalances::OpenTranches() {
    // A failure here is thrown to the caller, unlike in OpenTrancheStates, which shows a message
    // and returns false.
    list_.openOrThrow(
        QStringLiteral("SELECT KLUCZ, LP, DATA, NR_DOWODU, SYM_WAL, WART_WALUTA, WART_PLN, KURS_NBP, "
                       "KURS_BANKU, KURS_FA, NR_TABELI, NPARTIA\n"
                       "FROM BANKWAL WHERE ROKMC=:ROKMC AND TYP=:TYP AND KONTO_WAL=:KONTO_WAL\n"
                       "ORDER BY LP"),
        {{QStringLiteral("ROKMC"), core::ActivePeriod()},
         {QStringLiteral("TYP"), TypeOpening},
         {QStringLiteral("KONTO_WAL"), account_}});
}

// The daily form merges tranches of equal date and rate: numbers 7 and 9 with closing amounts of
// 100.00 and 50.00 become one row with PARTIA 7 and 150.00. The list is closed first, so it stays
// closed when the condition is turned down.
bool OpeningBalances::OpenTrancheStates(bool daily, const QString& condition) {
    list_.close();
    QString sql;
    if (daily)
        sql = QStringLiteral("SELECT DATA, KURS_NBP AS KURS, MIN(NPARTIA) AS PARTIA, SUM(WAL_SP) AS WAL_SP, "
                             "SUM(WAL_P) AS WAL_P, SUM(WAL_R) AS WAL_R, SUM(WAL_SK) AS WAL_SK, "
                             "SUM(WAL_SP*KURS_NBP) AS PLN_SP, SUM(WAL_P*KURS_NBP) AS PLN_P, "
                             "SUM(WAL_R*KURS_NBP) AS PLN_R, SUM(WAL_SK*KURS_NBP) AS PLN_SK, "
                             "SUM(ROZNICA_KURS) AS ROZNICA_KURS") +
              stateFilter(condition) + QStringLiteral(" GROUP BY DATA, KURS_NBP ORDER BY 1, 2");
    else
        sql = QStringLiteral("SELECT ") + stateColumns() + stateFilter(condition) +
              QStringLiteral(" ORDER BY 1, 2, 3");
    const fb::Params params{{QStringLiteral("ROKMC"), core::ActivePeriod()},
                            {QStringLiteral("REJ"), registerNo_}};
    // An empty condition skips both checks. A typed one is run only when RefusedTypedCondition
    // answers false, and the list opens only after that run succeeds.
    if (!condition.trimmed().isEmpty() &&
        (core::RefusedTypedCondition(dm_, QStringLiteral("Bilans kasy"), sql, condition) ||
         !core::RunTypedStatement(dm_, QStringLiteral("Bilans kasy"), sql, params, {})))
        return false;
    if (list_.open(sql, params)) return true;
    const data::ListFailure& f = list_.failure();
    core::interaction().message(fb::Error(f.category, f.text).textFromSecondLine(), QString(),
                                core::MsgIcon::Error);
    return false;
}

// The two sources filter differently: the tranche states by register number, the opening rows by
// account.
OpeningTotals OpeningBalances::Totals(bool trancheStates) {
    OpeningTotals t;
    std::optional<std::vector<fb::Value>> row;
    if (trancheStates)
        row = fb::readRow(
            dm_.IBDatabaseZORV(),
            QStringLiteral("SELECT SUM(WAL_SP), SUM(PLN_SP) FROM PWM_WAL(:ROKMC, :REJ, 1, 0)"),
            {{QStringLiteral("ROKMC"), core::ActivePeriod()}, {QStringLiteral("REJ"), registerNo_}});
    else
        row = fb::readRow(
            dm_.IBDatabaseZORV(),
            QStringLiteral("SELECT SUM(WART_WALUTA), SUM(WART_PLN) FROM BANKWAL WHERE ROKMC=:ROKMC "
                           "AND TYP=1 AND KONTO_WAL=:KONTO_WAL"),
            {{QStringLiteral("ROKMC"), core::ActivePeriod()}, {QStringLiteral("KONTO_WAL"), account_}});
    // A sum without GROUP BY returns one row even when nothing matches, with null sums, so having
    // a row does not mean that the period has tranches.
    if (row) {
        t.currency = ((*row)[0]).toDecimal();
        t.pln = ((*row)[1]).toDecimal();
    }
    return t;
}

// Builds a row in memory and stores nothing. With a current row it carries over the date, currency
// and rates, but not the amounts, so a series of similar tranches can be typed quickly.
BankRow OpeningBalances::NewTranche(const BankRow* current) {
    BankRow r;
    r.ROKMC = core::ActivePeriod();
    r.REJ = registerNo_;
    r.KONTO_WAL = account_;
    r.OPERATOR = core::g().UserLogin;
    r.ROBR = 1;
    r.TYP = TypeOpening;
    // One new key serves as both the packet and the tranche number, so this line must come before
    // the next.
    r.NR_PACZKI = static_cast<int>(dm_.NewKey());
    r.NPARTIA = r.NR_PACZKI;
    r.DATA_FAKTURY = QDate::currentDate();
    r.DATA = core::ZeroDate();
    // The highest position plus one, so 4 gives 5. It is provisional, because Save takes the
    // position again when the row is added. The result can be dereferenced unchecked since MAX
    // always returns a row.
    r.LP = static_cast<int>(
               fb::readRow(
                   dm_.IBDatabaseZORV(),
                   QStringLiteral(
                       "SELECT MAX(LP) FROM BANKWAL WHERE ROKMC=:ROKMC AND KONTO_WAL=:KONTO_WAL AND TYP=1"),
                   {{QStringLiteral("ROKMC"), r.ROKMC}, {QStringLiteral("KONTO_WAL"), account_}})
                   ->at(0)
                   .toInt()) +
           1;
    if (current) {
        r.DATA = current->DATA;
        r.SYM_WAL = current->SYM_WAL;
        r.KURS_BANKU = current->KURS_BANKU;
        r.KURS_NBP = current->KURS_NBP;
    }
    return r;
}

// The key only leads to the period and register; the full row is then picked from that month as
// ReadRegisterMonth builds it. Both reads share one transaction and so one connected view of the
// work. An unknown key gives an empty result.
std::optional<BankRow> OpeningBalances::Tranche(int key) {
    std::optional<BankRow> found;
    fb::inOwnTransaction(dm_.IBDatabaseZORV(), [&](fb::Transaction& tr) {
        const auto row = fb::readRow(dm_.IBDatabaseZORV(), tr,
                                     QStringLiteral("SELECT ROKMC, REJ FROM BANKWAL WHERE KLUCZ=:KLUCZ"),
                                     {{QStringLiteral("KLUCZ"), key}});
        if (!row) return;
        for (const BankRow& r : ReadRegisterMonth(dm_.IBDatabaseZORV(), tr, row->at(0).toString(),
                                                  static_cast<int>(row->at(1).toInt())))
            if (r.KLUCZ == key) found = r;
    });
    return found;
}

Decimal OpeningBalances::PlnValue(const Decimal& amount, const Decimal& bankRate) {
    // The product is exact and rounded once at the end: 12.34 at 4.2567 is 52.527678 and becomes
    // 52.53.
    return R2(Exact(amount) * Exact(bankRate)).toDecimal(2);
}

// The caller's row is changed as well: period and operator are set before the save starts and stay
// set if it fails. Since the update writes ROKMC too, an edited row ends up in the active period.
bool OpeningBalances::Save(BankRow& row, bool adding) {
    row.ROKMC = core::ActivePeriod();
    row.OPERATOR = core::g().DbUserName;
    return zapis_.RunSave([&](core::Save& save) {
        fb::Database& db = save.database();
        fb::Transaction& tr = save.transaction();
        // The check stands before both branches, so neither an insert nor an update is issued for
        // a closed period.
        save.refuseClosed(row.ROKMC);
        if (adding) {
            core::PositionSource lines;
            lines.statements.append(
                {QStringLiteral(
                     "SELECT MAX(LP) FROM BANKWAL WHERE ROKMC=:ROKMC AND KONTO_WAL=:KONTO_WAL AND TYP=1"),
                 {{QStringLiteral("ROKMC"), row.ROKMC}, {QStringLiteral("KONTO_WAL"), row.KONTO_WAL}}});
            // The position is taken inside the save, because other rows may have been added since
            // NewTranche proposed one.
            row.LP = save.nextPosition(row.REJ, lines);
            InsertBankRows(db, tr, {row});
            return;
        }
        // Position, register, account, type and tranche number are not in this list, so changes to
        // them in an existing row are not stored.
        fb::execute(db, tr,
                    QStringLiteral("UPDATE BANKWAL SET ROKMC=:ROKMC, DATA=:DATA, NR_DOWODU=:NR_DOWODU, "
                                   "WART_WALUTA=:WART_WALUTA, SYM_WAL=:SYM_WAL, KURS_NBP=:KURS_NBP, "
                                   "KURS_BANKU=:KURS_BANKU, WART_PLN=:WART_PLN, NR_TABELI=:NR_TABELI, "
                                   "KURS_FA=:KURS_FA, OPERATOR=:OPERATOR WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("ROKMC"), row.ROKMC},
                     {QStringLiteral("DATA"), row.DATA},
                     {QStringLiteral("NR_DOWODU"), row.NR_DOWODU},
                     {QStringLiteral("WART_WALUTA"), row.WART_WALUTA.rescaled(AmountScale)},
                     {QStringLiteral("SYM_WAL"), row.SYM_WAL},
                     {QStringLiteral("KURS_NBP"), row.KURS_NBP.rescaled(RateScale)},
                     {QStringLiteral("KURS_BANKU"), row.KURS_BANKU.rescaled(RateScale)},
                     {QStringLiteral("WART_PLN"), row.WART_PLN.rescaled(AmountScale)},
                     {QStringLiteral("NR_TABELI"), row.NR_TABELI},
                     {QStringLiteral("KURS_FA"), row.KURS_FA.rescaled(RateScale)},
                     {QStringLiteral("OPERATOR"), row.OPERATOR},
                     {QStringLiteral("KLUCZ"), row.KLUCZ}});
    });
}

// The question comes first, so a refusal starts no save. The closed-period check uses the active
// period, so the key should belong to a row of that period.
bool OpeningBalances::Delete(int key) {
    if (!AskStandardDeletion()) return false;
    return zapis_.RunSave([&](core::Save& save) {
        save.refuseClosed(core::ActivePeriod());
        // The type condition limits deletion to opening rows; the key of another kind of row
        // matches nothing.
        fb::execute(save.database(), save.transaction(),
                    QStringLiteral("DELETE FROM BANKWAL WHERE KLUCZ=:KLUCZ AND TYP=1"),
                    {{QStringLiteral("KLUCZ"), key}});
    });
}

QStringList OpeningBalances::Currencies() {
    QStringList out;
    for (const fb::Value& v :
         fb::readColumn(dm_.IBDatabaseZORV(), QStringLiteral("SELECT SYM_WAL FROM SYMWAL ORDER BY SYM_WAL")))
        out << v.toString().trimmed();
    return out;
}

void OpeningBalances::OpenRates(const QString& currency) {
    // The newest rates come first. They have their own list, so choosing a rate leaves the tranche
    // list open.
    rates_.openOrThrow(QStringLiteral("SELECT * FROM KURSY WHERE SYM_WAL=:SYM_WAL\nORDER BY DATA DESC"),
                       {{QStringLiteral("SYM_WAL"), currency}});
}

} // namespace bank
