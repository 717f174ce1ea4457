/*
 * Builds the main window's frame and asks before the program closes; a refused question keeps the
 * window open.
 */
#include "core/mainwindow/fGlMenu.h"

#include "core/globals/Globals.h"
#include "core/interaction/Interaction.h"
#include "core/params/Param.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

namespace core {

TfmGlMenu::TfmGlMenu(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fmGlMenu"));
    setWindowTitle(QStringLiteral("ZORV - Finanse i Księgowość"));
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    // The label is filled once, here, so the login must be known before the window is built.
    statusBar()->addWidget(new QLabel(QStringLiteral("Użytkownik: ") + g().UserLogin + QStringLiteral("   Komputer: ") +
                                      ParamStore().StationNoText()));
    resize(1024, 700);
}

void TfmGlMenu::closeEvent(QCloseEvent* e) {
    if (interaction().confirm(QStringLiteral("Koniec programu?"))) {
        // Cleared only after the user agrees; a refused close leaves it alone.
        g().ParamCacheMode = 0;
        e->accept();
    } else {
        e->ignore();
    }
}

} // namespace core
