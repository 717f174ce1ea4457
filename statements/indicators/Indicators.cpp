// The tree of indicator numbers and the formula language, without a database.
#include "statements/indicators/Indicators.h"

namespace statements::indicators {

namespace {

// Drops the digits to the right of the wanted one, then takes the last: for 12345 and position 3
// two divisions leave 123, and the remainder is 3.
int digit(int lp, int position) { // position 1 to 5 from the left
    int v = lp;
    for (int i = position; i < 5; ++i)
        v /= 10;
    return v % 10;
}

// Doubles apostrophes so a group code, ID or description can stand inside a quoted SQL text; the
// caller adds the outer apostrophes.
QString literal(const QString& text) {
    QString t = text;
    return t.replace(u'\'', QStringLiteral("''"));
}

QString rightTrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// Replaces the first occurrence alone; later ones stay, and a text without a match comes back
// unchanged.
QString replacedFirst(QString text, const QString& what, const QString& by) {
    const qsizetype at = text.indexOf(what);
    if (at >= 0) text.replace(at, what.size(), by);
    return text;
}

} // namespace

// The first zero from the third digit on decides the level: 12000 gives 2, 12300 gives 3, 12340
// gives 4 and 12345 gives 5. Digits after that zero are not looked at, so 12045 is also level 2.
int TreeLevel(int lp) {
    if (lp < 10000 || lp > 99999) return 0;
    if (lp % 10000 == 0) return 1;
    if (digit(lp, 3) == 0) return 2;
    if (digit(lp, 4) == 0) return 3;
    if (digit(lp, 5) == 0) return 4;
    return 5;
}

std::vector<int> TreeParents(const QList<int>& lps) {
    std::vector<int> parents;
    parents.reserve(static_cast<size_t>(lps.size()));
    int last[6] = {-1, -1, -1, -1, -1, -1}; // the last row met of each level
    for (int i = 0; i < lps.size(); ++i) {
        const int level = TreeLevel(lps.at(i));
        if (level == 0) {
            // A row outside the tree still gets an entry, which keeps the answer's indexes in step
            // with the input's.
            parents.push_back(-2);
            continue;
        }
        // For 10000, 11000, 11100, 12000 the levels are 1, 2, 3, 2 and the parents -1, 0, 1, 0.
        parents.push_back(level == 1 ? -1 : last[level - 1]);
        last[level] = i;
    }
    return parents;
}

// Integer division clears the digits below lp's own level, so 12300 (level 3) gives 12300 to
// 12400. Levels 4 and 5 and numbers outside the tree share the span of ten.
ChildSpan ChildSpanOf(int lp) {
    switch (TreeLevel(lp)) {
    case 1:
        return {lp / 10000 * 10000, lp / 10000 * 10000 + 10000};
    case 2:
        return {lp / 1000 * 1000, lp / 1000 * 1000 + 1000};
    case 3:
        return {lp / 100 * 100, lp / 100 * 100 + 100};
    default:
        return {lp / 10 * 10, lp / 10 * 10 + 10};
    }
}

// The highest number found may lie deeper than a direct child, so it is cut to the child's level
// before one is added: under 10000, 12345 gives 13000; under 12000 it gives 12400. With no child,
// 12000 gives 12100.
int ChildProposal(int lp, int highestChild) {
    const ChildSpan span = ChildSpanOf(lp);
    switch (TreeLevel(lp)) {
    case 1:
        return highestChild > 0 ? (highestChild / 1000 + 1) * 1000 : span.low + 1000;
    case 2:
        return highestChild > 0 ? (highestChild / 100 + 1) * 100 : span.low + 100;
    case 3:
        return highestChild > 0 ? (highestChild / 10 + 1) * 10 : span.low + 10;
    default:
        return highestChild > 0 ? highestChild + 1 : span.low + 1;
    }
}

// 34500 gives 40000; a group without numbers (0) gives 10000, the first root.
int RootProposal(int highestInGroup) {
    const QString digits = QString::number(highestInGroup);
    return (digits.left(1).toInt() + 1) * 10000;
}

bool HasSemicolonOutsideQuotes(const QString& text) {
    QChar quote;
    // A quoted text ends only at the character that opened it, so an apostrophe inside double
    // quotes is plain text. A doubled apostrophe closes and reopens the text at once, which leaves
    // the state right.
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            return true;
        }
    }
    return false;
}

QString FormulaRefusal(const Definition& d) {
    if (HasSemicolonOutsideQuotes(d.formula))
        return QStringLiteral(
            "Formuła obliczeniowa nie może zawierać znaku \";\" poza tekstem w apostrofach.");
    if (HasSemicolonOutsideQuotes(d.warunek))
        return QStringLiteral(
            "Warunek wyboru kont nie może zawierać znaku \";\" poza tekstem w apostrofach.");
    return {};
}

