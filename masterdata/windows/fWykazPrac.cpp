/*
 * Shows the list of employees in a modal window, either for editing or for picking one employee
 * whose code goes back through core::Globals::PickedCode. The constructor opens the list in the
 * shared module with StartEmployees, binds the grid to it and, in pick mode, moves to the code the
 * caller left in PickedCode. Searching and sorting both reopen the list in a new order and then
 * look for a row in it. FinishEmployees ends the work once, from done() or else from the
 * destructor, so the module must outlive the window.
 */
#include "masterdata/windows/fWykazPrac.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/menu/MenuWindows.h"
#include "masterdata/Employees.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "ui/IBDBGridPopupMenu.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace masterdata {

namespace {
// The name under which the module keeps the employee list; the dataset is asked for by this name
// at each use.
const QString Component = QStringLiteral("IBTblPrac");

// A refusal of the server (a code used twice, a row others still point to,
// a lost connection) is shown; the list stays open.
template <class F> bool guarded(F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        // Only database errors are turned into a message and false. Anything else goes on to the
        // caller, so a programming error is not shown as a refusal.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return false;
    }
}
} // namespace

TfmWykazPrac::TfmWykazPrac(TdmFBKartoteki& m, int mode, QWidget* parent)
    : QDialog(parent), m_(m), mode_(mode) {
    setObjectName(QStringLiteral("TfmWykazPrac"));
    setWindowTitle(QStringLiteral("Wykaz pracowników"));
    auto* layout = new QVBoxLayout(this);

    auto* search = new QGridLayout;
    edKod_ = new QSpinBox(this);
    edKod_->setObjectName(QStringLiteral("edKod"));
    // 0 has to stay in the range: SearchCode takes it as "no code given".
    edKod_->setRange(0, 999999999);
    edNazwisko_ = new QLineEdit(this);
    edNazwisko_->setObjectName(QStringLiteral("edNazwisko"));
    auto* lbKod = new QLabel(QStringLiteral("Szukaj kod"), this);
    lbKod->setBuddy(edKod_);
    auto* lbNazwisko = new QLabel(QStringLiteral("Szukaj nazwisko"), this);
    lbNazwisko->setBuddy(edNazwisko_);
    search->addWidget(lbKod, 0, 0);
    search->addWidget(edKod_, 1, 0);
    search->addWidget(new QLabel(QStringLiteral("F2"), this), 1, 1);
    search->addWidget(lbNazwisko, 0, 2);
    search->addWidget(edNazwisko_, 1, 2);
    search->addWidget(new QLabel(QStringLiteral("F3"), this), 1, 3);
    search->addWidget(new QLabel(QStringLiteral("Sortowanie - click w tytuł kolumny"), this), 1, 4);
    layout->addLayout(search);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(grid_, 1);
    auto* popup = new ui::TIBDBGridPopupMenu(this);
    popup->setObjectName(QStringLiteral("DBGridPopupMenu1"));
    popup->setPozycjeMenu({ui::pmSortuj, ui::pmRozmiarCzcionki});
    popup->setDBGrid(grid_);

    auto* buttons = new QHBoxLayout;
    btnWybor_ = widgets::button(this, QStringLiteral("&Wybór pracownika"), "btnWybor");
    btnKasuj_ = widgets::button(this, QStringLiteral("&Kasuj "), "btnKasuj");
    btnCzytaj_ = widgets::button(this, QStringLiteral("Doczytaj z PRAC.DBF"), "btnCzytaj");
    btnCzytaj2_ = widgets::button(this, QStringLiteral("Doczytaj z PRAC.DB"), "btnCzytaj2");
    btnCzytajSap_ = widgets::button(this, QStringLiteral("Import SAP"), "btnCzytajSap");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtn6");
    for (QPushButton* b : {btnWybor_, btnKasuj_, btnCzytaj_, btnCzytaj2_, btnCzytajSap_, exit}) {
        // A dialog presses an auto-default button on Enter. With that off, Enter in the grid of
        // list mode cannot set off one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(btnWybor_, &QPushButton::clicked, this, [this] { Choose(); });
    connect(btnKasuj_, &QPushButton::clicked, this, [this] { DeleteRow(); });
    connect(btnCzytaj_, &QPushButton::clicked, this, [this] { ReadEmployees(QStringLiteral("CZYTPRAC")); });
    connect(btnCzytaj2_, &QPushButton::clicked, this,
            [this] { ReadEmployees(QStringLiteral("CZYTPRAC_DB")); });
    connect(btnCzytajSap_, &QPushButton::clicked, this,
            [this] { ReadEmployees(QStringLiteral("CZYT_PRACSAP")); });
    // The reader is a window of its own: the buttons wait until it is there.
    const bool reader = core::MenuWindowExists(QStringLiteral("TfmCzytajFaktury"));
    for (QPushButton* b : {btnCzytaj_, btnCzytaj2_, btnCzytajSap_})
        b->setEnabled(reader);
    // reject() ends in done(), so leaving by this button also runs FinishEmployees.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { SortByColumn(section); });

    // The list is opened before the grid is bound to it and before pick mode looks for a row in
    // it.
    StartEmployees(m_);
    data::DataSet& ds = m_.dataset(Component);
    grid_->setDataSet(&ds);
    // Rows edited in the grid are stored through the module's PostRow.
    grid_->model()->setRowPoster([this](data::DataSet& d) { return m_.PostRow(d); });
    grid_->setColumns({});

    core::Globals& g = core::g();
    g.PickResult.clear();
    const bool pick = mode_ == 1;
    // Pick mode (1) offers the choice and makes the grid read-only; list mode offers deleting and
    // importing instead.
    btnWybor_->setVisible(pick);
    btnWybor_->setEnabled(pick);
    btnKasuj_->setVisible(!pick);
    btnCzytaj_->setVisible(!pick);
    btnCzytajSap_->setVisible(!pick);
    grid_->setReadOnly(pick);
    // PickedCode is read first and zeroed after. Called with 17, the window opens on employee 17,
    // and PickedCode is 0 again unless Choose sets it.
    if (pick) LocateEmployee(m_, g.PickedCode);
    g.PickedCode = 0;

    for (QWidget* w : {static_cast<QWidget*>(edKod_), static_cast<QWidget*>(edNazwisko_),
                       static_cast<QWidget*>(grid_->view())})
        w->installEventFilter(this);
}

// Covers a window destroyed without passing through done(). A database error is shown here, as it
// must not leave a destructor.
TfmWykazPrac::~TfmWykazPrac() {
    if (!finished_) guarded([this] { FinishEmployees(m_); });
}

void TfmWykazPrac::focusGrid() {
    grid_->view()->setFocus();
}

// Does nothing on an empty or closed list, so the window stays open. The code is taken before
// accept(), because accept() runs done() and with it FinishEmployees.
void TfmWykazPrac::Choose() {
    data::DataSet& ds = m_.dataset(Component);
    if (!ds.active() || ds.isEmpty()) return;
    core::g().PickedCode = ds.value(QStringLiteral("KOD")).toInt();
    accept();
}

// Puts the list in code order, then moves to the code typed; 0 only changes the order. When the
// reopening fails, the focus stays where it was.
void TfmWykazPrac::SearchCode() {
    if (!guarded([this] { ReopenEmployees(m_, EmployeeOrder::Kod); })) return;
    if (edKod_->value() != 0) LocateEmployee(m_, edKod_->value());
    focusGrid();
}

// Works as SearchCode does, but in surname order; an empty text only changes the order.
void TfmWykazPrac::SearchName() {
    if (!guarded([this] { ReopenEmployees(m_, EmployeeOrder::Nazwisko); })) return;
    const QString text = edNazwisko_->text();
    if (!text.isEmpty()) LocateEmployeeText(m_, QStringLiteral("NAZWISKO"), text);
    focusGrid();
}

void TfmWykazPrac::SortByColumn(int column) {
    if (column < 0 || column >= grid_->columnCount()) return;
    const QString field = grid_->column(column).fieldName;
    EmployeeOrder order;
    // Columns for which no order is defined ignore the click.
    if (!EmployeeOrderOfColumn(field, order)) return;
    data::DataSet& ds = m_.dataset(Component);
    // The text is taken before the reopening, which replaces the rows. It is the clicked column's
    // value and not the employee's code, so where several rows share that value the search cannot
    // tell them apart.
    const QString remembered =
        ds.active() && !ds.isEmpty() ? ds.value(field).toString().trimmed() : QString();
    if (!guarded([this, order] { ReopenEmployees(m_, order); })) return;
    if (!remembered.isEmpty()) LocateEmployeeText(m_, field, remembered);
    focusGrid();
}

void TfmWykazPrac::DeleteRow() {
    guarded([this] { DeleteEmployee(m_); });
}

void TfmWykazPrac::ReadEmployees(const QString& command) {
    core::Globals& g = core::g();
    // OpenMenuWindow gets only the window's name, so the kind of import travels in this global and
    // has to be set before the call.
    g.FormCommand = command;
    // The employee import is a window of its own, opened by name when it exists.
    core::OpenMenuWindow(QStringLiteral("TfmCzytajFaktury"));
    // Reopened so that newly read employees appear; the list goes back to code order whatever the
    // sorting was.
    guarded([this] { ReopenEmployees(m_, EmployeeOrder::Kod); });
    g.FormCommand.clear();
}

bool TfmWykazPrac::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == edKod_) {
                // The filter sees Enter before the spin box does, so the typed text is turned into
                // a value here, before SearchCode reads it.
                edKod_->interpretText();
                SearchCode();
                return true;
            }
            if (o == edNazwisko_) {
                SearchName();
                return true;
            }
            // In list mode Enter is left to the grid.
            if (o == grid_->view() && mode_ == 1) {
                Choose();
                return true;
            }
        }
        // Caught here because a table view can take F2 as its own edit key; both keys then act the
        // same from the edits and the grid.
        if (key == Qt::Key_F2 || key == Qt::Key_F3) {
            keyPressEvent(static_cast<QKeyEvent*>(e));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfmWykazPrac::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2) {
        data::DataSet& ds = m_.dataset(Component);
        // F2 offers the current row's code, selected as a whole, so that typing replaces it.
        if (ds.active() && !ds.isEmpty()) edKod_->setValue(ds.value(QStringLiteral("KOD")).toInt());
        edKod_->setFocus();
        edKod_->selectAll();
        return;
    }
    if (e->key() == Qt::Key_F3) {
        edNazwisko_->setFocus();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfmWykazPrac::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Pick mode starts on the list, where Enter chooses.
    if (mode_ == 1) focusGrid();
}

void TfmWykazPrac::done(int r) {
    if (!finished_) {
        // Set before the call, so the destructor does not run FinishEmployees a second time even
        // when it fails here.
        finished_ = true;
        guarded([this] { FinishEmployees(m_); });
    }
    QDialog::done(r);
}

bool PickEmployee(int mode) {
    TfmWykazPrac w(dmFBKartoteki(), mode);
    // Choose is the method that calls accept(); the exit button rejects, which gives false.
    return core::interaction().execModal(w) == QDialog::Accepted;
}

} // namespace masterdata
