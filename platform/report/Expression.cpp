/*
 * Parses the formulas used in report texts and group keys and evaluates them against a row of
 * field values. The Expression constructor builds a tree of nodes through Lexer and
 * ExpressionParser; bind() then ties field names to positions and must come before evaluation.
 * Aggregates keep running totals inside their own nodes: accumulate() adds a row, save() copies
 * the totals aside and reset() clears them. Arithmetic uses decimals with at most kMaxScale
 * places; a division by zero gives null, while a result out of range throws.
 */
#include "platform/report/Expression.h"

#include "platform/report/DataSource.h"

#include <algorithm>

namespace report {

namespace {

constexpr int kMaxScale = 8;

__int128 pow10w(int n) {
    __int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Rounds halves away from zero: 25 / 10 gives 3 and -25 / 10 gives -3. The direction comes from
// num rather than q, because q is already 0 for -5 / 10, which has to give -1.
__int128 divHalfAway(__int128 num, __int128 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const __int128 q = num / den;
    const __int128 r = num % den;
    if (2 * (r < 0 ? -r : r) >= den) return num < 0 ? q - 1 : q + 1;
    return q;
}

// Brings a result back into a 64-bit Decimal. Places beyond kMaxScale are rounded off, so 125 at
// scale 9 becomes 13 at scale 8; a value that still does not fit throws rather than wraps.
core::Decimal make(__int128 unscaled, int scale) {
    while (scale > kMaxScale) {
        unscaled = divHalfAway(unscaled, 10);
        --scale;
    }
    if (unscaled > std::numeric_limits<std::int64_t>::max() ||
        unscaled < std::numeric_limits<std::int64_t>::min())
        throw ReportError(QStringLiteral("Przekroczony zakres liczby w wyrażeniu"));
    return core::Decimal(static_cast<std::int64_t>(unscaled), scale);
}

// Raises both operands to the larger scale first: 1.5 + 0.25 becomes 150 + 25 at scale 2, which is
// 1.75. Working in 128 bits leaves the range check to make().
core::Decimal addDec(const core::Decimal& a, const core::Decimal& b, int sign) {
    const int s = std::max(a.scale(), b.scale());
    const __int128 x = __int128(a.unscaled()) * pow10w(s - a.scale());
    const __int128 y = __int128(b.unscaled()) * pow10w(s - b.scale());
    return make(sign > 0 ? x + y : x - y, s);
}

core::Decimal mulDec(const core::Decimal& a, const core::Decimal& b) {
    return make(__int128(a.unscaled()) * b.unscaled(), a.scale() + b.scale());
}

// Answers nothing for a zero divisor, otherwise a quotient with kMaxScale places. For 2 / 3 the
// shift is 8, so 200000000 / 3 rounds to 66666667, that is 0.66666667.
std::optional<core::Decimal> divDec(const core::Decimal& a, const core::Decimal& b) {
    if (b.unscaled() == 0) return std::nullopt;
    // a/b at kMaxScale decimals: (ua * 10^(S - sa + sb)) / ub.
    const int shift = kMaxScale - a.scale() + b.scale();
    __int128 num = __int128(a.unscaled());
    __int128 den = __int128(b.unscaled());
    if (shift >= 0)
        num *= pow10w(shift);
    else
        den *= pow10w(-shift);
    return make(divHalfAway(num, den), kMaxScale);
}

// Null and blank text count as 0 in arithmetic. Dates, and text that does not parse, give no
// number, which makes a difference, product or quotient null.
std::optional<core::Decimal> numberOf(const ExprValue& v) {
    switch (v.kind) {
    case ExprValue::Kind::Number:
        return v.number;
    case ExprValue::Kind::Null:
        return core::Decimal(0, 0);
    case ExprValue::Kind::Text: {
        const QString t = v.text.trimmed();
        if (t.isEmpty()) return core::Decimal(0, 0);
        return core::Decimal::parse(t);
    }
    default:
        return std::nullopt;
    }
}

// Orders two values for MIN and MAX. Unless both are numbers or both the same kind of date, their
// texts are compared, so a date against a date with time is ordered as text.
int compare(const ExprValue& a, const ExprValue& b) {
    if (a.kind == ExprValue::Kind::Number && b.kind == ExprValue::Kind::Number)
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    if ((a.kind == ExprValue::Kind::Date || a.kind == ExprValue::Kind::DateTime) && a.kind == b.kind)
        return a.dateTime < b.dateTime ? -1 : (b.dateTime < a.dateTime ? 1 : 0);
    return QString::compare(a.toText(), b.toText());
}

} // namespace

// ---- values ----

ExprValue ExprValue::fromValue(const fb::Value& v) {
    using T = fb::Value::Type;
    ExprValue e;
    switch (v.type()) {
    case T::Null:
        break;
    case T::Int:
    case T::Decimal:
    case T::Bool:
        e.kind = Kind::Number;
        e.number = v.toDecimal();
        break;
    case T::Double:
        e.kind = Kind::Number;
        e.number = core::Decimal::fromDouble(v.toDouble(), 6);
        break;
    case T::Date:
        e.kind = Kind::Date;
        e.dateTime = QDateTime(v.toDate(), QTime(0, 0));
        break;
    case T::Timestamp:
        e.kind = Kind::DateTime;
        e.dateTime = v.toDateTime();
        break;
    default:
        e.kind = Kind::Text;
        e.text = v.toString();
        break;
    }
    return e;
}

fb::Value ExprValue::toValue() const {
    switch (kind) {
    case Kind::Null:
        return {};
    case Kind::Number:
        return fb::Value(number);
    case Kind::Date:
        return fb::Value(dateTime.date());
    case Kind::DateTime:
        return fb::Value(dateTime);
    case Kind::Text:
        return fb::Value(text);
    }
    return {};
}

QString ExprValue::toText() const {
    switch (kind) {
    case Kind::Null:
        return {};
    case Kind::Number:
        return number.toString();
    case Kind::Date:
        return dateTime.date().toString(QStringLiteral("dd.MM.yyyy"));
    case Kind::DateTime:
        return dateTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case Kind::Text:
        return text;
    }
    return {};
}

// ---- tree ----

struct Expression::Node {
    // The order matters: isAggregate() tests the range from Sum to Max, so a new aggregate belongs
    // between them and other operations outside.
    enum class Op { Const, Field, Add, Sub, Mul, Div, Neg, Sum, Count, Avg, Min, Max, Copy };
    Op op = Op::Const;
    ExprValue constant;
    QString name;
    int index = -1;
    std::vector<std::unique_ptr<Node>> args;
    int height = 1; // levels of the tree below and including this node

