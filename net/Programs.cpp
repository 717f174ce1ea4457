/*
 * Starts other programs detached through a replaceable function object kept for the whole process,
 * and reports a failed start as an Outcome.
 */
#include "net/Programs.h"

#include "base/process/EndSignals.h"

#include <QProcess>

namespace net {

namespace {

Outcome startDetached(const QString& program, const QStringList& arguments) {
    const base::EndSignalsForChild childSignals;
    if (QProcess::startDetached(program, arguments)) return {};
    return Outcome::failure(QStringLiteral("Nie można uruchomić programu ") + program);
}

} // namespace

ProgramStarter& programStarterHook() {
    static ProgramStarter starter = startDetached;
    return starter;
}

Outcome StartProgram(const QString& program, const QStringList& arguments) {
    const ProgramStarter& starter = programStarterHook();
    // Calling an empty std::function would throw, so a cleared hook falls back to the default.
    return starter ? starter(program, arguments) : startDetached(program, arguments);
}

} // namespace net
