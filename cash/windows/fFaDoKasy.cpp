/*
 * Two modal pickers work directly on a data set the caller has opened, so the row the cursor
 * stands on when the dialog closes is the result. The invoice picker adds a number search and a
 * question for settled invoices, while the symbol picker just lists and accepts. Part of the
 * exchange runs through the global state: FormCommand selects the mode, and the chosen
 * contractor's code is written back there. Callers use the two free functions, which build the
 * dialog on the stack and run it through the interaction layer.
 */
#include "cash/windows/fFaDoKasy.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cash {

namespace {

QString textFFaDoKasy(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

TfmFaDoKasy::TfmFaDoKasy(data::DataSet& rows, QWidget* parent) : QDialog(parent), rows_(rows) {
    setWindowTitle(textFFaDoKasy("Dokonaj wyboru faktury"));
    auto* root = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit(this);
    searchRow->addWidget(new QLabel(textFFaDoKasy("&Szukaj nr faktury"), this));
    searchRow->addWidget(search_);
    root->addLayout(searchRow);
    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->setDataSet(&rows_);
    grid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    root->addWidget(grid_, 1);
    auto* choose = widgets::button(this, textFFaDoKasy("ENTER - WYBÓR"), "BtnWybor");
    auto* leave = widgets::button(this, textFFaDoKasy("ESC - WYJŚCIE"), "BtnWyjscie");
    root->addLayout(widgets::buttonRow({choose, leave}));
    connect(choose, &QPushButton::clicked, this, &TfmFaDoKasy::Choose);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    connect(search_, &QLineEdit::returnPressed, this, &TfmFaDoKasy::Search);
    connect(grid_->view(), &QTableView::doubleClicked, this, &TfmFaDoKasy::Choose);
    // The filter sits on the view as well as on the dialog, because the view would otherwise
    // handle Enter and letters itself before the dialog saw them.
    grid_->view()->installEventFilter(this);
    installEventFilter(this);
}

void TfmFaDoKasy::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus starts in the list, not in the search field, so Enter chooses the current row straight
    // away.
    grid_->view()->setFocus();
}

void TfmFaDoKasy::Search() {
    data::LocateOptions o;
    o.caseInsensitive = true;
    o.partialKey = true;
    if (!rows_.locate(QStringLiteral("NUMFAK"), {search_->text().trimmed()}, o))
        core::interaction().message(textFFaDoKasy("Nie ma takiej faktury !"));
    // Focus returns to the list whether or not a number was found, so the next Enter chooses
    // instead of searching again.
    grid_->view()->setFocus();
}

void TfmFaDoKasy::Choose() {
    // Without a current row nothing is chosen and the dialog stays open.
    if (rows_.recNo() < 0) return;
    // Information mode returns before the balance question and leaves ChosenContractorCode as it
    // was.
    if (core::g().FormCommand == u"INFOFA") {
        PickedNumber = rows_.value(QStringLiteral("NUMFAK")).toString().trimmed();
        accept();
        return;
    }
    // A missing SALDO counts as settled, like zero: null or 0.00 asks first, 12.50 is accepted at
    // once.
    const fb::Value balance = rows_.value(QStringLiteral("SALDO"));
    if ((balance.isNull() || balance.toMoney().isZero()) &&
        !core::interaction().confirm(
            textFFaDoKasy("FAKTURA TA JEST JUŻ UREGULOWANA\nCzy chcesz wybrać tę fakturę ?")))
        return;
    core::g().ChosenContractorCode = static_cast<int>(rows_.value(QStringLiteral("KOD")).toInt());
    accept();
}

bool TfmFaDoKasy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == grid_->view() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            Choose();
            return true;
        }
        // A plain S jumps to the search field; with Shift, Ctrl or Alt held it is passed on.
        if (watched != search_ && key->key() == Qt::Key_S && key->modifiers() == Qt::NoModifier) {
            search_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ChooseInvoiceFromList(data::DataSet& rows, QString* picked) {
    TfmFaDoKasy dialog(rows);
    const bool chosen = core::interaction().execModal(dialog) == QDialog::Accepted;
    // Outside information mode PickedNumber is still empty, so picked then receives an empty
    // string.
    if (chosen && picked) *picked = dialog.PickedNumber;
    return chosen;
}

TfmWybSymDokKasy::TfmWybSymDokKasy(data::DataSet& symbols, QWidget* parent) : QDialog(parent) {
    setWindowTitle(textFFaDoKasy("Dokonaj wyboru właściwego symbolu dokumentu"));
    auto* root = new QVBoxLayout(this);
    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->setDataSet(&symbols);
    grid_->setColumns({widgets::GridColumn(QStringLiteral("SYMBOL")),
                       widgets::GridColumn(QStringLiteral("STRONA")),
                       widgets::GridColumn(QStringLiteral("OPIS"))});
    grid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    root->addWidget(grid_, 1);
    auto* save = widgets::button(this, textFFaDoKasy("&Zapisz"), "BtnZapisz");
    auto* leave = widgets::button(this, textFFaDoKasy("&Wyjscie"), "BtnWyjscie");
    root->addLayout(widgets::buttonRow({save, leave}));
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_->view(), &QTableView::activated, this, &QDialog::accept);
}

bool ChooseCashSymbol(data::DataSet& symbols, QString& symbol) {
    data::LocateOptions o;
    o.caseInsensitive = true;
    // A symbol that is not found does not keep the picker from opening.
    symbols.locate(QStringLiteral("SYMBOL"), {symbol.trimmed()}, o);
    TfmWybSymDokKasy dialog(symbols);
    const bool picked = core::interaction().execModal(dialog) == QDialog::Accepted;
    // A move in the list counts, whatever the outcome.
    if (symbols.recNo() >= 0) symbol = symbols.value(QStringLiteral("SYMBOL")).toString().trimmed();
    return picked;
}

} // namespace cash
