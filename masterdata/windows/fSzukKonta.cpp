/*
 * Picks one account from a query that belongs to the master-data module, not to this window. The
 * constructor builds the widgets, wires buttons and keys, and places the list on the account
 * handed in through ChosenAccount; Confirm later writes the picked account into the same global.
 * The grid, the find field, the search popup and the header sort all work on the one dataset
 * returned by list(), so a move or a reopening by one of them shows in the others.
 */
#include "masterdata/windows/fSzukKonta.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/writer/dFBDane.h"
#include "masterdata/AccountSuggestion.h"
#include "masterdata/dFBKartoteki.h"
#include "masterdata/windows/fEdycjaKonta.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/PickListKeys.h"
#include "ui/DBSzukanie.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace masterdata {

TfmSzukKonta::TfmSzukKonta(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmSzukKonta"));
    setWindowTitle(QStringLiteral("KONTA"));
    auto* layout = new QGridLayout(this);

    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    grid_->setDataSet(&list());
    grid_->setColumns(
        {widgets::GridColumn(QStringLiteral("KONTO")), widgets::GridColumn(QStringLiteral("NAZWA"))});
    grid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(grid_, 0, 0, 1, 4);

    auto* lbSzukane = new QLabel(QStringLiteral("&Szukane\nkonto"), this);
    edSzukane_ = new QLineEdit(this);
    edSzukane_->setObjectName(QStringLiteral("edSzukane"));
    lbSzukane->setBuddy(edSzukane_);
    auto* lbPoczatek = new QLabel(QStringLiteral("&Początek konta"), this);
    edPoczatek_ = new QLineEdit(this);
    edPoczatek_->setObjectName(QStringLiteral("edPoczatek"));
    lbPoczatek->setBuddy(edPoczatek_);
    layout->addWidget(lbSzukane, 1, 0);
    layout->addWidget(edSzukane_, 1, 1);
    layout->addWidget(lbPoczatek, 1, 2);
    layout->addWidget(edPoczatek_, 1, 3);

    auto* confirm = widgets::button(this, QStringLiteral("&Zatwierdź konto"), "btnZatwierdz");
    auto* add = widgets::button(this, QStringLiteral("&Dodaj konto"), "btnDodaj");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    layout->addLayout(widgets::buttonRow({confirm, add, exit}), 2, 0, 1, 4);
    connect(confirm, &QPushButton::clicked, this, &TfmSzukKonta::Confirm);
    connect(add, &QPushButton::clicked, this, &TfmSzukKonta::AddAccount);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    connect(edSzukane_, &QLineEdit::textChanged, this, &TfmSzukKonta::Find);
    widgets::PickListKeys keys;
    keys.list = grid_->view();
    keys.search = edSzukane_;
    keys.choose = [this] { Confirm(); };
    keys.cancel = [this] { reject(); };
    // Find already follows the text through textChanged, so the row has been located by now and
    // this callback only hands the focus to the list.
    keys.find = [this](const QString&) { grid_->view()->setFocus(); };
    widgets::InstallPickListKeys(keys);
    edPoczatek_->installEventFilter(this);
    // Qt asks the filter installed last first, so this window sees the keys of the view before
    // filters put on it earlier. Keep it after InstallPickListKeys.
    grid_->view()->installEventFilter(this);

    search_ = new ui::TDBSzukanie(this);
    search_->setDataSet(&list());
    search_->setDBGrid(grid_);
    auto* popup = new QMenu(this);
    popup->addAction(QStringLiteral("Szukaj"), this, [this] {
        // Until a header has been clicked sortColumn_ is -1, and the search then gets an empty
        // default field instead of an index outside the columns.
        search_->setDefaultField(sortColumn_ >= 0 ? grid_->column(sortColumn_).fieldName : QString());
        search_->Execute();
    });
    grid_->setPopupMenu(popup);
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        sortColumn_ = column;
        widgets::ToggleSortByColumn(list(), column, true, *grid_);
    });

    // Showing: on the first account beginning with the one handed in.
    sortColumn_ = -1;
    core::Globals& g = core::g();
    // The query is not opened here. If the caller left it closed, the window still comes up, only
    // without a starting position.
    if (!g.ChosenAccount.isEmpty() && list().active()) {
        data::LocateOptions o;
        o.partialKey = true;
        list().locate(QStringLiteral("KONTO"), {fb::Value(g.ChosenAccount)}, o);
    }
    // The starting account has done its work. Left in place, it would look like a confirmed
    // account to the caller when the user just closes the window.
    g.ChosenAccount.clear();
    grid_->view()->setFocus();
}

TfmSzukKonta::~TfmSzukKonta() = default;

void TfmSzukKonta::Run() {
    TfmSzukKonta w(QApplication::activeWindow());
    core::interaction().execModal(w);
}

data::DataSet& TfmSzukKonta::list() {
    return dmFBKartoteki().dataset(QStringLiteral("IBQueryKonta"));
}

void TfmSzukKonta::Confirm() {
    // Without a current row the window stays open and ChosenAccount is left untouched.
    if (!list().active() || list().recNo() < 0) return;
    core::g().ChosenAccount = list().value(QStringLiteral("KONTO")).toString();
    accept();
}

void TfmSzukKonta::AddAccount() {
    if (core::hasDmFBDane()) core::dmFBDane().IBtblKonta().close();
    core::g().PickListQuery = QStringLiteral("DODAJKONTO");
    EditAccount(1, QStringLiteral("  "));
    grid_->view()->setFocus();
}

void TfmSzukKonta::Find(const QString& text) {
    // The empty test has to come first, since text[0] below needs at least one character.
    if (text.isEmpty() || !list().active()) return;
    data::LocateOptions o;
    o.partialKey = true;
    // Only the first character decides: "201" is sought as the beginning of KONTO, "Bank" as the
    // beginning of NAZWA.
    const bool number = text[0] >= u'0' && text[0] <= u'9';
    list().locate(number ? QStringLiteral("KONTO") : QStringLiteral("NAZWA"), {fb::Value(text)}, o);
}

void TfmSzukKonta::NarrowToBeginning() {
    // This reopens the module's shared query with the new condition, and nothing in this class
    // widens it again when the window closes.
    dmFBKartoteki().OpenAccounts(AccountsBeginningWith(edPoczatek_->text().trimmed()));
    grid_->view()->setFocus();
}

bool TfmSzukKonta::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (o == edPoczatek_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Returning true ends the key here. An Enter that goes on from a line edit reaches the
            // dialog, which may answer it by pressing its default button.
            NarrowToBeginning();
            return true;
        }
        // P moves to "&Początek konta" from the list only, so that names with
        // a P can be typed in the find field.
        if (o == grid_->view() && key == Qt::Key_P) {
            edPoczatek_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace masterdata
