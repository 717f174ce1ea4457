// The windows of the program: the shell's own operations, and every windows
// library's registration, called once at start.
#include "app/Startup.h"

#include "admin/windows/RegisterWindows.h"
#include "app/fGlMenu.h"
#include "bank/windows/RegisterWindows.h"
#include "base/interaction/Interaction.h"
#include "cash/windows/RegisterWindows.h"
#include "core/db/dBazaFB.h"
#include "core/menu/MenuWindows.h"
#include "core/windows/RegisterWindows.h"
#include "ledger/windows/RegisterWindows.h"
#include "ledger_reports/windows/RegisterWindows.h"
#include "masterdata/windows/RegisterWindows.h"
#include "payments/windows/RegisterWindows.h"
#include "printing/windows/RegisterWindows.h"
#include "receivables/windows/RegisterWindows.h"
#include "registers/windows/RegisterWindows.h"
#include "sqlreports/windows/RegisterWindows.h"
#include "statements/windows/RegisterWindows.h"
#include "takeover/windows/RegisterWindows.h"
#include "trade/windows/RegisterWindows.h"
#include "transfers/windows/RegisterWindows.h"
#include "ui/RegisterWindows.h"
#include "update/ProgramUpdate.h"
#include "vat/windows/RegisterWindows.h"

#include <QPlainTextEdit>

namespace core {

namespace {

// An update run that writes its steps to the main window's memo and closes
// the main window when the new program is to replace it.
update::UpdateRun updateRun() {
    update::UpdateRun run = update::CurrentRun();
    run.memo = [](const QString& line) {
        if (TfmGlMenu* w = fmGlMenu()) {
            w->Memo1()->show();
            w->Memo1()->appendPlainText(line);
            interaction().processEvents();
        }
    };
    run.closeProgram = [] {
        if (TfmGlMenu* w = fmGlMenu()) w->close();
    };
    return run;
}

} // namespace

void RegisterAllWindows() {
    RegisterMenuWindow(QStringLiteral("ProgramUpdate"),
                       [](const QVariantList&) { update::InstallNewVersion(updateRun()); });
    // The libraries of that command do not exist here; what is left is the dictionary reload.
    RegisterMenuWindow(QStringLiteral("LibraryUpdate"),
                       [](const QVariantList&) { update::ReloadJpkDictionary(dmBazaFB(), updateRun()); });
    // Remote support downloads a program for another operating system and
    // starts it: neither can happen here, so the items say so instead.
    for (const char* name : {"RemoteSupportTV", "RemoteSupportAD"})
        RegisterMenuWindow(QString::fromLatin1(name), [](const QVariantList&) {
            interaction().message(QStringLiteral("Połączenie zdalne nie jest dostępne w tym systemie: "
                                                 "program pomocy zdalnej działa tylko w systemie Windows."),
                                  QStringLiteral("Połączenie zdalne"), MsgIcon::Information);
        });
    core::RegisterWindows();
    ui::RegisterWindows();
    printing::RegisterWindows();
    receivables::RegisterWindows();
    transfers::RegisterWindows();
    cash::RegisterWindows();
    masterdata::RegisterWindows();
    bank::RegisterWindows();
    registers::RegisterWindows();
    ledger::RegisterWindows();
    ledger_reports::RegisterWindows();
    payments::RegisterWindows();
    vat::RegisterWindows();
    statements::RegisterWindows();
    admin::RegisterWindows();
    takeover::RegisterWindows();
    sqlreports::RegisterWindows();
    trade::RegisterWindows();
}

} // namespace core
