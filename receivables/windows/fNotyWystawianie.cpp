/*
 * Lists the proposed interest of one calculation date, by invoice or summed per contractor, and
 * starts the work on its notes. The chosen date lives in the global InterestCalculationDate, so a
 * date must be picked before the rows mean anything; the constructor clears it and FormActivate
 * then opens the date dialog. The window holds no rows itself: the module opens the row sets and
 * the grid is switched between its notes and sums. Issuing, cancelling, printing and calculating
 * are passed on to the module or to other windows, and the buttons act on whatever row set the
 * module has open.
 */
#include "receivables/windows/fNotyWystawianie.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/globals/Globals.h"
#include "core/writer/dZapis.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "receivables/interest/dNotyOdsetkowe.h"
#include "receivables/windows/fNotyNaliczanie.h"
#include "receivables/windows/fNotyZestawienie.h"
#include "receivables/windows/fWybFaDoOds.h"
#include "ui/ListFilter.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace receivables {

namespace {

// The function-local static is built on first use and holds the one registered window; Pokaz,
// closeEvent and the destructor all go through it.
core::SingleWindow<TfmNotyWystawianie>& theTfmNotyWystawianie() {
    static core::SingleWindow<TfmNotyWystawianie> w(
        {.mdiChild = true, .maximized = true, .maximizeWhenActivated = true, .activated = {}});
    return w;
}

// Ends in a space because the formatted date is appended directly to it.
const QString kHeading = QStringLiteral("PROPONOWANE NOTY ODSETKOWE NA DZIEŃ ");

QString dmyFNotyWystawianie(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// The rows keep the order of the given list and the first is preselected, so the caller decides
// which date OK or a double click takes by default.
TfmNotyData::TfmNotyData(const QList<QDate>& dates, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmNotyData"));
    setWindowTitle(QStringLiteral("Wystawianie not odsetkowych"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Wybierz datę--------------"), this));
    list_ = new QListWidget(this);
    for (const QDate& d : dates) {
        auto* item = new QListWidgetItem(dmyFNotyWystawianie(d), list_);
        // The date itself travels with the item, so chosen() does not have to parse the displayed
        // text back.
        item->setData(Qt::UserRole, d);
    }
    // With an empty list there is no current row, and chosen() then returns an invalid date.
    if (list_->count() > 0) list_->setCurrentRow(0);
    l->addWidget(list_);
    QPushButton* ok = widgets::button(this, QStringLiteral("OK"), "btnOK");
    QPushButton* cancel = widgets::button(this, QStringLiteral("Anuluj"), "btnAnuluj");
    l->addLayout(widgets::buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QDate TfmNotyData::chosen() const {
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->data(Qt::UserRole).toDate() : QDate();
}

TfmNotyWystawianie* TfmNotyWystawianie::instance() {
    return theTfmNotyWystawianie().instance();
}

// The window opens only when the module exists, since it keeps a reference to it. The callback
// given to open() runs FormActivate on activation, and activations_ tells whether that has already
// happened: at 0 the direct call below asks for the date, at 1 or more it is skipped so the user
// is not asked twice.
void TfmNotyWystawianie::Pokaz() {
    if (theTfmNotyWystawianie().raised() || !hasDmNotyOdsetkowe()) return;
    auto* w = new TfmNotyWystawianie(dmNotyOdsetkowe());
    theTfmNotyWystawianie().open(w, [w] { w->FormActivate(); });
    // Opened without becoming the active window (no main window's area, or
    // one that is not active itself): it asks now all the same.
    if (w->activations_ == 0) w->FormActivate();
}

TfmNotyWystawianie::TfmNotyWystawianie(TdmNotyOdsetkowe& module, QWidget* parent)
    : QWidget(parent), module_(module) {
    setObjectName(QStringLiteral("fmNotyWystawianie"));
    setWindowTitle(QStringLiteral("Wystawianie not odsetkowych"));
    auto* main = new QVBoxLayout(this);
    lblTytul_ = new QLabel(CurrentInterestSide() == InterestSide::Purchases
                               ? QStringLiteral("Noty odsetkowe - ZAKUP")
                               : QStringLiteral("NOTY ODSETKOWE SPRZEDAŻ"),
                           this);
    lblTytul_->setObjectName(QStringLiteral("lblTytul"));
    lblNaglowek_ = new QLabel(this);
    lblNaglowek_->setObjectName(QStringLiteral("lblNaglowek"));
    lblKontrahent_ = new QLabel(this);
    lblKontrahent_->setObjectName(QStringLiteral("lblKontrahent"));
    auto* top = new QHBoxLayout;
    top->addWidget(lblTytul_);
    top->addWidget(lblNaglowek_, 1);
    top->addWidget(lblKontrahent_);
    main->addLayout(top);

    auto* choice = new QGroupBox(this);
    auto* cl = new QHBoxLayout(choice);
    rg1_ = new QButtonGroup(choice);
    rg1_->setObjectName(QStringLiteral("RG1"));
    for (const QString& caption : {QStringLiteral("Numery faktur"), QStringLiteral("Sumy na kontrahenta")}) {
        auto* b = new QRadioButton(caption, choice);
        // The id is the number of buttons already in the group: the first caption gets 0
        // (invoices) and the second 1 (sums). choiceChanged depends on that order, so the captions
        // must not be swapped.
        rg1_->addButton(b, rg1_->buttons().size());
        cl->addWidget(b);
    }
    rg1_->button(0)->setChecked(true);
    // idClicked comes from user clicks only, so neither the setChecked above nor one made from
    // code reloads the rows.
    connect(rg1_, &QButtonGroup::idClicked, this, &TfmNotyWystawianie::choiceChanged);

    auto* filter = new QHBoxLayout;
    lbFiltr_ = new QLabel(QStringLiteral("FILTR: "), this);
    lbFiltr_->setObjectName(QStringLiteral("lbFiltr"));
    cbZnak_ = new QComboBox(this);
    cbZnak_->setObjectName(QStringLiteral("cbZnak"));
    cbZnak_->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                       QStringLiteral("<=")});
    edFiltr_ = new QLineEdit(this);
    edFiltr_->setObjectName(QStringLiteral("edFiltr"));
    connect(edFiltr_, &QLineEdit::returnPressed, this, &TfmNotyWystawianie::ApplyFilter);
    filter->addWidget(choice);
    filter->addStretch();
    filter->addWidget(lbFiltr_);
    filter->addWidget(cbZnak_);
    filter->addWidget(edFiltr_);
    main->addLayout(filter);

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    grid_->setDataSet(&module_.tblNoty());
    // Rows that already carry a note number are drawn in red. A row set without the NR_NOTY
    // column, or a number of blanks only, gives an invalid QColor, which leaves the normal colour.
    grid_->model()->setRowTextColor([](const data::DataSet& ds, int row) {
        const int f = ds.fieldIndex(QStringLiteral("NR_NOTY"));
        if (f < 0 || ds.valueAt(row, f).toString().trimmed().isEmpty()) return QColor();
        return QColor(Qt::red);
    });
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        if (data::DataSet* ds = grid_->dataSet(); ds && ds->active())
            widgets::ToggleSortByColumn(*ds, col, true, *grid_);
    });
    connect(grid_->view()->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex& current) {
                // An invalid index means no cell is current, for example while the rows are being
                // reset, and must not clear the filter text.
                if (current.isValid()) columnChanged();
            });
    main->addWidget(grid_, 1);

    QPushButton* date = widgets::button(this, QStringLiteral("Zmiana daty"), "btnZmianaDaty");
    btnIssue_ = widgets::button(this, QStringLiteral("&Zaksięgowanie noty"), "btnZaksieguj");
    btnCancel_ = widgets::button(this, QStringLiteral("&Anulowanie noty"), "btnAnuluj");
    QPushButton* print = widgets::button(this, QStringLiteral("Wydruk no&ty"), "btnWydrukNoty");
    QPushButton* summary = widgets::button(this, QStringLiteral("Wy&Druk zestawienia"), "btnZestawienie");
    QPushButton* calc = widgets::button(this, QStringLiteral("Obliczanie odsetek"), "btnObliczanie");
    QPushButton* xls = widgets::button(this, QStringLiteral("Eksport do XLS"), "btnEksport");
    QPushButton* quit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    main->addLayout(widgets::buttonRow({date, btnIssue_, btnCancel_, print, summary, calc, xls, quit}));
    // ChooseDate reopens only the invoice rows, so the current choice is applied again afterwards;
    // with the sums selected this recalculates them for the new date. It runs after a cancelled
    // dialog too.
    connect(date, &QPushButton::clicked, this, [this] {
        ChooseDate();
        choiceChanged(rg1_->checkedId());
    });
    connect(btnIssue_, &QPushButton::clicked, this, &TfmNotyWystawianie::issue);
    connect(btnCancel_, &QPushButton::clicked, this, &TfmNotyWystawianie::cancel);
    connect(print, &QPushButton::clicked, this, &TfmNotyWystawianie::printNote);
    connect(summary, &QPushButton::clicked, this, [] { TfmNotyZestawienie::Pokaz(); });
    connect(calc, &QPushButton::clicked, this, &TfmNotyWystawianie::calculate);
    connect(xls, &QPushButton::clicked, this, &TfmNotyWystawianie::exportRows);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);

