#pragma once
// The reference side of benchmarks that compare a statement of the system
// with the same work run by Firebird's own isql-fb from a script file.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace benchsupport {

// Runs isql-fb once on the database with the script (UTF8, SYSDBA, stop at
// the first error). False when it does not finish within ten minutes, exits
// with an error or writes anything to its error output.
inline bool RunIsqlScript(const QString& script, const QString& database) {
    QProcess isql;
    isql.setStandardOutputFile(QProcess::nullDevice());
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"), script, database});
    return isql.waitForFinished(600000) && isql.exitCode() == 0 &&
           isql.readAllStandardError().trimmed().isEmpty();
}

// Writes text to the script file; throws when it cannot, so that isql-fb
// never runs an old or missing script.
inline void WriteIsqlScript(const QString& script, const QString& text) {
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("script not written");
    f.write(text.toUtf8());
    f.close();
}

// The reference side of a benchmark: text written to the script file, then
// isql-fb run on it against database once an iteration. An empty text
// measures the start of isql-fb and its attach alone.
inline void MeasureIsqlScript(benchmark::State& state, const QString& script, const QString& text,
                              const QString& database) {
    WriteIsqlScript(script, text);
    for (auto _ : state)
        if (!RunIsqlScript(script, database)) state.SkipWithError("isql-fb failed");
}

} // namespace benchsupport
