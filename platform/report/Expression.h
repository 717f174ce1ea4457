#pragma once
// Expressions of printed texts and groups: field names, numbers, 'texts',
// + - * / and parentheses, the aggregates SUM, COUNT, AVG, MIN and MAX over
// the printed rows, and COPY(text, from, count).
//
// "+" adds numbers and joins anything else as text; numbers are exact
// decimals (money never passes through a double); a division by zero gives
// an empty value.

#include "base/types/Money.h"
#include "platform/db/Value.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace report {

class DataSource;

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

struct ExprValue {
    enum class Kind { Null, Number, Text, Date, DateTime };
    Kind kind = Kind::Null;
    core::Decimal number;
    QString text;
    QDateTime dateTime;

    static ExprValue fromValue(const fb::Value& v);
    static ExprValue ofNumber(const core::Decimal& d) {
        ExprValue e;
        e.kind = Kind::Number;
        e.number = d;
        return e;
    }
    static ExprValue ofText(const QString& t) {
        ExprValue e;
        e.kind = Kind::Text;
        e.text = t;
        return e;
    }
    bool isNull() const { return kind == Kind::Null; }
    fb::Value toValue() const;
    QString toText() const; // as printed without a mask
};

class Expression {
public:
    explicit Expression(const QString& text); // throws ReportError when it does not parse
    ~Expression();
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    const QString& text() const { return text_; }
    // Resolves the field names against the source; throws ReportError for an unknown one.
    void bind(const DataSource& source);
    // The value over a row of the source (values in field order).
    ExprValue evaluate(const std::vector<fb::Value>& row) const;
    // The same with the aggregates as they were at the last save().
    ExprValue evaluateSaved(const std::vector<fb::Value>& row) const;

    bool hasAggregates() const { return !aggregates_.empty(); }
    void accumulate(const std::vector<fb::Value>& row);
    void reset();
    void save();

    struct Node; // the parsed tree (Expression.cpp)

private:
    ExprValue eval(const Node& n, const std::vector<fb::Value>& row, bool saved) const;
    QString text_;
    std::unique_ptr<Node> root_;
    std::vector<Node*> aggregates_;
    std::vector<Node*> fields_;
};

} // namespace report
