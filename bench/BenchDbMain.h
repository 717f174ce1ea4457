#pragma once
// The main function of the benchmark programs that work on the test
// databases. The first of them on a new build folder builds the template the
// way the tests do, as a new user's first two starts, and that road goes
// through the login window: so the program's application object and every
// window's opener are set up as in the test programs.

#include "app/Application.h"
#include "app/Startup.h"
#include "bench/BenchRatios.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

namespace benchsupport {

// ratios: the benchmarks whose ratio to a baseline ends the report (BenchRatios.h).
inline int RunDatabaseBenchmarks(int& argc, char** argv, std::vector<BenchRatio> ratios = {}) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    core::TApplication app(argc, argv);
    core::RegisterAllWindows();
    benchmark::Initialize(&argc, argv);
    if (ratios.empty())
        benchmark::RunSpecifiedBenchmarks();
    else
        RunWithRatios(std::move(ratios));
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
