#pragma once
#include <QStringList>

namespace core {

// The program block: command line, workstation number, modules in their
// order, login, main window and the message loop. Answers the exit code.
int RunProgram(const QStringList& params);

} // namespace core