    struct Acc {
        core::Decimal sum;
        qint64 count = 0;
        ExprValue min, max;
    };
    Acc acc, saved;

    bool isAggregate() const { return op >= Op::Sum && op <= Op::Max; }
};

namespace {

using Node = Expression::Node;

struct Token {
    enum class Kind { End, Number, Text, Name, Op };
    Kind kind = Kind::End;
    QString text;
    int pos = 0;
};

// Splits the text into tokens and holds one read ahead in tok_. It keeps only a reference to the
// text, which must outlive it. Past the end it goes on yielding End tokens.
class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) { advance(); }
    const Token& peek() const { return tok_; }
    Token take() {
        Token t = tok_;
        advance();
        return t;
    }

private:
    void advance() {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
        tok_ = Token{};
        tok_.pos = static_cast<int>(i_);
        if (i_ >= s_.size()) return;
        const QChar c = s_[i_];
        // A dot starts a number only when a digit follows, so .5 is read as a number. Digits and
        // dots are taken together, which leaves a form like 1.2.3 for Decimal::parse() to judge.
        if (c.isDigit() || (c == u'.' && i_ + 1 < s_.size() && s_[i_ + 1].isDigit())) {
            const qsizetype b = i_;
            while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == u'.'))
                ++i_;
            tok_.kind = Token::Kind::Number;
            tok_.text = s_.mid(b, i_ - b);
        } else if (c == u'\'' || c == u'"') {
            const QChar q = c;
            ++i_;
            QString t;
            for (;;) {
                if (i_ >= s_.size())
                    throw ReportError(QStringLiteral("Niezamknięty tekst w wyrażeniu: ") + s_);
                if (s_[i_] == q) {
                    // A doubled quote stands for one quote inside the text: 'it''s' yields it's.
                    // The other quote character needs no doubling.
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == q) {
                        t += q;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                t += s_[i_++];
            }
            tok_.kind = Token::Kind::Text;
            tok_.text = t;
        } else if (c.isLetter() || c == u'_') {
            const qsizetype b = i_;
            while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == u'_' || s_[i_] == u'$'))
                ++i_;
            tok_.kind = Token::Kind::Name;
            tok_.text = s_.mid(b, i_ - b);
        } else if (QStringLiteral("+-*/(),").contains(c)) {
            tok_.kind = Token::Kind::Op;
            tok_.text = c;
            ++i_;
        } else {
            throw ReportError(QStringLiteral("Nieznany znak w wyrażeniu: ") + s_);
        }
    }
    const QString& s_;
    qsizetype i_ = 0;
    Token tok_;
};

} // namespace

