/*
 * Lists purchase invoices by the conditions set at the top of the window, then approves the ticked
 * ones for payment or withdraws their approval. The controls are gathered into one choice, the
 * list is opened from it, and the grid, the ticks and the address label all work on that list's
 * dataset. After an approval or a withdrawal the list is opened again, so the grid shows what the
 * database holds. The list of inactive contractors and the printout use data of their own and
 * leave the grid as it is.
 */
#include "payments/windows/fZatwDoPlacenia.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/fGetDaty.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fViewQuery.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace payments {

namespace {

core::SingleWindow<TfmZatwDoPlacenia>& theTfmZatwDoPlacenia() {
    // A local static is built at its first use, and the one holder is shared by instance() and
    // Pokaz(), which is what keeps the window single.
    static core::SingleWindow<TfmZatwDoPlacenia> w(core::SingleWindowOptions{.mdiChild = true,
                                                                             .maximized = false,
                                                                             .maximizeWhenActivated = true,
                                                                             .activated = {},
                                                                             .escapeCloses = true});
    return w;
}

// Takes any callable for the click. The parent is also the context of the connection, so the
// handler is dropped together with the window its lambda refers to.
template <class F>
QPushButton* pushButton(QWidget* parent, const QString& caption, const char* name, F clicked) {
    QPushButton* b = widgets::button(parent, caption, name);
    QObject::connect(b, &QPushButton::clicked, parent, clicked);
    return b;
}

} // namespace

TfmZatwDoPlacenia* TfmZatwDoPlacenia::instance() {
    return theTfmZatwDoPlacenia().instance();
}

void TfmZatwDoPlacenia::Pokaz() {
    // Passes a way to make the window rather than a window, so the constructor runs when the
    // holder calls it.
    theTfmZatwDoPlacenia().show([] { return new TfmZatwDoPlacenia; });
}

