#pragma once
// The computation of a financial statement in the server: one EXECUTE BLOCK
// that walks the definition rows of a type (DEFBILRA with the account lists
// of KBILRA), evaluates every row into a previous and a current amount, keeps
// them in KWOTA1/KWOTA2 of the definition rows while it works, lets the
// calculated rows settle over five further passes and writes the statement
// into BILRAWYN. Every value is a parameter of the block; the table names
// come checked from the caller, and a stored procedure named in a formula is
// called by EXECUTE STATEMENT as a quoted name with the period bound.

#include "platform/db/Value.h"

#include <QList>
#include <QString>

namespace server::statements {

enum class StatementKind {
    Balance,   // the balance sheet and other reports: balances at the end of two periods
    Income,    // the income statement: turnovers of this and of the previous year
    Cumulative // the month and cumulative statement: turnovers of the month and of the year so far
};

struct StatementBlockInput {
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

struct StatementBlock {
    QString sql;
    QList<fb::Value> params;
};

StatementBlock BuildStatementBlock(const StatementBlockInput& in);

// Whether the type is an other report ("X" + its code).
bool IsOtherReportType(const QString& type);

} // namespace server::statements
