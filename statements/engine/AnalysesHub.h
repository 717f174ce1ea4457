#pragma once
// The choices behind the analyses hub and the list of other reports: which
// income statement the question's answer asks for, and where an other report
// opens (the statement window, the older balance window or nowhere).

#include <QString>
#include <QStringList>

namespace statements {

// The windows of the older statements and of the cost analysis, opened by name.
inline const QString kOlderBalanceWindow = QStringLiteral("TfmZBDef");
inline const QString kOlderIncomeWindow = QStringLiteral("TfmRWDef");
inline const QString kCostAnalysisWindow = QStringLiteral("TfmAKiP");

// The buttons of "Jaki rachunek zysków i strat ?", left to right.
QStringList IncomeStatementChoices();
// The statement type of an answer: "RWP", "RWK", "RWM", "RW1M" or "RWB"; an
// answer outside the buttons (the question closed) is the first.
QString IncomeStatementKind(int answer);

// Where an other report of LRBIL opens.
struct OtherReportTarget {
    enum class Window { None, Statement, OlderBalance };
    Window window = Window::None;
    QString kind;       // AnalysisKind: "X" + type, or "I" for the older window
    QString title;      // the statement window's report title
    int definition = 0; // the older window's definition number (the report's LP)
};
// A report without a number above 0 opens nothing; one with a type opens in
// the statement window while the statement engine is on, any other in the
// older balance window.
OtherReportTarget OtherReportOpening(int lp, const QString& type, const QString& title,
                                     bool statementsEnabled);

} // namespace statements
