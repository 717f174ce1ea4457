/*
 * Shows the user-defined bank file layout in a modal grid, where rows can be added, changed and
 * removed. The window holds no data of its own: the grid, its buttons and the closing step work on
 * the one DefinedLayoutSet that the module returns. Pokaz opens that set if needed, runs the
 * dialog and then calls Finish, which settles the pending row and commits.
 */
#include "transfers/windows/fDefinPBANK.h"

#include "base/interaction/Interaction.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/export/DefinedLayout.h"

#include <QVBoxLayout>

namespace transfers {

TfmDefinPBANK::TfmDefinPBANK(TdmPrzelewy& module, QWidget* parent) : QDialog(parent), module_(module) {
    setObjectName(QStringLiteral("TfmDefinPBANK"));
    setWindowTitle(QStringLiteral("Definicja pliku z przelewami"));
    auto* layout = new QVBoxLayout(this);
    bankexport::DefinedLayoutSet& set = module_.DefinPBank();
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(&set.dataSet());
    // The lambda holds a reference to the module's set, so the module has to outlive the window.
    // The Dodaj button and Finish post through the same PostRow.
    grid_->model()->setRowPoster([&set](data::DataSet& ds) { return set.PostRow(ds); });
    layout->addWidget(grid_, 1);

    auto* add = widgets::button(this, QStringLiteral("Dodaj"), "btnDodaj");
    auto* remove = widgets::button(this, QStringLiteral("Usuń"), "btnUsun");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    layout->addLayout(widgets::buttonRow({add, remove, exit}));
    connect(add, &QPushButton::clicked, this, [&set] {
        data::DataSet& ds = set.dataSet();
        // A new row starts from Browse, or once PostRow has accepted the pending one; if it
        // returns false, nothing is appended and the pending row stays.
        if (ds.active() && (ds.state() == data::DataSet::State::Browse || set.PostRow(ds))) ds.append();
    });
    connect(remove, &QPushButton::clicked, this, [&set] {
        data::DataSet& ds = set.dataSet();
        // A negative record number means there is no current row to remove.
        if (!ds.active() || ds.recNo() < 0) return;
        try {
            if (ds.state() != data::DataSet::State::Browse) ds.cancel();
            ds.remove();
        } catch (const std::exception& e) {
            core::interaction().message(QString::fromUtf8(e.what()), {}, core::MsgIcon::Error);
        }
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
}

TfmDefinPBANK::~TfmDefinPBANK() = default;

void TfmDefinPBANK::Pokaz(TdmPrzelewy& module) {
    if (!module.DefinPBank().dataSet().active()) module.DefinPBank().Open();
    TfmDefinPBANK w(module);
    core::interaction().execModal(w);
    // Runs however the dialog was closed, since the result of execModal is not looked at.
    w.Finish();
}

void TfmDefinPBANK::Finish() {
    // A second call does nothing, so the layout is not committed twice.
    if (finished_) return;
    finished_ = true;
    bankexport::DefinedLayoutSet& set = module_.DefinPBank();
    data::DataSet& ds = set.dataSet();
    // A pending row that PostRow turns down is cancelled, so the commit goes ahead with the rows
    // already posted.
    if (ds.active() && ds.state() != data::DataSet::State::Browse && !set.PostRow(ds)) ds.cancel();
    QString error;
    if (!set.Commit(&error)) core::interaction().message(error, {}, core::MsgIcon::Error);
}

} // namespace transfers