// Evaluation goes one level down the stack for every level of the tree:
// deeper nesting, or a longer chain of operators, is refused when parsed.
constexpr int MaxNesting = 200;
// Operators in a chain build a tree that leans left, one level for each: a sum of 1000 fields has
// height 1000 and is accepted, one more term is refused.
constexpr int MaxHeight = 1000;

// Recursive descent with one method per rank: parseSum() calls parseProduct(), which calls
// parseUnary(), which calls parsePrimary(). Products therefore bind tighter than sums, and a sign
// tighter than both. Each method leaves the lexer at the first token it did not use. After an
// error the parser is abandoned, so its state is not restored.
class ExpressionParser {
public:
    using N = Expression::Node;
    explicit ExpressionParser(const QString& s) : s_(s), lex_(s) {}

    std::unique_ptr<N> parseAll() {
        auto n = parseSum();
        if (lex_.peek().kind != Token::Kind::End) fail();
        return n;
    }

private:
    [[noreturn]] void fail() const { throw ReportError(QStringLiteral("Błędne wyrażenie: ") + s_); }
    // Counts nesting for as long as it lives, so each return from a parse method lowers depth_
    // again.
    struct Level {
        explicit Level(ExpressionParser& p) : p_(p) {
            if (++p_.depth_ > MaxNesting)
                throw ReportError(
                    QStringLiteral("Wyrażenie zagnieżdżone głębiej niż %1 poziomów: ").arg(MaxNesting) +
                    p_.s_);
        }
        ~Level() { --p_.depth_; }
        ExpressionParser& p_;
    };
    // Call it once args is complete, as the height is one more than that of the tallest child.
    // Chains are parsed in a loop and do not raise depth_, so this limit is what bounds the
    // recursion of eval() for them.
    void grow(N& n) const {
        for (const auto& a : n.args)
            n.height = std::max(n.height, a->height + 1);
        if (n.height > MaxHeight) throw ReportError(QStringLiteral("Zbyt długie wyrażenie: ") + s_);
    }
    bool isOp(const QString& op) const {
        return lex_.peek().kind == Token::Kind::Op && lex_.peek().text == op;
    }
    void expect(const QString& op) {
        if (!isOp(op)) fail();
        lex_.take();
    }
    std::unique_ptr<N> binary(N::Op op, std::unique_ptr<N> a, std::unique_ptr<N> b) const {
        auto n = std::make_unique<N>();
        n->op = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        grow(*n);
        return n;
    }
    std::unique_ptr<N> parseSum() {
        auto left = parseProduct();
        while (isOp(QStringLiteral("+")) || isOp(QStringLiteral("-"))) {
            const bool plus = lex_.take().text == u"+";
            // The tree so far becomes the left operand, so 10 - 4 - 3 is read as (10 - 4) - 3 and
            // gives 3.
            left = binary(plus ? N::Op::Add : N::Op::Sub, std::move(left), parseProduct());
        }
        return left;
    }
    std::unique_ptr<N> parseProduct() {
        auto left = parseUnary();
        while (isOp(QStringLiteral("*")) || isOp(QStringLiteral("/"))) {
            const bool mul = lex_.take().text == u"*";
            left = binary(mul ? N::Op::Mul : N::Op::Div, std::move(left), parseUnary());
        }
        return left;
    }
    std::unique_ptr<N> parseUnary() {
        if (isOp(QStringLiteral("-"))) {
            const Level level(*this);
            lex_.take();
            auto n = std::make_unique<N>();
            n->op = N::Op::Neg;
            n->args.push_back(parseUnary());
            grow(*n);
            return n;
        }
        if (isOp(QStringLiteral("+"))) {
            const Level level(*this);
            lex_.take();
            return parseUnary();
        }
        return parsePrimary();
    }
    std::unique_ptr<N> parsePrimary() {
        const Token t = lex_.take();
        auto n = std::make_unique<N>();
        switch (t.kind) {
        case Token::Kind::Number: {
            auto d = core::Decimal::parse(t.text);
            if (!d) fail();
            n->op = N::Op::Const;
            n->constant = ExprValue::ofNumber(*d);
            return n;
        }
        case Token::Kind::Text:
            n->op = N::Op::Const;
            n->constant = ExprValue::ofText(t.text);
            return n;
        case Token::Kind::Name: {
            // A name is a field unless a bracket follows, so a field may share its name with a
            // function.
            if (!isOp(QStringLiteral("("))) {
                n->op = N::Op::Field;
                n->name = t.text;
                return n;
            }
            lex_.take();
            const Level level(*this);
            const QString f = t.text.toUpper();
            if (f == u"SUM")
                n->op = N::Op::Sum;
            else if (f == u"COUNT")
                n->op = N::Op::Count;
            else if (f == u"AVG")
                n->op = N::Op::Avg;
            else if (f == u"MIN")
                n->op = N::Op::Min;
            else if (f == u"MAX")
                n->op = N::Op::Max;
            else if (f == u"COPY")
                n->op = N::Op::Copy;
            else
                throw ReportError(QStringLiteral("Nieznana funkcja w wyrażeniu: ") + t.text);
            if (!isOp(QStringLiteral(")"))) {
                // An aggregate inside another, as in SUM(MAX(x)), is refused. Putting the earlier
                // flag back after the arguments lets SUM(a) + SUM(b) through, and COPY may stand
                // around or inside an aggregate.
                const bool wasInAggregate = inAggregate_;
                if (n->isAggregate()) {
                    if (inAggregate_) fail();
                    inAggregate_ = true;
                }
                n->args.push_back(parseSum());
                while (isOp(QStringLiteral(","))) {
                    lex_.take();
                    n->args.push_back(parseSum());
                }
                inAggregate_ = wasInAggregate;
            }
            expect(QStringLiteral(")"));
            const size_t argc = n->args.size();
            // COPY takes three arguments, COUNT none or one, the other functions exactly one.
            // accumulate() and eval() index args without checking, so they rely on this test.
            if (n->op == N::Op::Copy ? argc != 3 : (n->op == N::Op::Count ? argc > 1 : argc != 1)) fail();
            grow(*n);
            return n;
        }
        case Token::Kind::Op:
            if (t.text == u"(") {
                const Level level(*this);
                auto inner = parseSum();
                expect(QStringLiteral(")"));
                return inner;
            }
            fail();
        case Token::Kind::End:
            fail();
        }
        fail();
    }

