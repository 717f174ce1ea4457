#pragma once
// The end of the program asked for from outside: SIGTERM (the desktop logging
// out, a plain kill) and SIGINT (Ctrl+C in a terminal). The program ends as
// on "Koniec programu", without the question: the event loops end, open work
// is abandoned and rolled back by its owners, the semaphores are given back,
// the connections are closed, and the program answers 0.

#include "core/globals/Termination.h"

#include <functional>

namespace core {

// Installs the handlers. Call at start and again once the database engine is
// up: its client library may put handlers of its own on these signals, which
// end nothing; ours replace them. Safe to call again (it only re-installs).
// onTerminate runs in the event loop, never in the signal handler; the
// default closes the main window without asking and quits the event loops.
void InstallTerminationHandlers(std::function<void()> onTerminate = {});

// What the handlers do once the request reaches the event loop (tests call
// it directly): marks the request and runs the installed action.
void RequestTermination();

} // namespace core
