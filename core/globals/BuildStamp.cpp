// The build stamp: the date and time this unit was compiled, as the
// compiler gives them ("Mmm dd yyyy", "hh:mm:ss"). It is its own unit, so
// that no other unit depends on the moment of the build.
#include "core/globals/BuildStamp.h"

#include <QDate>
#include <QLocale>

namespace core {

QString BuildStampFrom(const char* compilerDate, const char* compilerTime) {
    // The compiler writes English month names; the C locale reads them.
    const QDate date =
        QLocale::c().toDate(QString::fromLatin1(compilerDate).simplified(), QStringLiteral("MMM d yyyy"));
    if (!date.isValid()) return {};
    return date.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + QString::fromLatin1(compilerTime);
}

QString BuildStamp() {
    static const QString stamp = BuildStampFrom(__DATE__, __TIME__);
    return stamp;
}

} // namespace core
