#pragma once
// The row loops of the benchmarks' raw sides and the warm-up-then-measure
// runner.

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <benchmark/benchmark.h>
#include <utility>

namespace benchsupport {

// Opens q (its text and values set), steps through every row without reading
// its values, closes it and gives the number of rows.
inline int CountRows(fb::Query& q) {
    int rows = 0;
    for (q.open(); !q.eof(); q.next())
        ++rows;
    q.close();
    return rows;
}

// Runs sql with its values in a transaction of its own and counts its rows.
inline int CountRowsOf(fb::Database& db, const QString& sql, const fb::Params& params = {}) {
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    q.setSql(sql);
    for (const auto& [name, value] : params)
        q.setParam(name, value);
    const int rows = CountRows(q);
    q.unprepare();
    tr.commit();
    return rows;
}

// As CountRows, but each row is read whole, as a printout would read it.
inline int ReadRows(fb::Query& q) {
    int rows = 0;
    for (q.open(); !q.eof(); q.next()) {
        benchmark::DoNotOptimize(q.row());
        ++rows;
    }
    q.close();
    return rows;
}

// Runs run once unmeasured, so that the engine's page cache is filled, then
// once an iteration; gives what the last run gave.
template <class Run> auto MeasureWarm(benchmark::State& state, Run&& run) {
    auto result = run();
    for (auto _ : state)
        result = run();
    return result;
}

} // namespace benchsupport
