/*
 * Shows the table of banks in a read-only grid and edits one row at a time in a side panel. The
 * data set belongs to the masterdata module, and its Edit or Insert state, not a flag of the
 * window, tells whether a change is pending. Keys, buttons and the navigator lead to the same
 * methods: btnNowyClick and EditCurrent start a change and fill the panel, postPanel writes the
 * fields back, cancelPanel drops them. Signals of the data set, and navigate itself, bring the
 * navigator's buttons up to date.
 */
#include "transfers/windows/fBank.h"

#include "core/helpers/SmallHelpers.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "ui/IBDBGridPopupMenu.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace transfers {

namespace {

// The holder is created on first use and shared by pokaz(), the destructor and closeEvent.
core::SingleWindow<TfmBank>& theTfmBank() {
    static core::SingleWindow<TfmBank> w;
    return w;
}

const QString kBanks = QStringLiteral("IBTblBanki");

// A new row counts as well as a changed one; both must be posted or cancelled before the data set
// is moved, reopened or left.
bool editing(const data::DataSet& ds) {
    return ds.state() == data::DataSet::State::Edit || ds.state() == data::DataSet::State::Insert;
}

} // namespace

TfmBank* TfmBank::pokaz() {
    return theTfmBank().show([] { return new TfmBank; });
}

TfmBank::TfmBank(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmBank"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Wykaz banków"));
    masterdata::dmFBKartoteki().Open(kBanks);

    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setDataSet(&banks());
    grid_->setColumns({{QStringLiteral("NR_BANKU"), QStringLiteral("Numer")},
                       {QStringLiteral("NAZWA"), QStringLiteral("Nazwa")},
                       {QStringLiteral("ADRES"), QStringLiteral("Adres")}});
    grid_->setReadOnly(true);
    auto* popup = new ui::TIBDBGridPopupMenu(this);
    popup->setDBGrid(grid_);
    body->addWidget(grid_, 3);

    panel_ = new QWidget(this);
    auto* form = new QFormLayout(panel_);
    numer_ = new QLineEdit(panel_);
    numer_->setObjectName(QStringLiteral("edNumer"));
    numer_->setMaxLength(10);
    nazwa_ = new QLineEdit(panel_);
    nazwa_->setObjectName(QStringLiteral("edNazwa"));
    nazwa_->setMaxLength(50);
    adres_ = new QLineEdit(panel_);
    adres_->setObjectName(QStringLiteral("edAdres"));
    adres_->setMaxLength(50);
    form->addRow(QStringLiteral("Numer"), numer_);
    form->addRow(QStringLiteral("Nazwa"), nazwa_);
    form->addRow(QStringLiteral("Adres"), adres_);
    panel_->hide();
    body->addWidget(panel_, 2);
    root->addLayout(body);

    // The navigator: moves, and the same adding, editing and deleting as the keys and buttons.
    auto* navigator = new QHBoxLayout;
    // Both arrays are indexed by NavButton, as are the hints and enabled[] in updateNavigator, so
    // a new button needs its place in all of them.
    static const char* const glyphs[] = {"|<", "<", ">", ">|", "+", "-", "^", "\u2713", "\u2717", "\u21bb"};
    static const char* const names[] = {"nbFirst",  "nbPrior", "nbNext", "nbLast",   "nbInsert",
                                        "nbDelete", "nbEdit",  "nbPost", "nbCancel", "nbRefresh"};
    for (int i = nbFirst; i <= nbRefresh; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(glyphs[i]));
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setToolTip(core::NavigatorHints().at(i));
        // Without focus of their own, the buttons leave the keyboard in the grid or field, where
        // eventFilter handles the keys.
        b->setFocusPolicy(Qt::NoFocus);
        // i is captured by value, since the loop variable is gone when the button is clicked.
        connect(b, &QToolButton::clicked, this, [this, i] { navigate(static_cast<NavButton>(i)); });
        navigator->addWidget(b);
        nav_[i] = b;
    }
    navigator->addStretch();
    root->addLayout(navigator);

    auto* nowy = widgets::button(this, QStringLiteral("INS &Nowy"), "btnNowy");
    auto* kasuj = widgets::button(this, QStringLiteral("DEL &Kasuj"), "btnKasuj");
    auto* wyjscie = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({nowy, kasuj, wyjscie}));
    connect(nowy, &QPushButton::clicked, this, &TfmBank::btnNowyClick);
    connect(kasuj, &QPushButton::clicked, this, &TfmBank::btnKasujClick);
    connect(wyjscie, &QPushButton::clicked, this, &QWidget::close);
    connect(grid_->view(), &QTableView::clicked, this, [this] { hidePanel(); });

    // The grid's view and the three fields send their keys through eventFilter, which tells them
    // apart by the watched object.
    grid_->view()->installEventFilter(this);
    for (QLineEdit* e : {numer_, nazwa_, adres_})
        e->installEventFilter(this);

    data::DataSet& ds = banks();
    // A braced list needs members of one type, so only signals with the same signature can share
    // this loop; the other two are connected singly.
    for (auto signal : {&data::DataSet::opened, &data::DataSet::closed, &data::DataSet::rowsReset,
                        &data::DataSet::stateChanged})
        connect(&ds, signal, this, &TfmBank::updateNavigator);
    connect(&ds, &data::DataSet::currentChanged, this, &TfmBank::updateNavigator);
    connect(&ds, &data::DataSet::rowsFetched, this, &TfmBank::updateNavigator);
    // The table was opened before the signals were connected, so the first state has to be set by
    // hand.
    updateNavigator();
}

