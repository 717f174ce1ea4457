/*
 * Sets up a logged-in session around one main window and takes it down again. The constructor
 * fills the globals, registers the data modules in global pointers and then creates the window.
 * The lookups walk the frames of its MDI area, while choose hands the menu path to the typing
 * driver.
 */
#include "tests/support/typing/MenuRoad.h"
#include "tests/support/typing/Typing.h"

#include "app/fGlMenu.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/users/dDM.h"
#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "masterdata/dFBKartoteki.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

MenuRoad::MenuRoad(core::TdmBazaFB& dm, const QString& activeMonth) {
    core::Globals& g = core::g();
    g.UserLogin = g.DbUserName = QStringLiteral("SYSDBA");
    g.UserId = 0;
    g.IsAdministrator = true;
    g.ActiveMonth = activeMonth;
    core::ParamStore().StationNumber = 1;
    // A module that is already registered stays in place and the member here stays empty. The
    // destructor takes an empty member to mean that the global pointer is not its own to clear.
    if (!core::hasDmFBDane()) {
        dane_ = std::make_unique<core::TdmFBDane>(dm.IBDatabaseZORV());
        core::setDmFBDane(dane_.get());
    }
    if (!core::hasDmZapis()) {
        zapis_ = std::make_unique<core::TdmZapis>(dm.IBDatabaseZORV());
        core::setDmZapis(zapis_.get());
    }
    // Unlike the other modules, this one is registered without asking whether one is there, and
    // the destructor leaves null behind, not the earlier pointer.
    rights_ = std::make_unique<core::TDM>(dm);
    core::setDM(rights_.get());
    if (!masterdata::hasDmFBKartoteki()) {
        kartoteki_ = std::make_unique<masterdata::TdmFBKartoteki>(dm);
        masterdata::setDmFBKartoteki(kartoteki_.get());
    }
    window_ = std::make_unique<core::TfmGlMenu>();
    // The screen every window must fit: 1280 x 800.
    window_->resize(1280, 800);
    window_->show();
    typing::activate(window_.get());
}

MenuRoad::~MenuRoad() {
    // The window goes first, while the modules are still registered. After that each global
    // pointer is cleared before its object is destroyed, so it never points at a dead module.
    window_.reset();
    core::setDM(nullptr);
    rights_.reset();
    if (kartoteki_) {
        masterdata::setDmFBKartoteki(nullptr);
        kartoteki_.reset();
    }
    if (zapis_) {
        core::setDmZapis(nullptr);
        zapis_.reset();
    }
    if (dane_) {
        core::setDmFBDane(nullptr);
        dane_.reset();
    }
}

bool MenuRoad::choose(const QStringList& path) {
    return typing::chooseMenu(path);
}

QWidget* MenuRoad::open(const QString& objectName) const {
    for (QMdiSubWindow* frame : window_->mdiArea()->subWindowList())
        if (QWidget* w = frame->widget(); w && w->objectName() == objectName) return w;
    return nullptr;
}

QList<QMdiSubWindow*> MenuRoad::framesWithWindows() const {
    QList<QMdiSubWindow*> frames;
    for (QMdiSubWindow* frame : window_->mdiArea()->subWindowList())
        if (frame->widget()) frames << frame;
    return frames;
}

} // namespace testsupport
