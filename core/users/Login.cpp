/*
 * Supplies the pieces a login is assembled from: the database's location from the ini file, the
 * role and operator row from the database, a replaceable dialog and a log of attempts. The small
 * readers take an open connection and keep no state; the one thing held here is the registered
 * dialog function. The attempt log uses a separate connection of its own, opened and closed within
 * the call.
 */
#include "core/users/Login.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/params/Param.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QSysInfo>

namespace core {

namespace {
// The function-local static is built on first use, so a window may register at any point of
// start-up. Returning a reference lets SetLoginDialog replace the very object ShowLoginDialog
// calls.
std::function<bool(const QString&)>& loginDialog() {
    static std::function<bool(const QString&)> show;
    return show;
}
} // namespace

QString WorkingRoleName() {
    return QStringLiteral("ROLA_SELECT");
}
QString StartupRoleName() {
    return QStringLiteral("ROLA_STARTOWA");
}

// A role made only of blanks counts as empty too, so the raw text from StoredOperatorRole can be
// passed in directly.
QString WorkingRoleOf(const QString& storedRole) {
    const QString r = storedRole.trimmed();
    return r.isEmpty() ? WorkingRoleName() : r;
}

QString BlockedAccountMessage() {
    return QStringLiteral("Konto użytkownika jest zablokowane. Brak dostępu do programu");
}

QString DatabaseServer() {
    return ParamStore().ReadIniString(QStringLiteral("SerwerBazy"), QStringLiteral("127.0.0.1")).trimmed();
}

// Without a setting the database is looked for beside the program. DatabasePath appends the file
// name directly, so the trailing separator is required.
QString DatabaseFolder() {
    TParam& p = ParamStore();
    return WithTrailingSeparator(p.ReadIniString(QStringLiteral("SciezkaDoBazy"), p.ProgramDir()));
}

QString DatabasePath() {
    return DatabaseFolder() +
           ParamStore().ReadIniString(QStringLiteral("BazaSQL"), QStringLiteral("ZORV.GDB"));
}

bool ShowLoginDialog(const QString& caption) {
    return loginDialog() ? loginDialog()(caption) : false;
}

void SetLoginDialog(std::function<bool(const QString& caption)> show) {
    loginDialog() = std::move(show);
}

LoginOperatorRow ReadLoginOperator(fb::Database& db, const QString& login) {
    LoginOperatorRow op;
    const auto row = fb::readRow(
        db, QStringLiteral("SELECT IDUZ, LOGUZ, NAZWISKO, IMIE, USRADMIN, FK FROM P_DANEUSERA(:PLOGUZ)"),
        {{QStringLiteral("PLOGUZ"), login}});
    if (!row) return op;
    op.found = true;
    // Values are taken by position, so the order of the columns in the SELECT and these indexes
    // must change together.
    op.iduz = static_cast<int>((*row)[0].toInt());
    op.login = (*row)[1].toString();
    op.surname = (*row)[2].toString();
    op.firstName = (*row)[3].toString();
    op.administrator = static_cast<int>((*row)[4].toInt());
    op.ledger = static_cast<int>((*row)[5].toInt());
    return op;
}

QString StoredOperatorRole(fb::Database& db, int iduz) {
    const auto row = fb::readRow(db, QStringLiteral("Select ROLA from MYUSERS where IDUZ=:ID"),
                                 {{QStringLiteral("ID"), iduz}});
    return row ? row->at(0).toString() : QString();
}

QString CurrentConnectionRole(fb::Database& db) {
    // RDB$DATABASE holds exactly one row in Firebird, which makes it the usual table for reading a
    // context variable.
    const auto row = fb::readRow(db, QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE"));
    return row ? row->at(0).toString().trimmed() : QString();
}

// Unlike the other readers here, this one does not pass a failure on to the caller.
QString StoredBuildStamp(fb::Database& db) {
    try {
        const auto row = fb::readRow(db, QStringLiteral("select dataexe from WERSJA where lp=1"));
        return row ? row->at(0).toString() : QString();
    } catch (const std::exception&) {
        return QString(); // read as no stamp
    }
}

int LogLoginAttempt(const QString& server, const QString& logDbPath, const QString& typedLogin,
                    const QString& outcome, bool checkBlock) {
    const QString windowsUser = QString::fromLocal8Bit(qgetenv("USER")).trimmed();
    const QString computer = QSysInfo::machineHostName().trimmed().left(15);
    const QString path = WithTrailingSeparator(logDbPath) + QStringLiteral("LBAZA.GDB");
    int blocked = 0;
    // Declared outside the try block so that the detach at the end is reached after a failure as
    // well.
    fb::Database log;
    try {
        // The log database's account is a setting; no password is built in.
        fb::ConnectParams cp;
        cp.user = ParamStore().ReadIniString(QStringLiteral("LBazaUzytkownik"), QStringLiteral("LBAZA"));
        cp.password = ParamStore().ReadIniString(QStringLiteral("LBazaHaslo"), QString());
        log.attach(fb::Database::joinName(server, path), cp);
        {
            // The attempt is committed in its own transaction, so trouble with the table of
            // blocked accounts below cannot undo the row.
            fb::Transaction tr(log);
            fb::Query q(log, tr);
            q.setSql(QStringLiteral(
                "INSERT INTO LOGINY (LOG_WIN, LOGIN, DATA_WPISU, KOMENTARZ, NAZWA_KOMP, PROGRAM) "
                "VALUES(:LOG_WIN,:LOGIN,CURRENT_TIMESTAMP,:KOMENTARZ,:NAZWA_KOMP,'FK')"));
            q.setParam(QStringLiteral("LOG_WIN"), windowsUser);
            q.setParam(QStringLiteral("LOGIN"), typedLogin);
            q.setParam(QStringLiteral("KOMENTARZ"), outcome);
            q.setParam(QStringLiteral("NAZWA_KOMP"), computer);
            q.execute();
            q.unprepare();
            tr.commit();
        }
        // The table of blocked accounts is made before it is read, so that a
        // log database without it stops nobody's login.
        try {
            // A new table can be used by other statements only after its creation is committed,
            // hence the separate transaction. The inner catch keeps the expected "already exists"
            // error from reaching the outer one, which would show a message and skip the block
            // check.
            fb::Transaction tr(log);
            fb::Query q(log, tr);
            q.setSql(
                QStringLiteral("CREATE TABLE BLOKADA(LOGIN VARCHAR(20),BLOKADA_FK INTEGER, DATA_BLOK DATE ,"
                               "DATA_ODBLOK DATE,LOGIN_ODBLOK VARCHAR(20))"));
            q.execute();
            q.unprepare();
            tr.commit();
        } catch (const fb::Error&) {
            // the table exists
        }
        if (checkBlock) {
            fb::Transaction tr(log);
            fb::Query q(log, tr);
            q.setSql(QStringLiteral("Select BLOKADA_FK from BLOKADA WHERE LOGIN=:LOGIN"));
            // The block is looked up by the global database user name, not by typedLogin, so that
            // name must be set before a call with checkBlock.
            q.setParam(QStringLiteral("LOGIN"), g().DbUserName);
            for (q.open(); !q.eof(); q.next())
                if (q.field(0).toInt() == 1) blocked = 1;
            q.unprepare();
            tr.commit();
        }
    } catch (const fb::Error& e) {
        interaction().message(server + u':' + path + u'\n' + e.textFromSecondLine());
    }
    log.detach();
    return blocked;
}

} // namespace core
