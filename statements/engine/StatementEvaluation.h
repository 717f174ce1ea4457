#pragma once
// The work of one statement computation inside its transaction. The
// definition rows of a type are read once and their formulas evaluated here;
// the server sums the accounts of each account term (one grouped read per
// term and source, the side taken by P_FKSALDOLICZB) and keeps the results:
// KWOTA1/KWOTA2 of the definition rows and the statement rows of BILRAWYN,
// written in one pass at the end. A term the server must refuse (a row
// reference that is no number, a text longer than the computation holds) is
// handed to the server, so that its own message stops the computation.

#include "platform/db/Value.h"

#include <QString>
#include <optional>
#include <vector>

namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace statements {

enum class StatementKind {
    Balance,   // the balance sheet and other reports: balances at the end of two periods
    Income,    // the income statement: turnovers of this and of the previous year
    Cumulative // the month and cumulative statement: turnovers of the month and of the year so far
};

struct StatementInput {
    StatementKind kind = StatementKind::Balance;
    QString type;            // TYPRAP
    QString activePeriod;    // YYYY.MM
    QString reportNumber;    // ROKMC and NRRAP of the stored rows
    QString comparisonMonth; // income statement: the last month of the previous year read
    bool recomputeOpening = true;
    // Tables of monthly balances, already checked; an empty previous table
    // gives previous amounts of 0 (a year the database does not hold).
    QString currentTable;
    QString previousTable;
    QString previousPeriod;           // balance sheet: the period of the previous amounts
    QString openingPeriod;            // other reports: the period of the opening balances ("YYYY.01")
    bool sameMonthComparison = false; // income statement: previous year only up to comparisonMonth
    int formulaLength = 200;
};

// A definition row as the computation reads it.
struct ComputationRow {
    int key = 0;
    std::optional<int> column;
    std::optional<int> lp;
    QString side; // trimmed
    int multiplier = 1;
    int takeWhen = 0;
    int rowType = 0;
    QString formula;       // the first kFormulaRead characters, all a computation reads
    QString procedureText; // the whole text where it may name a procedure, else empty
    QString id;
    QString description;
    fb::Value bold, shade, print, eCode;
    std::optional<double> stored1, stored2; // KWOTA1, KWOTA2 before the computation
};

// The longest formula text a computation reads.
constexpr int kFormulaRead = 250;

// The definition rows of a type, ordered by column and number.
std::vector<ComputationRow> ReadDefinitionRows(fb::Database& db, fb::Transaction& tr, const QString& type);

// Computes the statement from its rows and stores it; throws on a failure
// (the caller's transaction is then rolled back).
void ComputeStatement(fb::Database& db, fb::Transaction& tr, const StatementInput& in,
                      const std::vector<ComputationRow>& rows);

// Whether the type is an other report ("X" + its code).
bool IsOtherReportType(const QString& type);

} // namespace statements