// list_ is built before the body runs, so the grid and the signal connections below can take its
// dataset. No invoices are read here; the first reading is in ShowInvoices().
TfmZatwDoPlacenia::TfmZatwDoPlacenia() : list_(core::dmBazaFB().IBDatabaseZORV()) {
    setObjectName(QStringLiteral("fmZatwDoPlacenia"));
    setWindowTitle(QStringLiteral("Zatwierdzanie faktur do płacenia"));
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    main->addLayout(top);
    auto* radios = new QVBoxLayout;
    top->addLayout(radios);
    // The order of the captions carries meaning: choice() passes on the index, and index 1,
    // approved invoices, is what enables withdrawing. A caption put in between would shift both.
    rg1_ = widgets::radioBox(this, QString(), "RG1",
                             {QStringLiteral("Faktury nie zatwierdzone "),
                              QStringLiteral("Faktury zatwierdzone"), QStringLiteral("Wszystkie")},
                             0);
    radios->addWidget(widgets::boxOf(rg1_));
    // Index 0 is transfers and 1 is cash; the same index goes to the selection, to approving and
    // to withdrawing.
    rg2_ = widgets::radioBox(this, QString(), "RG2",
                             {QStringLiteral("Do przelewów"), QStringLiteral("Do kasy gotówkowej")}, 0);
    radios->addWidget(widgets::boxOf(rg2_));

    // Read once, so that the date boxes agree even if midnight passes while the window is being
    // built.
    const QDate today = QDate::currentDate();
    auto* conditions = new QGridLayout;
    top->addLayout(conditions, 1);
    int row = 0;
    // Fills the three member pointers through references and steps the shared row counter, so the
    // text conditions below go on from row 3 where the dates end.
    auto dates = [&](QCheckBox*& cb, widgets::DateEdit*& d1, widgets::DateEdit*& d2, const QString& caption,
                     const char* cbName, const char* d1Name, const char* d2Name, bool on) {
        cb = widgets::checkBox(this, caption, cbName, on);
        d1 = widgets::dateEdit(this, d1Name);
        d2 = widgets::dateEdit(this, d2Name);
        d1->setDate(today);
        d2->setDate(today);
        conditions->addWidget(cb, row, 0);
        conditions->addWidget(d1, row, 1);
        conditions->addWidget(d2, row, 2);
        ++row;
    };
    // The one condition that starts ticked. With both dates set to today, an untouched window
    // lists the invoices due today.
    dates(cbTZ_, edOdDnia_, edDoDnia_, QStringLiteral("Termin zapłaty "), "cbTZ", "edOdDnia", "edDoDnia",
          true);
    dates(cbdf_, dFa1_, dFa2_, QStringLiteral("Data faktury"), "CBDF", "dFa1", "dFa2", false);
    dates(cbDW_, dWplywu1_, dWplywu2_, QStringLiteral("Data wpływu"), "cbDW", "dWplywu1", "dWplywu2", false);
    auto text = [&](QCheckBox*& cb, QLineEdit*& ed, const QString& caption, const char* cbName,
                    const char* edName, const QString& hint) {
        cb = widgets::checkBox(this, caption, cbName);
        ed = widgets::lineEdit(this, QString(), edName);
        ed->setToolTip(hint);
        conditions->addWidget(cb, row, 0);
        // Spans columns 1 and 2, so the text box is as wide as the pair of dates above it.
        conditions->addWidget(ed, row, 1, 1, 2);
        ++row;
    };
    text(cbKod_, edKod_, QStringLiteral("Kod"), "cbKod", "edKod", {});
    text(cbRej_, edRej_, QStringLiteral("REJ"), "CbRej", "edRej", {});
    text(cbNF_, edNumfak_, QStringLiteral("Nr faktury"), "cbNF", "edNumfak",
         QStringLiteral("Można wpisać fragment nr faktury"));
    text(cbNazwa_, edNazwa_, QStringLiteral("Nazwa kontr."), "cbNazwa", "edNazwa",
         QStringLiteral("Można wpisać fragment nazwy"));
    text(cbWartosc_, edWart_, QStringLiteral("Wartość"), "cbWartosc", "edWart", {});

    auto* buttons = new QVBoxLayout;
    top->addLayout(buttons);
    buttons->addWidget(
        pushButton(this, QStringLiteral("&Pokaż faktury"), "btnPokaz", [this] { ShowInvoices(); }));
    auto* payOn = new QHBoxLayout;
    payOn->addWidget(new QLabel(QStringLiteral("do płacenia w dniu"), this));
    dateEdit1_ = widgets::dateEdit(this, "DateEdit1");
    dateEdit1_->setDate(today);
    payOn->addWidget(dateEdit1_);
    buttons->addLayout(payOn);
    btnZatwierdz_ = pushButton(this, QStringLiteral("&Zatwierdź zaznaczone faktury"), "btnZatwierdz",
                               [this] { Approve(); });
    // Stays off until ShowInvoices() has opened a list, since before that there are no ticked rows
    // to approve.
    btnZatwierdz_->setEnabled(false);
    buttons->addWidget(btnZatwierdz_);
    btnOdwolaj_ =
        pushButton(this, QStringLiteral("&Odwołaj zatwierdzenie"), "btnOdwolaj", [this] { Withdraw(); });
    btnOdwolaj_->setEnabled(false);
    buttons->addWidget(btnOdwolaj_);
    buttons->addWidget(pushButton(this, QStringLiteral("Faktury dla kontrahenów nieaktywnych"),
                                  "btnNieaktywni", [this] { ShowInactive(); }));
    buttons->addWidget(pushButton(this, QStringLiteral("Wydruk faktur zatwierdzonych"), "btnWydruk",
                                  [this] { PrintApproved(); }));
    buttons->addWidget(pushButton(this, QStringLiteral("&Wyjscie"), "btnWyjscie", [this] { close(); }));
    buttons->addStretch();
    // Withdrawing goes with the choice of approved invoices. idClicked reports clicks by the user
    // and not changes made in code, so ShowInvoices() sets the button again by the same rule.
    connect(rg1_, &QButtonGroup::idClicked, this, [this](int id) { btnOdwolaj_->setEnabled(id == 1); });

    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    // The grid keeps this dataset for good; ShowInvoices() reopens the same object, so the grid
    // need not be connected again.
    grid_->setDataSet(&list_.dataSet());
    QList<widgets::GridColumn> columns;
    // Has no field name because it shows the mark kept with the row, not a column of the query.
    // The other columns are made read-only below, which leaves the tick as the one thing to change
    // in the grid.
    widgets::GridColumn tick(QString(), QStringLiteral("Wybór"));
    tick.tick = true;
    columns << tick;
    for (const char* name :
         {"KOD", "NAZWA", "REJ", "TERM_ZAPL", "NUMFAK", "DATA_FAKTURY", "DATA_WPLYWU", "DATA_ZAKUPU",
          "WARTOSC", "ZAPLATA", "DO_PRZEL", "D_PRZEL", "DO_KASY", "D_KASY", "FANO"}) {
        widgets::GridColumn c(QString::fromLatin1(name));
        c.readOnly = true;
        columns << c;
    }
    grid_->setColumns(columns);
    grid_->model()->setRowBackground([this](const data::DataSet& ds, int row) {
        // An invalid colour means no background of its own, so rows without an approval keep the
        // normal look.
        if (!approval::IsApprovedRow(ds, row)) return QColor();
        // Among approved rows the current one is green and the others pale yellow, so the cursor
        // can still be told apart.
        return ds.recNo() == row ? QColor(Qt::green) : QColor(0xFF, 0xFF, 0xE1);
    });
    main->addWidget(grid_, 1);
    auto* marks = new QHBoxLayout;
    marks->addWidget(pushButton(this, QStringLiteral("+"), "btnPlus", [this] {
        // markAll() first reads the list to its end, so invoices not yet scrolled into view are
        // ticked as well.
        list_.dataSet().markAll();
        grid_->model()->columnsChanged();
    }));
    marks->addWidget(pushButton(this, QStringLiteral("-"), "btnMinus", [this] {
        list_.dataSet().unmarkAll();
        grid_->model()->columnsChanged();
    }));
    rowLabel_ = new QLabel(this);
    rowLabel_->setObjectName(QStringLiteral("lbDane"));
    marks->addWidget(rowLabel_, 1);
    main->addLayout(marks);
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { widgets::ToggleSortByColumn(list_.dataSet(), column, true, *grid_); });
    // Keeps the label in step with the cursor, however the cursor was moved.
    connect(&list_.dataSet(), &data::DataSet::currentChanged, this, [this] { showCurrentRow(); });
}

