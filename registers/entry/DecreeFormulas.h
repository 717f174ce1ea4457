#pragma once
// The formulas of the register template rows: a row refers to another by its
// number LP, as "LP[n]" or, in a formula without "LP[", as "[n]". A
// reference is replaced by the row's value with five decimals and a point,
// the text is evaluated by the expression parser and the result rounded to
// the cent, half away from zero.

#include "base/types/Money.h"

#include <QString>
#include <array>
#include <stdexcept>

namespace registers::entry {

// The row numbers that formulas may refer to.
constexpr int FirstRowNumber = 1;
constexpr int LastRowNumber = 149;

// One value per LP (index 0 unused), as recorded during a recalculation pass.
using RowValues = std::array<core::Decimal, LastRowNumber + 1>;

// A formula that cannot be substituted or evaluated; the text names the row.
class FormulaError : public std::runtime_error {
public:
    explicit FormulaError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The value as a reference inserts it: five decimals, a point, no blanks.
QString FormulaNumber(const core::Decimal& value);

// The formula with every reference replaced by "(" + value + ")", trimmed.
// A reference not closed by "]", a formula mixing "LP[" with "[", a number
// that is not an integer and an LP outside 1 to 149 throw FormulaError
// naming the row lp.
QString SubstituteRowReferences(const QString& formula, const RowValues& values, int lp);

// The substituted text evaluated and rounded to the cent; an empty text is 0.
// A text the parser cannot read throws FormulaError with the parser's message.
core::Money EvaluateFormula(const QString& substituted, int lp);

} // namespace registers::entry
