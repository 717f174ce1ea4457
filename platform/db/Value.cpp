/*
 * Converts the held value to the type asked for by switching on type(), which is the index of the
 * variant's active alternative; the order of Type and of the variant's alternatives must therefore
 * stay the same. A pair of types with no conversion gives a neutral result: zero, false, empty
 * text or an invalid date. toMoney() and toBytes() build on toDecimal() and toString() for the
 * types they do not handle themselves.
 */
#include "platform/db/Value.h"

#include <cmath>

namespace fb {

qint64 Value::toInt() const {
    switch (type()) {
    case Type::Int:
        return std::get<qint64>(data_);
    case Type::Decimal:
        return std::get<core::Decimal>(data_).rescaled(0).unscaled();
    case Type::Double: {
        double d = std::get<double>(data_);
        // The sign is taken off before rounding so that halves move away from zero: -2.5 becomes
        // -floor(3.0) = -3, where floor(-2.5 + 0.5) would give -2.
        return static_cast<qint64>(d < 0 ? -std::floor(-d + 0.5) : std::floor(d + 0.5));
    }
    case Type::Bool:
        return std::get<bool>(data_) ? 1 : 0;
    case Type::Text: {
        bool ok = false;
        qint64 v = std::get<QString>(data_).trimmed().toLongLong(&ok);
        if (ok) return v;
        // Text that is not a whole number, such as "12.5", gets a second try as a decimal.
        // Unreadable text gives 0 and cannot be told from a real zero.
        auto d = core::Decimal::parse(std::get<QString>(data_));
        return d ? d->rescaled(0).unscaled() : 0;
    }
    default:
        return 0;
    }
}

double Value::toDouble() const {
    switch (type()) {
    case Type::Int:
        return static_cast<double>(std::get<qint64>(data_));
    case Type::Decimal:
        return std::get<core::Decimal>(data_).toDouble();
    case Type::Double:
        return std::get<double>(data_);
    case Type::Bool:
        return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::Text: {
        auto d = core::Decimal::parse(std::get<QString>(data_));
        return d ? d->toDouble() : 0.0;
    }
    default:
        return 0.0;
    }
}

core::Decimal Value::toDecimal() const {
    switch (type()) {
    case Type::Int:
        return core::Decimal(std::get<qint64>(data_), 0);
    case Type::Decimal:
        return std::get<core::Decimal>(data_);
    case Type::Double:
        return core::Decimal::fromDouble(std::get<double>(data_), 6);
    case Type::Bool:
        return core::Decimal(std::get<bool>(data_) ? 1 : 0, 0);
    case Type::Text: {
        auto d = core::Decimal::parse(std::get<QString>(data_));
        return d ? *d : core::Decimal();
    }
    default:
        return {};
    }
}

core::Money Value::toMoney() const {
    // A double goes to Money directly, so the intermediate decimal of toDecimal() has no effect on
    // the cents.
    if (type() == Type::Double) return core::Money::fromDouble(std::get<double>(data_));
    return core::Money::fromDecimal(toDecimal());
}

bool Value::toBool() const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(data_);
    case Type::Int:
        return std::get<qint64>(data_) != 0;
    case Type::Decimal:
        // The scale does not matter here: a decimal is zero exactly when its unscaled integer is.
        return std::get<core::Decimal>(data_).unscaled() != 0;
    case Type::Double:
        return std::get<double>(data_) != 0.0;
    case Type::Text: {
        // Text is matched against these words and not read as a number, so "2" is false although
        // the integer 2 is true.
        QString t = std::get<QString>(data_).trimmed().toUpper();
        return t == u"1" || t == u"T" || t == u"TRUE" || t == u"Y";
    }
    default:
        return false;
    }
}

QDate Value::toDate() const {
    switch (type()) {
    case Type::Date:
        return std::get<QDate>(data_);
    case Type::Timestamp:
        return std::get<QDateTime>(data_).date();
    case Type::Text: {
        const QString t = std::get<QString>(data_).trimmed();
        // "31.12.2024" fits the first format and "2024-12-31" the second; if both fail, the
        // invalid date is returned.
        QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
        return d;
    }
    default:
        return {};
    }
}

QTime Value::toTime() const {
    switch (type()) {
    case Type::Time:
        return std::get<QTime>(data_);
    case Type::Timestamp:
        return std::get<QDateTime>(data_).time();
    // Text is not parsed here, unlike in toDate(), and gives an invalid time.
    default:
        return {};
    }
}

QDateTime Value::toDateTime() const {
    switch (type()) {
    case Type::Timestamp:
        return std::get<QDateTime>(data_);
    case Type::Date:
        // A plain date becomes midnight at its start.
        return QDateTime(std::get<QDate>(data_), QTime(0, 0));
    default:
        return {};
    }
}

QString Value::toString() const {
    switch (type()) {
    case Type::Null:
        return {};
    case Type::Int:
        return QString::number(std::get<qint64>(data_));
    case Type::Decimal:
        return std::get<core::Decimal>(data_).toString();
    case Type::Double:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3.
        return QString::number(std::get<double>(data_), 'g', 15);
    case Type::Bool:
        return std::get<bool>(data_) ? QStringLiteral("1") : QStringLiteral("0");
    case Type::Date:
        return std::get<QDate>(data_).toString(QStringLiteral("dd.MM.yyyy"));
    case Type::Time:
        return std::get<QTime>(data_).toString(QStringLiteral("hh:mm:ss"));
    case Type::Timestamp:
        return std::get<QDateTime>(data_).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case Type::Text:
        return std::get<QString>(data_);
    case Type::Bytes:
        // Latin-1 maps each byte to one character, so bytes holding UTF-8 text are not decoded.
        return QString::fromLatin1(std::get<QByteArray>(data_));
    }
    return {};
}

QByteArray Value::toBytes() const {
    if (type() == Type::Bytes) return std::get<QByteArray>(data_);
    return toString().toUtf8();
}

} // namespace fb
