#pragma once
// The main function and the memory reading the benchmark programs share.

#include <QByteArray>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <type_traits>

namespace benchsupport {

// Runs the benchmarks chosen on the command line inside an application of
// type App. A GUI application (the layouts measure their texts, the windows
// need widgets) runs on the offscreen platform, so no display is needed.
template <class App> int RunBenchmarks(int& argc, char** argv) {
    if constexpr (!std::is_same_v<App, QCoreApplication>) qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The peak resident memory of the process so far, in megabytes.
inline double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace benchsupport
