// A statement whose one ":86:" field is wrapped over 64,000 lines: the lines
// joined as the work file of an import keyed by path gets them, and the whole
// statement read. Goal: each well under a second, growing in step with the
// number of lines (compare the 16,000-line run).
#include "bank/statements/Mt940Text.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

QStringList wrappedStatement(int wrapped) {
    QStringList lines{QStringLiteral(":20:WYCIAG"),
                      QStringLiteral(":25:/PL12345678901234567890123456"),
                      QStringLiteral(":28C:1"),
                      QStringLiteral(":60F:C240305PLN1000,00"),
                      QStringLiteral(":61:2403050305CN100,00NTRFNONREF"),
                      QStringLiteral(":86:020~00PRZELEW~20TYTUL")};
    lines.reserve(wrapped + 8);
    for (int i = 0; i < wrapped; ++i)
        lines << QStringLiteral("  dalszy tekst %1 tytulu  ").arg(i);
    lines << QStringLiteral(":62F:C240305PLN1100,00") << QStringLiteral("-");
    return lines;
}

void BM_JoinWrappedField(benchmark::State& state) {
    const QStringList lines = wrappedStatement(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QStringList joined = bank::statements::JoinWrappedMt940Lines(lines);
        benchmark::DoNotOptimize(joined.size());
    }
}

void BM_ReadWrappedField(benchmark::State& state) {
    const QStringList lines = wrappedStatement(static_cast<int>(state.range(0)));
    const bank::statements::Mt940Options options;
    for (auto _ : state) {
        const auto reading = bank::statements::ReadMt940(lines, bank::statements::Mt940File, options);
        if (reading.operations.size() != 1) state.SkipWithError("the operation was not read");
        benchmark::DoNotOptimize(reading.operations.size());
    }
}

BENCHMARK(BM_JoinWrappedField)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWrappedField)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