// Covers a window deleted without being closed; after a normal close, closeEvent has already done
// this.
TfmBank::~TfmBank() {
    theTfmBank().forget(this);
}

data::DataSet& TfmBank::banks() {
    return masterdata::dmFBKartoteki().dataset(kBanks);
}

// The fields are plain copies of the current row, blank when there is none. Typing does not touch
// the data set until postPanel writes them back.
void TfmBank::showPanel() {
    data::DataSet& ds = banks();
    const bool row = ds.active() && !ds.isEmpty();
    numer_->setText(row ? ds.value(QStringLiteral("NR_BANKU")).toString() : QString());
    nazwa_->setText(row ? ds.value(QStringLiteral("NAZWA")).toString() : QString());
    adres_->setText(row ? ds.value(QStringLiteral("ADRES")).toString() : QString());
    panel_->show();
    numer_->setFocus();
}

void TfmBank::hidePanel() {
    panel_->hide();
    grid_->view()->setFocus();
}

void TfmBank::btnNowyClick() {
    data::DataSet& ds = banks();
    // An unfinished change is dropped, not saved, so pressing Nowy twice loses what was typed for
    // the first row.
    if (editing(ds)) ds.cancel();
    ds.append();
    showPanel();
}

void TfmBank::EditCurrent() {
    data::DataSet& ds = banks();
    // With no row to edit, Enter on an empty list does nothing and the panel stays hidden.
    if (!ds.active() || ds.isEmpty()) return;
    ds.edit();
    showPanel();
}

void TfmBank::btnKasujClick() {
    data::DataSet& ds = banks();
    // A pending change is cancelled first, so the deletion works on a stored row and not on one
    // half entered.
    if (editing(ds)) ds.cancel();
    hidePanel();
    masterdata::dmFBKartoteki().DeleteRow(ds);
}

// Returns nothing: a caller learns of a refusal from the data set still being in an editing state.
// With no change pending it only hides the panel.
void TfmBank::postPanel() {
    data::DataSet& ds = banks();
    if (editing(ds)) {
        // Only the number is trimmed, so " 123 " is stored as "123"; the name and address go in as
        // typed.
        ds.setValue(QStringLiteral("NR_BANKU"), numer_->text().trimmed());
        ds.setValue(QStringLiteral("NAZWA"), nazwa_->text());
        ds.setValue(QStringLiteral("ADRES"), adres_->text());
        // A refused row keeps the panel open on its number.
        if (!masterdata::dmFBKartoteki().PostRow(ds)) {
            numer_->setFocus();
            return;
        }
    }
    hidePanel();
}

void TfmBank::cancelPanel() {
    data::DataSet& ds = banks();
    if (editing(ds)) ds.cancel();
    hidePanel();
}

