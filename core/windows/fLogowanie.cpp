/*
 * Logs an operator in and leaves the main connection open under his working role. ShowLoginWindow
 * either makes one attempt with the name and password from the start parameters or runs the
 * dialog, whose button calls TryLogin. TryLogin connects under the startup role, checks the
 * operator's row, then connects again under the role stored for him. The identity goes into the
 * globals, the outcome into LoginResult and ProgramEnds. Some failures leave the dialog open for
 * another try, others end the program.
 */
#include "core/windows/fLogowanie.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/BuildStamp.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Login.h"
#include "platform/widgets/Buttons.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace core {

namespace {

const QString kSysdba = QStringLiteral("SYSDBA");
// Serves both as the text written to the log and as the value LogLoginAttempt compares with to
// recognise a correct login, so both uses must share this constant.
const QString kCorrect = QStringLiteral("Logowanie prawidłowe");

} // namespace

TfmLogowanie::TfmLogowanie(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmLogowanie"));
    edIdent = new QLineEdit(this);
    edIdent->setObjectName(QStringLiteral("edIdent"));
    edIdent->setMaxLength(12);
    // textEdited comes only from the user's typing, so the setText inside does not call this
    // again. setText moves the cursor to the end, hence the position is saved and put back;
    // otherwise typing in the middle of a name would jump.
    connect(edIdent, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = edIdent->cursorPosition();
        edIdent->setText(t.toUpper());
        edIdent->setCursorPosition(pos);
    });
    edHas = new QLineEdit(this);
    edHas->setObjectName(QStringLiteral("edHas"));
    edHas->setEchoMode(QLineEdit::Password);
    btnPOtw = widgets::button(this, QStringLiteral("&Potwierdź"), "btnPOtw");
    btnAnuluj = widgets::button(this, QStringLiteral("&Rezygnuj"), "btnAnuluj");
    // Push buttons in a dialog are auto-default, so Enter in a text box would press one of them.
    // Here Enter is to move the focus, which eventFilter does.
    for (QPushButton* b : {btnPOtw, btnAnuluj}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setToolTip(QStringLiteral("Nr komputera"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Identyfikator:"), edIdent);
    form->addRow(QStringLiteral("Hasło:"), edHas);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label7);
    buttons->addStretch();
    buttons->addWidget(btnPOtw);
    buttons->addWidget(btnAnuluj);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);

    edIdent->installEventFilter(this);
    edHas->installEventFilter(this);
    connect(btnPOtw, &QPushButton::clicked, this, [this] { TryLogin(); });
    connect(btnAnuluj, &QPushButton::clicked, this, [this] {
        LoginResult = false;
        reject();
    });
}

void TfmLogowanie::showEvent(QShowEvent* e) {
    Label7->setText(ParamStore().StationNoText());
    AttemptCount = 0;
    // An administrator's password in the ini file ("HLDS") is never used.
    edIdent->setFocus();
    QDialog::showEvent(e);
}

