/*
 * Lets the operator divide a currency payout over tranches, or only shows tranche rows, in one
 * dialog with two constructors. Both go through build(); whether allocation_ is set then decides
 * the mode, and the handlers ask readOnlyMode() before they change anything. In allocation mode
 * the grid edits the allocation's own work table, and each way of taking over a typed share runs
 * postGridEdit() first and ComputeFifoTotals() second, because the totals are read from posted
 * rows. The result goes back through the allocation object: Allocate() does not look at the
 * dialog's return code.
 */
#include "bank/windows/frmFifo.h"

#include "base/interaction/Interaction.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace bank {

namespace {

const QString kTotalsFormat = QStringLiteral("### ### ### ##0.00");

QString shown(const Decimal& v) {
    return data::formatNumber(v, kTotalsFormat);
}

// The amount taken from a tranche is typed in a currency edit (',' or '.'
// as the point); a value the operator did not touch is left as it was, so
// that a four-place share is not cut to the grosz by merely passing by.
class ShareDelegate : public widgets::GridDelegate {
public:
    using widgets::GridDelegate::GridDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* edit = new widgets::CurrencyEdit(parent);
        edit->setObjectName(QStringLiteral("ShareEdit"));
        return edit;
    }
    // Filling the editor may itself count as a modification, so the flag is cleared last. After
    // that it stands for the operator's typing alone, which setModelData relies on.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = static_cast<widgets::CurrencyEdit*>(editor);
        const QVariant v = index.data(Qt::EditRole);
        if (auto m = core::Money::parse(v.toString()))
            edit->setValue(*m);
        else
            edit->clear();
        edit->setModified(false);
    }
    // An untouched editor writes nothing: a share of 10.1234 that was only passed through stays
    // 10.1234. A touched one whose value cannot be read, such as an emptied field, writes 0, so
    // the row never gets a null share from here.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* edit = static_cast<widgets::CurrencyEdit*>(editor);
        if (!edit->isModified()) return;
        const auto m = edit->value();
        model->setData(index, m ? QVariant(m->toString()) : QVariant(QStringLiteral("0")), Qt::EditRole);
    }
};

} // namespace

