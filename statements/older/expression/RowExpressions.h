#pragma once
// The row expressions of the turnover printouts: a line whose account holds
// "[" computes its amounts from the five running sums A to E, for example
// [ZA]-[ZB] or MAX([ZA]:0). A reference is replaced by the sum's value in the
// column being computed, the text goes to the expression parser (MAX and MIN
// of two arguments written with a colon, numbers such as ".50") and the result
// is rounded to the cent. Each line then feeds the sums by its signs Z_A to
// Z_E: "+" adds its amounts, "0" clears the sum.
//
// Two layouts: Balances (opening balance, turnovers, closing balance; both
// forms of the names, "ZA" and "Z_A"; a parser failure is told and the
// column keeps its amount) and Turnovers (turnovers only; "ZA" alone; a
// parser failure ends the printout with ExpressionError).

#include "base/types/Money.h"

#include <QString>
#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

namespace statements::older {

enum class PrintLayout { Balances, Turnovers };

// Amount columns: opening debit and credit, turnover debit and credit,
// closing debit and credit.
constexpr int kAmountColumns = 6;
using Amounts = std::array<core::Money, kAmountColumns>;

// The five running sums A to E, one value per amount column.
struct Accumulators {
    std::array<Amounts, 5> sums{};
    void clear() { sums = {}; }
};

// A text the parser could not evaluate (the Turnovers layout raises it).
class ExpressionError : public std::runtime_error {
public:
    explicit ExpressionError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Where the messages of a computation go ("Blad skladni:", "Zle wyrazenie:");
// the interaction layer when not set.
using MessageSink = std::function<void(const QString&)>;

// The expression text as computed: blanks removed, upper case, without the
// prefix "SALDO:" or "SA:" (hadPrefix tells whether one was there).
QString PreparedExpression(const QString& konto, bool* hadPrefix = nullptr);

// The text with every reference replaced by the sum's value in the column
// (0-based), as the layout writes it. Unbalanced or empty brackets and an
// unknown name are told ("Blad skladni:" + text) and end the substitution.
QString SubstituteReferences(PrintLayout layout, const QString& text, int column, const Accumulators& acc,
                             const MessageSink& tell = {});

// The parser's value of a substituted text, rounded to the cent; commas are
// decimal points and, in a text calling MAX or MIN, colons separate the
// arguments. Throws ExpressionError with the parser's reason.
core::Money EvaluateText(const QString& substituted);

// The parser's value of an expression over the variables ZA to ZE (in that
// order), with MAX and MIN of two arguments, rounded to four places. Throws
// ExpressionError when the parser cannot evaluate the text.
double EvaluateWithVariables(const QString& expression, const std::array<double, 5>& variables);

// The amounts of an expression line: every column computed, then the pairs
// netted as the layout nets them.
void EvaluateRowExpression(PrintLayout layout, const QString& konto, const Accumulators& acc,
                           Amounts& amounts, const MessageSink& tell = {});

// One line of the work table as the printouts read it.
struct StatementLine {
    QString typ;
    QString druk;
    QString kreska;
    QString konto;
    QString opis;
    Amounts amounts{};
    std::array<QString, 5> signs; // Z_A .. Z_E
};

// Feeds a line's amounts into the sums: "+" adds, then "0" clears.
void Accumulate(const StatementLine& line, Accumulators& acc);

// A line as printed.
struct PrintedLine {
    QString konto; // blank for an expression line
    QString opis;
    std::array<QString, kAmountColumns> amounts; // "### ### ##0.00", blank unless TYP "1"
    bool bold = false;
    bool rule = false;
};

// The printed lines of a statement: each line netted and computed as the
// layout says, accumulated, and printed unless its DRUK is "N".
std::vector<PrintedLine> LayOutLines(PrintLayout layout, const std::vector<StatementLine>& lines,
                                     const MessageSink& tell = {});

} // namespace statements::older
