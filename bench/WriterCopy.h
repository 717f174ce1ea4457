#pragma once
// The ledger benchmarks' working copy of the writer template.

#include "bench/BenchDatabase.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "tests/support/writer/WriterFixture.h"

#include <QString>
#include <QTemporaryDir>

namespace benchsupport {

// A copy of the writer template in a temporary folder of its own, opened by
// SYSDBA with May of the template year active. What the copy is filled with
// stays with each benchmark, in the constructor of a struct derived from it.
struct WriterMonthCopy {
    QTemporaryDir dir;
    core::TdmBazaFB dm;
    WriterMonthCopy() {
        core::g().ActiveMonth = QStringLiteral("05") + writertest::year();
        core::g().ActiveYear = writertest::year();
        core::g().UserLogin = QStringLiteral("SYSDBA");
        OpenCopyOf(dm, writertest::writerTemplate(), dir.path() + QStringLiteral("/bench.fdb"));
    }
    ~WriterMonthCopy() { core::setDmBazaFB(nullptr); }
    WriterMonthCopy(const WriterMonthCopy&) = delete;
    WriterMonthCopy& operator=(const WriterMonthCopy&) = delete;
};

} // namespace benchsupport
