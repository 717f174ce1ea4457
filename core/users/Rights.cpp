/*
 * Answers the yes/no questions asked before an entry is changed, and keeps the invoice history and
 * password hashes. Rights come from the rows held by the DM() module, with administrators let
 * through before it is consulted. The cash checks combine a global parameter, the closed-month
 * test and the register lock, either silently or with a message. The warnings beep through a
 * replaceable function pointer and then show their text.
 */
#include "core/users/Rights.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "platform/data/DataSet.h"

#include <sodium.h>

namespace core {

namespace {
void systemBeep() {
    interaction().beep();
}

void threeBeeps() {
    for (int i = 0; i < 3; ++i)
        WarningBeep();
}

// The cash lock is kept in section "KASA" of the GLOBAL scope.
bool cashLockOfActiveMonth() {
    // There is one parameter per month: the active month is appended to its name.
    QVariant v;
    ParamStore().ReadGlobalValue(QStringLiteral("BlokadaKAS") + g().ActiveMonth, QStringLiteral("KASA"),
                                 false, KindBoolean, v);
    return VariantToBool(v);
}

// A register that is not a number counts as unlocked; " 12 " is trimmed and looked up as 12.
bool activeRegisterLocked() {
    bool ok = false;
    const int reg = g().ActiveRegister.trimmed().toInt(&ok);
    return ok && dmBazaFB().IsRegisterLocked(reg);
}
} // namespace

void (*WarningBeep)() = systemBeep;

// Letters "*" grant kind "E" but not "O", which must be written out. An empty kind is refused
// explicitly, because contains() is true for an empty string.
bool UserHasRight(const QString& rightId, const QString& kind) {
    if (IsAdministratorLogin(g().UserLogin)) return true;
    if (!hasDM()) return false;
    const TRightRow* r = DM().FindRight(rightId);
    if (!r) return false;
    const QString letters = r->cPrawo.trimmed();
    if (kind == u"O") return letters.contains(u'O');
    return !kind.isEmpty() && (letters.contains(kind) || letters.contains(u'*'));
}

QString UserRightLetters(const QString& rightId) {
    if (IsAdministratorLogin(g().UserLogin)) return QStringLiteral("*");
    if (!hasDM()) return {};
    const TRightRow* r = DM().FindRight(rightId);
    return r ? r->cPrawo.trimmed() : QString();
}

// The order of tests does not change this answer; in ReportCashEntryLock it decides which message
// appears.
bool IsCashEntryLocked() {
    if (cashLockOfActiveMonth()) return true;
    if (IsMonthClosed(ActivePeriod())) return true;
    return activeRegisterLocked();
}

bool ReportCashEntryLock() {
    if (IsMonthClosed(ActivePeriod())) {
        interaction().message(QStringLiteral("Miesiąc jest już zamknięty "));
        return true;
    }
    if (cashLockOfActiveMonth()) {
        interaction().message(QStringLiteral("Kasy zablokowane do wprowadzania danych "));
        return true;
    }
    if (activeRegisterLocked()) {
        interaction().message(QStringLiteral("Rejestr zablokowany do wprowadzania danych "));
        return true;
    }
    return false;
}

bool PostedEntryWarning(const QString& flag) {
    if (flag != u"T") return false;
    threeBeeps();
    interaction().message(QStringLiteral("POZYCJA ZAKSIĘGOWANA !!"));
    return true;
}

// Relies on the flag kept in the globals, whereas the cash checks call IsMonthClosed for the
// active period.
bool ClosedMonthWarning() {
    if (!g().ActiveMonthClosed) return false;
    threeBeeps();
    interaction().message(ClosedMonthText());
    return true;
}

// The try block also covers fetching the database and reading the invoice fields, so an error
// there does not reach the caller either. The entry time is the workstation's clock.
void AddInvoiceHistory(const QString& operation, const QString& description, const data::DataSet& invoice) {
    try {
        fb::Database& db = dmBazaFB().IBDatabaseZORV();
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        q.setSql(QStringLiteral(
            "INSERT INTO HISTFA (RO,DATA_WPISU,KOD,DATA_FAKTURY,WARTOSC,NETTO,PODATEK,NUMFAK,REJ,"
            "TRESC,KOMPUTER,OPERATOR) VALUES (:RO,:DATA_WPISU,:KOD,:DATA_FAKTURY,:WARTOSC,:NETTO,"
            ":PODATEK,:NUMFAK,:REJ,:TRESC,:KOMPUTER,:OPERATOR)"));
        q.setParam(QStringLiteral("RO"), operation);
        q.setParam(QStringLiteral("DATA_WPISU"), QDateTime::currentDateTime());
        for (const char* f : {"KOD", "DATA_FAKTURY", "NUMFAK", "REJ"})
            q.setParam(QString::fromLatin1(f), invoice.value(QString::fromLatin1(f)));
        // Amounts are converted to money before binding; the fields above are passed as they are.
        for (const char* f : {"WARTOSC", "NETTO", "PODATEK"})
            q.setParam(QString::fromLatin1(f), invoice.value(QString::fromLatin1(f)).toMoney());
        // Only the first 100 characters of the description are kept.
        q.setParam(QStringLiteral("TRESC"), description.left(100));
        q.setParam(QStringLiteral("KOMPUTER"), ParamStore().StationNumber);
        q.setParam(QStringLiteral("OPERATOR"), g().UserLogin);
        q.execute();
        q.unprepare();
        tr.commit();
    } catch (const std::exception&) {
        // the history row is not worth stopping the invoice for
    }
}

// Only unaccented Latin letters count: "ą1" fails, while "a1" and "!1" pass. Other characters are
// allowed but satisfy neither condition, and an empty text fails.
bool PasswordHasLettersAndDigits(const QString& text) {
    static const QString specials = QStringLiteral("~!@#$%^&*()");
    bool letter = false, digit = false;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || specials.contains(c)) letter = true;
        if (u >= '0' && u <= '9') digit = true;
    }
    return letter && digit;
}

// The resulting text carries its own salt and cost limits, so nothing else has to be stored for
// checking it. sodium_init may be called repeatedly; only a negative result is a failure.
QString HashPassword(const QString& password) {
    if (sodium_init() < 0) return {};
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

// The cost limits are read from the stored text, so hashes made with other limits still verify.
// Only the hash is trimmed; blanks in the password count.
bool PasswordMatchesHash(const QString& password, const QString& storedHash) {
    if (sodium_init() < 0 || storedHash.isEmpty()) return false;
    const QByteArray pw = password.toUtf8();
    const QByteArray h = storedHash.trimmed().toLatin1();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace core
