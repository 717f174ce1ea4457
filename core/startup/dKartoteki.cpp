#include "core/startup/dKartoteki.h"

#include "core/params/Param.h"

#include <QDir>
#include <QLocale>

namespace core {

TdmKartoteki::TdmKartoteki() {
    // Dates as dd.MM.yyyy, a point as the decimal separator whatever the desktop says.
    QLocale::setDefault(QLocale(QLocale::C));
    CreateWorkingFolders();
}

void TdmKartoteki::CreateWorkingFolders() {
    TParam& p = ParamStore();
    const QString dir = p.ProgramDir();
    for (const QString& f : {dir + QStringLiteral("Ini"), dir + QStringLiteral("Wydruki"), p.TempDir(),
                             dir + QStringLiteral("TOP30")})
        QDir().mkpath(f);
}

} // namespace core