// Keeps a pointer to the allocation and binds the grid to its table, so the allocation must
// outlive the dialog.
TfrmFifo::TfrmFifo(PayoutAllocation& allocation, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      allocation_(&allocation) {
    setObjectName(QStringLiteral("frmFifo"));
    setWindowTitle(QStringLiteral("Rozksięgowanie kwoty do wypłaty"));
    build();
    data::DataSet& ds = allocation.tables.TEMP_WALFIFO1();
    grid_->setDataSet(&ds);
    QList<widgets::GridColumn> cols;
    // The share column has to stay first: ShareDelegate is installed for column 0 by position, not
    // by field name. The columns added after it are read-only.
    cols << widgets::GridColumn(QStringLiteral("ZAPLATA_WAL"), QStringLiteral("ILE WYPŁACIĆ"));
    for (const char* n : {"DATA", "WART_WALUTA", "WART_PLN", "KURS_NBP", "KURS_BANKU", "NPARTIA"}) {
        widgets::GridColumn c(QString::fromLatin1(n));
        c.readOnly = true;
        cols << c;
    }
    grid_->setColumns(cols);
    for (const char* n : {"ZAPLATA_WAL", "WART_WALUTA", "WART_PLN"})
        if (auto* f = ds.findField(QString::fromLatin1(n))) f->displayFormat = QStringLiteral("0.00");
    for (const char* n : {"KURS_NBP", "KURS_BANKU"})
        if (auto* f = ds.findField(QString::fromLatin1(n))) f->displayFormat = QStringLiteral("0.0000");
    grid_->columnsChanged();
    // Enter in a share's editor writes the share first; the grid's Enter
    // (eventFilter) then posts the row, recomputes the totals and moves to
    // the accept button.
    grid_->view()->setItemDelegateForColumn(0, new ShareDelegate(grid_));
    connect(zatwierdz_, &QPushButton::clicked, this, [this] {
        postGridEdit();
        ComputeFifoTotals();
        accept();
    });
    // Cancelling is reported by cancelMark = -1. done() is called directly because reject() is
    // overridden to accept in this mode, so going through it would turn the cancel into an
    // acceptance.
    connect(rezygnuj_, &QPushButton::clicked, this, [this] {
        allocation_->trancheTotals.cancelMark = -1;
        done(QDialog::Rejected);
    });
}

// allocation_ keeps its null default here, which is what makes readOnlyMode() true. The rows stay
// the caller's and must live as long as the dialog.
TfrmFifo::TfrmFifo(data::DataSet& trancheState, const FifoTrancheTotals& sums, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmFifo"));
    setWindowTitle(QStringLiteral("STAN WALUTY"));
    build();
    grid_->setDataSet(&trancheState);
    QList<widgets::GridColumn> cols;
    for (int i = 0; i < trancheState.fieldCount(); ++i) {
        const data::Field& f = trancheState.field(i);
        // Hidden fields and the share column are left out; there is no payout to divide in this
        // mode.
        if (!f.visible || f.name.compare(QLatin1String("ZAPLATA_WAL"), Qt::CaseInsensitive) == 0) continue;
        cols << widgets::GridColumn(f.name);
    }
    grid_->setColumns(cols);
    grid_->setReadOnly(true);
    // The caller's sums are shown as given, since ComputeFifoTotals() returns at once without an
    // allocation.
    showTrancheSums(sums.currency, sums.pln);
    allocated_->hide();
    buttons_->hide();
}

void TfrmFifo::build() {
    auto* lay = new QVBoxLayout(this);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->view()->installEventFilter(this);
    lay->addWidget(grid_, 1);

    auto* sums = new QHBoxLayout;
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    sums->addWidget(new QLabel(QStringLiteral("Suma waluty"), this));
    sums->addWidget(sumaWaluty_ = label("lblSumaWaluty"));
    sums->addWidget(new QLabel(QStringLiteral("Suma PLN"), this));
    sums->addWidget(sumaPln_ = label("lblSumaPln"));
    sums->addStretch(1);
    lay->addLayout(sums);

    allocated_ = new QWidget(this);
    allocated_->setObjectName(QStringLiteral("PanelWyplata"));
    auto* paid = new QHBoxLayout(allocated_);
    paid->setContentsMargins(0, 0, 0, 0);
    paid->addWidget(new QLabel(QStringLiteral("Wypłata waluty"), allocated_));
    paid->addWidget(wyplataWaluta_ = label("lblWyplataWaluta"));
    // The label helper makes the dialog the parent. These labels must belong to the panel, so that
    // hiding it in read-only mode hides them too.
    wyplataWaluta_->setParent(allocated_);
    paid->addWidget(new QLabel(QStringLiteral("Wypłata PLN"), allocated_));
    paid->addWidget(wyplataPln_ = label("lblWyplataPln"));
    wyplataPln_->setParent(allocated_);
    paid->addStretch(1);
    lay->addWidget(allocated_);

    buttons_ = new QWidget(this);
    buttons_->setObjectName(QStringLiteral("PanelPrzyciski"));
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    zatwierdz_ = new QPushButton(QStringLiteral("&Zatwierdź"), buttons_);
    zatwierdz_->setObjectName(QStringLiteral("btnZatwierdz"));
    rezygnuj_ = new QPushButton(QStringLiteral("&Rezygnuj"), buttons_);
    rezygnuj_->setObjectName(QStringLiteral("btnRezygnuj"));
    for (QPushButton* b : {zatwierdz_, rezygnuj_}) {
        // Buttons in a QDialog are auto-default, so an Enter left unhandled elsewhere could press
        // one of them.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    lay->addWidget(buttons_);
    resize(640, 360);
}

void TfrmFifo::showTrancheSums(const Decimal& currency, const Decimal& pln) {
    sumaWaluty_->setText(shown(currency));
    sumaPln_->setText(shown(pln));
}

void TfrmFifo::postGridEdit() {
    // An editor still open hands its text over before the totals are read.
    QTableView* view = grid_->view();
    const QModelIndex current = view->currentIndex();
    // For a cell being edited, indexWidget() returns the delegate's open editor; otherwise it is
    // null and only the row's state is checked below.
    if (QWidget* editor = current.isValid() ? view->indexWidget(current) : nullptr) {
        QAbstractItemDelegate* delegate = view->itemDelegateForColumn(current.column());
        if (!delegate) delegate = view->itemDelegate();
        // The commit must come before the close, which discards the editor together with its text.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    data::DataSet* ds = grid_->dataSet();
    if (ds && (ds->state() == data::DataSet::State::Edit || ds->state() == data::DataSet::State::Insert))
        ds->post();
}

void TfrmFifo::ComputeFifoTotals() {
    if (!allocation_) return;
    data::DataSet& ds = allocation_->tables.TEMP_WALFIFO1();
    // The row number is kept because the computation may move the cursor of the table the operator
    // is looking at. A negative number means there was no current row to return to.
    const int current = ds.recNo();
    ds.disableControls();
    allocation_->ComputeFifoTotals();
    ds.enableControls();
    if (current >= 0) ds.moveTo(current);
    Exact currency, pln;
    for (const Tranche& t : allocation_->tables.Tranches()) {
        currency += Exact(t.WART_WALUTA);
        pln += Exact(t.WART_PLN);
    }
    // The sums are added up in Exact and converted once at the end, so no conversion error builds
    // up from row to row.
    showTrancheSums(AsAmount(currency), AsAmount(pln));
    // Valid only after the allocation's own ComputeFifoTotals() above has refreshed these totals.
    wyplataWaluta_->setText(shown(allocation_->totals.FifoPaidCurrency));
    wyplataPln_->setText(shown(allocation_->totals.FifoPaidPln));
}

void TfrmFifo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (readOnlyMode()) {
        grid_->view()->setFocus();
        return;
    }
    ComputeFifoTotals();
    zatwierdz_->setFocus();
}

// QDialog brings both Escape and the title bar's close button here.
void TfrmFifo::reject() {
    if (readOnlyMode()) {
        QDialog::reject();
        return;
    }
    // Leaving by Escape outside the grid is no cancel: the allocation stands.
    accept();
}

bool TfrmFifo::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Escape) {
            if (readOnlyMode()) {
                QDialog::reject();
            } else if (core::interaction().confirm(QStringLiteral("Zapamiętać wypłatę ?"))) {
                postGridEdit();
                ComputeFifoTotals();
                accept();
            }
            // Consumed even when the question is answered with no. Passed on, Escape would reach
            // reject(), which accepts the allocation.
            return true;
        }
        if (!readOnlyMode() && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            postGridEdit();
            ComputeFifoTotals();
            zatwierdz_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmFifo::Allocate(PayoutAllocation& allocation) {
    TfrmFifo dlg(allocation, QApplication::activeWindow());
    core::interaction().execModal(dlg);
}

void TfrmFifo::ShowTrancheState(data::DataSet& trancheState, const FifoTrancheTotals& sums) {
    TfrmFifo dlg(trancheState, sums, QApplication::activeWindow());
    core::interaction().execModal(dlg);
}

} // namespace bank
