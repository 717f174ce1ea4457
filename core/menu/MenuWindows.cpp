#include "core/menu/MenuWindows.h"

#include <map>

namespace core {

namespace {

// What the windows libraries registered.
std::map<QString, MenuWindowOpener>& registered() {
    static std::map<QString, MenuWindowOpener> r;
    return r;
}

// What tests put in place; an empty opener hides the registered one.
std::map<QString, MenuWindowOpener>& replaced() {
    static std::map<QString, MenuWindowOpener> r;
    return r;
}

} // namespace

void RegisterMenuWindow(const QString& name, MenuWindowOpener opener) {
    if (opener)
        registered()[name] = std::move(opener);
    else
        registered().erase(name);
}

const MenuWindowOpener* MenuWindow(const QString& name) {
    if (const auto it = replaced().find(name); it != replaced().end())
        return it->second ? &it->second : nullptr;
    const auto it = registered().find(name);
    return it == registered().end() || !it->second ? nullptr : &it->second;
}

QStringList RegisteredMenuWindows() {
    QStringList names;
    for (const auto& [name, opener] : registered())
        if (opener) names << name;
    return names;
}

bool MenuWindowExists(const QString& name) {
    return MenuWindow(name) != nullptr;
}

bool OpenMenuWindow(const QString& name, const QVariantList& args) {
    const MenuWindowOpener* open = MenuWindow(name);
    if (!open) return false;
    // A copy: the opener may replace itself while it runs.
    const MenuWindowOpener run = *open;
    run(args);
    return true;
}

void SetMenuWindow(const QString& name, MenuWindowOpener opener) {
    replaced()[name] = std::move(opener);
}

void ResetMenuWindows() {
    replaced().clear();
}

} // namespace core
