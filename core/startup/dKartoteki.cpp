/*
 * Sets the process-wide number and date locale, creates the working folders, and works out which
 * price columns a user may see. The first two happen in the constructor; the price list is a
 * static read in its own transaction on the connection it is given.
 */
#include "core/startup/dKartoteki.h"

#include "core/db/dBazaFB.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"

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
    // The names are appended directly to ProgramDir(), so that path has to end with a separator.
    // mkpath accepts a folder that already exists.
    for (const QString& f : {dir + QStringLiteral("Ini"), dir + QStringLiteral("Wydruki"), p.TempDir(),
                             dir + QStringLiteral("TOP30")})
        QDir().mkpath(f);
}

QString TdmKartoteki::ListAllowedPriceColumns(TdmBazaFB& dm, int userNumber, QStringList& list) {
    list.clear();
    QString joined;
    fb::Database& db = dm.IBDatabaseZORV();
    fb::Transaction tr(db);
    bool byRights = false;
    if (userNumber > 0) {
        fb::Query q(db, tr);
        // The parameter store's rule: names compare without regard to case.
        q.setSql(
            QStringLiteral("SELECT PINTEGER FROM PARAMETRY WHERE UPPER(LOKALIZACJA) = 'GLOBAL' AND "
                           "UPPER(SEKCJA) = :S AND UPPER(NAZWA) = :N ORDER BY LOKALIZACJA, SEKCJA, NAZWA"));
        q.setParam(QStringLiteral("S"), QStringLiteral("CENY"));
        q.setParam(QStringLiteral("N"), QStringLiteral("UPRAWNIENIADOCEN"));
        q.open();
        // A missing parameter row counts as switched off, so the rights in NAZCENY are then not
        // applied.
        byRights = !q.eof() && q.field(0).toInt() == 1;
        q.unprepare();
    }
    // The semicolons on both sides keep numbers apart: user 5 looks for ";5;" and does not match
    // ";15;". The first number in a rights list therefore needs a semicolon before it too.
    const QString own = u';' + QString::number(userNumber) + u';';
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT ID, UPRAWNIENI FROM NAZCENY ORDER BY LP, ID"));
    for (q.open(); !q.eof(); q.next()) {
        const QString id = q.field(0).toString().trimmed();
        if (id.isEmpty()) continue;
        const QString rights = q.field(1).toString();
        if (byRights && !rights.trimmed().isEmpty() && !rights.contains(QStringLiteral("*;")) &&
            !rights.contains(own))
            continue;
        list << id;
        // Joined without separators, the IDs 1, 2 and 10 read "1210"; only the list keeps them
        // apart.
        joined += id;
    }
    q.unprepare();
    tr.commit();
    return joined;
}

} // namespace core
