/*
 * Keeps the password policy in global settings, checks new passwords against it, and reads and
 * writes the operator's own data. Length and character rules are tested on the text alone, while
 * reuse is tested against hashes the server returns. Each database function runs in its own
 * transaction, so several calls in a row do not form one unit. A new password has to be checked
 * for freshness before it is logged, or it would match its own history row.
 */
#include "core/users/OperatorPasswords.h"

#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "platform/db/Query.h"

namespace core {

namespace {

const QString kSection = QStringLiteral("FK");

int globalInt(const char* name, int def) {
    QVariant v;
    ParamStore().ReadGlobalValue(QString::fromLatin1(name), kSection, def, KindInteger, v);
    return v.toInt();
}

void writeGlobalInt(const char* name, int value) {
    ParamStore().WriteGlobalValue(QString::fromLatin1(name), kSection, value, KindInteger);
}

} // namespace

// The fallbacks repeat the defaults of the struct's members; change both together.
PasswordPolicy PasswordPolicy::Load() {
    PasswordPolicy p;
    p.changeDays = globalInt("DniZmianyHasla", 9999);
    p.minLength = globalInt("MinDlugoscHasla", 6);
    p.uniqueCount = globalInt("IleUnikalnychHasel", 4);
    p.privateChanges = globalInt("HaslaPrywatne", 0);
    return p;
}

void PasswordPolicy::Store() const {
    writeGlobalInt("DniZmianyHasla", changeDays);
    writeGlobalInt("MinDlugoscHasla", minLength);
    writeGlobalInt("IleUnikalnychHasel", uniqueCount);
    // Anything other than 1 is stored as 0, so a value of 2 comes back from Load as 0.
    writeGlobalInt("HaslaPrywatne", privateChanges == 1 ? 1 : 0);
}

OperatorData ReadOperatorData(const QString& login) {
    OperatorData d;
    TdmBazaFB& dm = dmBazaFB();
    fb::Transaction tr(dm.IBDatabaseZORV());
    fb::Query q(dm.IBDatabaseZORV(), tr);
    q.setSql(QStringLiteral("SELECT IDUZ, NAZWISKO, IMIE, EMAIL, DATAHAS FROM P_DANEUSERA(:PLOGUZ)"));
    q.setParam(QStringLiteral("PLOGUZ"), login.trimmed().toUpper());
    q.open();
    // A row with a null IDUZ is treated like no row, leaving found false and the other fields at
    // their defaults.
    if (!q.eof() && !q.field(QStringLiteral("IDUZ")).isNull()) {
        d.found = true;
        d.iduz = static_cast<int>(q.field(QStringLiteral("IDUZ")).toInt());
        d.surname = q.field(QStringLiteral("NAZWISKO")).toString().trimmed();
        d.firstName = q.field(QStringLiteral("IMIE")).toString().trimmed();
        d.email = q.field(QStringLiteral("EMAIL")).toString().trimmed();
        // A null date leaves passwordDate an invalid QDate, which callers have to test for.
        if (!q.field(QStringLiteral("DATAHAS")).isNull())
            d.passwordDate = q.field(QStringLiteral("DATAHAS")).toDate();
    }
    q.unprepare();
    tr.commit();
    return d;
}

int MinimumPasswordLength(int configured, bool administrator) {
    // The condition covers both tests before the choice: a configured 6 becomes 10 only for an
    // administrator under the strict policy, and otherwise stays 6.
    return StrictPasswordPolicy() && administrator ? 10 : configured;
}

// The length is tested first, so a password failing both rules gets the length message. minLength
// is taken as given; the administrator's minimum must already be applied through
// MinimumPasswordLength.
QString PasswordRuleRefusal(const QString& password, int minLength, const QString& lettersText) {
    if (password.size() < minLength)
        return QStringLiteral("Nowe hasło musi mieć conajmniej ") + QString::number(minLength) +
               QStringLiteral(" znaków");
    if (StrictPasswordPolicy() && !PasswordHasLettersAndDigits(password)) return lettersText;
    return {};
}

bool PasswordIsFresh(const QString& login, const QString& password) {
    const int count = globalInt("IleUnikalnychHasel", 4);
    const QString candidate = password.trimmed();
    TdmBazaFB& dm = dmBazaFB();
    fb::Transaction tr(dm.IBDatabaseZORV());
    fb::Query q(dm.IBDatabaseZORV(), tr);
    // The server gives a login its own history only (an administrator any login's).
    q.setSql(QStringLiteral("SELECT HASLO FROM P_MOJE_HASLA(:LOGUZ)"));
    q.setParam(QStringLiteral("LOGUZ"), login.trimmed().toUpper());
    bool fresh = true;
    int n = 0;
    // Hashes are salted, so equal passwords have different hashes and each must be tried in turn
    // instead of being searched for in SQL. With a count of 4 at most the first four rows are
    // tried, in the order the procedure returns them; a count of 0 accepts every password.
    for (q.open(); fresh && !q.eof() && n < count; q.next(), ++n)
        if (PasswordMatchesHash(candidate, q.field(0).toString().trimmed())) fresh = false;
    q.unprepare();
    tr.commit();
    return fresh;
}

void LogPassword(const QString& login, const QString& password) {
    // Trimmed exactly as in PasswordIsFresh, so that a later comparison finds it. An empty hash
    // writes no history row.
    const QString hash = HashPassword(password.trimmed());
    if (hash.isEmpty()) return;
    TdmBazaFB& dm = dmBazaFB();
    fb::Transaction tr(dm.IBDatabaseZORV());
    fb::Query q(dm.IBDatabaseZORV(), tr);
    // The server writes the row under the caller's own login (an administrator
    // may name another), with the operator's id and its own clock.
    q.setSql(QStringLiteral("EXECUTE PROCEDURE P_DOPISZ_HASLO(:LOGUZ, :HASLO)"));
    q.setParam(QStringLiteral("LOGUZ"), login.trimmed().toUpper());
    q.setParam(QStringLiteral("HASLO"), hash);
    q.execute();
    q.unprepare();
    tr.commit();
}

// Only the column is folded to upper case, so login must arrive in capitals, unlike in the
// functions above, which fold it themselves.
void UpdateOperatorNames(const QString& login, const QString& surname, const QString& firstName,
                         const QString& email, bool passwordChanged) {
    TdmBazaFB& dm = dmBazaFB();
    fb::Transaction tr(dm.IBDatabaseZORV());
    fb::Query q(dm.IBDatabaseZORV(), tr);
    q.setSql(passwordChanged
                 ? QStringLiteral("UPDATE MYUSERS SET DATAHAS=:DATAHAS, NAZWISKO=:N, IMIE=:I, EMAIL=:E, "
                                  "NAZUZ=:NAZUZ WHERE UPPER(LOGUZ)=:L")
                 : QStringLiteral("UPDATE MYUSERS SET NAZWISKO=:N, IMIE=:I, EMAIL=:E, NAZUZ=:NAZUZ "
                                  "WHERE UPPER(LOGUZ)=:L"));
    // The parameter exists only in the first of the two statements, so this condition must stay
    // the same as the one that chose the text.
    if (passwordChanged) q.setParam(QStringLiteral("DATAHAS"), QDate::currentDate());
    q.setParam(QStringLiteral("N"), surname);
    q.setParam(QStringLiteral("I"), firstName);
    q.setParam(QStringLiteral("E"), email);
    q.setParam(QStringLiteral("NAZUZ"), surname + u' ' + firstName);
    q.setParam(QStringLiteral("L"), login);
    q.execute();
    q.unprepare();
    tr.commit();
}

} // namespace core
