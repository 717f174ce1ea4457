/*
 * Takes the program from its parameters to the end of the event loop: station number, login and
 * connection, startup tables, parameter cache, then the main window. The early exits return 0;
 * otherwise the event loop's code is returned. The modules are locals of RunProgram, so they live
 * as long as the loop and are destroyed in reverse order.
 */
#include "core/startup/Startup.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/interaction/Interaction.h"
#include "core/mainwindow/fGlMenu.h"
#include "core/params/Param.h"
#include "core/startup/CommandLine.h"
#include "core/startup/dKartoteki.h"
#include "core/users/fLogowanie.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Udfs.h"

#include <QApplication>

namespace core {

int RunProgram(const QStringList& params) {
    Globals& gl = g();
    LoadCommandLine(params);
    if (!ReadStationNumber()) {
        interaction().message(QStringLiteral("Źle podany nr komputera, Program kończy działanie"));
        return 0;
    }
    if (gl.TerminateRequested || ParamStore().StationNumber == -1) return 0;

    schema::TdmStartBazy dmStart;
    TdmBazaFB dmBaza;
    setDmBazaFB(&dmBaza);
    dmBaza.DeclareStandardUdfsHook = schema::DeclareStandardUdfs;
    if (!LoginAndConnect() || gl.StopStartup) return 0;
    dmStart.EnsureStartupTables(dmBaza);
    dmBaza.OpenParameterCache();

    // Built before the main window, so the default locale and the working folders are in place
    // when the window is constructed.
    TdmKartoteki dmKartoteki;
    TfmGlMenu mainWindow;
    mainWindow.show();
    int rc = QApplication::exec();
    // Unregistered while dmBaza still exists; the window and dmKartoteki are destroyed after this,
    // with no registered database module.
    setDmBazaFB(nullptr);
    return rc;
}

} // namespace core
