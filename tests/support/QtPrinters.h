/*
 * Prints Qt values through PrintTo overloads, which GoogleTest finds by argument-dependent lookup,
 * so they must stay in the global namespace with the Qt types.
 */
#pragma once
// Readable failure messages for Qt values in GoogleTest.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << ']';
}
// Hex shows unprintable bytes too: 0x0A 0xFF prints as bytes(0aff).
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << "bytes(" << b.toHex().toStdString() << ')';
}
inline void PrintTo(const QDate& d, std::ostream* os) {
    *os << d.toString(Qt::ISODate).toStdString();
}
inline void PrintTo(const QDateTime& d, std::ostream* os) {
    *os << d.toString(Qt::ISODateWithMs).toStdString();
}
