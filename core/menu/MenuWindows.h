#pragma once
// The windows and operations that the main menu's commands open, by the name
// the menu knows them by (the class or function name). One table holds every
// window that exists; a menu item whose window is not in it stays in the
// menu, disabled, with the tooltip "Funkcja niedostępna w tej wersji".
// A subsystem enables its items by adding its line to that table.

#include <QString>
#include <QVariantList>
#include <functional>

namespace core {

// Opens the window; args are the values its show method takes.
using MenuWindowOpener = std::function<void(const QVariantList& args)>;

// The opener of a window, nullptr when the window does not exist.
const MenuWindowOpener* MenuWindow(const QString& name);
bool MenuWindowExists(const QString& name);
// Replaces or adds an opener (nullptr-like empty function removes it); tests
// put recorders in place of windows this way.
void SetMenuWindow(const QString& name, MenuWindowOpener opener);
// Back to the table as built.
void ResetMenuWindows();

inline QString UnavailableFunctionHint() { return QStringLiteral("Funkcja niedostępna w tej wersji"); }

} // namespace core
