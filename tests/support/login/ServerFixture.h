#pragma once
// A copy of the login template on a real Firebird server on 127.0.0.1, with
// the central module connected as the server's SYSDBA. Accounts made by a
// test carry its random prefix and go away with it; afterwards no password
// a test used may be left readable in the database or the working folder.

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/windows/fLogowanie.h"
#include "tests/support/login/LoginFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace logintest {

// The SYSDBA password the server package generated.
QString serverAdminPassword();
// Hands a file or folder to the server's own account.
void giveToServer(const QString& path);
// A copy of the database file in the folder, the folder and the copy handed
// to the server, readable by it alone; empty (with a failure) when not made.
QString copyToServer(const QString& database, const QTemporaryDir& folder);

class ServerDb : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetGlobals();
        const QString tpl = loginTemplate();
        adminPassword_ = serverAdminPassword();
        ASSERT_FALSE(adminPassword_.isEmpty()) << "no SYSDBA password of the server";
        folder_ = std::make_unique<testsupport::WorkingFolder>();
        ui_ = std::make_unique<core::ScopedScriptedInteraction>();
        ASSERT_TRUE(serverDir_.isValid());
        dbPath_ = copyToServer(tpl, serverDir_);
        ASSERT_FALSE(dbPath_.isEmpty());
        prefix_ = QStringLiteral("ZT%1").arg(QRandomGenerator::global()->bounded(10000, 99999));

        core::TParam& p = core::ParamStore();
        p.StationNumber = 1;
        p.WriteValue(QStringLiteral("SerwerBazy"), QStringLiteral("127.0.0.1"), core::KindString,
                     core::ScopeIni);
        p.WriteValue(QStringLiteral("SciezkaDoBazy"), serverDir_.path(), core::KindString, core::ScopeIni);
        p.WriteValue(QStringLiteral("BazaSQL"), QStringLiteral("zorv.fdb"), core::KindString, core::ScopeIni);
        dm_ = std::make_unique<core::TdmBazaFB>();
        core::setDmBazaFB(dm_.get());
        connectAsServerAdmin();
        ASSERT_EQ(ui_->messages(), QStringList());
    }

    void TearDown() override {
        // No password used here is left readable in the database, the working
        // folder or the change log: not in clear, in hexadecimal or in base64.
        dm_->Disconnect();
        QStringList files{dbPath_};
        QDirIterator it(folder_->path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        for (const QString& file : files) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
            const QByteArray bytes = f.readAll();
            for (const QString& pw : usedPasswords_) {
                const QByteArray utf8 = pw.toUtf8();
                for (const QByteArray& form :
                     {utf8, utf8.toHex(), utf8.toHex().toUpper(), utf8.toBase64(),
                      QByteArray(reinterpret_cast<const char*>(pw.utf16()), pw.size() * 2)})
                    EXPECT_FALSE(bytes.contains(form)) << file.toStdString() << " holds " << form.constData();
            }
        }
        // The accounts of this test go away with it.
        try {
            connectAsServerAdmin();
            for (const QString& login : rows(dm_->IBDatabaseZORV(),
                                             QStringLiteral("SELECT TRIM(SEC$USER_NAME) FROM SEC$USERS WHERE "
                                                            "SEC$USER_NAME STARTING WITH :N"),
                                             prefix_))
                dm_->DeleteServerUser(login);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        dm_.reset();
        core::setDmBazaFB(nullptr);
        ui_.reset();
        folder_.reset();
        testsupport::resetGlobals();
    }

    void connectAsServerAdmin() {
        core::g() = core::Globals{};
        core::g().DbUserName = QStringLiteral("SYSDBA");
        core::g().UserLogin = QStringLiteral("SYSDBA");
        core::g().ConnectionPassword = adminPassword_;
        core::g().IsAdministrator = true;
        ASSERT_TRUE(dm_->OpenDatabase(QStringLiteral("127.0.0.1"), dbPath_, QString(), false))
            << ui_->messages().join('\n').toStdString();
    }
    QString login(const char* suffix) const { return prefix_ + QString::fromLatin1(suffix); }
    QString password(const char* text) {
        QString pw = QString::fromUtf8(text) + prefix_;
        usedPasswords_ << pw;
        return pw;
    }
    void adminExec(const QString& sql, const QString& param = {}) {
        fb::Transaction tr(dm_->IBDatabaseZORV());
        fb::Query q(dm_->IBDatabaseZORV(), tr);
        q.setSql(sql);
        if (!param.isNull()) q.setParam(QStringLiteral("N"), param);
        q.execute();
        q.unprepare();
        tr.commit();
    }
    void addRow(const QString& who, int usrAdmin, const QString& role = {}) {
        fb::Transaction tr(dm_->IBDatabaseZORV());
        fb::Query q(dm_->IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("INSERT INTO MYUSERS (IDUZ, TYP, LOGUZ, NAZWISKO, IMIE, USRADMIN, FK, ROLA) "
                                "VALUES (GEN_ID(GEN_IDUZ, 1), 0, :L, 'Kowalski', 'Jan', :A, 1, :R)"));
        q.setParam(QStringLiteral("L"), who);
        q.setParam(QStringLiteral("A"), usrAdmin);
        q.setParam(QStringLiteral("R"), role);
        q.execute();
        q.unprepare();
        tr.commit();
    }
    QStringList rolesOf(const QString& who) {
        return rows(dm_->IBDatabaseZORV(),
                    QStringLiteral(
                        "SELECT TRIM(RDB$RELATION_NAME) || ':' || RDB$GRANT_OPTION FROM RDB$USER_PRIVILEGES "
                        "WHERE RDB$OBJECT_TYPE = 13 AND RDB$USER = :N ORDER BY 1"),
                    who);
    }
    bool loginAs(const QString& who, const QString& pw) {
        dm_->Disconnect();
        core::g() = core::Globals{};
        core::g().InputParams.UserName = who;
        core::g().InputParams.Password = pw;
        return core::ShowLoginDialog(QString());
    }
    QString currentRole() {
        return rows(dm_->IBDatabaseZORV(),
                    QStringLiteral("SELECT TRIM(CURRENT_USER) || '/' || TRIM(CURRENT_ROLE) "
                                   "FROM RDB$DATABASE"))
            .value(0);
    }

    std::unique_ptr<testsupport::WorkingFolder> folder_;
    std::unique_ptr<core::ScopedScriptedInteraction> ui_;
    std::unique_ptr<core::TdmBazaFB> dm_;
    QTemporaryDir serverDir_{QStringLiteral("/tmp/zorv-server-XXXXXX")};
    QString dbPath_, adminPassword_, prefix_;
    QStringList usedPasswords_;
};

} // namespace logintest
