#include "tests/support/MenuRoad.h"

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

QPushButton* buttonCaptioned(QWidget* window, const QString& caption) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == caption && b->isVisibleTo(window)) return b;
    ADD_FAILURE() << "no button " << caption.toStdString() << " in " << window->objectName().toStdString();
    return nullptr;
}

bool activate(QWidget* w) {
    QWidget* window = w->window();
    window->show();
    window->activateWindow();
    // A dialog counts as active for its window system while its parent is, so
    // the wait is for the application's own active window.
    const bool active = QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    EXPECT_TRUE(active) << window->objectName().toStdString();
    return active;
}

bool typeText(const QString& text) {
    // Each key goes to the widget that has the focus when it is pressed: the
    // first key pressed on a grid cell opens its editor, the rest go there.
    for (const QChar c : text) {
        QWidget* field = QApplication::focusWidget();
        EXPECT_NE(field, nullptr) << "no field has the focus for " << text.toStdString();
        if (!field) return false;
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else // Polish letters: the key sends the letter as its text
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    return true;
}

bool pressKey(Qt::Key key) {
    QWidget* field = QApplication::focusWidget();
    EXPECT_NE(field, nullptr) << "no field has the focus";
    if (!field) return false;
    QTest::keyClick(field, key);
    return true;
}

bool typeAndTab(const QString& text) {
    return typeText(text) && pressKey(Qt::Key_Tab);
}

void clickOn(QWidget* w) {
    // What was just shown is laid out first, as the event loop would do
    // before the user could see it.
    QCoreApplication::processEvents();
    // A choice is clicked on its mark, as a user clicks it.
    if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w))
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(8, w->width() / 2), w->height() / 2));
    else
        QTest::mouseClick(w, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool pressButton(QWidget* window, const QString& caption) {
    QCoreApplication::processEvents();
    QPushButton* b = buttonCaptioned(window, caption);
    if (!b) return false;
    EXPECT_TRUE(b->isEnabled()) << caption.toStdString();
    if (!b->isEnabled()) return false;
    // A window that closed itself goes, as it would in the event loop.
    clickOn(b);
    return true;
}

MenuRoad::MenuRoad(core::TdmBazaFB& dm, const QString& activeMonth) {
    core::Globals& g = core::g();
    g.UserLogin = g.DbUserName = QStringLiteral("SYSDBA");
    g.UserId = 0;
    g.IsAdministrator = true;
    g.ActiveMonth = activeMonth;
    core::ParamStore().StationNumber = 1;
    if (!core::hasDmFBDane()) {
        dane_ = std::make_unique<core::TdmFBDane>(dm.IBDatabaseZORV());
        core::setDmFBDane(dane_.get());
    }
    if (!core::hasDmZapis()) {
        zapis_ = std::make_unique<core::TdmZapis>(dm.IBDatabaseZORV());
        core::setDmZapis(zapis_.get());
    }
    rights_ = std::make_unique<core::TDM>(dm);
    core::setDM(rights_.get());
    if (!masterdata::hasDmFBKartoteki()) {
        kartoteki_ = std::make_unique<masterdata::TdmFBKartoteki>(dm);
        masterdata::setDmFBKartoteki(kartoteki_.get());
    }
    window_ = std::make_unique<core::TfmGlMenu>();
    window_->show();
    activate(window_.get());
}

MenuRoad::~MenuRoad() {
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
    QAction* row = window_->itemAt(path);
    const std::string where = path.join(u'/').toStdString();
    EXPECT_NE(row, nullptr) << where;
    if (!row) return false;
    EXPECT_TRUE(row->isEnabled()) << where;
    if (!row->isEnabled()) return false;
    row->trigger();
    return true;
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
