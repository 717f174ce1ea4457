/*
 * Fills the registry through which the menu opens windows by name, and sets the login dialog. An
 * opener receives a list of variants, which most ignore. Dialogs built here live on the stack
 * until execModal returns; the others are opened by their own static functions.
 */
#include "core/windows/RegisterWindows.h"

#include "base/interaction/Interaction.h"
#include "core/menu/MenuWindows.h"
#include "core/users/Login.h"
#include "core/windows/fInfProg.h"
#include "core/windows/fInicPthBaza.h"
#include "core/windows/fLogowanie.h"
#include "core/windows/fNadOper.h"
#include "core/windows/fParamFK.h"
#include "core/windows/fParamIndywid.h"
#include "core/windows/fUserLista.h"
#include "core/windows/fZmHasFB.h"
#include "platform/widgets/MainFrame.h"

#include <QMdiArea>

namespace core {

namespace {
// Null while there is no MDI area; a dialog opened then has no parent.
QWidget* mainWindow() {
    QMdiArea* area = MainMdiArea();
    return area ? area->window() : nullptr;
}
} // namespace

void RegisterWindows() {
    SetLoginDialog(ShowLoginWindow);
    RegisterMenuWindow(QStringLiteral("TfmInicPthBaza"), [](const QVariantList&) {
        TfmInicPthBaza window;
        interaction().execModal(window);
    });
    RegisterMenuWindow(QStringLiteral("TFmParamFK"), [](const QVariantList&) { admin::TFmParamFK::Pokaz(); });
    RegisterMenuWindow(QStringLiteral("TfmParamIndywid"),
                       [](const QVariantList&) { admin::TfmParamIndywid::Pokaz(); });
    RegisterMenuWindow(QStringLiteral("ShowAboutBox"), [](const QVariantList&) { admin::ShowAboutBox(); });
    RegisterMenuWindow(QStringLiteral("TfmUserLista"),
                       [](const QVariantList&) { admin::TfmUserLista::pokaz(); });
    // The operators of a master-data row: the row's dataset, the caption and the info line.
    RegisterMenuWindow(QStringLiteral("PokazfmNadOper"), [](const QVariantList& args) {
        // The dataset travels as void*, so the caller must have stored a data::DataSet* and not a
        // pointer to another type. A missing argument reads as an invalid variant: a null dataset
        // or an empty text.
        admin::PokazfmNadOper(static_cast<data::DataSet*>(args.value(0).value<void*>()),
                              args.value(1).toString(), args.value(2).toString());
    });
    RegisterMenuWindow(QStringLiteral("TfmZmHasFB"), [](const QVariantList&) {
        // mainWindow is asked when the window opens, not at registration, so the main window may
        // be created later.
        TfmZmHasFB window(mainWindow());
        interaction().execModal(window);
    });
}

} // namespace core