TfmZatwDoPlacenia::~TfmZatwDoPlacenia() = default;

// Copies each switch together with its value, ticked or not; the by... flags tell the selection
// builder which values count.
approval::ApprovalChoice TfmZatwDoPlacenia::choice() const {
    approval::ApprovalChoice c;
    c.which = widgets::checkedIndex(rg1_);
    c.method = widgets::checkedIndex(rg2_);
    c.byDue = cbTZ_->isChecked();
    c.dueFrom = edOdDnia_->date();
    c.dueTo = edDoDnia_->date();
    c.byInvoiceDate = cbdf_->isChecked();
    c.invoiceFrom = dFa1_->date();
    c.invoiceTo = dFa2_->date();
    c.byReceipt = cbDW_->isChecked();
    c.receiptFrom = dWplywu1_->date();
    c.receiptTo = dWplywu2_->date();
    c.byCode = cbKod_->isChecked();
    c.code = edKod_->text();
    c.byRegister = cbRej_->isChecked();
    c.registerNo = edRej_->text();
    c.byNumber = cbNF_->isChecked();
    c.number = edNumfak_->text();
    c.byName = cbNazwa_->isChecked();
    c.name = edNazwa_->text();
    c.byValue = cbWartosc_->isChecked();
    // Spaces are taken out so that a grouped amount can be read: "1 250" is parsed as "1250". Text
    // that is not a number gives zero instead of an error.
    c.value = core::Decimal::parse(edWart_->text().trimmed().remove(u' ')).value_or(core::Decimal());
    return c;
}

void TfmZatwDoPlacenia::ShowInvoices() {
    list_.Open(approval::BuildApprovalSelection(choice(), QDate::currentDate()));
    // Comes after Open(), so if opening throws on the first try the button is still off.
    btnZatwierdz_->setEnabled(true);
    btnOdwolaj_->setEnabled(widgets::checkedIndex(rg1_) == 1);
    showCurrentRow();
}