// Each reference becomes a select into its own numbered variable, which takes its place in the
// expression: "[A.10000]-[A.20000]" gives two selects and then KWOTA=KWOTA1-KWOTA2.
QStringList TranslateDerivedFormula(const QString& formula, const QString& condition, const QString& year) {
    const QString& f = formula;
    if (!f.contains(u'[') || !f.contains(u']')) return {};
    qsizetype open = f.indexOf(u'[');
    QString expression = f.left(open).trimmed();
    QStringList out;
    int n = 0;
    while (open >= 0) {
        const qsizetype close = f.indexOf(u']', open + 1);
        if (close < 0) break;
        const QString content = f.mid(open + 1, close - open - 1);
        const QString variable = QStringLiteral("KWOTA") + QString::number(++n);
        const qsizetype point = content.indexOf(u'.');
        if (point >= 0) {
            out << QStringLiteral("  SELECT KWOTA FROM WSK_FK WHERE ROKMC=:PROKMC AND GRUPA='") +
                       literal(content.left(point)) + QStringLiteral("' AND LP=") + content.mid(point + 1) +
                       QStringLiteral(" INTO ") + variable + u';';
        } else {
            // Adds only the missing parts: "SUM(X)" for 2024 becomes SELECT SUM(X) FROM FKMIES2024
            // WHERE and the condition. These tests are case-sensitive and rely on ValueStatements
            // passing the formula in capitals.
            QString s = content;
            if (!s.contains(QStringLiteral("SELECT"))) s.prepend(QStringLiteral("SELECT "));
            if (!s.contains(QStringLiteral("FROM "))) s += QStringLiteral(" FROM FKMIES") + year;
            if (!s.contains(QStringLiteral("WHERE "))) s += QStringLiteral(" WHERE ") + condition;
            out << QStringLiteral("  ") + s + QStringLiteral(" INTO ") + variable + u';';
        }
        expression += variable;
        const qsizetype nextOpen = f.indexOf(u'[', close + 1);
        const qsizetype nextClose = f.indexOf(u']', close + 1);
        // Goes on only when the next opening bracket is also closed; the text between two
        // references, usually an operator, is copied.
        if (nextOpen >= 0 && f.indexOf(u']', nextOpen + 1) >= 0) {
            expression += f.mid(close + 1, nextOpen - close - 1);
            open = nextOpen;
        } else {
            // The rest is copied only when no further bracket of either kind follows.
            if (nextOpen < 0 && nextClose < 0) expression += f.mid(close + 1);
            open = -1;
        }
    }
    // Must come last, because it reads the variables the selects fill.
    out << QStringLiteral("  KWOTA=") + expression + u';';
    return out;
}

QStringList ValueStatements(const Definition& d, const QString& period) {
    const QString formula = rightTrimmed(d.formula.toUpper());
    const QString condition = rightTrimmed(d.warunek.toUpper());
    const QString year = period.left(4);
    if (formula.trimmed().isEmpty()) return {};
    if (d.metoda == 0) {
        if (formula.contains(QStringLiteral("SELECT "))) {
            QString s = replacedFirst(formula, QStringLiteral(":PROKMC"), period);
            if (!condition.isEmpty())
                s += QStringLiteral(" WHERE ") + replacedFirst(condition, QStringLiteral(":PROKMC"), period);
            return {QStringLiteral("  ") + s + QStringLiteral(" INTO KWOTA;")};
        }
        if (condition.isEmpty()) return {};
        // The parentheses keep an OR in the condition from escaping the month limit. Accumulation
        // needs only <=, since the table is the one of the period's year.
        return {QStringLiteral("  Select Sum(") + formula + QStringLiteral(") FROM FKMIES") + year +
                (d.okres == 1 ? QStringLiteral(" WHERE ROKMC<=:PROKMC AND (")
                              : QStringLiteral(" WHERE ROKMC=:PROKMC AND (")) +
                condition + QStringLiteral(") INTO KWOTA;")};
    }
    if (!formula.contains(u'[')) return {};
    return TranslateDerivedFormula(formula, d.warunek, year);
}

namespace {

// A value summed from the monthly balances reads no indicator value, so its
// row can be written after its block: the block returns the value and one
// prepared insert writes the rows. A compiled INSERT in a block costs the
// server more than the select before it.
bool returnsItsValue(const Definition& d) {
    const QString formula = d.formula.toUpper();
    const QString condition = d.warunek.toUpper();
    return d.metoda == 0 && !formula.contains(QStringLiteral("SELECT ")) &&
           !formula.contains(QStringLiteral("WSK_FK")) && !condition.contains(QStringLiteral("WSK_FK"));
}

} // namespace