void TfmBank::navigate(NavButton b) {
    data::DataSet& ds = banks();
    switch (b) {
    case nbFirst:
    case nbPrior:
    case nbNext:
    case nbLast:
        // Moving away keeps what the panel holds, as leaving a row does.
        if (editing(ds)) {
            postPanel();
            // Still editing means that the row was refused, so the move is given up and the user
            // stays with the open panel.
            if (editing(ds)) return;
        }
        if (!ds.active()) return;
        if (b == nbFirst)
            ds.first();
        else if (b == nbPrior)
            ds.prior();
        else if (b == nbNext)
            ds.next();
        else
            ds.last();
        break;
    case nbInsert:
        btnNowyClick();
        break;
    case nbDelete:
        btnKasujClick();
        break;
    case nbEdit:
        EditCurrent();
        break;
    case nbPost:
        postPanel();
        break;
    case nbCancel:
        cancelPanel();
        break;
    case nbRefresh:
        refresh();
        break;
    }
    // Also run for actions that raised no signal; the early returns above skip it.
    updateNavigator();
}

void TfmBank::refresh() {
    data::DataSet& ds = banks();
    // Closing would lose the pending change, so a refresh is ignored until it is posted or
    // cancelled.
    if (editing(ds)) return;
    // Taken before close(), after which there is no current row to read. It is null for a closed
    // or empty data set, and then no row is looked for.
    const fb::Value number =
        ds.active() && !ds.isEmpty() ? ds.value(QStringLiteral("NR_BANKU")) : fb::Value();
    ds.close();
    ds.open();
    if (!number.isNull()) ds.locate(QStringLiteral("NR_BANKU"), {number});
}

void TfmBank::updateNavigator() {
    // nav_ starts as nulls and is filled in order, so the last button being there proves that the
    // others are too.
    if (!nav_[nbRefresh]) return;
    data::DataSet& ds = banks();
    const bool active = ds.active();
    const bool edit = editing(ds);
    const bool rows = active && !ds.isEmpty();
    const bool up = rows && ds.recNo() > 0;
    // recNo counts from 0, and rows may still be waiting to be fetched. With 50 rows fetched and
    // recNo 49, 50 < 50 is false, yet Next stays on until allFetched is true.
    const bool down = rows && (ds.recNo() + 1 < ds.fetchedCount() || !ds.allFetched());
    // In NavButton order. Insert stays on during an edit because btnNowyClick cancels it first;
    // refresh is off then, matching the test in refresh().
    const bool enabled[] = {up, up, down, down, active, rows, rows && !edit, edit, edit, active && !edit};
    for (int i = nbFirst; i <= nbRefresh; ++i)
        nav_[i]->setEnabled(enabled[i]);
}

// Returning true consumes the key, so the grid or field does not act on it as well.
bool TfmBank::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == grid_->view()) {
        if (enter) {
            EditCurrent();
            return true;
        }
        if (key == Qt::Key_Insert) {
            btnNowyClick();
            return true;
        }
        if (key == Qt::Key_Delete) {
            btnKasujClick();
            return true;
        }
        // Other keys, such as the arrows, go on to the grid.
        return false;
    }
    // Enter walks from number to name to address, and from the address it posts the row.
    if (enter) {
        if (watched == numer_)
            nazwa_->setFocus();
        else if (watched == nazwa_)
            adres_->setFocus();
        else
            postPanel();
        return true;
    }
    // Escape cancels only from the number field; in the other two it is passed on.
    if (key == Qt::Key_Escape && watched == numer_) {
        cancelPanel();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfmBank::closeEvent(QCloseEvent* event) {
    // The flag makes the clean-up run once even if close events repeat. A pending change is
    // dropped, since the data set lives on after the window.
    if (!closed_) {
        closed_ = true;
        data::DataSet& ds = banks();
        if (editing(ds)) ds.cancel();
        // Deletion on close comes later, so the window is forgotten now to keep pokaz() from
        // bringing back one about to be deleted.
        theTfmBank().forget(this);
    }
    QWidget::closeEvent(event);
}

} // namespace transfers
