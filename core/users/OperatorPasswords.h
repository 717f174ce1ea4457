#pragma once
// An operator's own data and password rules: the global password policy, his
// row as the operators' procedure answers it, the rules a new password must
// pass, the history of recent passwords (salted slow hashes only) and the
// names kept in MYUSERS. The password itself lives in the server account.

#include <QDate>
#include <QString>

namespace core {

// The global password policy (section "FK").
struct PasswordPolicy {
    int changeDays = 9999;  // "DniZmianyHasla"; 9999 = never
    int minLength = 6;      // "MinDlugoscHasla"
    int uniqueCount = 4;    // "IleUnikalnychHasel"
    int privateChanges = 0; // "HaslaPrywatne"
    static PasswordPolicy Load();
    void Store() const;
};

// An operator's row as the operators' procedure answers it.
struct OperatorData {
    bool found = false;
    int iduz = 0;
    QString surname, firstName, email;
    QDate passwordDate;
};
OperatorData ReadOperatorData(const QString& login);

// The refusal of a password that is too short or, under the strict policy,
// lacks letters or digits; empty when it passes. lettersText is the message
// of the missing letters or digits.
QString PasswordRuleRefusal(const QString& password, int minLength, const QString& lettersText);
// The minimum length: under the strict policy 10 for an administrator.
int MinimumPasswordLength(int configured, bool administrator);

// The new password was not among the most recent ones ("IleUnikalnychHasel")
// of the login, compared trimmed.
bool PasswordIsFresh(const QString& login, const QString& password);
// One history row of the login: now and the new password's hash.
void LogPassword(const QString& login, const QString& password);
// Writes the operator's names and e-mail to his MYUSERS row (NAZUZ is
// surname and first name); with passwordChanged also today as DATAHAS.
// A refusal passes as fb::Error.
void UpdateOperatorNames(const QString& login, const QString& surname, const QString& firstName,
                         const QString& email, bool passwordChanged);

} // namespace core