std::vector<ComputeBlock> PlanBlocks(const QList<Definition>& definitions, const QString& period) {
    // The server allows 256 contexts (tables, aggregates, sub-selects) in one
    // request; a statement of a definition counts for up to three.
    constexpr int kContextsPerBlock = 240;
    constexpr int kContextsPerStatement = 3;
    auto head = [](bool returning) {
        QStringList h;
        h << QStringLiteral("EXECUTE BLOCK (PROKMC VARCHAR(7) = ?, GRUPA VARCHAR(3) = ?)");
        if (returning) h << QStringLiteral("RETURNS (WYNIK NUMERIC(12,2))");
        h << QStringLiteral("AS");
        h << QStringLiteral(" DECLARE VARIABLE KWOTA NUMERIC(12,2);");
        for (int i = 1; i <= 10; ++i)
            h << QStringLiteral(" DECLARE VARIABLE KWOTA%1 NUMERIC(12,2);").arg(i);
        h << QStringLiteral("BEGIN");
        return h;
    };
    std::vector<ComputeBlock> blocks;
    // Only the first block deletes, as finish empties the body; a delete in a later block would
    // remove rows already written. Its contexts are counted from the start.
    QStringList body{QStringLiteral("  DELETE FROM WSK_FK WHERE ROKMC=:PROKMC AND GRUPA=:GRUPA;")};
    QList<Definition> returned;
    bool returning = false;
    bool filled = false; // the block holds a definition
    int contexts = kContextsPerStatement;
    auto finish = [&] {
        blocks.push_back(
            {(head(returning) + body + QStringList{QStringLiteral("END")}).join(u'\n'), returned});
        body.clear();
        returned.clear();
        contexts = 0;
        filled = false;
    };
    for (const Definition& d : definitions) {
        if (d.formula.trimmed().isEmpty()) continue;
        const QStringList statements = ValueStatements(d, period);
        if (statements.isEmpty()) continue;
        const bool returns = returnsItsValue(d);
        // Writing blocks also pay for the INSERT: a formula with two references has three
        // statements, so it needs 4 * 3 = 12. A plain sum needs 3, so 79 of them fit beside the
        // delete.
        const int needed = static_cast<int>(statements.size() + (returns ? 0 : 1)) * kContextsPerStatement;
        // A block either returns all its values or writes them all, so that
        // every value is written before the next block reads any.
        if (filled && (contexts + needed > kContextsPerBlock || returns != returning)) finish();
        if (!filled) returning = returns;
        filled = true;
        // The variables this definition reads start at 0: a select that finds no row leaves them so.
        QString reset = QStringLiteral("  KWOTA=0;");
        // The last statement of a derived formula is the assignment, so three statements mean two
        // variables to reset; a single statement resets none.
        for (int i = 1; i < statements.size() && i <= 10; ++i)
            reset += QStringLiteral("KWOTA%1=0;").arg(i);
        body << reset;
        body << statements;
        if (returns) {
            // SUSPEND hands out one row per definition, and the definition is appended in the same
            // order, so the caller can match them by position.
            body << QStringLiteral("  WYNIK=:KWOTA; SUSPEND;");
            returned << d;
        } else {
            body << QStringLiteral("  INSERT INTO WSK_FK(ROKMC,TYP,GRUPA,LP,ID,OPIS,KWOTA)");
            body << QStringLiteral("  VALUES(:PROKMC,") + QString::number(d.typ) +
                        QStringLiteral(",:GRUPA,") + QString::number(d.lp) + QStringLiteral(",'") +
                        literal(d.id) + QStringLiteral("','") + literal(d.opis) +
                        QStringLiteral("',:KWOTA);");
        }
        contexts += needed;
    }
    // Runs even when no definition gave a value, so the month's old rows are still deleted.
    finish();
    return blocks;
}

// Gives the texts alone; running them does not store the values of returning blocks, for which the
// caller needs PlanBlocks.
QStringList ComputeBlocks(const QList<Definition>& definitions, const QString& period) {
    QStringList texts;
    for (const ComputeBlock& b : PlanBlocks(definitions, period))
        texts << b.text;
    return texts;
}

// Works with the two blanks of GroupCaption: even a one-character code is followed by blanks up to
// the third place, so no letter of the description is taken in.
QString GroupCodeOf(const QString& caption) {
    return caption.left(3).trimmed();
}

QString GroupCaption(const QString& group, const QString& description) {
    return group + QStringLiteral("  ") + description;
}

} // namespace statements::indicators
