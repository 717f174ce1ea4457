// The build stamp: the moment the build was configured, which the build
// hands to this unit alone (the compiler's own date is kept for a build
// without it). It is its own unit, so that no other unit depends on the
// moment of the build.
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
#ifdef ZORV_BUILD_STAMP
    static const QString stamp = QStringLiteral(ZORV_BUILD_STAMP);
#else
    static const QString stamp = BuildStampFrom(__DATE__, __TIME__);
#endif
    return stamp;
}

QString ProgramRelease() {
#ifdef ZORV_RELEASE
    return QStringLiteral(ZORV_RELEASE);
#else
    return QString();
#endif
}

} // namespace core
