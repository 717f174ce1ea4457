#pragma once
// One value of a parameter or a field, with the conversions the windows use
// (as text, integer, money, date...). A NULL converts to the neutral value.

#include "base/types/Money.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <variant>

namespace fb {

class Value {
public:
    enum class Type { Null, Int, Decimal, Double, Bool, Date, Time, Timestamp, Text, Bytes };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : data_(static_cast<qint64>(v)) {}
    Value(qint64 v) : data_(v) {}
    Value(long v) : data_(static_cast<qint64>(v)) {}
    Value(double v) : data_(v) {}
    Value(bool v) : data_(v) {}
    Value(const core::Decimal& v) : data_(v) {}
    Value(const core::Money& v) : data_(v.toDecimal()) {}
    Value(const QDate& v) : data_(v) {}
    Value(const QTime& v) : data_(v) {}
    Value(const QDateTime& v) : data_(v) {}
    Value(const QString& v) : data_(v) {}
    Value(const char* v) : data_(QString::fromUtf8(v)) {}
    Value(const QByteArray& v) : data_(v) {}
    static Value null() { return {}; }

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }

    qint64 toInt() const; // numbers rounded half away from zero; text parsed; else 0
    double toDouble() const;
    core::Decimal toDecimal() const; // the value at its own scale
    core::Money toMoney() const;     // rounded to the cent
    bool toBool() const;             // non-zero numbers, "1", "T", "TRUE", "Y"
    QDate toDate() const;            // invalid QDate when there is none
    QTime toTime() const;
    QDateTime toDateTime() const;
    QString toString() const;   // dates as dd.MM.yyyy, decimals with "."
    QByteArray toBytes() const; // Bytes as they are, text as UTF-8

    bool operator==(const Value& o) const { return data_ == o.data_; }

private:
    std::variant<std::monostate, qint64, core::Decimal, double, bool, QDate, QTime, QDateTime, QString,
                 QByteArray>
        data_;
};

} // namespace fb
