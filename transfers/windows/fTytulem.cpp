/*
 * Lists the title table of the data module in a read-only grid and turns a double click or Enter
 * into acceptance. The dialog hands back nothing but its result code, so the caller takes the
 * title from the table's current row.
 */
#include "transfers/windows/fTytulem.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "transfers/data/dPrzelewy.h"

#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace transfers {

TfmTytulem::TfmTytulem(TdmPrzelewy& dm, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmTytulem"));
    setWindowTitle(QStringLiteral("TYTULEM"));
    auto* root = new QVBoxLayout(this);
    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    // The grid shows the module's own table, not a copy, so the table has to outlive the dialog.
    grid_->setDataSet(&dm.tblTytulem());
    grid_->setColumns({{QStringLiteral("TYTULEM1")},
                       {QStringLiteral("TYTULEM2")},
                       {QStringLiteral("TYTULEM3")},
                       {QStringLiteral("TYTULEM4")}});
    root->addWidget(grid_, 1);
    auto* wyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({wyjscie}));
    connect(wyjscie, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_->view(), &QTableView::doubleClicked, this, &QDialog::accept);
    grid_->view()->installEventFilter(this);
    grid_->view()->setFocus();
}

// Enter in the grid accepts like a double click. Returning true uses the key up, so neither the
// grid nor the dialog's default button acts on it as well.
bool TfmTytulem::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace transfers
