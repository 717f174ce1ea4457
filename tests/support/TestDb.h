#pragma once
// Test databases: a template made once per test run by the system's own
// creation and structure code, copied for every test that needs one.

#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/db/dBazaFB.h"
#include "tests/support/QtPrinters.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// The template database: made as a new user's database is made (created at a
// first start, prepared by the start-up check and the structure check of the
// second), so it holds every table, procedure, view, trigger and grant of the
// check for the year of the day the template is built; built on first use
// (under a lock, so parallel test processes build it once).
QString templateDatabase();
// The database as a first start leaves it (the start-up tables, the keys and
// semaphores, no other table); the template is made from a copy of it.
QString bareDatabase();
// The folder of the databases built once per test run, for this year.
QString testDatabaseFolder();
// A database kept under the test folder as file, made by build(path) on the
// first call of a test run (under a lock, as the template is).
QString databaseBuiltOnce(const QString& file, void (*build)(const QString&));
// Makes path from a copy of the template: prepare runs on it as SYSDBA
// (administrator, station 1) and must leave no message; the file appears
// under its name only when complete. For build functions of databaseBuiltOnce.
void buildFromTemplate(const QString& path, const std::function<void(core::TdmBazaFB&)>& prepare);

// A working folder of its own (ZORV_DIR, firma.ini, the parameter store) for one test.
class WorkingFolder {
public:
    WorkingFolder();
    ~WorkingFolder();
    QString path() const { return dir_.path() + QLatin1Char('/'); }

private:
    QTemporaryDir dir_;
    QByteArray oldDir_;
};

// A fresh copy of the template in a working folder, with the central module
// connected to it as SYSDBA and a scripted interaction installed.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The database each test gets a copy of.
    virtual QString templatePath() { return templateDatabase(); }

    // Connects another central module to the same database (a second workstation).
    std::unique_ptr<fb::Database> secondConnection() const;
    QString dbPath() const { return dbPath_; }
    core::TdmBazaFB& dm() { return *dm_; }
    core::ScriptedInteraction& ui() { return *ui_; }
    QString folder() const { return folder_->path(); }
    // Runs one statement and commits (test set-up).
    void exec(const QString& sql);
    fb::Value scalar(const QString& sql);

    std::unique_ptr<WorkingFolder> folder_;
    std::unique_ptr<core::ScopedScriptedInteraction> ui_;
    std::unique_ptr<core::TdmBazaFB> dm_;
    QString dbPath_;
};

// Resets the process-wide state the tests touch (globals, profile switches).
void resetGlobals();

} // namespace testsupport
