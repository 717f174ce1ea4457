/*
 * Turns computed statement lines into printed ones and works out the rows whose konto is an
 * expression over running sums. LayOutLines walks the lines in the given order; a bracketed konto
 * goes through PreparedExpression, then through SubstituteReferences and EvaluateText for each
 * amount column. The resulting amounts are fed to Accumulate, whose sums are the state carried
 * from line to line, so an expression sees only the lines before it. EvaluateWithVariables is a
 * separate entry that gives the parser named variables instead of substituted text.
 */
#include "statements/older/expression/RowExpressions.h"

#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/helpers/Conversions.h"

#include <muParser.h>

#include <cmath>

namespace statements::older {

namespace {

const QString kPrintMask = QStringLiteral("### ### ##0.00");
const QString kValueMask = QStringLiteral("########.00");

void say(const MessageSink& tell, const QString& text) {
    if (tell)
        tell(text);
    else
        core::interaction().message(text);
}

// The sum a name in brackets stands for, -1 for a name the layout does not know.
int accumulatorOf(PrintLayout layout, const QString& name) {
    static const QString letters = QStringLiteral("ABCDE");
    // A letter outside A to E gives -1 through indexOf, the same answer as an unknown name: ZC is
    // 2, ZF is -1. Z_C is also 2, but only in the balances layout.
    if (name.size() == 2 && name.startsWith(u'Z')) return static_cast<int>(letters.indexOf(name.at(1)));
    if (layout == PrintLayout::Balances && name.size() == 3 && name.startsWith(QStringLiteral("Z_")))
        return static_cast<int>(letters.indexOf(name.at(2)));
    return -1;
}

double twoArgMax(double a, double b) {
    return a > b ? a : b;
}

double twoArgMin(double a, double b) {
    return a < b ? a : b;
}

QString noBlanks(QString s) {
    s.remove(u' ');
    return s;
}

} // namespace

QString PreparedExpression(const QString& konto, bool* hadPrefix) {
    // Blanks and letter case go first, so "Saldo : [za]" is recognised and comes back as [ZA] with
    // the prefix reported.
    QString t = noBlanks(konto).toUpper();
    bool prefix = false;
    if (t.startsWith(QStringLiteral("SALDO:"))) {
        t.remove(0, 6);
        prefix = true;
    }
    if (t.startsWith(QStringLiteral("SA:"))) {
        t.remove(0, 3);
        prefix = true;
    }
    if (hadPrefix) *hadPrefix = prefix;
    return t;
}

QString SubstituteReferences(PrintLayout layout, const QString& text, int column, const Accumulators& acc,
                             const MessageSink& tell) {
    const auto syntaxError = [&] { say(tell, QStringLiteral("Blad skladni:") + text); };
    qsizetype p = text.indexOf(u'[');
    qsizetype q = text.indexOf(u']');
    // A lone bracket gives an empty text, whereas a text with no brackets at all is returned as it
    // is.
    if ((p < 0) != (q < 0)) {
        syntaxError();
        return {};
    }
    if (p < 0) return text;
    QString result = text.left(p).trimmed();
    QString rest = text;
    for (;;) {
        // A "]" before its "[" or brackets without a name end the substitution.
        const QString name = q > p ? rest.mid(p + 1, q - p - 1).trimmed().toUpper() : QString();
        const int which = accumulatorOf(layout, name);
        // The check for a negative index must come before the cast to size_t below. After the
        // message the loop ends, and the text built so far is still returned to the caller.
        if (q < p || which < 0) {
            syntaxError();
            break;
        }
        const core::Money value = acc.sums[static_cast<size_t>(which)][static_cast<size_t>(column)];
        const QString shown = core::FormatAmountPadded(kValueMask, false, value.toDouble());
        // The round brackets keep a negative sum together as one operand when an operator stands
        // before it.
        if (layout == PrintLayout::Balances)
            result += u'(' + shown.trimmed() + u')';
        else
            result += shown;
        rest = rest.mid(q + 1);
        p = rest.indexOf(u'[');
        q = rest.indexOf(u']');
        if ((p < 0) != (q < 0)) {
            syntaxError();
            break;
        }
        if (p < 0) {
            result += rest;
            break;
        }
        result += rest.left(p);
    }
    return result.trimmed();
}

core::Money EvaluateText(const QString& substituted) {
    QString t = noBlanks(substituted);
    t.replace(u',', u'.');
    // Decimal commas must already be points here, since the colon now becomes the comma between
    // arguments: MAX(1,5:2) turns into MAX(1.5:2), then MAX(1.5,2), which gives 2.
    if (t.contains(QStringLiteral("MAX")) || t.contains(QStringLiteral("MIN"))) t.replace(u':', u',');
    try {
        mu::Parser parser;
        parser.DefineFun("MAX", twoArgMax);
        parser.DefineFun("MIN", twoArgMin);
        parser.SetExpr(t.toStdString());
        const double result = parser.Eval();
        // A division by zero raises no parser error but gives a value that is not finite, so it is
        // reported as a wrong expression here.
        if (!std::isfinite(result)) throw ExpressionError(t);
        return core::Money::fromDouble(core::RoundAmount(2, result));
    } catch (const mu::Parser::exception_type&) {
        throw ExpressionError(t);
    }
}

double EvaluateWithVariables(const QString& expression, const std::array<double, 5>& variables) {
    QString t = noBlanks(expression).toUpper();
    t.replace(u',', u'.');
    if (t.contains(QStringLiteral("MAX")) || t.contains(QStringLiteral("MIN"))) t.replace(u':', u',');
    try {
        // The parser keeps pointers to the variables, not their values, so this copy has to live
        // until Eval has run.
        std::array<double, 5> z = variables;
        mu::Parser parser;
        parser.DefineFun("MAX", twoArgMax);
        parser.DefineFun("MIN", twoArgMin);
        static const char* const names[] = {"ZA", "ZB", "ZC", "ZD", "ZE"};
        for (size_t i = 0; i < z.size(); ++i)
            parser.DefineVar(names[i], &z[i]);
        parser.SetExpr(t.toStdString());
        const double result = parser.Eval();
        if (!std::isfinite(result)) throw ExpressionError(t);
        return core::RoundAmount(4, result);
    } catch (const mu::Parser::exception_type&) {
        throw ExpressionError(t);
    }
}

void EvaluateRowExpression(PrintLayout layout, const QString& konto, const Accumulators& acc,
                           Amounts& amounts, const MessageSink& tell) {
    bool prefix = false;
    const QString text = PreparedExpression(konto, &prefix);
    for (int c = 0; c < kAmountColumns; ++c) {
        const QString substituted = SubstituteReferences(layout, text, c, acc, tell);
        try {
            amounts[static_cast<size_t>(c)] = EvaluateText(substituted);
        } catch (const ExpressionError& e) {
            // The balances layout tells and keeps the stored amount; the
            // turnovers layout ends the printout.
            if (layout == PrintLayout::Turnovers) throw;
            say(tell, QStringLiteral("Zle wyrazenie:\n   ->") + e.text());
        }
    }
    // The pairs are split only after all columns have been evaluated. Columns 2 and 3 are split
    // only when the konto began with SALDO: or SA:.
    if (layout == PrintLayout::Balances) core::SplitBalance(amounts[0], amounts[1]);
    if (prefix) core::SplitBalance(amounts[2], amounts[3]);
    if (layout == PrintLayout::Balances) core::SplitBalance(amounts[4], amounts[5]);
}

// A plus adds the line to that sum, a 0 clears it, and other signs leave it alone. After lines of
// 10 and 5 marked plus, a line [ZA] marked 0 shows 15, and the next one starts from zero.
void Accumulate(const StatementLine& line, Accumulators& acc) {
    for (size_t k = 0; k < 5; ++k)
        if (line.signs[k].trimmed() == u"+")
            for (size_t c = 0; c < kAmountColumns; ++c)
                acc.sums[k][c] += line.amounts[c];
    for (size_t k = 0; k < 5; ++k)
        if (line.signs[k].trimmed() == u"0") acc.sums[k] = {};
}

std::vector<PrintedLine> LayOutLines(PrintLayout layout, const std::vector<StatementLine>& lines,
                                     const MessageSink& tell) {
    std::vector<PrintedLine> out;
    Accumulators acc;
    for (const StatementLine& line : lines) {
        Amounts a = line.amounts;
        if (layout == PrintLayout::Balances) {
            core::SplitBalance(a[0], a[1]);
            core::SplitBalance(a[4], a[5]);
        }
        // Only an opening bracket marks an expression; a konto such as 1+2 is printed as it
        // stands.
        const bool expression = line.konto.contains(u'[');
        if (expression) EvaluateRowExpression(layout, line.konto, acc, a, tell);
        StatementLine computed = line;
        computed.amounts = a;
        // Comes after the evaluation and before the test of druk, so a line that is not printed
        // still counts in the sums with its computed amounts.
        Accumulate(computed, acc);
        if (line.druk.trimmed().toUpper() == u"N") continue;
        PrintedLine p;
        p.konto = expression ? QString() : line.konto.trimmed();
        p.opis = line.opis.trimmed();
        p.bold = line.kreska.contains(u'2');
        p.rule = line.kreska.contains(u'1');
        if (line.typ.trimmed() == u"1")
            for (size_t c = 0; c < kAmountColumns; ++c)
                p.amounts[c] = core::FormatNumberMask(a[c].toDecimal(), kPrintMask).trimmed();
        out.push_back(p);
    }
    return out;
}

} // namespace statements::older
