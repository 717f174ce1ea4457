/*
 * Reads the SYSDBA password from the server's own file and places a database copy where the
 * firebird account can open it. The folder changes hands before the copy is made, and the copy
 * afterwards, since a new file belongs to whoever created it.
 */
#include "tests/support/login/ServerFixture.h"

#include <QFile>
#include <QRegularExpression>

#include <pwd.h>
#include <unistd.h>

namespace logintest {

QString serverAdminPassword() {
    QFile f(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The quotes are optional, so both ISC_PASSWORD=abc and ISC_PASSWORD="abc" give abc; without
    // such a line the capture is empty.
    const QRegularExpression re(QStringLiteral("^ISC_PASSWORD=\"?([^\"\\n]*)\"?"),
                                QRegularExpression::MultilineOption);
    return re.match(QString::fromUtf8(f.readAll())).captured(1).trimmed();
}

void giveToServer(const QString& path) {
    const passwd* pw = getpwnam("firebird");
    ASSERT_NE(pw, nullptr) << "no firebird account";
    ASSERT_EQ(::chown(path.toLocal8Bit().constData(), pw->pw_uid, pw->pw_gid), 0);
}

QString copyToServer(const QString& database, const QTemporaryDir& folder) {
    EXPECT_TRUE(folder.isValid());
    if (!folder.isValid()) return {};
    giveToServer(folder.path());
    QString copy = folder.path() + QStringLiteral("/zorv.fdb");
    EXPECT_TRUE(QFile::copy(database, copy)) << database.toStdString();
    if (!QFile::exists(copy)) return {};
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    giveToServer(copy);
    return copy;
}

} // namespace logintest
