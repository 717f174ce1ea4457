/*
 * Shows the outcome of a register comparison in a read-only grid and lets the user print or export
 * it. The window owns the comparison object, and the grid displays the data set that object holds.
 * Print and Export are greyed out until a run has succeeded. Pokaz, instance and closeEvent share
 * one holder that keeps track of the open window.
 */
#include "payments/windows/fRejZakWind.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "export/windows/fNowyXLS.h"
#include "payments/comparison/RegisterComparison.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "printing/windows/fQryWydruk.h"
#include "ui/IBDBGridPopupMenu.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace payments {

namespace {

// A function-local static, so the holder is built on the first call and not at program start.
core::SingleWindow<TfmRejZakWind>& theTfmRejZakWind() {
    static core::SingleWindow<TfmRejZakWind> w;
    return w;
}

} // namespace

TfmRejZakWind* TfmRejZakWind::instance() {
    return theTfmRejZakWind().instance();
}

void TfmRejZakWind::Pokaz() {
    theTfmRejZakWind().show([] { return new TfmRejZakWind; });
}

TfmRejZakWind::TfmRejZakWind()
    : comparison_(std::make_unique<comparison::RegisterComparison>(core::dmBazaFB().IBDatabaseZORV())) {
    setObjectName(QStringLiteral("fmRejZakWind"));
    setWindowTitle(QStringLiteral("Porównanie REJZAK-WINDYKACJE"));
    auto* root = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* btnOblicz = widgets::button(this, QStringLiteral("Obliczenia"), "btnOblicz");
    btnDruk_ = widgets::button(this, QStringLiteral("wy&Druk"), "btnDruk");
    btnXls_ = widgets::button(this, QStringLiteral("Eksport do XLS"), "btnXls");
    auto* btnWyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    for (QPushButton* b : {btnOblicz, btnDruk_, btnXls_, btnWyjscie})
        buttons->addWidget(b);
    buttons->addStretch(1);
    root->addLayout(buttons);
    btnDruk_->setEnabled(false);
    btnXls_->setEnabled(false);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("dbgPorownanie"));
    grid_->setReadOnly(true);
    grid_->setDataSet(&comparison_->result());
    auto* popup = new ui::TIBDBGridPopupMenu(this);
    popup->setDBGrid(grid_);
    root->addWidget(grid_, 1);
    connect(btnOblicz, &QPushButton::clicked, this, &TfmRejZakWind::Compute);
    connect(btnDruk_, &QPushButton::clicked, this, &TfmRejZakWind::Print);
    connect(btnXls_, &QPushButton::clicked, this, &TfmRejZakWind::Export);
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);
}

// Defined here because the unique_ptr needs the full RegisterComparison type, which the header
// only declares.
TfmRejZakWind::~TfmRejZakWind() = default;

void TfmRejZakWind::Compute() {
    core::Interaction& ui = core::interaction();
    try {
        // Both guards live inside the try block, so they are destroyed before the handler shows
        // its message.
        core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        core::WaitCursor cursor;
        comparison_->Run();
    } catch (const std::exception& e) {
        // Only database errors become a message; anything else goes on to the caller.
        if (!core::IsDatabaseError(e)) throw;
        ui.message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        return;
    }
    // Reached only after Run has returned normally, so a failed run neither rebinds the grid nor
    // enables the buttons.
    grid_->setDataSet(&comparison_->result());
    btnDruk_->setEnabled(true);
    btnXls_->setEnabled(true);
}

void TfmRejZakWind::Print() {
    printing::TfmQryWydruk::pokaz(*grid_);
}

void TfmRejZakWind::Export() {
    // The file name travels through the shared globals and not as an argument, so it is set before
    // the export window opens.
    core::g().ExportFileName = QStringLiteral("POROWNANIE.xls");
    ui::TfmNowyXLS::Pokaz(comparison_->result());
}

void TfmRejZakWind::closeEvent(QCloseEvent* e) {
    theTfmRejZakWind().forget(this);
    QWidget::closeEvent(e);
}

} // namespace payments
