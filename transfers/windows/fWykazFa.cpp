/*
 * Shows a dataset owned by the dialog in a read-only grid, where the user can narrow it by one
 * column or settle on a row. The constructor builds the widgets and loads the list without a
 * filter; later loads pass through the same reload, with the data module filling the dataset. The
 * grid's current column decides which field a typed condition applies to. PickPayee runs the
 * dialog and reads the code from the row that is current once it has been accepted.
 */
#include "transfers/windows/fWykazFa.h"

#include "base/interaction/Interaction.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "transfers/data/dPrzelewy.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace transfers {

TfmWykazFa::TfmWykazFa(TdmPrzelewy& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("TfmWykazFa"));
    setWindowTitle(QStringLiteral("Wykaz faktur"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    filtr_ = new QLabel(QStringLiteral("FILTR: "), this);
    znak_ = new QComboBox(this);
    znak_->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                     QStringLiteral("<=")});
    warunek_ = new QLineEdit(this);
    warunek_->setObjectName(QStringLiteral("edWarunek"));
    top->addWidget(filtr_);
    top->addWidget(znak_);
    top->addWidget(new QLabel(QStringLiteral("Warunek"), this));
    top->addWidget(warunek_, 1);
    root->addLayout(top);
    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->setDataSet(&list_);
    root->addWidget(grid_, 1);
    auto* wybor = widgets::button(this, QStringLiteral("Wybór kontrahenta"), "btnWybor");
    auto* wyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({wybor, wyjscie}));
    connect(wybor, &QPushButton::clicked, this, &TfmWykazFa::Choose);
    connect(wyjscie, &QPushButton::clicked, this, &QDialog::reject);
    warunek_->installEventFilter(this);
    grid_->view()->installEventFilter(this);
    reload({});
}

TfmWykazFa::~TfmWykazFa() {
    // The grid is a child widget, which the base class destroys only after list_ is gone, so the
    // dataset is closed while both still exist.
    list_.close();
}

int TfmWykazFa::PickPayee(TdmPrzelewy& dm) {
    TfmWykazFa dialog(dm);
    dialog.setWindowState(Qt::WindowMaximized);
    if (core::interaction().execModal(dialog) != QDialog::Accepted) return 0;
    data::DataSet& ds = dialog.list();
    return ds.active() && !ds.isEmpty() ? static_cast<int>(ds.value(QStringLiteral("KOD")).toInt()) : 0;
}

void TfmWykazFa::reload(const data::FieldFilter& filter) {
    // Taken before the reopening, which may lose the current cell; -1 means there was none and
    // nothing is selected afterwards.
    const int column = grid_->view()->currentIndex().column();
    try {
        dm_.OpenInvoiceList(list_, filter);
    } catch (const fb::Error&) {
        // A filter the server refuses is dropped.
        if (!filter.isEmpty()) reload({});
        // The retry runs with an empty filter, so it goes at most one level deep; if that fails
        // too, the method gives up without an error.
        return;
    }
    if (column >= 0) grid_->setSelectedIndex(column);
}

void TfmWykazFa::ApplyFilter() {
    const int col = grid_->view()->currentIndex().column();
    // A view column is not taken for a field index but translated by the model. With no current
    // cell the condition has no field and nothing changes.
    const int field = col >= 0 ? grid_->model()->fieldOfColumn(col) : -1;
    if (field < 0 || !list_.active()) return;
    const QString name = list_.field(field).name;
    filtr_->setText(QStringLiteral("FILTR: ") + name);
    reload(TdmPrzelewy::InvoiceListFilter(name, list_.field(field).kind, warunek_->text(),
                                          znak_->currentText()));
}

void TfmWykazFa::Choose() {
    // On an empty list the dialog stays open, so accepting means there was a row to take.
    if (list_.active() && !list_.isEmpty()) accept();
}

bool TfmWykazFa::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == warunek_)
                ApplyFilter();
            else
                Choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace transfers
