#include "masterdata/windows/fKonta7.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "masterdata/ChartOfAccounts.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {

TfmKonta7::TfmKonta7(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmKonta7"));
    setWindowTitle(QStringLiteral("Konta 7"));
    fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
    tr_ = std::make_unique<fb::Transaction>(db);
    ds_ = std::make_unique<data::DataSet>();
    ds_->setDatabase(&db, tr_.get());
    auto* layout = new QVBoxLayout(this);
    grid_ = new widgets::DBGrid(this);
    grid_->setDataSet(ds_.get());
    layout->addWidget(grid_);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    layout->addWidget(exit);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
}

TfmKonta7::~TfmKonta7() {
    grid_->setDataSet(nullptr);
}

bool TfmKonta7::Open() {
    tr_->end(); // the list starts it when it opens, after the table may have been made
    return OpenClassSevenAccounts(core::dmBazaFB(), *ds_);
}

void TfmKonta7::Finish() {
    try {
        if (ds_->state() != data::DataSet::State::Browse && ds_->active()) ds_->post();
        if (tr_->active()) tr_->commit();
    } catch (const fb::Error& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
    }
}

void TfmKonta7::Run() {
    TfmKonta7 w(QApplication::activeWindow());
    if (!w.Open()) return;
    core::interaction().execModal(w);
    w.Finish();
}

} // namespace masterdata
