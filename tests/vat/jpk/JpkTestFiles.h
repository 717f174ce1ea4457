#pragma once
// The hand-written JPK files of the tests and their reviewed intermediate
// files; "{YEAR}" in them stands for the year the test works in.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace vattest {

inline QByteArray jpkFixture(const char* folder, const QString& name, int year) {
    QFile f(QString::fromUtf8(folder) + u'/' + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().replace("{YEAR}", QByteArray::number(year));
}

inline QByteArray jpkFile(const QString& name, int year) {
    return jpkFixture(ZORV_JPK_DATA_DIR, name, year);
}

inline QByteArray jpkReference(const QString& name, int year) {
    return jpkFixture(ZORV_JPK_REFERENCE_DIR, name, year);
}

} // namespace vattest
