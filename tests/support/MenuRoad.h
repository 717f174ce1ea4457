#pragma once
// The road a user takes through the program's own main window: logged in as
// the administrator of a new database, the modules the program block starts,
// the main window shown, a menu row chosen by the captions of its menus, and
// the window it opened found in the MDI area.

#include <QList>
#include <QStringList>
#include <Qt>
#include <memory>

class QMdiSubWindow;
class QPushButton;
class QWidget;

namespace core {
class TdmBazaFB;
class TdmFBDane;
class TdmZapis;
class TDM;
class TfmGlMenu;
} // namespace core
namespace masterdata {
class TdmFBKartoteki;
}

namespace testsupport {

// The visible button of a window whose caption is given ("&" included, as
// written); nullptr (and a test failure) when there is none.
QPushButton* buttonCaptioned(QWidget* window, const QString& caption);
// Clicks a widget as the user would: laid out first, and a window that the
// click closed is gone afterwards.
void clickOn(QWidget* w);
// Clicks that button as the user would; false when there is none or it is disabled.
bool pressButton(QWidget* window, const QString& caption);
// Shows the window of w and makes it the active one, so that keys reach the
// focused field and leaving a field ends its editing as for a user (a dialog
// run by the scripted interaction is not shown until its script does this).
bool activate(QWidget* w);
// Types text, each key into the widget that has the keyboard focus at that
// moment (a key on a grid cell opens its editor); false (and a test failure)
// when nothing has the focus.
bool typeText(const QString& text);
// Presses one key in the widget that has the keyboard focus.
bool pressKey(Qt::Key key);
// typeText, then Tab to leave the field.
bool typeAndTab(const QString& text);

class MenuRoad {
public:
    // Starts what the program block starts and is not started yet, as the
    // administrator SYSDBA in the given month ("MMYYYY"), and shows the main window.
    MenuRoad(core::TdmBazaFB& dm, const QString& activeMonth);
    ~MenuRoad();
    MenuRoad(const MenuRoad&) = delete;
    MenuRoad& operator=(const MenuRoad&) = delete;

    core::TfmGlMenu& window() { return *window_; }
    // Triggers the row reached through the captions of its menus; false (and
    // a test failure) when the row is missing or disabled.
    bool choose(const QStringList& path);
    // The open window of the MDI area whose object name is given (the
    // window's class), nullptr when none is open.
    QWidget* open(const QString& objectName) const;
    template <class W> W* open(const QString& objectName) const { return qobject_cast<W*>(open(objectName)); }
    // The frames of the MDI area that still hold a window.
    QList<QMdiSubWindow*> framesWithWindows() const;

private:
    std::unique_ptr<core::TDM> rights_;
    std::unique_ptr<core::TdmFBDane> dane_;
    std::unique_ptr<core::TdmZapis> zapis_;
    std::unique_ptr<masterdata::TdmFBKartoteki> kartoteki_;
    std::unique_ptr<core::TfmGlMenu> window_;
};

} // namespace testsupport
