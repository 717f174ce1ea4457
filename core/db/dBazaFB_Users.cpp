// Services of the central module that deal with the users and the running
// program: the timer of idle shutdown and broadcast messages, the database
// server's accounts with their role grants, and the month locks.
#include "core/db/dBazaFB.h"
#include "platform/db/Statements.h"

#include "base/interaction/Interaction.h"
#include "core/db/ServerAccountSql.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/CodePages.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Login.h"

#include <QCoreApplication>
#include <QTimer>

namespace core {

namespace {

// The test is a case-insensitive search inside the whole string, so a full path such as
// C:/X/lacz_zam.exe matches as well. Timer1Timer uses the answer to skip the idle shutdown and the
// message window.
bool isUnattended(const QString& programFile) {
    return programFile.contains(QStringLiteral("LACZ_ZAM.EXE"), Qt::CaseInsensitive);
}

// The connection on which accounts are managed: the main one when SYSDBA is
// logged in, else a new one as the server administrator whose login and
// password are asked now and forgotten when the call ends.
class AdminConnection {
public:
    // Each public operation builds one of these before its first statement. Cancelling either
    // question throws a Client error from the constructor, so the operation stops with nothing
    // changed on the server.
    explicit AdminConnection(TdmBazaFB& dm) {
        // The main connection is reused only if it is open and its user is SYSDBA. In that case
        // nothing is asked and own_ is never attached.
        if (g().DbUserName.toUpper() == u"SYSDBA" && dm.connected()) {
            db_ = &dm.IBDatabaseZORV();
            return;
        }
        const QString caption = QStringLiteral("Administrator serwera bazy danych");
        const std::optional<QString> user = interaction().inputBox(
            caption, QStringLiteral("Login administratora serwera:"), QStringLiteral("SYSDBA"));
        if (!user)
            throw fb::Error(fb::ErrorCategory::Client,
                            QStringLiteral("Rezygnacja z logowania administratora"));
        std::optional<QString> password =
            interaction().passwordBox(caption, QStringLiteral("Hasło administratora serwera:"));
        if (!password)
            throw fb::Error(fb::ErrorCategory::Client,
                            QStringLiteral("Rezygnacja z logowania administratora"));
        fb::ConnectParams cp;
        cp.user = user->trimmed().toUpper();
        cp.password = *password;
        // Firebird gives an account other than SYSDBA its administrative rights only when it
        // connects under RDB$ADMIN, so the role is requested at attach time.
        if (cp.user != u"SYSDBA") cp.role = QStringLiteral("RDB$ADMIN");
        password->fill(u' ');
        // The second connection goes to the same database as the main one, because syncRoles reads
        // MYUSERS through it as well as managing accounts.
        own_.attach(dm.IBDatabaseZORV().name(), cp);
        db_ = &own_;
    }
    ~AdminConnection() { own_.detach(); }
    fb::Database& db() { return *db_; }

private:
    fb::Database own_;
    // Points either at the module's main connection or at own_ in this same object. An instance
    // must therefore not outlive the module, and a copy would point into the original.
    fb::Database* db_ = nullptr;
};

struct AccountInfo {
    bool found = false;
    QString name, first, middle, last;
};

// Looks the login up without regard to case or surrounding blanks, with its own transaction
// finished before the return. When no account matches, found stays false and the names stay empty;
// callers test found rather than catch an error.
AccountInfo findAccount(fb::Database& db, const QString& login) {
    AccountInfo a;
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    q.setSql(
        QStringLiteral("SELECT SEC$USER_NAME, SEC$FIRST_NAME, SEC$MIDDLE_NAME, SEC$LAST_NAME FROM SEC$USERS "
                       "WHERE UPPER(SEC$USER_NAME) = :N"));
    q.setParam(QStringLiteral("N"), login.trimmed().toUpper());
    q.open();
    if (!q.eof()) {
        a.found = true;
        a.name = q.field(0).toString().trimmed();
        a.first = q.field(1).toString().trimmed();
        a.middle = q.field(2).toString().trimmed();
        a.last = q.field(3).toString().trimmed();
    }
    q.unprepare();
    tr.commit();
    return a;
}

// previousRole (not null) is the role the operator worked under before an
// edit of his row: it is taken back when he no longer works under it.
void syncRoles(fb::Database& db, const QString& login, const QString& previousRole = QString()) {
    // The login is checked first, so an unacceptable name throws before any role is granted or
    // revoked.
    const QString who = ServerAccountIdentifier(login);
    int usrAdmin = 0;
    QString storedRole;
    {
        // The read has its own block so that its transaction is over before the grants begin, each
        // of which runs in a transaction of its own. If there is no matching row, usrAdmin stays 0
        // and the account is treated as one without the administrator flag.
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT USRADMIN, ROLA FROM MYUSERS WHERE TYP=0 AND LOGUZ=:L"));
        q.setParam(QStringLiteral("L"), login.trimmed().toUpper());
        q.open();
        if (!q.eof()) {
            usrAdmin = static_cast<int>(q.field(0).toInt());
            storedRole = q.field(1).toString();
        }
        q.unprepare();
        tr.commit();
    }
    const QString admin = AdminRoleName();
    // A role that fails the test below is replaced, not rejected. For example, a row that names
    // the administrator role while USRADMIN is 0 ends up with WorkingRoleName().
    QString working = WorkingRoleOf(storedRole).toUpper();
    // The administrator role comes only with the administrator flag, and the
    // server's own roles (RDB$...) are never granted from a users' table row.
    if (!fb::isPlainIdentifier(working) || working.startsWith(QStringLiteral("RDB$")) ||
        working == StartupRoleName() || (working == admin && usrAdmin != 1))
        working = WorkingRoleName();
    // Role names go into the statements validated and quoted, as account names do.
    auto role = [](const QString& name) { return ServerAccountIdentifier(name); };
    RunServerAccountStatement(db, QStringLiteral("GRANT ") + role(StartupRoleName()) +
                                      QStringLiteral(" TO ") + who);
    RunServerAccountStatement(db, QStringLiteral("GRANT ") + role(working) + QStringLiteral(" TO ") + who);
    // Null and empty differ here: null means that no earlier role is to be compared, while an
    // empty string still goes through the comparison.
    if (!previousRole.isNull()) {
        // The administrator role is decided by the flag below and the
        // start-up role stays with every account.
        const QString old = WorkingRoleOf(previousRole).toUpper();
        // If the role was X and is now Y, X is revoked after Y has been granted. If both come out
        // equal after upper-casing, nothing is revoked, since that would take away the grant made
        // just above.
        if (old != working && old != admin && old != StartupRoleName() && fb::isPlainIdentifier(old) &&
            !old.startsWith(QStringLiteral("RDB$"))) {
            try {
                RunServerAccountStatement(db, QStringLiteral("REVOKE ") + role(old) +
                                                  QStringLiteral(" FROM ") + who);
            } catch (const fb::Error&) {
                // it was not granted
            }
        }
    }
    if (usrAdmin == 1) {
        // The flag adds the administrator role next to the working role and does not replace it,
        // so such an account holds both.
        RunServerAccountStatement(db, QStringLiteral("GRANT ") + role(admin) + QStringLiteral(" TO ") + who);
    } else if (working != admin) {
        try {
            RunServerAccountStatement(db, QStringLiteral("REVOKE ") + role(admin) + QStringLiteral(" FROM ") +
                                              who);
        } catch (const fb::Error&) {
            // it was not granted
        }
    }
}

} // namespace

// Each statement is committed on its own. When a later one in a sequence throws, the earlier ones
// stay in force, so a failed syncRoles can leave part of the roles changed.
void RunServerAccountStatement(fb::Database& db, const QString& sql) {
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    // Must precede setSql: the statement text is already complete, with its names and literals
    // written in, and nothing is bound to it.
    q.setParamCheck(false);
    q.setSql(sql);
    q.execute();
    q.unprepare();
    tr.commit();
}

// Account statements take their values as text, not as parameters, so quotes inside are doubled:
// O'Neil becomes 'O''Neil'. Pass the raw text, because a value that is already quoted would be
// quoted twice.
QString ServerAccountLiteral(const QString& text) {
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// Trims, upper-cases, checks and quotes, so " jan " becomes "JAN". The upper-casing agrees with
// findAccount, which compares in upper case; without it a quoted name would keep its letter case
// and could denote a different account.
QString ServerAccountIdentifier(const QString& login) {
    const QString name = login.trimmed().toUpper();
    if (!fb::isPlainIdentifier(name))
        throw fb::Error(fb::ErrorCategory::Client,
                        QStringLiteral("Niedozwolona nazwa użytkownika: ") + login);
    return u'"' + name + u'"';
}

// The result begins with a blank so that it can be appended directly to a statement. All three
// clauses are written even for empty names, so an ALTER USER overwrites the stored names with
// whatever is passed.
QString ServerAccountNameClauses(const QString& first, const QString& middle, const QString& last) {
    return QStringLiteral(" FIRSTNAME ") + ServerAccountLiteral(StripPolishLetters(first)) +
           QStringLiteral(" MIDDLENAME ") + ServerAccountLiteral(StripPolishLetters(middle)) +
           QStringLiteral(" LASTNAME ") + ServerAccountLiteral(StripPolishLetters(last));
}

void TdmBazaFB::StartTimer1() {
    auto* t = new QTimer;
    // In milliseconds: 180000 is one tick every three minutes.
    t->setInterval(180000);
    QObject::connect(t, &QTimer::timeout, [this] { Timer1Timer(); });
    // timer1_ takes ownership, so a second call replaces the earlier timer instead of running two
    // side by side.
    timer1_.reset(t);
    t->start();
}

// One tick first decides on the idle shutdown and then on the broadcast message. Nothing is done
// while the main connection is closed.
void TdmBazaFB::Timer1Timer() {
    if (!connected()) return;
    const bool unattended = isUnattended(ProgramFileName);
    try {
        QVariant v;
        ParamStore().ReadGlobalValue(QStringLiteral("CZAS_DO_WYLACZENIA"), QStringLiteral("KOMPUTER"), 0,
                                     KindInteger, v);
        const int limit = v.toInt();
        // A limit of 0 or less turns the shutdown off. Idle time is looked at only on ticks, so
        // the program may close up to three minutes late: with a limit of 600, an idle time of 590
        // passes and the next tick sees about 770.
        if (limit > 0 && !unattended) {
            const int idle = IdleSecondsSource ? IdleSecondsSource() : IdleSeconds();
            if (idle > limit) {
                if (TerminateApplication)
                    TerminateApplication();
                else
                    QCoreApplication::quit();
                // quit() only asks the event loop to end and then returns, so without this the
                // tick would go on to the message.
                return;
            }
        }
        QString text1, text2;
        {
            fb::Transaction tr(db_); // IBTRTimer
            fb::Query q(db_, tr);
            q.setSql(QStringLiteral("select TEKST1, TEKST2 from WERSJA"));
            q.open();
            if (!q.eof()) {
                text1 = q.field(0).toString();
                text2 = q.field(1).toString();
            }
            q.unprepare();
            tr.commit();
        }
        // The first text decides whether there is a message at all. Leaving here keeps the
        // operator's KOMUNIKAT flag untouched, and the second text is never shown alone.
        if (text1.trimmed().isEmpty()) return;
        bool show = false;
        {
            fb::Transaction tr(db_); // IBTRTemp
            fb::Query q(db_, tr);
            q.setSql(QStringLiteral("Select KOMUNIKAT from MYUSERS WHERE LOGUZ=:L"));
            q.setParam(QStringLiteral("L"), g().DbUserName);
            q.open();
            const bool flagged = !q.eof() && q.field(0).toInt() == 1;
            q.unprepare();
            if (flagged) {
                // The flag is cleared before the window opens: whichever
                // workstation clears it first shows the message.
                q.setSql(QStringLiteral("UPDATE MYUSERS SET KOMUNIKAT=0 WHERE LOGUZ=:L AND KOMUNIKAT=1"));
                q.setParam(QStringLiteral("L"), g().DbUserName);
                q.execute();
                show = q.rowsAffected() > 0;
                q.unprepare();
            }
            // Committed before the window opens, so the changed row is not held locked while the
            // message waits for the operator.
            tr.commit();
        }
        if (show && !unattended) {
            QString text = text1.trimmed();
            if (!text2.trimmed().isEmpty()) text += u'\n' + text2.trimmed();
            if (ShowBroadcastMessage)
                ShowBroadcastMessage(text);
            else
                interaction().message(text, QStringLiteral("KOMUNIKAT"));
        }
    } catch (const fb::Error& e) {
        // Database errors end here as a message, since Qt does not support exceptions leaving a
        // slot. The timer keeps running and the next tick tries again.
        interaction().message(e.text());
    }
}

// Returns 1 when the account was created and 2 when it already existed. In the second case the
// password and names passed in are not applied, and a description of the existing account is left
// in SharedText. Table rights and roles are set in both cases.
int TdmBazaFB::AddServerUser(const QString& login, const QString& firstName, const QString& middleName,
                             const QString& lastName, const QString& password) {
    // Built before AdminConnection so that a bad login is refused before the administrator is
    // asked for a password.
    const QString who = ServerAccountIdentifier(login);
    AdminConnection admin(*this);
    int result = 0;
    try {
        const AccountInfo a = findAccount(admin.db(), login);
        if (a.found) {
            g().SharedText = QStringLiteral("User Name : ") + a.name + u'\r' + QStringLiteral("Name: ") +
                             a.first + u' ' + a.middle + u' ' + a.last + u'\r' + QStringLiteral("UID: 0") +
                             u'\r' + QStringLiteral("GID: 0");
            result = 2;
        } else {
            RunServerAccountStatement(admin.db(),
                                      QStringLiteral("CREATE USER ") + who + QStringLiteral(" PASSWORD ") +
                                          ServerAccountLiteral(password) +
                                          ServerAccountNameClauses(firstName, middleName, lastName));
            result = 1;
        }
    } catch (const fb::Error&) {
        if (GrantTableRightsHook) GrantTableRightsHook(*this);
        syncRoles(admin.db(), login);
        throw;
    }
    if (GrantTableRightsHook) GrantTableRightsHook(*this);
    // Runs after the account is known to exist and after the table rights hook.
    syncRoles(admin.db(), login);
    return result;
}

bool TdmBazaFB::UpdateServerUser(const QString& login, const QString& firstName, const QString& middleName,
                                 const QString& lastName, const QString& password) {
    const QString who = ServerAccountIdentifier(login);
    AdminConnection admin(*this);
    if (!findAccount(admin.db(), login).found) return false;
    QString sql =
        QStringLiteral("ALTER USER ") + who + ServerAccountNameClauses(firstName, middleName, lastName);
    // An empty password means "keep the present one": the clause is left out and only the names
    // change.
    if (!password.isEmpty()) sql += QStringLiteral(" PASSWORD ") + ServerAccountLiteral(password);
    RunServerAccountStatement(admin.db(), sql);
    syncRoles(admin.db(), login);
    return true;
}

bool TdmBazaFB::DeleteServerUser(const QString& login) {
    const QString who = ServerAccountIdentifier(login);
    AdminConnection admin(*this);
    // A missing account is reported as false, without sending DROP USER and raising a server
    // error.
    if (!findAccount(admin.db(), login).found) return false;
    RunServerAccountStatement(admin.db(), QStringLiteral("DROP USER ") + who);
    return true;
}

// Brings the roles in line with the operator's row in MYUSERS, so the row must be saved and
// committed first. No earlier role is passed, so a former working role stays granted;
// ChangeOperatorRole is the call that takes it back.
void TdmBazaFB::SyncOperatorRoles(const QString& login) {
    AdminConnection admin(*this);
    syncRoles(admin.db(), login);
}

void TdmBazaFB::ChangeOperatorRole(const QString& login, const QString& previousRole) {
    AdminConnection admin(*this);
    // A null role would be read by syncRoles as "nothing to compare", so it is turned into a
    // non-null empty string.
    syncRoles(admin.db(), login, previousRole.isNull() ? QStringLiteral("") : previousRole);
}

bool TdmBazaFB::HasExtendedRight(const QString& item, const QString& kinds) {
    (void)item;
    (void)kinds;
    return true;
}

bool TdmBazaFB::HasExtendedRightById(int item, const QString& kinds) {
    (void)item;
    (void)kinds;
    return true;
}

// The query must use the parameter names ROKMC and ID, which monthLocked fills in, and return the
// lock flag as its first column.
bool TdmBazaFB::IsWarehouseLocked(const QString& warehouse) {
    return monthLocked(QStringLiteral("Select BLOKADA From MAG_BLOK Where ROKMC=:ROKMC AND MAGAZYN=:ID"),
                       warehouse);
}

bool TdmBazaFB::IsRegisterLocked(int registerNo) {
    return monthLocked(QStringLiteral("Select BLOKADA From REJ_BLOK Where ROKMC=:ROKMC AND REJ=:ID"),
                       registerNo);
}

// Answers for the month given by ActivePeriod(), not for a month chosen by the caller. A missing
// row counts as not locked; only the value 1 locks.
bool TdmBazaFB::monthLocked(const QString& sql, const fb::Value& id) {
    // trTemp_ is a shared member: whatever was open in it is ended here so that the lock is read
    // in a newly started transaction. Callers must not keep unfinished work in it across this
    // call.
    trTemp_->end();
    trTemp_->start();
    fb::Query q(db_, *trTemp_);
    q.setSql(sql);
    q.setParam(QStringLiteral("ROKMC"), ActivePeriod());
    q.setParam(QStringLiteral("ID"), id);
    q.open();
    const bool locked = !q.eof() && q.field(0).toInt() == 1;
    // The query is released before the transaction it runs in is ended.
    q.unprepare();
    trTemp_->end();
    return locked;
}

} // namespace core
