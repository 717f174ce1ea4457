#pragma once
// The set-up the benchmark programs share: a signed-in user's globals and a
// session with its own working folder, scripted answers and database module.

#include "base/interaction/windows/ScriptedInteraction.h"
#include "bench/BenchDatabase.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "tests/support/TestDb.h"

#include <QString>
#include <stdexcept>

namespace benchsupport {

// All globals back to their start, the database user SYSDBA: what every
// benchmark sets before the globals of its own case.
inline void ResetLoginGlobals() {
    testsupport::resetGlobals();
    core::g().DbUserName = QStringLiteral("SYSDBA");
}

// ResetLoginGlobals with the user signed in as SYSDBA, user 1 at station 1:
// what the modules that write their user and station into rows need.
inline void ResetStationLoginGlobals() {
    ResetLoginGlobals();
    core::g().UserLogin = QStringLiteral("SYSDBA");
    core::g().UserId = 1;
    core::ParamStore().StationNumber = 1;
}

// The active year and its month (two digits) as the windows keep them.
inline void SetActiveMonth(const QString& year, const QString& month) {
    core::g().ActiveYear = year;
    core::g().ActiveMonth = month + year;
}

// A benchmark's working folder, scripted answers to every question and the
// database module. A benchmark's own session derives from it, sets its globals
// and opens its database; the module is disconnected and unregistered at the
// end, after everything the derived session holds is gone.
struct Session {
    testsupport::WorkingFolder folder;
    core::ScopedScriptedInteraction ui;
    core::TdmBazaFB dm;

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() {
        dm.Disconnect();
        core::setDmBazaFB(nullptr);
    }

    // Registers the module and opens path itself, for benchmarks that only read.
    void OpenInPlace(const QString& path) {
        core::setDmBazaFB(&dm);
        if (!dm.OpenDatabase(QString(), path, QString(), false))
            throw std::runtime_error("the database did not open");
    }

    // Opens a working copy of source named name in the working folder, so that
    // what the benchmark writes never reaches the database built once.
    QString OpenCopy(const QString& source, const QString& name = QStringLiteral("bench.fdb")) {
        QString work = folder.path() + name;
        OpenCopyOf(dm, source, work);
        return work;
    }
};

} // namespace benchsupport
