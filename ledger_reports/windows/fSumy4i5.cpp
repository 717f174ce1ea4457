/*
 * Shows the balancing sums of the active register and, in one grid, either its accounts or its
 * invoices. Each of the two buttons reopens its data set through view_ and attaches it to the
 * grid. The pointer shown_ names the attached set and is null while there is none, which is what
 * sorting and printing check. The sums are recomputed only with the accounts, so switching to
 * invoices leaves them as they are.
 */
#include "ledger_reports/windows/fSumy4i5.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "ui/IBDBGridPopupMenu.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

namespace ledger_reports {

namespace {

const QString kAmountMask = QStringLiteral("### ### ##0.00");

// Builds one row of the grid of sums and returns only its value label, since the name, range and
// side never change afterwards.
QLabel* sumField(QWidget* parent, QGridLayout* l, int row, const QString& name, const QString& range,
                 const QString& side) {
    l->addWidget(new QLabel(name, parent), row, 0);
    auto* value = new QLabel(parent);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(120);
    l->addWidget(value, row, 1);
    l->addWidget(new QLabel(range, parent), row, 2);
    l->addWidget(new QLabel(side, parent), row, 3);
    return value;
}

// Fields the data set lacks are skipped. The callers run this after opening the set and before
// attaching it to the grid.
void setMasks(data::DataSet& ds, const QStringList& fields) {
    for (const QString& f : fields)
        if (data::Field* field = ds.findField(f)) field->displayFormat = kAmountMask;
}

// A refusal of the server is shown from its second line, a year the
// database lacks by its text; anything else goes on.
void showFailure(const std::exception& e) {
    // The bare throw passes on the exception being handled, so this function may only be called
    // from inside a catch block.
    if (!core::IsDatabaseError(e) && !dynamic_cast<const std::invalid_argument*>(&e)) throw;
    core::interaction().message(core::ErrorTextFromSecondLine(e));
}

} // namespace

TfmSumy4i5::TfmSumy4i5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmSumy4i5"));
    setWindowTitle(QStringLiteral("Bilansowanie rejestru"));
    // A blank or non-numeric register becomes 0; " 12 " becomes 12.
    register_ = core::g().ActiveRegister.trimmed().toInt();
    registerName_ = core::RegisterName(register_).trimmed();

    auto* layout = new QVBoxLayout(this);
    lblRejestr = new QLabel(QString::number(register_) + u' ' + registerName_, this);
    layout->addWidget(lblRejestr);
    auto* sums = new QGridLayout;
    edS4 = sumField(this, sums, 0, QStringLiteral("S4="), QStringLiteral("(400-479)"), QStringLiteral("Wn"));
    edS5 =
        sumField(this, sums, 1, QStringLiteral("S5="), QStringLiteral("(5 + 6 + 769)"), QStringLiteral("Wn"));
    edS490 = sumField(this, sums, 2, QStringLiteral("S490="), QStringLiteral("(490)"), QStringLiteral("Ma"));
    edS4_490 = sumField(this, sums, 3, QStringLiteral("S4-S490"), {}, {});
    edS5_490 = sumField(this, sums, 4, QStringLiteral("S5-S490"), {}, {});
    layout->addLayout(sums);

    auto* buttons = new QHBoxLayout;
    cbAlgorytm = new QCheckBox(QStringLiteral("Wg algorytmu sumowania"), this);
    // The check boxes are read only when their button is clicked: this one by the accounts, the
    // other by the invoices. Ticking one does not refresh the grid.
    cbAlgorytm->setChecked(true);
    QPushButton* accounts = widgets::button(this, QStringLiteral("Pokaż konta"), "BitBtn3");
    QPushButton* invoices = widgets::button(this, QStringLiteral("Bilansowanie faktur"), "BitBtn1");
    cbTylkoRoznice = new QCheckBox(QStringLiteral("Tylko różnice"), this);
    QPushButton* print = widgets::button(this, QStringLiteral("&Wydruk"), "btnWydruk");
    QPushButton* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn2");
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbAlgorytm, accounts, invoices, cbTylkoRoznice, print, exit})
        buttons->addWidget(w);
    layout->addLayout(buttons);

    grid = new widgets::DBGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setReadOnly(true);
    auto* popup = new ui::TIBDBGridPopupMenu(this);
    popup->setDBGrid(grid);
    connect(grid->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Nothing is attached after a failed opening, and a header click is then ignored.
        if (shown_) widgets::ToggleSortByColumn(*shown_, column, true, *grid);
    });
    layout->addWidget(grid, 1);

    view_ = std::make_unique<balancing::RegisterSumsView>();

    connect(accounts, &QPushButton::clicked, this, &TfmSumy4i5::BitBtn3Click);
    connect(invoices, &QPushButton::clicked, this, &TfmSumy4i5::BitBtn1Click);
    connect(print, &QPushButton::clicked, this, &TfmSumy4i5::btnWydrukClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    // Needs view_ and all the labels to exist, so it comes last. The dialog thus opens on the
    // accounts, summed by the algorithm because its box starts checked.
    BitBtn3Click();
}

// The grid is a child widget and is destroyed by the QObject base, after the member view_ has
// gone. Detaching it here keeps it from holding a data set reached through view_.
TfmSumy4i5::~TfmSumy4i5() {
    grid->setDataSet(nullptr);
}

void TfmSumy4i5::Pokaz() {
    TfmSumy4i5 d;
    core::interaction().execModal(d);
}

// The period is read at each call, while the register is the one fixed when the dialog was built.
QString TfmSumy4i5::title() const {
    return balancing::PrintoutTitle(register_, registerName_, core::ActivePeriod());
}

void TfmSumy4i5::showSums() {
    edS4->setText(sums_.s4.toString());
    edS5->setText(sums_.s5.toString());
    edS490->setText(sums_.s490.toString());
    edS4_490->setText(sums_.diff4().toString());
    edS5_490->setText(sums_.diff5().toString());
}

// The sums are computed and shown before the grid is touched. If computing fails, the former sums
// and table stay; if opening the accounts fails, the new sums stand beside an empty grid.
void TfmSumy4i5::BitBtn3Click() {
    try {
        sums_ = view_->computeAccounts(register_, cbAlgorytm->isChecked());
        showSums();
        // The grid lets go of its set before the accounts are reopened, and shown_ stays null
        // until the new set is open and masked.
        grid->setDataSet(nullptr);
        shown_ = nullptr;
        view_->openAccounts();
        setMasks(view_->accounts(), {QStringLiteral("KWOTA_WN"), QStringLiteral("KWOTA_MA")});
        shown_ = &view_->accounts();
        grid->setDataSet(shown_);
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

// Detaches the grid first, so a failure anywhere below leaves it empty and printing idle. sums_ is
// not touched.
void TfmSumy4i5::BitBtn1Click() {
    try {
        grid->setDataSet(nullptr);
        shown_ = nullptr;
        view_->openInvoices(register_, cbTylkoRoznice->isChecked());
        setMasks(view_->invoices(), {QStringLiteral("S4"), QStringLiteral("S5"), QStringLiteral("S490"),
                                     QStringLiteral("S4_490"), QStringLiteral("S5_490")});
        shown_ = &view_->invoices();
        grid->setDataSet(shown_);
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

void TfmSumy4i5::btnWydrukClick() {
    // Prints whichever table is in the grid, accounts or invoices, under the same title.
    if (shown_) balancing::PrintRegisterSums(title(), *shown_);
}

} // namespace ledger_reports
