#pragma once
// Computing a statement: the balance sheet and the other reports, the income
// statement and the month-and-cumulative statement, each in one transaction
// of its own (StatementEvaluation.h).
// The periods the block reads follow the fiscal year; a calendar year gives
// the report numbers and periods of the statements as bookkeepers know them.

#include <QString>

namespace core {
class TdmBazaFB;
}

namespace statements {

// What the statement window hands to a computation.
struct ComputationRequest {
    QString type;                     // "BIL", "RWP", ..., "X" + code
    bool recomputeOpening = true;     // "Też przeliczać BO"
    bool sameMonthComparison = false; // "RWP" compared with the same period of the previous year
};

// The report number (ROKMC and NRRAP of the stored rows) and the comparison
// month of the income statement, from the fiscal year and the month number.
struct ReportNumbers {
    QString report;
    QString comparison;
};
ReportNumbers ReportNumbersOf(const QString& type, bool sameMonthComparison, const QString& fiscalYear,
                              int month);
// The period of the balance sheet's previous amounts: the month before the
// fiscal year's first month "YYYY.MM"; for other reports January of the
// active period's year.
QString PreviousBalancePeriod(const QString& type, const QString& firstMonth, const QString& activePeriod);

// The computations over the active month (core::ActivePeriod, the fiscal year
// core::GetActiveYear). False when stopped or failed: the reason was shown,
// and nothing of the computation stays.
bool ComputeBalanceSheet(core::TdmBazaFB& dm, const ComputationRequest& request);
bool ComputeIncomeStatement(core::TdmBazaFB& dm, const ComputationRequest& request);
bool ComputeCumulativeIncomeStatement(core::TdmBazaFB& dm, const ComputationRequest& request);

// The stored procedures named by "PROCEDURA:" terms of a formula, as written.
QStringList ProceduresOfFormula(const QString& formula);

} // namespace statements
