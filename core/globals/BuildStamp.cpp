// The build stamp: the date and time this unit was compiled, as the
// compiler gives them ("Mmm dd yyyy", "hh:mm:ss"). It is its own unit, so
// that no other unit depends on the moment of the build.
#include "core/globals/BuildStamp.h"

#include <QStringList>

namespace core {

namespace {

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString BuildStampFrom(const char* compilerDate, const char* compilerTime) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QString date = QString::fromLatin1(compilerDate).simplified();
    const QStringList parts = date.split(u' ');
    int month = 0;
    for (int i = 0; i < 12 && parts.size() == 3; ++i)
        if (parts.at(0) == QLatin1String(months[i])) month = i + 1;
    bool dayOk = false, yearOk = false;
    const int day = parts.value(1).toInt(&dayOk);
    const int year = parts.value(2).toInt(&yearOk);
    if (month == 0 || !dayOk || !yearOk) return {};
    return twoDigits(day) + u'.' + twoDigits(month) + u'.' + QString::number(year) + u' ' +
           QString::fromLatin1(compilerTime);
}

QString BuildStamp() {
    static const QString stamp = BuildStampFrom(__DATE__, __TIME__);
    return stamp;
}

} // namespace core