    // Clearing the shared date makes a new window start without one, so its first FormActivate
    // asks.
    core::g().InterestCalculationDate = QDate();
}

TfmNotyWystawianie::~TfmNotyWystawianie() {
    // Repeats the call in closeEvent for a window destroyed without being closed, so the holder
    // keeps no pointer to a dead object.
    theTfmNotyWystawianie().forget(this);
}

// The sums are closed with the window, and it is forgotten at once rather than on destruction, so
// Pokaz can open a new one in between.
void TfmNotyWystawianie::closeEvent(QCloseEvent* e) {
    module_.CloseSums();
    theTfmNotyWystawianie().forget(this);
    QWidget::closeEvent(e);
}

void TfmNotyWystawianie::FormActivate() {
    // Counted before the dialog opens, because Pokaz reads the counter to see whether this method
    // has run.
    ++activations_;
    if (!core::g().InterestCalculationDate.isValid()) ChooseDate();
}

// With no dates the message comes first and the empty dialog still opens; OK there yields an
// invalid date and changes nothing. Cancelling likewise keeps the earlier date, heading and rows.
void TfmNotyWystawianie::ChooseDate() {
    const QList<QDate> dates = module_.CalculationDates();
    if (dates.isEmpty())
        core::interaction().message(QStringLiteral("Brak obliczonych odsetek"),
                                    QStringLiteral("Brak obliczonych odsetek"));
    TfmNotyData dialog(dates, this);
    if (core::interaction().execModal(dialog) != QDialog::Accepted) return;
    const QDate chosen = dialog.chosen();
    if (!chosen.isValid()) return;
    // Must precede OpenNotes, which is not handed the date.
    core::g().InterestCalculationDate = chosen;
    lblNaglowek_->setText(kHeading + dmyFNotyWystawianie(chosen));
    module_.OpenNotes(0);
}

