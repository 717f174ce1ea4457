#pragma once
// The signals that end the program (SIGTERM, SIGINT). A signal the kernel
// hands to an arbitrary thread may interrupt a wait of the database engine's
// own threads, and the engine then cannot close its attachments (a detach
// that never returns). So the program blocks them in every thread from the
// start and takes them in one thread of its own (app/Termination).

namespace base {

// Blocks the end signals in the calling thread, and so in every thread it
// starts afterwards. Called first in main, before any thread exists.
void BlockEndSignals();
// Whether BlockEndSignals has run.
bool EndSignalsBlocked();

// While it lives, the calling thread does not block the end signals, so that
// another program started meanwhile inherits them as a new program expects.
class EndSignalsForChild {
public:
    EndSignalsForChild();
    ~EndSignalsForChild();
    EndSignalsForChild(const EndSignalsForChild&) = delete;
    EndSignalsForChild& operator=(const EndSignalsForChild&) = delete;

private:
    bool unblocked_ = false;
};

} // namespace base
