/*
 * Parses a condition into a tree of nodes once and then evaluates that tree for each row it is
 * asked about. The parser keeps one unread token and descends from OR through AND and NOT to a
 * single comparison, which gives the operators their precedence. Field names become indexes and
 * literals become typed values while parsing, so errors in the text surface there. A row given to
 * matches() must therefore hold its values in the order of the fields given to parse().
 */
#include "platform/data/Filter.h"
#include "platform/data/DataSet.h"

namespace data {

struct Filter::Node {
    enum class Type { And, Or, Not, Compare, True } type = Type::True;
    // And, Or: every operand (a chain stays flat, however long); Not: one.
    std::vector<std::unique_ptr<Node>> operands;
    // Compare: a field on the left; on the right another field or a value.
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge } op = Op::Eq;
    int field = -1;
    // The kind of the left field; it governs the comparison even when the right side is another
    // field.
    FieldKind kind = FieldKind::Unknown;
    // An index from 0 up means the right side is that field; -1 means it is the literal in value.
    int otherField = -1;
    fb::Value value;
};

namespace {

// For Text and bracketed names the text is held without its delimiters, with doubled quotes
// already reduced to one.
struct Token {
    enum class Kind { End, Name, Text, Number, Op, LParen, RParen } kind = Kind::End;
    QString text;
    int pos = 0;
};

// Deeper nesting of parentheses and NOT is refused: the parser and the
// evaluation go one level down the stack for each.
constexpr int MaxNesting = 200;

// Recursive descent over tok_, which holds the next token not yet consumed. The text and the
// fields are kept by reference, so both must outlive the parser.
class Parser {
public:
    Parser(const QString& text, const std::vector<Field>& fields) : text_(text), fields_(fields) {
        advance();
    }

    std::unique_ptr<Filter::Node> parseAll() {
        auto n = parseOr();
        // A complete condition followed by more text is refused: in "A = 1 B = 2" the parse stops
        // at B, which is neither AND nor OR.
        if (tok_.kind != Token::Kind::End) fail(QStringLiteral("nieoczekiwany tekst „%1”").arg(tok_.text));
        return n;
    }

private:
    [[noreturn]] void fail(const QString& why) const {
        throw FilterError(QStringLiteral("Błędny warunek filtru (%1): %2").arg(why, text_));
    }

