#pragma once
// Operator data and password change: the window "DANE OPERATORA" in which an
// operator changes his password and names (the administrator also the
// password policy), and the administrator's reset of a forgotten password
// ("Zmiana hasła"). Passwords live in the server accounts; the history of
// recent passwords keeps salted slow hashes only.

#include <QDate>
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace core {

// The global password policy (section "FK").
struct PasswordPolicy {
    int changeDays = 9999; // "DniZmianyHasla"; 9999 = never
    int minLength = 6;     // "MinDlugoscHasla"
    int uniqueCount = 4;   // "IleUnikalnychHasel"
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

class TfmZmHasFB : public QDialog {
    Q_OBJECT
public:
    explicit TfmZmHasFB(QWidget* parent = nullptr);

    QLineEdit* edLogin;
    QLineEdit* edStareHaslo;
    QLineEdit* edNoweHaslo;
    QLineEdit* edNoweHaslo2;
    QLineEdit* edNazwisko;
    QLineEdit* edImie;
    QLineEdit* edEmail;
    QLabel* lbTermin; // "Termin ważności hasła"
    QPushButton* btnZmienHaslo;
    QPushButton* btnZmienNazwisko;
    QPushButton* btnWyjscie;
    // The policy panel of administrators.
    QWidget* panelAdmin;
    QCheckBox* cbHaslaPrywatne;
    QSpinBox* edDniZmiany;
    QSpinBox* edMinDlugosc;
    QSpinBox* edIleUnikalnych;

    // Mode 1 changes the password and the names, mode 2 the names only;
    // true when the change was made.
    bool ApplyChange(int mode);
    void LoadOperator();
    // The new password was not among the most recent ones of the login.
    bool PasswordIsFresh(const QString& login, const QString& password);
    // One history row: the id, the login, now and the new password's hash.
    void LogPassword(int iduz, const QString& login, const QString& password);

protected:
    void done(int r) override;

private:
    int iduz_ = 0;
};

// The administrator's reset of an operator's forgotten password. It works on
// the operator's MYUSERS row; the change of the row is committed with the
// caller's transaction.
class TfmZapomialHasla : public QDialog {
    Q_OBJECT
public:
    struct Operator {
        QString login, firstName, surname;
        int usrAdmin = 0;
    };
    // datahasWriter stores the new DATAHAS in the operator's row.
    TfmZapomialHasla(const Operator& op, std::function<void(const QDateTime&)> datahasWriter,
                     QWidget* parent = nullptr);

    QLineEdit* edHaslo;   // "Wprowadź nowe hasło"
    QLineEdit* edHaslo2;  // "Weryfikacja hasła"
    QPushButton* btnPotwierdz;
    QPushButton* btnWyjscie;

    void btnPotwierdzClick();

private:
    Operator op_;
    std::function<void(const QDateTime&)> writer_;
};

} // namespace core
