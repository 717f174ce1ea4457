/*
 * Obtains the operator's name and password, records them in the globals and opens the main
 * database with them. LoginAndConnect takes the name from the start parameters or else from the
 * dialog, and the ini file gives server and path. Both ways of failing, a cancelled dialog and a
 * refused connection, set StopStartup and return false.
 */
#include "core/users/fLogowanie.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/interaction/Interaction.h"
#include "core/params/Param.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace core {

TfmLogowanie::TfmLogowanie(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmLogowanie"));
    setWindowTitle(QStringLiteral("Logowanie"));
    auto* form = new QFormLayout;
    edUzytkownik = new QLineEdit(this);
    edUzytkownik->setObjectName(QStringLiteral("edUzytkownik"));
    edHaslo = new QLineEdit(this);
    edHaslo->setObjectName(QStringLiteral("edHaslo"));
    edHaslo->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Użytkownik"), edUzytkownik);
    form->addRow(QStringLiteral("Hasło"), edHaslo);
    lbBaza = new QLabel(DatabaseServer() + u' ' + DatabasePath(), this);
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(bb, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lbBaza);
    lay->addLayout(form);
    lay->addWidget(bb);
}

// Trimmed and upper-cased like the name from the start parameters, so both ways of logging in
// compare alike. The password is returned exactly as typed.
QString TfmLogowanie::user() const { return edUzytkownik->text().trimmed().toUpper(); }
QString TfmLogowanie::password() const { return edHaslo->text(); }

QString DatabaseServer() {
    return ParamStore().ReadIniString(QStringLiteral("SerwerBazy"), QStringLiteral("127.0.0.1")).trimmed();
}

QString DatabasePath() {
    TParam& p = ParamStore();
    // The file name is appended directly, so the folder must end in a separator. Without entries
    // in the ini file the result is ZORV.GDB in the program's folder.
    const QString folder = WithTrailingSeparator(p.ReadIniString(QStringLiteral("SciezkaDoBazy"), p.ProgramDir()));
    return folder + p.ReadIniString(QStringLiteral("BazaSQL"), QStringLiteral("ZORV.GDB"));
}

bool LoginAndConnect() {
    Globals& gl = g();
    QString user = gl.InputParams.UserName.trimmed().toUpper();
    QString password = gl.InputParams.Password;
    // A name given at the start skips the dialog, and the password given with it is then used even
    // when it is empty.
    if (user.isEmpty()) {
        TfmLogowanie dlg;
        if (interaction().execModal(dlg) != QDialog::Accepted) {
            gl.StopStartup = true;
            return false;
        }
        user = dlg.user();
        password = dlg.password();
    }
    // The replacement precedes the assignments below, so the globals hold ADMI and not ADMIN. They
    // are filled before OpenDatabase, which gets no name or password as arguments.
    if (user == QStringLiteral("ADMIN")) user = QStringLiteral("ADMI");
    gl.UserLogin = user;
    gl.DbUserName = user;
    gl.ConnectionPassword = password;
    gl.LoginPassword = password;
    if (!dmBazaFB().OpenDatabase(DatabaseServer(), DatabasePath(), QString(), true)) {
        gl.StopStartup = true;
        return false;
    }
    // Set after the connection has succeeded. SYSDBA is Firebird's built-in administrator account;
    // UserId stays 0 here, as no operator row is looked up.
    gl.IsAdministrator = user == QStringLiteral("SYSDBA");
    gl.UserId = 0;
    return true;
}

} // namespace core
