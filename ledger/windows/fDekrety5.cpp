/*
 * Runs a modal grid in which one amount is split over the rows of the posting module's work set.
 * The dialog keeps no copy of those rows: the grid edits the module's data set directly, and the
 * label below follows that set's current row. Saving first compares the class-5 sum with the
 * global Class4Total and may ask before it accepts. Run hands back just the accepted or rejected
 * result; nothing here stores or reverts the typed amounts.
 */
#include "ledger/windows/fDekrety5.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "ledger/dAutoKsiegowanie.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Edits.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

TFmDekrety5::TFmDekrety5(TdmAutoKsiegowanie& module, QWidget* parent) : QDialog(parent), module_(module) {
    setWindowTitle(QStringLiteral("DEKRETOWANIE ZESPOŁU 5"));
    auto* box = new QVBoxLayout(this);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("gridDekrety5"));
    grid_->setDataSet(&module_.mTblDekrety5());
    // Only the amount is typed; the class-4 amount shows under the grid.
    QList<widgets::GridColumn> cols;
    // KWOTA has to stay the first column, because eventFilter tells the amount cell by column
    // number 0.
    cols << widgets::GridColumn(QStringLiteral("KWOTA"), QStringLiteral("KWOTA"));
    for (const char* f : {"KONTO", "Nazwa", "KONTO4"}) {
        widgets::GridColumn c(QString::fromLatin1(f));
        c.readOnly = true;
        cols << c;
    }
    grid_->setColumns(cols);
    box->addWidget(grid_);
    class4_ = new QLabel(this);
    class4_->setObjectName(QStringLiteral("lbKwota4"));
    box->addWidget(class4_);
    save_ = widgets::button(this, QStringLiteral("&Zapamiętaj"), "btnZapamietaj");
    auto* cancel = widgets::button(this, QStringLiteral("&Rezygnacja"), "btnRezygnacja");
    auto* row = new QHBoxLayout;
    row->addWidget(save_);
    row->addWidget(cancel);
    box->addLayout(row);
    connect(save_, &QPushButton::clicked, this, &TFmDekrety5::trySave);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    grid_->view()->installEventFilter(this);
    // The data set belongs to the module and outlives the dialog; with this as receiver, Qt drops
    // the connection when the dialog is destroyed.
    connect(&module_.mTblDekrety5(), &data::DataSet::currentChanged, this, &TFmDekrety5::showClass4Amount);
    // The signal reports later moves, so the row that is current at opening needs this direct
    // call.
    showClass4Amount();
}

bool TFmDekrety5::Run(TdmAutoKsiegowanie& module) {
    TFmDekrety5 d(module, QApplication::activeWindow());
    const int r = core::interaction().execModal(d);
    return r == QDialog::Accepted;
}

// With the set closed or past its last row the label is emptied, so a missing row is not mistaken
// for a zero amount.
void TFmDekrety5::showClass4Amount() {
    data::DataSet& ds = module_.mTblDekrety5();
    class4_->setText(ds.active() && !ds.eof()
                         ? widgets::CurrencyEdit::format(ds.value(QStringLiteral("KWOTA4")).toMoney())
                         : QString());
}

bool TFmDekrety5::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view() && e->type() == QEvent::KeyPress) {
        // A key typed into an open cell editor goes to the editor, not here.
        const auto* k = static_cast<QKeyEvent*>(e);
        // With no current cell column() is -1, which <= 0 lets through together with the amount
        // column. Enter in columns 1 to 3 takes the normal path.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            grid_->view()->currentIndex().column() <= 0) {
            // The key is consumed even when nothing was copied, so Enter here does not go on to
            // press a dialog button.
            if (module_.CopyClass4Amount()) grid_->view()->viewport()->update();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFmDekrety5::trySave() {
    // An empty text means there is nothing to warn about and the dialog closes at once. Any answer
    // but Ok leaves it open with the typed amounts still in the grid.
    const QString warning = TdmAutoKsiegowanie::DifferenceText(core::g().Class4Total, module_.Class5Sum());
    if (!warning.isEmpty() &&
        core::interaction().question(warning, QString(), {core::Answer::Ok, core::Answer::Cancel},
                                     core::Answer::Ok, core::Answer::Cancel) != core::Answer::Ok)
        return;
    accept();
}

} // namespace ledger
