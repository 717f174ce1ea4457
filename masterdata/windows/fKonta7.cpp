/*
 * Shows the class-7 accounts in a modal dialog, as a grid over a list that the dialog owns. Run is
 * the whole path: Open fills the list, the dialog is shown only if that worked, and Finish then
 * posts the unfinished row and closes the list.
 */
#include "masterdata/windows/fKonta7.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/ErrorTexts.h"
#include "masterdata/ChartOfAccounts.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {

TfmKonta7::TfmKonta7(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmKonta7"));
    setWindowTitle(QStringLiteral("Konta 7"));
    list_ = std::make_unique<data::OwnedList>(core::dmBazaFB().IBDatabaseZORV());
    auto* layout = new QVBoxLayout(this);
    grid_ = new widgets::DBGrid(this);
    grid_->setDataSet(&list_->dataSet());
    layout->addWidget(grid_);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    layout->addWidget(exit);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
}

// The list is destroyed before the base class deletes the child grid, so the grid must let go of
// the data set first.
TfmKonta7::~TfmKonta7() {
    grid_->setDataSet(nullptr);
}

data::DataSet& TfmKonta7::list() {
    return list_->dataSet();
}

bool TfmKonta7::Open() {
    return OpenClassSevenAccounts(core::dmBazaFB(), *list_);
}

void TfmKonta7::Finish() {
    data::DataSet& ds = list_->dataSet();
    try {
        // A row still being edited when the dialog ends is posted here; a database error is shown,
        // other exceptions pass on.
        if (ds.state() != data::DataSet::State::Browse && ds.active()) ds.post();
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), {}, core::MsgIcon::Error);
    }
    list_->close();
}

void TfmKonta7::Run() {
    TfmKonta7 w(QApplication::activeWindow());
    if (!w.Open()) return;
    core::interaction().execModal(w);
    w.Finish();
}

} // namespace masterdata
