#include "core/menu/MenuWindows.h"

#include "core/windows/fInfProg.h"
#include "core/windows/fParamFK.h"
#include "core/windows/fParamIndywid.h"
#include "core/windows/fUserLista.h"
#include "core/db/dBazaFB.h"
#include "base/interaction/Interaction.h"
#include "app/fGlMenu.h"
#include "core/windows/fZmHasFB.h"
#include "printing/windows/Faktdruk.h"
#include "ui/fCalc.h"
#include "printing/windows/fUstDruk.h"
#include "update/ProgramUpdate.h"

#include <QPlainTextEdit>

#include <map>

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

// Every window of the menu that exists, by its name. Add a line here to
// enable the menu items that open a new window.
std::map<QString, MenuWindowOpener> builtTable() {
    return {
        {QStringLiteral("TfCalc"),
         [](const QVariantList&) {
             ui::TfCalc calc(fmGlMenu());
             interaction().execModal(calc);
         }},
        {QStringLiteral("ProgramUpdate"), [](const QVariantList&) { update::InstallNewVersion(updateRun()); }},
        // The libraries of that command do not exist here; what is left is the dictionary reload.
        {QStringLiteral("LibraryUpdate"),
         [](const QVariantList&) { update::ReloadJpkDictionary(dmBazaFB(), updateRun()); }},
        {QStringLiteral("ShowPrinterCodesSetup"), [](const QVariantList&) { ui::TfmUstDruk::Pokaz(); }},
        {QStringLiteral("ShowActivePrinterChoice"), [](const QVariantList&) { ui::TFaktdruk::Pokaz(); }},
        {QStringLiteral("TFmParamFK"), [](const QVariantList&) { admin::TFmParamFK::Pokaz(); }},
        {QStringLiteral("TfmParamIndywid"), [](const QVariantList&) { admin::TfmParamIndywid::Pokaz(); }},
        {QStringLiteral("ShowAboutBox"), [](const QVariantList&) { admin::ShowAboutBox(); }},
        {QStringLiteral("TfmUserLista"), [](const QVariantList&) { admin::TfmUserLista::pokaz(); }},
        {QStringLiteral("TfmZmHasFB"),
         [](const QVariantList&) {
             TfmZmHasFB window(fmGlMenu());
             interaction().execModal(window);
         }},
    };
}

std::map<QString, MenuWindowOpener>& table() {
    static std::map<QString, MenuWindowOpener> t = builtTable();
    return t;
}

} // namespace

const MenuWindowOpener* MenuWindow(const QString& name) {
    const auto it = table().find(name);
    return it == table().end() || !it->second ? nullptr : &it->second;
}

bool MenuWindowExists(const QString& name) {
    return MenuWindow(name) != nullptr;
}

void SetMenuWindow(const QString& name, MenuWindowOpener opener) {
    if (opener) table()[name] = std::move(opener);
    else table().erase(name);
}

void ResetMenuWindows() {
    table() = builtTable();
}

} // namespace core
