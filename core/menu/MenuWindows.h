#pragma once
// The window registry: the windows and operations that the main menu's
// commands open, by the name the menu knows them by (the class or function
// name). Each windows library registers its own openers in its
// RegisterWindows function, which the program calls at start; a menu item
// whose window is not registered stays in the menu, disabled, with the tooltip
// "Funkcja niedostępna w tej wersji". Windows of one subsystem open those of
// another by name through MenuWindow, never by including them.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace core {

// Opens the window; args are the values its show method takes.
using MenuWindowOpener = std::function<void(const QVariantList& args)>;

// Registers the opener of a window under its menu name (RegisterWindows of
// each windows library); a later registration of the same name replaces it.
void RegisterMenuWindow(const QString& name, MenuWindowOpener opener);

// The opener of a window, nullptr when the window does not exist.
const MenuWindowOpener* MenuWindow(const QString& name);
bool MenuWindowExists(const QString& name);
// The names the windows libraries registered, in order (what tests put in
// place with SetMenuWindow is not among them).
QStringList RegisteredMenuWindows();
// Opens a registered window; false when there is none under that name.
bool OpenMenuWindow(const QString& name, const QVariantList& args = {});
// Replaces or adds an opener (an empty function hides the registered one);
// tests put recorders in place of windows this way.
void SetMenuWindow(const QString& name, MenuWindowOpener opener);
// Back to the registered windows: drops what SetMenuWindow put in place.
void ResetMenuWindows();

inline QString UnavailableFunctionHint() {
    return QStringLiteral("Funkcja niedostępna w tej wersji");
}

} // namespace core
