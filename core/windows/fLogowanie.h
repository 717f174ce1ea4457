#pragma once
// The login: the dialog with the operator's name and password, the login
// attempt that connects the main connection as that server account under the
// operator's working role, and the optional login log database.

#include "core/users/Login.h"

#include <QDialog>

class QLineEdit;
class QLabel;
class QPushButton;

namespace core {

class TfmLogowanie : public QDialog {
    Q_OBJECT
public:
    explicit TfmLogowanie(QWidget* parent = nullptr);

    QLineEdit* edIdent;     // "Identyfikator:", upper case, at most 12 characters
    QLineEdit* edHas;       // "Hasło:", masked
    QPushButton* btnPOtw;   // "&Potwierdź"
    QPushButton* btnAnuluj; // "&Rezygnuj"
    QLabel* Label7;         // the workstation number

    // Attempts so far (reset when the dialog is created and shown).
    int AttemptCount = 0;
    // A user is logged in.
    bool LoginResult = false;
    // The program must end (third refused connection, refused role).
    bool ProgramEnds = false;

    // One login attempt with the two boxes; true when the user is logged in.
    bool TryLogin();
    // Writes one LOGINY row to the login log database and answers BLOKADA_FK
    // of the user's BLOKADA row after a correct login (0 when there is none or
    // it could not be read). Errors are shown; the login goes on.
    int LogLoginAttempt(const QString& server, const QString& logDbPath, const QString& outcome);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refuse(const QString& text);
    void endProgram();
};

// The login window's road of ShowLoginDialog (registered at start).
bool ShowLoginWindow(const QString& caption);

} // namespace core