// Id 1 shows the sums and turns off issuing and cancelling; any other id returns to the invoice
// rows, reopened without passing a filter.
void TfmNotyWystawianie::choiceChanged(int id) {
    if (id == 1) {
        btnIssue_->setEnabled(false);
        btnCancel_->setEnabled(false);
        ShowSums();
        return;
    }
    btnIssue_->setEnabled(true);
    btnCancel_->setEnabled(true);
    module_.OpenNotes(0);
    showNotes();
}

// The grid is rebound only when it shows another row set, so an ordinary reload leaves its binding
// alone.
void TfmNotyWystawianie::showNotes() {
    if (grid_->dataSet() != &module_.tblNoty()) grid_->setDataSet(&module_.tblNoty());
}

void TfmNotyWystawianie::ShowSums() {
    module_.OpenSums();
    if (grid_->dataSet() != &module_.IBQuerySumy()) grid_->setDataSet(&module_.IBQuerySumy());
}

// Builds a condition from the selected column, the sign and the typed text, for example KOD, ">="
// and "100". It is also kept in module_.NotesFilter, apart from the reopened rows, and
// filterField_ records the column for columnChanged.
void TfmNotyWystawianie::ApplyFilter() {
    data::DataSet* ds = grid_->dataSet();
    const QString field = grid_->selectedField();
    if (!ds || field.isEmpty()) return;
    const data::FieldFilter f = ui::FilterOnField(*ds, field, edFiltr_->text(), cbZnak_->currentText());
    module_.NotesFilter = f;
    filterField_ = field;
    module_.OpenNotes(0, f);
}

// The typed text survives only on the column last filtered: after filtering on KOD, moving to
// NR_NOTY empties the box. This clears just the text; the rows and module_.NotesFilter stay as
// they were.
void TfmNotyWystawianie::columnChanged() {
    const QString field = grid_->selectedField();
    lbFiltr_->setText(QStringLiteral("FILTR: ") + field);
    if (field.compare(filterField_, Qt::CaseInsensitive) != 0) edFiltr_->clear();
}

void TfmNotyWystawianie::calculate() {
    TfmNotyNaliczanie::Pokaz();
    // Read again after the calculation window's call, so a date set there reaches the heading.
    // Without a valid date the old heading stays, while the rows are reopened either way.
    const QDate d = core::g().InterestCalculationDate;
    if (d.isValid()) lblNaglowek_->setText(kHeading + dmyFNotyWystawianie(d));
    module_.OpenNotes(0);
}

void TfmNotyWystawianie::issue() {
    IssueNoteForCurrentContractor(module_);
}

void TfmNotyWystawianie::cancel() {
    // The wait cursor lasts until the end of the method, so it covers the whole cancellation.
    core::WaitCursor cursor;
    module_.CancelNote(core::dmZapis());
}

// With no open row set, or an empty one, the module is still called, with 0 and an empty number,
// and decides what happens. Otherwise KOD and NR_NOTY come from the current row of whichever set
// the grid shows.
void TfmNotyWystawianie::printNote() {
    data::DataSet* ds = grid_->dataSet();
    if (!ds || !ds->active() || ds->isEmpty()) {
        module_.PrintNote(0, QString());
        return;
    }
    module_.PrintNote(static_cast<int>(ds->value(QStringLiteral("KOD")).toInt()),
                      ds->value(QStringLiteral("NR_NOTY")).toString());
}

void TfmNotyWystawianie::exportRows() {
    // The row list, whatever the grid shows.
    ui::TfmNowyXLS::Pokaz(module_.tblNoty());
}

} // namespace receivables
