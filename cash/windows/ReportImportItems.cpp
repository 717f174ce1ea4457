/*
 * Builds the import menu and the transfers button of the reports window and connects each to one
 * import call. A click makes a new ReportImports over the window's module and the two shared data
 * modules, runs the import and then refreshes the window.
 */
#include "cash/windows/ReportImportItems.h"

#include "cash/imports/ReportImports.h"
#include "cash/windows/fRapKasa.h"
#include "core/db/dBazaFB.h"
#include "core/menu/MenuWindows.h"
#include "core/writer/dZapis.h"
#include "platform/widgets/Buttons.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace cash {

namespace {

// Built anew for each click, so no import object is kept between actions.
ReportImports importsOf(TfmRaportKasa& w) {
    return ReportImports(w.module(), core::dmBazaFB(), core::dmZapis());
}

} // namespace

QPushButton* AddReportImportItems(TfmRaportKasa& window, QMenuBar& menuBar) {
    TfmRaportKasa* w = &window;
    QMenu* menu = menuBar.addMenu(QStringLiteral("&Import"));
    const struct {
        const char* caption;
        int kind;
    } statements[] = {{"Importuj wyciąg bankowy", 0},
                      {"Importuj wyciąg bankowy  - PKO", 1},
                      {"Importuj wyciąg bankowy  - MT940", 2},
                      {"Importuj wyciąg bankowy  - DEUTSCHE BANK", 3}};
    // Read once while the menu is built: both windows must be registered before this runs, or the
    // four statement items stay disabled.
    const bool statementWindows = core::MenuWindowExists(QStringLiteral("TfmKtoryPlikWybrac")) &&
                                  core::MenuWindowExists(QStringLiteral("TfmImportujWyciag"));
    for (const auto& item : statements) {
        QAction* a = menu->addAction(QString::fromUtf8(item.caption));
        a->setEnabled(statementWindows);
        if (!statementWindows) a->setToolTip(core::UnavailableFunctionHint());
        // The handler runs long after the loop has ended, so it captures its own copy of the
        // number and not the loop's item.
        const int kind = item.kind;
        // With the window as context object, Qt drops the connection when the window is destroyed,
        // so the captured pointer is not used after that.
        QObject::connect(a, &QAction::triggered, w, [w, kind] {
            importsOf(*w).ImportBankStatement(kind);
            w->Refresh();
        });
    }
    QAction* card = menu->addAction(QStringLiteral("Importuj wyciąg POLCARD"));
    card->setEnabled(core::MenuWindowExists(QStringLiteral("TfmPolcard")));
    QObject::connect(card, &QAction::triggered, w, [w] {
        importsOf(*w).ImportCardSettlement();
        w->Refresh();
    });
    QAction* mark = menu->addAction(QStringLiteral("KARTA PL"));
    QObject::connect(mark, &QAction::triggered, w, [w] {
        importsOf(*w).SwitchCardPayments();
        w->Refresh();
    });

    QPushButton* transfers = widgets::button(w, QStringLiteral("Wczyt.przelewy"), "BtnWczytPrzelewy");
    transfers->setVisible(ReportImports::TransfersOffered());
    QObject::connect(transfers, &QPushButton::clicked, w, [w] {
        importsOf(*w).LoadTransfers();
        w->Refresh();
    });
    // The button is a child of the window but in no layout yet; placing it is left to the caller.
    return transfers;
}

} // namespace cash