// Enter walks from the name to the password and on to the confirm button; returning true stops the
// key there. Other keys and widgets get the usual handling.
bool TfmLogowanie::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edIdent) {
                edHas->setFocus();
                return true;
            }
            if (watched == edHas) {
                btnPOtw->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A refusal the operator can answer with another name: the dialog stays open. endProgram is the
// counterpart that closes it for good.
void TfmLogowanie::refuse(const QString& text) {
    if (!text.isEmpty()) interaction().message(text);
    // A refused operator keeps no connection.
    dmBazaFB().Disconnect();
    edIdent->setFocus();
}

void TfmLogowanie::endProgram() {
    ProgramEnds = true;
    LoginResult = false;
    g().StopStartup = true;
    done(QDialog::Rejected);
}

bool TfmLogowanie::TryLogin() {
    Globals& gl = g();
    TdmBazaFB& dm = dmBazaFB();
    // The box itself is rewritten, not just the global, because LogLoginAttempt reads the name
    // from the box.
    if (edIdent->text().trimmed() == u"ADMIN") edIdent->setText(QStringLiteral("ADMI"));
    gl.DbUserName = edIdent->text().trimmed();
    gl.ConnectionPassword = edHas->text().trimmed();
    // Cleared before connecting, so that a failed attempt does not keep the rights or the name of
    // an earlier one.
    gl.IsAdministrator = false;
    gl.UserFullName.clear();
    const QString server = DatabaseServer();
    const QString folder = DatabaseFolder();
    const QString file = DatabasePath();
    const bool audit = UsesLoginAudit();

    ++AttemptCount;
    gl.StopStartup = false;
    if (!dm.OpenDatabase(server, file, StartupRoleName(), false)) {
        if (gl.TerminateRequested) { // the database was created: the program ends
            endProgram();
            return false;
        }
        // The counter was raised above, so failed connections 1 and 2 return to the name box and
        // the third ends the program. Attempts turned down by refuse count too: after two of
        // those, one failed connection makes 3 and ends it.
        if (AttemptCount < 3) {
            if (audit) LogLoginAttempt(server, folder, QStringLiteral("Logowanie błędne"));
            edIdent->setFocus();
            return false;
        }
        if (audit)
            LogLoginAttempt(server, folder, QStringLiteral("Logowanie błędne (trzeci raz-odmowa dostępu)"));
        endProgram();
        return false;
    }
    // Without the login audit nothing is asked and the account counts as not blocked.
    const int blocked = audit ? LogLoginAttempt(server, folder, kCorrect) : 0;
    gl.SessionNumber = 0;
    gl.UserId = 0;
    const bool sysdba = gl.DbUserName == kSysdba;

    // SYSDBA, the server's own administrator account, skips the block, the operator row and the
    // role check. It keeps user id 0 and the connection opened above.
    if (!sysdba) {
        if (blocked == 1) {
            refuse(BlockedAccountMessage());
            return false;
        }
        fb::Database& db = dm.IBDatabaseZORV();
        LoginOperatorRow op;
        try {
            op = ReadLoginOperator(db, gl.DbUserName);
        } catch (const std::exception& e) {
            // Only database errors become a refusal; any other exception goes on to the caller.
            if (!core::IsDatabaseError(e)) throw;
            refuse(core::ErrorTextFromSecondLine(e));
            return false;
        }
        const QString loguz = op.login, surname = op.surname, firstName = op.firstName;
        const int iduz = op.iduz, usrAdmin = op.administrator, fk = op.ledger;
        // The row must carry the very name that connected; both sides are trimmed, so padding
        // blanks do not matter.
        if (loguz.trimmed() != gl.DbUserName.trimmed()) {
            refuse(QStringLiteral("Nie ma takiego użytkownika programu"));
            return false;
        }
        if (fk == 0) {
            refuse(QStringLiteral("Brak dostępu do programu ZORV_FK"));
            return false;
        }
        gl.SessionNumber = iduz;
        gl.UserId = iduz;
        gl.IsAdministrator = usrAdmin == 1;
        gl.UserFullName = surname.trimmed() + u' ' + firstName.trimmed();

        QString role;
        try {
            role = StoredOperatorRole(db, iduz);
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
            interaction().message(core::ErrorTextFromSecondLine(e));
            // From here on a failure ends the program instead of returning to the name box.
            dm.Disconnect();
            endProgram();
            return false;
        }
        role = WorkingRoleOf(role);
        if (!dm.OpenDatabase(server, file, role, false)) {
            endProgram();
            return false;
        }
        // The server connects with no role at all, silently, when the role
        // was not granted to the account: such a connection is refused.
        QString current;
        // After a database error current stays empty, so the comparison below refuses the login
        // for any role that is not empty.
        try {
            current = CurrentConnectionRole(dm.IBDatabaseZORV());
        } catch (const std::exception& e) {
            if (!core::IsDatabaseError(e)) throw;
        }
        if (current.compare(role, Qt::CaseInsensitive) != 0) {
            interaction().message(QStringLiteral("Użytkownik ") + gl.DbUserName +
                                  QStringLiteral(" nie ma nadanej roli ") + role +
                                  QStringLiteral(". Brak dostępu do bazy"));
            dm.Disconnect();
            endProgram();
            return false;
        }
    }

    gl.UserLogin = gl.DbUserName;
    // SYSDBA is always an administrator; for others the flag read from the operator row stands.
    gl.IsAdministrator = sysdba || gl.IsAdministrator;
    gl.LoginPassword = edHas->text();
    LoginResult = true;
    // done only hides the dialog and sets its result, so the version check below still runs. A
    // differing stamp is logged and does not undo the login.
    done(QDialog::Accepted);

    const QString stored = StoredBuildStamp(dm.IBDatabaseZORV());
    if (stored != BuildStamp())
        dm.LogOperation(QStringLiteral("WERSJA"), QStringLiteral("Logowanie FK"),
                        QStringLiteral("Aktualne tabele i proc.: ") + stored + QStringLiteral(",odpalona ") +
                            BuildStamp());
    return true;
}

int TfmLogowanie::LogLoginAttempt(const QString& server, const QString& logDbPath, const QString& outcome) {
    // The last argument is true only for a correct login of an account other than SYSDBA.
    return core::LogLoginAttempt(server, logDbPath, edIdent->text(), outcome,
                                 outcome == kCorrect && g().DbUserName != kSysdba);
}

bool ShowLoginWindow(const QString& caption) {
    Globals& gl = g();
    TfmLogowanie dlg;
    dlg.setWindowTitle(caption.isEmpty() ? QCoreApplication::applicationName() : caption);
    dlg.AttemptCount = 0;
    // The dialog is never shown on this road, so neither showEvent nor the upper-casing of typed
    // text runs; hence toUpper here and the counter set above. There is one attempt only: if it
    // fails, the answer is false and no window follows.
    if (!gl.InputParams.UserName.isEmpty()) {
        dlg.edIdent->setText(gl.InputParams.UserName.toUpper());
        dlg.edHas->setText(gl.InputParams.Password);
        return dlg.TryLogin();
    }
    interaction().execModal(dlg);
    // LoginResult starts as false and only a completed TryLogin sets it, so closing the window in
    // another way counts as no login.
    return dlg.LoginResult;
}

} // namespace core