    const QString& s_;
    Lexer lex_;
    bool inAggregate_ = false;
    int depth_ = 0;
};

namespace {
template <class F> void walk(Expression::Node& n, F&& f) {
    f(n);
    for (auto& a : n.args)
        walk(*a, f);
}
} // namespace

Expression::Expression(const QString& text) : text_(text) {
    ExpressionParser p(text);
    root_ = p.parseAll();
    // The collected pointers lead into the tree under root_ and hold only while that tree stays in
    // place. They spare accumulate() a walk through the whole tree for each row.
    walk(*root_, [this](Node& n) {
        if (n.isAggregate()) aggregates_.push_back(&n);
        if (n.op == Node::Op::Field) fields_.push_back(&n);
    });
    reset();
}

Expression::~Expression() = default;

// The positions suit rows that have the field order of this source. Until they are set, a field
// evaluates to null.
void Expression::bind(const DataSource& source) {
    for (Node* f : fields_) {
        f->index = source.fieldIndex(f->name);
        if (f->index < 0)
            throw ReportError(QStringLiteral("Nie ma pola ") + f->name + QStringLiteral(" w danych wydruku"));
    }
}

ExprValue Expression::evaluate(const std::vector<fb::Value>& row) const {
    return eval(*root_, row, false);
}

ExprValue Expression::evaluateSaved(const std::vector<fb::Value>& row) const {
    return eval(*root_, row, true);
}

// Adds one row to the aggregates. Nulls are passed over: for 10, null and 20, AVG(x) holds sum 30
// and count 2 and gives 15, while COUNT() without an argument counts all three rows.
void Expression::accumulate(const std::vector<fb::Value>& row) {
    for (Node* a : aggregates_) {
        if (a->op == Node::Op::Count && a->args.empty()) {
            ++a->acc.count;
            continue;
        }
        const ExprValue v = eval(*a->args.front(), row, false);
        if (v.isNull()) continue;
        ++a->acc.count;
        if (a->op == Node::Op::Sum || a->op == Node::Op::Avg) {
            if (auto d = numberOf(v)) a->acc.sum = addDec(a->acc.sum, *d, 1);
        } else if (a->op == Node::Op::Min) {
            if (a->acc.min.isNull() || compare(v, a->acc.min) < 0) a->acc.min = v;
        } else if (a->op == Node::Op::Max) {
            if (a->acc.max.isNull() || compare(v, a->acc.max) > 0) a->acc.max = v;
        }
    }
}