// text() throws on an unknown field, so the selection behind the list must always supply MIEJSCE,
// ULICA and STATUS.
void TfmZatwDoPlacenia::showCurrentRow() {
    data::DataSet& ds = list_.dataSet();
    // With no current row the label is emptied, or it would go on showing the contractor of the
    // previous list.
    if (!ds.active() || ds.recNo() < 0) {
        rowLabel_->clear();
        return;
    }
    rowLabel_->setText(ds.text(QStringLiteral("MIEJSCE")).trimmed() + QStringLiteral("   ") +
                       ds.text(QStringLiteral("ULICA")).trimmed() + QStringLiteral("   ") +
                       ds.text(QStringLiteral("STATUS")).trimmed());
}

void TfmZatwDoPlacenia::Approve() {
    // The marks live in the rows of the dataset, and reopening the list discards those rows, so
    // the ticked invoices are copied out first.
    const QList<approval::ListedInvoice> marked = approval::MarkedInvoices(list_.dataSet());
    // Keeps the user from changing ticks or moving in the grid while the approval runs on the
    // copied list.
    grid_->setEnabled(false);
    // The kind of payment and the day are read from the controls now, not remembered from when the
    // list was opened.
    approval::ApproveInvoices(marked, widgets::checkedIndex(rg2_), dateEdit1_->date());
    // Whatever happened, the grid comes back re-read.
    grid_->setEnabled(true);
    ShowInvoices();
}

// Follows the same order as Approve(), but needs no day: the ticked invoices and the kind of
// payment are enough.
void TfmZatwDoPlacenia::Withdraw() {
    const QList<approval::ListedInvoice> marked = approval::MarkedInvoices(list_.dataSet());
    grid_->setEnabled(false);
    approval::WithdrawApprovals(marked, widgets::checkedIndex(rg2_));
    grid_->setEnabled(true);
    ShowInvoices();
}

void TfmZatwDoPlacenia::ShowInactive() {
    core::g().InfoMessage = QStringLiteral("Zatwierdzone faktury dla kontrahentów nieaktywnych");
    // Held in a member because the viewer receives its dataset by reference, which must not end
    // with this call. It is made at the first use and then reused.
    if (!inactive_) inactive_ = std::make_unique<ReadList>();
    if (approval::OpenInactiveApprovals(*inactive_, core::ActivePeriod()))
        ui::TfmViewQuery::Pokaz(inactive_->dataSet());
}

void TfmZatwDoPlacenia::PrintApproved() {
    core::Globals& g = core::g();
    // The period dialog takes and returns its dates through the globals, so today is put there as
    // the starting value.
    g.RangeDateFrom = QDate::currentDate();
    g.RangeDateTo = QDate::currentDate();
    if (!ui::AskPeriod()) return;
    // Copied at once, because the globals are shared and the dialogs that follow could change them
    // before printing.
    const QDate from = g.RangeDateFrom;
    const QDate to = g.RangeDateTo;
    const std::optional<QString> answer = core::interaction().inputBox(
        QStringLiteral("Jakie faktury?"),
        QStringLiteral("1:Zatwierdzone do przelewu  2: Zatwierdzone do kasy  3:Wszystkie zatwierdzone"),
        QStringLiteral("1"));
    // A cancelled question and an answer that ApprovedKindOf() turns into 0 both end here without
    // printing.
    const int kind = answer ? approval::ApprovedKindOf(*answer) : 0;
    if (kind == 0) return;
    QList<int> registers;
    {
        // The inner block ends the life of this list before the printing starts.
        ReadList choices;
        if (!approval::OpenPurchaseRegisters(choices)) return;
        // A cancelled list includes every register.
        if (ui::ChooseManyUnder(choices.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów faktur"),
                                QStringLiteral("REJ"))) {
            // toInt() gives 0 for text it cannot read, so a zero counts only when the text is "0":
            // "12 " adds 12, "0" adds 0 and "abc" is passed over.
            for (const QString& v : core::dmBazaFB().ChosenValues)
                if (const int rej = v.trimmed().toInt(); rej != 0 || v.trimmed() == u"0") registers << rej;
            // An empty list stands for every register, as after a cancel, so a confirmed choice
            // that left no number must stop here or everything would be printed.
            if (registers.isEmpty()) {
                core::interaction().message(QStringLiteral("Nie wybrano rejestrów"));
                return;
            }
        }
    }
    approval::PrintApprovedInvoices(kind, from, to, registers);
}

} // namespace payments
