#pragma once
#include <QStringList>

namespace core {

class TdmBazaFB;

// The hooks through which the central module reaches the schema, the structure
// check and the windows of the tools, as the program sets them at start.
void ConnectCentralModule(TdmBazaFB& dm);

// The program block: command line, workstation number, modules in their
// order, login, main window and the message loop. Answers the exit code.
int RunProgram(const QStringList& params);

// Registers the openers of every window of the program (the shell's own and
// each windows library's); once, at start.
void RegisterAllWindows();

} // namespace core
