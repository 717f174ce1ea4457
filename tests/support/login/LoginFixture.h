#pragma once
// A test database prepared for logins: the operators' stored procedure, the
// table grants, the guard of MYUSERS, and the ini settings that point the
// login at the copy through the embedded engine.

#include "platform/db/Query.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

#include <memory>

namespace logintest {

using schematest::rows;

// The grants, the login sequence and the guard of MYUSERS.
void PrepareForLogins(core::TdmBazaFB& dm);
// The template database prepared that way, built once per test run.
QString loginTemplate();

class LoginDb : public testsupport::DbTest {
protected:
    // A copy of the template prepared for logins once per test run.
    QString templatePath() override;
    void SetUp() override;
    void TearDown() override;

    // A SYSDBA connection of its own: the login takes the central module's.
    fb::Database& admin() { return *admin_; }
    void adminExec(const QString& sql);
    QStringList adminRows(const QString& sql) { return rows(admin(), sql); }

    // An operator's MYUSERS row and his role grants; answers his IDUZ.
    int addOperator(const QString& login, int usrAdmin, int fk, const QString& role = {},
                    const QString& profile = {});
    int addProfile(const QString& name);
    void addRight(int holder, const QString& rightId, int level,
                  const QString& letters = QStringLiteral("*"));

    // The login of the command line (no dialog).
    bool loginAs(const QString& login, const QString& password = QStringLiteral("x"));
    // Points the ini file's database at another file of the working folder.
    void setDatabaseFile(const QString& file);

    std::unique_ptr<fb::Database> admin_;
};

} // namespace logintest
