/*
 * Lets the user choose the workstation's active printer from a read-only grid, and the road, LPT
 * or USB, by which it is reached. Pokaz opens the shared dataset before the dialog is built,
 * showEvent loads the stored choices, and done closes the dataset again. The two choices are saved
 * at different moments: the printer name at once in ActivateClick, the road when the dialog ends.
 */
#include "printing/windows/Faktdruk.h"

#include "base/interaction/Interaction.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/Param.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "printing/text/TextPrinter.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

namespace {
const QString kTable = QStringLiteral("TblDrukarka");
} // namespace

// Hands back both buttons through lpt and usb; the box owns them. As they share that parent, Qt
// keeps them exclusive, so checking one clears the other.
QGroupBox* PrinterRoadBox(QWidget* parent, QRadioButton*& lpt, QRadioButton*& usb) {
    auto* road = new QGroupBox(QStringLiteral("Jaka drukarka"), parent);
    auto* rl = new QHBoxLayout(road);
    lpt = new QRadioButton(QStringLiteral("LPT"), road);
    usb = new QRadioButton(QStringLiteral("USB"), road);
    lpt->setChecked(true);
    rl->addWidget(lpt);
    rl->addWidget(usb);
    return road;
}

TFaktdruk::TFaktdruk(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFaktdruk"));
    setWindowTitle(QStringLiteral("Wybór aktywnej drukarki"));
    resize(500, 350);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Aktywna drukarka: "), this));
    name_ = new QLabel(QStringLiteral("Brak"), this);
    top->addWidget(name_);
    top->addStretch();
    lay->addLayout(top);
    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    lay->addWidget(grid_, 1);
    lay->addWidget(PrinterRoadBox(this, lpt_, usb_));
    auto* bottom = new QHBoxLayout;
    auto* set = widgets::button(this, QStringLiteral("Ustaw aktywną drukarkę"), "btnUstaw");
    auto* close = widgets::button(this, QStringLiteral("Zakończ"), "btnZakoncz");
    bottom->addWidget(set);
    bottom->addStretch();
    bottom->addWidget(close);
    lay->addLayout(bottom);
    connect(set, &QPushButton::clicked, this, &TFaktdruk::ActivateClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The grid shows this shared dataset directly, and ActivateClick later reads the dataset's
    // current record rather than asking the grid.
    data::DataSet& ds = masterdata::dmFBKartoteki().dataset(kTable);
    grid_->setDataSet(&ds);
    grid_->setColumns({widgets::GridColumn(QStringLiteral("NAZWA_DR"), QStringLiteral("Nazwa_dr")),
                       widgets::GridColumn(QStringLiteral("TYP_DR"), QStringLiteral("Typ_dr")),
                       widgets::GridColumn(QStringLiteral("PORT"), QStringLiteral("port"))});
}

void TFaktdruk::showEvent(QShowEvent* e) {
    (printing::StationPrinterRoad() == 1 ? usb_ : lpt_)->setChecked(true);
    // Without a stored setting the name is "BRAK", which goes through the same lookup as a real
    // one.
    const QString name = core::ParamStore().ReadString(QStringLiteral("AKTYWNA_DRUKARKA"),
                                                       QStringLiteral("BRAK"), core::ScopeStation);
    data::DataSet& ds = masterdata::dmFBKartoteki().dataset(kTable);
    // A stored name is shown only if the table still has a row for it; active() is tested first so
    // that locate is not run on a closed dataset.
    name_->setText(ds.active() && ds.locate(QStringLiteral("NAZWA_DR"), {fb::Value(name)})
                       ? name
                       : QStringLiteral("Brak aktywnej drukarki!"));
    QDialog::showEvent(e);
}

// Does nothing when the dataset is closed or has no current record. The label changes only after
// the write has succeeded, so after a refused write it still shows the previous printer.
void TFaktdruk::ActivateClick() {
    data::DataSet& ds = masterdata::dmFBKartoteki().dataset(kTable);
    if (!ds.active() || ds.recNo() < 0) return;
    const QString name = ds.value(QStringLiteral("NAZWA_DR")).toString();
    try {
        core::ParamStore().WriteValue(QStringLiteral("AKTYWNA_DRUKARKA"), name, core::KindString,
                                      core::ScopeStation);
    } catch (const std::exception& e) {
        // Only database errors become a message; anything else goes on to the caller.
        if (!core::IsDatabaseError(e)) throw;
        // A workstation's devices are an administrator's setting: the server says so.
        core::interaction().message(core::ErrorTextFromSecondLine(e));
        return;
    }
    name_->setText(name);
}

// Both accept and reject end here, so the road is saved even when the dialog is cancelled.
void TFaktdruk::done(int r) {
    printing::SetStationPrinterRoad(usb_->isChecked() ? 1 : 0);
    masterdata::dmFBKartoteki().dataset(kTable).close();
    QDialog::done(r);
}

void TFaktdruk::Pokaz() {
    masterdata::TdmFBKartoteki& md = masterdata::dmFBKartoteki();
    // Must come before the dialog is shown: showEvent looks the active printer up in this dataset
    // and reports none while it is closed.
    md.Open(kTable);
    TFaktdruk dlg(QApplication::activeWindow());
    core::interaction().execModal(dlg);
}

} // namespace ui
