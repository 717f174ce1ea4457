#pragma once
// The automatic posting run: the rules of a global automat, or each
// register's own rules, applied to the ledger turnover of the active month,
// the results written as ledger lines (RODZ_REK 8) with their monthly
// balances.
//
// Each register is one EXECUTE BLOCK with bound parameters in a transaction
// of its own, refused in a closed month. The block sums the source turnover
// by account, applies every rule to every account (matching, amount, side,
// target), adds the results per target account in the login's own rows of
// TEMP_AUTOKS2 and writes one line per target that has an amount, after
// taking out the earlier lines of the same mark when asked to. Every amount
// is rounded to the cent half away from zero.

#include "base/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace core {
class Save;
}

namespace ledger::automat {

// What is fixed for every call of one run.
struct RunContext {
    QString period;    // YYYY.MM
    QString year;      // fiscal year of the per-year tables
    QString automatId; // empty: the rules of each source register
    bool wholeMonth = false;
    int rateMode = 0;     // 0 none, 1 multiplied by the rate, 2 divided by it
    QStringList prefixes; // LIKE patterns of the source accounts; empty: every account
    int session = 0;      // KOMPUTER of the login's work rows
};

// One call: a source register (-1 in the whole-month call) into its result.
struct RegisterCall {
    int PREJ = 0;
    QDate PDATA;
    int PRejWyniku = 0; // 0: the source register itself
    bool pKasuj = true; // take the earlier lines of the mark out first
    QString IDAUTO = QStringLiteral("AUTO");
    core::Decimal PKURS = core::Decimal(0, 4);
};

// The LIKE patterns of the first characters of a global automat's source
// patterns; a pattern character lets every account through.
QStringList AccountPrefilter(fb::Database& db, const QString& automatId);

// The block of one call; the names of the year are checked in tr.
QString AutomatBlockSql(fb::Database& db, fb::Transaction& tr, const RunContext& context);
// One call inside the caller's save; refuses a closed month
// (core::ClosedMonthError) before it writes anything.
void RunRegisterCall(core::Save& save, const RunContext& context, const RegisterCall& call);

// The settings of a run, as the run window sets them.
struct RunSettings {
    QDate PostingDate;
    QString AutomatId;
    int ResultRegister = 0;
    bool WithOpeningBalance = false;
    int RateMode = 0;
    core::Decimal Rate = core::Decimal(0, 4);
};

// The registers offered for a run of a register kind ('W', 'Z', 'S', 'D'),
// with ":TYP" bound for a single kind.
QString RegisterChoiceSql(const QString& kind);

// The rates of a currency, the latest first (F2 in the run window's "Tabela").
void SetUpCurrencyRates(data::DataSet& ds, const QString& symbol);

enum class RunOutcome { Done, NothingChosen, Failed };

// Runs the chosen registers one after another (or the one whole-month call),
// each in its own transaction, in the active month; the closed-month text or
// the database's error ends the run (registers done before stay committed);
// a finished run says so.
RunOutcome RunAutomaticPosting(fb::Database& db, const RunSettings& settings, const QList<int>& registers);

} // namespace ledger::automat
