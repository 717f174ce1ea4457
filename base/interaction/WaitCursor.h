#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace core {

// The hourglass for the length of a scope, also when an error passes. Does
// nothing without a GUI application (command-line runs, some tests).
struct WaitCursor {
    WaitCursor() {
        if (qGuiApp) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() {
        if (qGuiApp) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace core
