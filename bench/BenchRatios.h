#pragma once
// The console report of a benchmark program followed by the ratios of chosen
// benchmarks to the baselines they are measured against, both timed in the
// same run: a goal such as "within 1.25 times its floor" is read off the last
// lines instead of being worked out by hand from two lines of a loaded
// machine's report. Each pair is matched per argument (size), and the ratio
// is given of the real time and of the processor time (the embedded engine
// runs in the process, so that one counts the engine's work too and moves
// less when other programs share the machine).

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace benchsupport {

struct BenchRatio {
    std::string measured; // function name of the benchmark measured
    std::string baseline; // function name of the benchmark it is measured against
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own report does.
    explicit RatioReporter(std::vector<BenchRatio> ratios)
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular), ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                times_[{r.run_name.function_name, r.run_name.args}] = {r.GetAdjustedRealTime(),
                                                                       r.GetAdjustedCPUTime()};
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const BenchRatio& ratio : ratios_)
            for (const auto& [key, measured] : times_) {
                if (key.first != ratio.measured) continue;
                const auto base = times_.find({ratio.baseline, key.second});
                if (base == times_.end() || base->second.first <= 0 || base->second.second <= 0) continue;
                const std::string args = key.second.empty() ? std::string() : "/" + key.second;
                std::printf("ratio %s%s / %s%s: real %.2f, cpu %.2f\n", ratio.measured.c_str(), args.c_str(),
                            ratio.baseline.c_str(), args.c_str(), measured.first / base->second.first,
                            measured.second / base->second.second);
            }
        std::fflush(stdout);
    }

private:
    std::vector<BenchRatio> ratios_;
    std::map<std::pair<std::string, std::string>, std::pair<double, double>> times_;
};

// Runs the benchmarks chosen on the command line (benchmark::Initialize done)
// and ends the report with the ratios.
inline void RunWithRatios(std::vector<BenchRatio> ratios) {
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

} // namespace benchsupport
