#pragma once
// The operator dialog: a new operator gets a database-server account and a
// MYUSERS row; an edited one gets his row and account names changed. Either
// way his role grants follow his row: "ROLA_STARTOWA", the working role he
// chose, and the administrator role exactly when he has the administrator
// flag; a role he no longer works under is revoked.
//
// FormCommand "NOWYUZYT" adds, "POPRAW" edits the current row of the rights
// module's operators (tblFirUz).

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace admin {

class TfmNowUzyt : public QDialog {
    Q_OBJECT
public:
    explicit TfmNowUzyt(QWidget* parent = nullptr);

    QLineEdit* edNazwisko;
    QLineEdit* edImie;
    QLineEdit* edLogin;  // "ID (Login)"
    QLineEdit* edHaslo;  // "Hasło"
    QLineEdit* edHaslo2; // "Weryfikacja hasła"
    QLineEdit* edStatus;
    QLineEdit* edEmail;
    QLineEdit* edUwagi;
    QCheckBox* cbHandel;
    QCheckBox* cbFK;
    QCheckBox* cbAdmin; // "Operator ma status administratora"
    QComboBox* cbProfil;
    QComboBox* cbRola;
    QLineEdit* edZaklad;
    QLineEdit* edOpSwr;
    QLineEdit* edWarunAsort;
    QCheckBox* cbRejestry;
    QCheckBox* cbFSK; // "Komunikat o nowym zleceniu"
    QLineEdit* edPefLogin;
    QLineEdit* edPefHaslo;     // masked
    QPushButton* btnZapomnial; // "Użytkownik zapomniał hasła"
    QPushButton* btnZapisz;
    QPushButton* btnAnuluj;

    bool editing() const { return editing_; }
    // Fills the lists and, when editing, the controls from the current row.
    void FormShow();
    // "&Zapisz": validates, writes the account and the row, closes on success.
    void btnZapiszClick();
    // The roles offered: empty, the administrator role, "ROLA_SELECT", then
    // the database's other plain roles.
    static QStringList RoleChoices();
    // Inserts the new operator's row and sets UserId to his IDUZ.
    void InsertOperator();

private:
    void editOperator();
    void resetPassword();
    // Stores a typed e-invoice password as the operator's secret; an empty box keeps the stored one.
    void storePefPassword(const QString& login);
    // The role stored in the row: the administrator role is the working role
    // only of an operator with the administrator flag.
    QString chosenRole() const;
    bool editing_ = false;
    QString oldLogin_, oldSurname_, oldFirstName_, oldRole_;
};

// Shows the operator dialog modally (the mode is in FormCommand).
void ShowOperatorDialog();

// Makes whatever is typed into the edit upper case (logins, profiles, letter rights).
void UpperCaseInput(QLineEdit* edit);

} // namespace admin