    bool isKeyword(const char* word) const {
        // Keywords arrive as Name tokens, so 'OR' in single quotes stays a value.
        return tok_.kind == Token::Kind::Name &&
               tok_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void advance() {
        const qsizetype n = text_.size();
        while (i_ < n && text_[i_].isSpace())
            ++i_;
        // Starting from a fresh token makes the end of the text an End token, however often
        // advance() is called there.
        tok_ = Token{};
        tok_.pos = static_cast<int>(i_);
        if (i_ >= n) return;
        const QChar c = text_[i_];
        if (c == u'(' || c == u')') {
            tok_.kind = c == u'(' ? Token::Kind::LParen : Token::Kind::RParen;
            tok_.text = c;
            ++i_;
        } else if (c == u'\'') {
            QString s;
            ++i_;
            for (;;) {
                if (i_ >= n) fail(QStringLiteral("niezamknięty tekst"));
                if (text_[i_] == u'\'') {
                    // Two quotes in a row stand for one inside the text: 'O''K' is read as O'K.
                    if (i_ + 1 < n && text_[i_ + 1] == u'\'') {
                        s += u'\'';
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                s += text_[i_++];
            }
            tok_.kind = Token::Kind::Text;
            tok_.text = s;
        } else if (c == u'[') {
            qsizetype e = text_.indexOf(u']', i_);
            if (e < 0) fail(QStringLiteral("niezamknięta nazwa"));
            tok_.kind = Token::Kind::Name;
            tok_.text = text_.mid(i_ + 1, e - i_ - 1);
            i_ = e + 1;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            QString op = c;
            ++i_;
            // "<" may take "=" or ">" after it, ">" and "!" only "=", and "=" stands alone. A "!"
            // left without its "=" is refused below.
            const bool pairs = c != u'=' && i_ < n && (text_[i_] == u'=' || (c == u'<' && text_[i_] == u'>'));
            if (pairs) op += text_[i_++];
            if (op == u"!") fail(QStringLiteral("nieznany operator"));
            tok_.kind = Token::Kind::Op;
            tok_.text = op;
        } else if (c.isDigit() || ((c == u'-' || c == u'.') && i_ + 1 < n && text_[i_ + 1].isDigit())) {
            qsizetype s = i_++;
            // Points are taken without counting them, so an unquoted 1.2.2024 is one token;
            // literalFor decides by the field's kind whether it can be used.
            while (i_ < n && (text_[i_].isDigit() || text_[i_] == u'.'))
                ++i_;
            tok_.kind = Token::Kind::Number;
            tok_.text = text_.mid(s, i_ - s);
        } else if (c.isLetter() || c == u'_') {
            qsizetype s = i_++;
            while (i_ < n && (text_[i_].isLetterOrNumber() || text_[i_] == u'_' || text_[i_] == u'$'))
                ++i_;
            tok_.kind = Token::Kind::Name;
            tok_.text = text_.mid(s, i_ - s);
        } else {
            fail(QStringLiteral("nieoczekiwany znak „%1”").arg(c));
        }
    }

    std::unique_ptr<Filter::Node> parseOr() {
        // AND is parsed first and so binds tighter: "A = 1 OR B = 2 AND C = 3" becomes an Or of
        // the first comparison and an And of the other two. A lone operand is returned without a
        // node around it.
        auto n = parseAnd();
        if (!isKeyword("OR")) return n;
        auto j = std::make_unique<Filter::Node>();
        j->type = Filter::Node::Type::Or;
        j->operands.push_back(std::move(n));
        while (isKeyword("OR")) {
            advance();
            j->operands.push_back(parseAnd());
        }
        return j;
    }

    std::unique_ptr<Filter::Node> parseAnd() {
        auto n = parseNot();
        if (!isKeyword("AND")) return n;
        auto j = std::make_unique<Filter::Node>();
        j->type = Filter::Node::Type::And;
        j->operands.push_back(std::move(n));
        while (isKeyword("AND")) {
            advance();
            j->operands.push_back(parseNot());
        }
        return j;
    }

    // Counts one level of nesting for as long as it lives, so every way out of parseNot lowers the
    // count again. When the constructor itself throws, the destructor does not run and depth_
    // stays raised, which does no harm because the parse ends there.
    struct Level {
        explicit Level(Parser& p) : p_(p) {
            if (++p_.depth_ > MaxNesting)
                p_.fail(QStringLiteral("zagnieżdżenie głębsze niż %1 poziomów").arg(MaxNesting));
        }
        ~Level() { --p_.depth_; }
        Parser& p_;
    };

    std::unique_ptr<Filter::Node> parseNot() {
        if (isKeyword("NOT")) {
            const Level level(*this);
            advance();
            auto j = std::make_unique<Filter::Node>();
            j->type = Filter::Node::Type::Not;
            // The operand is read by parseNot, not parseOr, so "NOT A = 1 AND B = 2" negates only
            // the first comparison.
            j->operands.push_back(parseNot());
            return j;
        }
        if (tok_.kind == Token::Kind::LParen) {
            const Level level(*this);
            advance();
            // Inside parentheses the descent starts again from OR, the weakest operator.
            auto n = parseOr();
            if (tok_.kind != Token::Kind::RParen) fail(QStringLiteral("brak nawiasu zamykającego"));
            advance();
            return n;
        }
        return parseComparison();
    }

    // Answers the field's index, which later picks the value out of a row. Letter case is ignored
    // and the first field of that name wins; an unknown name throws.
    int fieldOf(const Token& t) const {
        for (size_t k = 0; k < fields_.size(); ++k)
            if (fields_[k].name.compare(t.text, Qt::CaseInsensitive) == 0) return static_cast<int>(k);
        fail(QStringLiteral("nie ma pola %1").arg(t.text));
    }

    // With swapped set, the sides have changed places and the direction is mirrored: "5 < A" is
    // stored as A > 5. Equality needs no mirroring. The last line serves ">=", the one operator
    // left of those advance() produces.
    static Filter::Node::Op opOf(const QString& s, bool swapped) {
        using Op = Filter::Node::Op;
        if (s == u"=") return Op::Eq;
        if (s == u"<>" || s == u"!=") return Op::Ne;
        if (s == u"<") return swapped ? Op::Gt : Op::Lt;
        if (s == u"<=") return swapped ? Op::Ge : Op::Le;
        if (s == u">") return swapped ? Op::Lt : Op::Gt;
        return swapped ? Op::Le : Op::Ge;
    }

    // A value compared with a field, converted to the field's kind now, so
    // that a value of another kind is refused when the filter is set.
    fb::Value literalFor(const Field& f, const Token& t) const {
        const QString& s = t.text;
        // Integer fields get a Decimal too, so a literal such as 1.5 keeps its fraction.
        if (isNumericKind(f.kind)) {
            auto d = core::Decimal::parse(s);
            if (!d) throw ConversionError(QStringLiteral("„%1” nie jest liczbą (pole %2)").arg(s, f.name));
            return *d;
        }
        if (f.kind == FieldKind::Date || f.kind == FieldKind::DateTime) {
            QDate d = fb::Value(s).toDate();
            // Reads day-first dates with one-digit parts, such as 1.2.2024, when the general
            // conversion gives no date.
            if (!d.isValid()) d = QDate::fromString(s.trimmed(), QStringLiteral("d.M.yyyy"));
            if (!d.isValid())
                throw ConversionError(QStringLiteral("„%1” nie jest datą (pole %2)").arg(s, f.name));
            // The literal stands for the start of its day, so that a DateTime field is compared
            // with a value of its own kind.
            if (f.kind == FieldKind::DateTime) return QDateTime(d, QTime(0, 0));
            return d;
        }
        return s;
    }

    std::unique_ptr<Filter::Node> parseComparison() {
        if (tok_.kind != Token::Kind::Name && tok_.kind != Token::Kind::Text &&
            tok_.kind != Token::Kind::Number)
            fail(QStringLiteral("oczekiwano nazwy pola"));
        // A copy is needed, since advance() overwrites tok_.
        Token a = tok_;
        advance();
        if (tok_.kind != Token::Kind::Op) fail(QStringLiteral("oczekiwano operatora po „%1”").arg(a.text));
        QString op = tok_.text;
        advance();
        if (tok_.kind != Token::Kind::Name && tok_.kind != Token::Kind::Text &&
            tok_.kind != Token::Kind::Number)
            fail(QStringLiteral("oczekiwano wartości po „%1”").arg(op));
        Token b = tok_;
        advance();

        auto n = std::make_unique<Filter::Node>();
        n->type = Filter::Node::Type::Compare;
        bool swapped = false;
        // The field always ends up on the left, because the evaluation takes the row's value from
        // there. Two literals have no field to give the comparison a kind and are refused.
        if (a.kind != Token::Kind::Name) {
            if (b.kind != Token::Kind::Name) fail(QStringLiteral("porównanie bez pola"));
            std::swap(a, b);
            swapped = true;
        }
        n->field = fieldOf(a);
        n->kind = fields_[static_cast<size_t>(n->field)].kind;
        n->op = opOf(op, swapped);
        if (b.kind == Token::Kind::Name)
            n->otherField = fieldOf(b);
        else
            n->value = literalFor(fields_[static_cast<size_t>(n->field)], b);
        return n;
    }

    const QString& text_;
    const std::vector<Field>& fields_;
    qsizetype i_ = 0;
    Token tok_;
    int depth_ = 0;
};

// Applies the operator to the sign of a three-way comparison: negative when the left side is
// smaller, zero when equal, positive when greater.
bool holds(Filter::Node::Op op, int c) {
    using Op = Filter::Node::Op;
    switch (op) {
    case Op::Eq:
        return c == 0;
    case Op::Ne:
        return c != 0;
    case Op::Lt:
        return c < 0;
    case Op::Le:
        return c <= 0;
    case Op::Gt:
        return c > 0;
    case Op::Ge:
        return c >= 0;
    }
    return false;
}

// Walks the tree for one row, stopping at the first operand that settles an And or an Or. Only NOT
// and parentheses add depth, so MaxNesting also bounds this recursion.
bool eval(const Filter::Node& n, const std::vector<fb::Value>& row, bool ci, bool partial) {
    using T = Filter::Node::Type;
    switch (n.type) {
    case T::True:
        return true;
    case T::And:
        for (const auto& o : n.operands)
            if (!eval(*o, row, ci, partial)) return false;
        return true;
    case T::Or:
        for (const auto& o : n.operands)
            if (eval(*o, row, ci, partial)) return true;
        return false;
    case T::Not:
        return !eval(*n.operands.front(), row, ci, partial);
    case T::Compare:
        break;
    }
    // The left value is copied because a null text is replaced below; the right one is only read.
    fb::Value a = row[static_cast<size_t>(n.field)];
    const fb::Value& b = n.otherField >= 0 ? row[static_cast<size_t>(n.otherField)] : n.value;
    if (isTextKind(n.kind)) {
        // An empty text and no text are one thing to the user.
        if (a.isNull()) a = QString();
        QString pattern = b.toString();
        using Op = Filter::Node::Op;
        // Only a typed literal with = or <> can be a prefix pattern; a star in another field's
        // value is ordinary text. "KOW*" loses its star and then matches KOWAL.
        if (partial && n.otherField < 0 && (n.op == Op::Eq || n.op == Op::Ne) && pattern.endsWith(u'*')) {
            pattern.chop(1);
            bool starts = a.toString().startsWith(pattern, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return n.op == Op::Eq ? starts : !starts;
        }
        if (b.isNull()) return false;
    }
    // When the two values yield no comparison result, the answer is plain false, so a NOT around
    // it gives true, unlike SQL's unknown.
    auto c = compareValues(n.kind, a, b, ci);
    return c && holds(n.op, *c);
}

} // namespace

// Constructor and destructor are defined here because root_ can only be destroyed where Node is a
// complete type.
Filter::Filter() = default;
Filter::~Filter() = default;

std::shared_ptr<const Filter> Filter::parse(const QString& text, const std::vector<Field>& fields) {
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<Filter> f(new Filter);
    if (text.trimmed().isEmpty()) {
        // A blank text gets a node that accepts every row, so root_ is set in each filter handed
        // out and matches() need not test it.
        f->root_ = std::make_unique<Node>();
        return f;
    }
    Parser p(text, fields);
    f->root_ = p.parseAll();
    return f;
}

bool Filter::matches(const std::vector<fb::Value>& row, bool caseInsensitive, bool partial) const {
    return eval(*root_, row, caseInsensitive, partial);
}

} // namespace data
