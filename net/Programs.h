#pragma once
// Other programs (the desktop mail program, the installer helper) are started
// with an argument list, never through a shell. Every start goes through one
// replaceable starter, so tests record the program and its arguments instead.

#include "net/Outcome.h"

#include <QStringList>
#include <functional>

namespace net {

using ProgramStarter = std::function<Outcome(const QString& program, const QStringList& arguments)>;

// The starter in use; by default the program is started detached.
ProgramStarter& programStarterHook();
// Starts the program through the hook.
Outcome StartProgram(const QString& program, const QStringList& arguments);

} // namespace net
