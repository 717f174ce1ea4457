#include "app/Application.h"
#include "app/Startup.h"
#include "app/Termination.h"
#include "base/interaction/windows/QtInteraction.h"
#include "base/process/EndSignals.h"
#include "core/startup/CommandLine.h"

#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv) {
    // The end signals reach one thread of the program's own, never a thread
    // of the database engine: blocked before any thread exists.
    base::BlockEndSignals();
    core::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZORV"));
    QApplication::setApplicationDisplayName(QStringLiteral("ZORV"));
    // Standard buttons and dialogs of Qt in Polish ("Anuluj", "Tak", "Nie").
    QTranslator qtPolish;
    if (qtPolish.load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtPolish);
    core::InstallQtInteraction();
    // SIGTERM and SIGINT end the program as "Koniec programu" does; the
    // program block installs them again once the database engine is up.
    core::InstallTerminationHandlers();
    core::RegisterAllWindows();
    QStringList params = QApplication::arguments();
    params.removeFirst();
    // The password, when one was given on the command line, is now held by the
    // program alone: other local users no longer read it in the process list.
    core::WipePasswordArgument(argc, argv);
    return core::RunProgram(params);
}
