/*
 * Computes the amount of a template row from its formula in two steps. SubstituteRowReferences
 * first replaces the references with the recorded values of other rows, then EvaluateFormula hands
 * the resulting text to muParser. Both report trouble as a FormulaError whose text begins with the
 * row's LP.
 */
#include "registers/entry/DecreeFormulas.h"

#include <muParser.h>

#include <cmath>

namespace registers::entry {

namespace {

QString rowPrefix(int lp) {
    return QStringLiteral("Wiersz LP %1: ").arg(lp);
}

// "[" that does not belong to an "LP[" reference.
bool hasShortReference(const QString& formula) {
    // A bracket at position 0 or 1 has no room for "LP" before it, so it is short without looking
    // further.
    for (qsizetype i = formula.indexOf(u'['); i >= 0; i = formula.indexOf(u'[', i + 1))
        if (i < 2 || formula.mid(i - 2, 2) != u"LP") return true;
    return false;
}

} // namespace

QString FormulaNumber(const core::Decimal& value) {
    return value.rescaled(5).toString();
}

QString SubstituteRowReferences(const QString& formula, const RowValues& values, int lp) {
    // One "LP[" makes the whole formula long form, so "LP[3]+[4]" is refused instead of leaving
    // "[4]" for the parser.
    const bool longForm = formula.contains(QLatin1String("LP["));
    if (longForm && hasShortReference(formula))
        throw FormulaError(rowPrefix(lp) +
                           QStringLiteral("wzór \"%1\" łączy odwołania \"LP[\" i \"[\"").arg(formula));
    const QString marker = longForm ? QStringLiteral("LP[") : QStringLiteral("[");
    QString out;
    qsizetype pos = 0;
    for (qsizetype at = formula.indexOf(marker); at >= 0; at = formula.indexOf(marker, pos)) {
        out += formula.mid(pos, at - pos);
        const qsizetype start = at + marker.size();
        const qsizetype close = formula.indexOf(u']', start);
        if (close < 0)
            throw FormulaError(
                rowPrefix(lp) +
                QStringLiteral("odwołanie we wzorze \"%1\" nie jest zamknięte znakiem \"]\"").arg(formula));
        const QString number = formula.mid(start, close - start).trimmed();
        bool ok = false;
        const int n = number.toInt(&ok);
        if (!ok)
            throw FormulaError(rowPrefix(lp) +
                               QStringLiteral("\"%1\" nie jest poprawną liczbą całkowitą").arg(number));
        if (n < FirstRowNumber || n > LastRowNumber)
            throw FormulaError(
                rowPrefix(lp) +
                QStringLiteral("wzór \"%1\" odwołuje się do LP %2 spoza zakresu 1..149").arg(formula).arg(n));
        // The parentheses keep a negative value one operand. With 200 in row 3, "[3]*23/100"
        // becomes "(200.00000)*23/100", which evaluates to 46.00.
        out += u'(' + FormulaNumber(values[static_cast<size_t>(n)]) + u')';
        pos = close + 1;
    }
    out += formula.mid(pos);
    return out.trimmed();
}

core::Money EvaluateFormula(const QString& substituted, int lp) {
    // A row without a formula yields zero and never reaches the parser.
    if (substituted.trimmed().isEmpty()) return {};
    try {
        mu::Parser parser;
        parser.SetExpr(substituted.toStdString());
        const double result = parser.Eval();
        // A division by zero gives no amount at all.
        if (!std::isfinite(result))
            throw FormulaError(rowPrefix(lp) +
                               QStringLiteral("wynik wzoru \"%1\" nie jest liczbą").arg(substituted));
        return core::Money::fromDouble(result);
    } catch (const mu::Parser::exception_type& e) {
        // Only the parser's own exceptions are converted; the FormulaError thrown above passes
        // through unchanged.
        throw FormulaError(rowPrefix(lp) + QString::fromStdString(e.GetMsg()));
    }
}

} // namespace registers::entry
