#pragma once
// Operator data and password change: the window "DANE OPERATORA" in which an
// operator changes his password and names (the administrator also the
// password policy), and the administrator's reset of a forgotten password
// ("Zmiana hasła"). Passwords live in the server accounts; the history of
// recent passwords keeps salted slow hashes only.

#include "core/users/OperatorPasswords.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace core {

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

protected:
    void done(int r) override;

private:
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

    QLineEdit* edHaslo;  // "Wprowadź nowe hasło"
    QLineEdit* edHaslo2; // "Weryfikacja hasła"
    QPushButton* btnPotwierdz;
    QPushButton* btnWyjscie;

    void btnPotwierdzClick();

private:
    Operator op_;
    std::function<void(const QDateTime&)> writer_;
};

} // namespace core
