/*
 * Scripts pass through one process-wide slot: a function held there receives them, and while it is
 * empty they run on the server.
 */
#include "schema/procedures/ScriptSubmission.h"

#include "core/db/dBazaFB.h"

namespace schema {

namespace {
std::function<void(const QString&)>& recorder() {
    static std::function<void(const QString&)> r;
    return r;
}
} // namespace

void SubmitScript(core::TdmBazaFB& dm, const QString& script) {
    if (recorder())
        recorder()(script);
    else
        dm.RunScript(script);
}

ScopedScriptRecorder::ScopedScriptRecorder(std::function<void(const QString&)> r) {
    recorder() = std::move(r);
}

ScopedScriptRecorder::~ScopedScriptRecorder() {
    // Empties the slot rather than restoring an earlier recorder, so after a nested scope ends the
    // outer scope's scripts would run for real.
    recorder() = nullptr;
}

} // namespace schema
