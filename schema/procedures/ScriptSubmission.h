#pragma once
// The one road by which the procedure builders hand a generated script to
// the script runner (TdmBazaFB::RunScript). A test may put a recorder in its
// place for a scope: the scripts are then recorded in the order they are
// submitted and nothing is sent to the server.

#include <QString>
#include <functional>

namespace core {
class TdmBazaFB;
}

namespace schema {

// Runs the script ("#"-separated statements) through dm.RunScript, or hands
// it to the recorder in place.
void SubmitScript(core::TdmBazaFB& dm, const QString& script);

// While it lives, every submitted script goes to the recorder instead of the
// runner. Scopes do not nest.
class ScopedScriptRecorder {
public:
    explicit ScopedScriptRecorder(std::function<void(const QString& script)> recorder);
    ~ScopedScriptRecorder();
    ScopedScriptRecorder(const ScopedScriptRecorder&) = delete;
    ScopedScriptRecorder& operator=(const ScopedScriptRecorder&) = delete;
};

} // namespace schema
