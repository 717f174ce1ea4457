// A program that ends the way the real one does on SIGTERM and SIGINT: it
// opens the database given as its argument, starts a save that holds the
// ledger semaphore and has written a row, and waits inside it in a nested
// event loop, as a dialog in the middle of a save would. It prints "READY"
// when the signal may come. The end asked for gives the save up (rolled back,
// semaphore given back), the connection is closed, and the answer is 0.
#include "app/Termination.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "base/process/EndSignals.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    base::BlockEndSignals();
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    core::ScopedScriptedInteraction ui;
    core::g().DbUserName = core::g().UserLogin = QStringLiteral("SYSDBA");
    core::g().IsAdministrator = true;
    core::ParamStore().StationNumber = 1;
    int rc = 0;
    bool committed = false;
    {
        core::TdmBazaFB dm;
        core::setDmBazaFB(&dm);
        dm.SemaphoreSleep = [](int) {};
        if (!dm.OpenDatabase(QString(), QString::fromLocal8Bit(argv[1]), QString(), false)) return 3;
        core::InstallTerminationHandlers();

        // The save runs from the program's event loop, as a menu command does.
        QTimer::singleShot(0, [&dm, &committed] {
            fb::Transaction tr(dm.IBDatabaseZORV());
            core::SaveOptions options;
            options.semaphore = core::RecordSemaphore::Ledger;
            options.dm = &dm;
            options.report = [](const std::exception&) {};
            core::Save save(dm.IBDatabaseZORV(), tr, options);
            committed = save.run([&] {
                fb::Query q(dm.IBDatabaseZORV(), tr);
                q.setSql(
                    QStringLiteral("INSERT INTO SYMWAL (SYM_WAL, OPIS) VALUES ('TRM', 'otwarta praca')"));
                q.execute();
                q.unprepare();
                QTimer::singleShot(0, [] {
                    std::printf("READY\n");
                    std::fflush(stdout);
                });
                QEventLoop waiting;
                waiting.exec();
                if (core::TerminationRequested()) throw core::SaveAbandoned();
            });
        });
        rc = QApplication::exec();
        core::setDmBazaFB(nullptr);
    }
    return committed ? 4 : rc;
}
