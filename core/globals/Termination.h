#pragma once
// Whether the end of the program was asked for from outside (SIGTERM,
// SIGINT; app/Termination.h serves them). Work that waits in a nested event
// loop, such as a dialog in the middle of a save, checks it and gives up
// instead of going on: the program's event loops have ended.

#include <atomic>

namespace core {

inline std::atomic<bool>& terminationFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

inline bool TerminationRequested() {
    return terminationFlag().load();
}

} // namespace core
