#pragma once
// The main window over a test database, without the program's start: logged
// in as the administrator, the modules the program block starts, the main
// window shown on a 1280 x 800 screen. Menu rows, keys and buttons are then
// driven with the typing driver (Typing.h); the window a row opened is found
// in the MDI area by its class.

#include <QList>
#include <QStringList>
#include <memory>

class QMdiSubWindow;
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