// Leaves the saved totals alone, so a carried figure survives a reset of the running one.
void Expression::reset() {
    for (Node* a : aggregates_)
        a->acc = Node::Acc{};
}

void Expression::save() {
    for (Node* a : aggregates_)
        a->saved = a->acc;
}

// Evaluates the operands first, then the node itself. The saved flag only selects which totals the
// aggregates read; fields come from row either way.
ExprValue Expression::eval(const Node& n, const std::vector<fb::Value>& row, bool saved) const {
    using Op = Node::Op;
    switch (n.op) {
    case Op::Const:
        return n.constant;
    case Op::Field:
        if (n.index < 0 || n.index >= static_cast<int>(row.size())) return {};
        return ExprValue::fromValue(row[static_cast<size_t>(n.index)]);
    case Op::Add: {
        const ExprValue a = eval(*n.args[0], row, saved), b = eval(*n.args[1], row, saved);
        // Plus adds when both sides are numbers or null and joins texts otherwise: 2 + null is 2,
        // while 'No. ' + 5 is the text No. 5. Two nulls stay null, unlike in a subtraction, where
        // null - null is 0.
        const bool numeric = (a.kind == ExprValue::Kind::Number || a.isNull()) &&
                             (b.kind == ExprValue::Kind::Number || b.isNull());
        if (numeric) {
            if (a.isNull() && b.isNull()) return {};
            return ExprValue::ofNumber(addDec(*numberOf(a), *numberOf(b), 1));
        }
        return ExprValue::ofText(a.toText() + b.toText());
    }
    case Op::Sub:
    case Op::Mul:
    case Op::Div: {
        const ExprValue a = eval(*n.args[0], row, saved), b = eval(*n.args[1], row, saved);
        const auto x = numberOf(a), y = numberOf(b);
        if (!x || !y) return {};
        if (n.op == Op::Sub) return ExprValue::ofNumber(addDec(*x, *y, -1));
        if (n.op == Op::Mul) return ExprValue::ofNumber(mulDec(*x, *y));
        const auto q = divDec(*x, *y);
        if (!q) return {};
        return ExprValue::ofNumber(*q);
    }
    case Op::Neg: {
        const auto x = numberOf(eval(*n.args[0], row, saved));
        if (!x) return {};
        return ExprValue::ofNumber(core::Decimal(-x->unscaled(), x->scale()));
    }
    case Op::Copy: {
        const QString s = eval(*n.args[0], row, saved).toText();
        const auto from = numberOf(eval(*n.args[1], row, saved));
        const auto count = numberOf(eval(*n.args[2], row, saved));
        if (!from || !count) return ExprValue::ofText({});
        // Positions count from 1: COPY('abcdef', 2, 3) takes mid(1, 3), that is bcd. A start below
        // 1 is raised to 1, and a negative count becomes 0 because mid() reads a length of -1 as
        // the whole rest.
        const qint64 f = std::max<qint64>(1, from->rescaled(0).unscaled());
        const qint64 c = std::max<qint64>(0, count->rescaled(0).unscaled());
        return ExprValue::ofText(s.mid(f - 1, c));
    }
    case Op::Sum:
    case Op::Count:
    case Op::Avg:
    case Op::Min:
    case Op::Max: {
        // With no values added, COUNT gives 0, while AVG, MIN and MAX give null.
        const Node::Acc& acc = saved ? n.saved : n.acc;
        if (n.op == Op::Count) return ExprValue::ofNumber(core::Decimal(acc.count, 0));
        if (n.op == Op::Sum) return ExprValue::ofNumber(acc.sum);
        if (n.op == Op::Avg) {
            if (acc.count == 0) return {};
            const auto q = divDec(acc.sum, core::Decimal(acc.count, 0));
            return q ? ExprValue::ofNumber(*q) : ExprValue{};
        }
        return n.op == Op::Min ? acc.min : acc.max;
    }
    }
    return {};
}

} // namespace report
