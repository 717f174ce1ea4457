/*
 * Lets the user pick one row of the SQL definitions held open in the shared data module and hands
 * back its KLUCZ. The grid shows that shared set directly, so Enter and a double click both end in
 * Take, which reads the key from the set's current row and accepts. Nothing here opens the
 * definitions, so they must be open before Choose is called.
 */
#include "ledger_reports/windows/fWybDSQL.h"

#include "base/interaction/Interaction.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger_reports {

TfmWybDSQL::TfmWybDSQL(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmWybDSQL"));
    setWindowTitle(QStringLiteral("Dokonaj wyboru definicji"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("DOKONAJ WYBORU DEFINICJI SQL"), this));
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    grid_->setDataSet(&core::dmFBDane().tblDefSQL());
    grid_->setColumns({widgets::GridColumn(QStringLiteral("LP")),
                       widgets::GridColumn(QStringLiteral("OPIS"), QStringLiteral("TYTUL RAPORTU"))});
    grid_->view()->installEventFilter(this);
    connect(grid_->view(), &QTableView::doubleClicked, this, &TfmWybDSQL::Take);
    v->addWidget(grid_, 1);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    connect(exit, &QPushButton::clicked, this, [this] {
        key_ = 0;
        reject();
    });
    v->addWidget(exit);
}

int TfmWybDSQL::Choose() {
    TfmWybDSQL dlg;
    if (core::interaction().execModal(dlg) != QDialog::Accepted) return 0;
    return dlg.chosenKey();
}

void TfmWybDSQL::Take() {
    data::DataSet& ds = core::dmFBDane().tblDefSQL();
    // With the set closed or no current row the dialog just stays open, and key_ keeps its 0.
    if (!ds.active() || ds.recNo() < 0) return;
    key_ = static_cast<int>(ds.value(QStringLiteral("KLUCZ")).toInt());
    accept();
}

bool TfmWybDSQL::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grid_->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Take();
            // Enter is consumed here, so neither the grid's view nor a default button of the
            // dialog acts on it too.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace ledger_reports
