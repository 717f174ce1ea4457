/*
 * Collects the conditions for calculating interest on sales or purchase invoices, runs the
 * calculation and lists the invoices it passed over. The constructor builds two panels in one
 * dialog, the options and the skipped invoices, which take turns being visible. Calculate turns
 * the controls into an InterestOptions value and hands it to CalculateInterest together with a
 * callback that opens the contractor or group picker. The side comes from CurrentInterestSide,
 * read once for the title and again with the options. Without the interest data module the window
 * still opens, but Calculate does nothing.
 */
#include "receivables/windows/fNotyNaliczanie.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "masterdata/windows/fWybKontrZListy.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "receivables/balance/DebtBalance.h"
#include "ui/fNewWybZlisty.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace receivables {

namespace {

// The id of each button is its position in items, and readOptions turns those ids into enum values
// and numbers, so reordering captions changes what a choice means. items must not be empty, since
// button 0 is checked at once. group is handed back to the caller but owned by the box.
QGroupBox* radioBox(QWidget* parent, const QString& caption, const QStringList& items, QButtonGroup*& group,
                    bool horizontal = false) {
    auto* box = new QGroupBox(caption, parent);
    // The casts are needed because the two layout pointer types have no common type for the
    // conditional operator.
    QBoxLayout* l = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                               : static_cast<QBoxLayout*>(new QVBoxLayout(box));
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        group->addButton(b, i);
        l->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return box;
}

// An invalid date leaves the widget with its own initial value, which is how the period fields and
// a missing start date are passed.
widgets::DateEdit* dateEdit(QWidget* parent, const QDate& d) {
    auto* e = new widgets::DateEdit(parent);
    if (d.isValid()) e->setDate(d);
    return e;
}

} // namespace

TfmNotyNaliczanie::TfmNotyNaliczanie(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmNotyNaliczanie"));
    const bool purchases = CurrentInterestSide() == InterestSide::Purchases;
    setWindowTitle(purchases ? QStringLiteral("Naliczanie odsetek - ZAKUP")
                             : QStringLiteral("Naliczanie odsetek - SPRZEDAŻ"));
    const QDate today = QDate::currentDate();
    auto* top = new QVBoxLayout(this);

    options_ = new QWidget(this);
    auto* ol = new QVBoxLayout(options_);
    auto* form = new QFormLayout;
    edData_ = dateEdit(options_, today);
    edMinFaktury_ = new widgets::CurrencyEdit(options_);
    edMinFaktury_->setValue(core::Money());
    edMinNoty_ = new widgets::CurrencyEdit(options_);
    edMinNoty_->setValue(core::Money());
    edDni_ = new QSpinBox(options_);
    edDni_->setRange(0, 9999);
    edDni_->setValue(1);
    // The start date for invoices is known only to the data module; if the module is absent or
    // holds no date, an invalid QDate reaches dateEdit and nothing is preset.
    std::optional<QDate> start;
    if (hasDmNotyOdsetkowe()) start = dmNotyOdsetkowe().InvoiceStartDate();
    edDataPocz_ = dateEdit(options_, start.value_or(QDate()));
    edTerminZapl_ = dateEdit(options_, today);
    form->addRow(QStringLiteral("Na który dzień naliczyć odsetki"), edData_);
    form->addRow(QStringLiteral("Minimalna kwota odsetek na jednej fakturze"), edMinFaktury_);
    form->addRow(QStringLiteral("Minimalna kwota noty odsetkowej"), edMinNoty_);
    form->addRow(QStringLiteral("Dni zwłoki >"), edDni_);
    form->addRow(QStringLiteral("Data początkowa faktur"), edDataPocz_);
    form->addRow(QStringLiteral("Brać faktury z terminem zapł. do "), edTerminZapl_);
    ol->addLayout(form);

    ol->addWidget(radioBox(options_, QString(),
                           {QStringLiteral("Od faktur zapłaconych po terminie"),
                            QStringLiteral("Od wszystkich przeterminowanych")},
                           rg1_));
    ol->addWidget(radioBox(options_, QStringLiteral("Kontrahenci:"),
                           {QStringLiteral("wszyscy kontrahenci"), QStringLiteral("wybrani  z tabeli..."),
                            QStringLiteral("Zakres kontrahentów"), QStringLiteral("Lista grup kontrahentów")},
                           rgKontr_));
    range_ = new QWidget(options_);
    auto* rl = new QHBoxLayout(range_);
    odKod_ = new QLineEdit(QStringLiteral("0"), range_);
    doKod_ = new QLineEdit(QStringLiteral("99999"), range_);
    // The upper limit of 999999999 fits a 32-bit int, so toInt in readOptions cannot overflow. An
    // emptied field reads as 0.
    odKod_->setValidator(new QIntValidator(0, 999999999, odKod_));
    doKod_->setValidator(new QIntValidator(0, 999999999, doKod_));
    rl->addWidget(odKod_);
    rl->addWidget(doKod_);
    range_->hide();
    ol->addWidget(range_);
    // idClicked reports clicks, not setChecked, so code that checks a button itself must also show
    // or hide the range row.
    connect(rgKontr_, &QButtonGroup::idClicked, this, &TfmNotyNaliczanie::contractorChoiceChanged);
    // Enter moves on to the second code only when the validator accepts the first, so an empty
    // field keeps the focus.
    connect(odKod_, &QLineEdit::returnPressed, doKod_, [this] { doKod_->setFocus(); });

    ol->addWidget(radioBox(options_, QStringLiteral("Dla jakich faktur naliczyć odsetki"),
                           {QStringLiteral("Wszystkich"), QStringLiteral("Wystawionych w okresie"),
                            QStringLiteral("Zapłaconych w okresie")},
                           rgFaktury_));
    okres_ = new QGroupBox(QStringLiteral("Okres"), options_);
    auto* pl = new QHBoxLayout(okres_);
    edOdDnia_ = dateEdit(okres_, QDate());
    edDoDnia_ = dateEdit(okres_, QDate());
    pl->addWidget(edOdDnia_);
    pl->addWidget(edDoDnia_);
    okres_->hide();
    ol->addWidget(okres_);
    // The period is shown for ids 1 and 2, the same choices for which readOptions reads its dates.
    connect(rgFaktury_, &QButtonGroup::idClicked, this, [this](int id) { okres_->setVisible(id != 0); });

    cb1_ = new QCheckBox(QStringLiteral("Zastosować kompensatę faktur korektami"), options_);
    ol->addWidget(cb1_);
    auto* kor = new QFormLayout;
    edKorDoDnia_ = dateEdit(options_, today);
    kor->addRow(QStringLiteral("Uwzględnić korekty do dnia"), edKorDoDnia_);
    ol->addLayout(kor);
    cbArchiwum_ = new QCheckBox(QStringLiteral("Uwzględniać też faktury w archiwum"), options_);
    ol->addWidget(cbArchiwum_);
    ol->addWidget(radioBox(options_, QStringLiteral("Do ilu miejsc po przecinku zaokrąglić odsetki ?"),
                           {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}, rgDec_, true));
    // radioBox has checked the first button, so the default of two places is set afterwards. The
    // id is itself the number of decimals: id 2 gives 2.
    rgDec_->button(2)->setChecked(true);

    QPushButton* calc = widgets::button(options_, QStringLiteral("&Obliczenie odsetek"), "btnOblicz");
    QPushButton* quit = widgets::button(options_, QStringLiteral("&Wyjście"), "btnWyjscie");
    ol->addLayout(widgets::buttonRow({calc, quit}));
    connect(calc, &QPushButton::clicked, this, &TfmNotyNaliczanie::Calculate);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    top->addWidget(options_);

    skipped_ = new QWidget(this);
    auto* sl = new QVBoxLayout(skipped_);
    sl->addWidget(
        new QLabel(QStringLiteral("Następujące faktury nie mają wprowadzonej daty zapłaty i zostały "
                                  "pominięte w obliczniach"),
                   skipped_));
    skippedList_ = new QListWidget(skipped_);
    sl->addWidget(skippedList_);
    QPushButton* ok = widgets::button(skipped_, QStringLiteral("OK"), "btnOK");
    sl->addWidget(ok);
    // Only the panels are swapped, so the options keep their values for another run.
    connect(ok, &QPushButton::clicked, this, [this] {
        skipped_->hide();
        options_->show();
    });
    skipped_->hide();
    top->addWidget(skipped_);
}

TfmNotyNaliczanie::~TfmNotyNaliczanie() = default;

// The window lives on the stack for one opening, so the next one starts from the defaults again.
// The dialog's result is not used.
void TfmNotyNaliczanie::Pokaz() {
    TfmNotyNaliczanie w;
    core::interaction().execModal(w);
}

// The row is shown before it gets the focus, because a hidden field cannot take it.
void TfmNotyNaliczanie::contractorChoiceChanged(int id) {
    range_->setVisible(id == 2);
    if (id == 2) odKod_->setFocus();
}

// Reads the state of the controls and changes none of them. An amount left empty counts as
// Money().
InterestOptions TfmNotyNaliczanie::readOptions() const {
    InterestOptions o;
    o.side = CurrentInterestSide();
    o.calculationDate = edData_->date();
    o.minPerInvoice = edMinFaktury_->value().value_or(core::Money());
    o.minPerNote = edMinNoty_->value().value_or(core::Money());
    o.daysOfDelay = edDni_->value();
    o.invoiceStartDate = edDataPocz_->date();
    o.dueDateUpTo = edTerminZapl_->date();
    o.allOverdue = rg1_->checkedId() == 1;
    // checkedId is -1 when nothing is checked, and max turns that into 0, the first choice. The
    // cast holds only while the enum follows the order of the captions; the group list, for
    // example, has id 3.
    o.contractors = static_cast<InterestOptions::Contractors>(std::max(0, rgKontr_->checkedId()));
    o.codeFrom = odKod_->text().toInt();
    o.codeTo = doKod_->text().toInt();
    o.invoices = static_cast<InterestOptions::Invoices>(std::max(0, rgFaktury_->checkedId()));
    // For all invoices the period keeps its default values, even if the hidden fields still hold
    // dates from an earlier choice.
    if (o.invoices != InterestOptions::Invoices::All) {
        o.periodFrom = edOdDnia_->date();
        o.periodTo = edDoDnia_->date();
    }
    o.setOffCorrections = cb1_->isChecked();
    o.correctionsUpTo = edKorDoDnia_->date();
    o.includeArchive = cbArchiwum_->isChecked();
    o.decimals = std::max(0, rgDec_->checkedId());
    return o;
}

// Runs as the callback of CalculateInterest and returns false when the user cancels. Only the
// group branch writes to o; the contractor picker's result is not copied into it here.
bool TfmNotyNaliczanie::chooseContractors(InterestOptions& o) {
    core::TdmBazaFB& dm = core::dmBazaFB();
    fb::Database& db = dm.IBDatabaseZORV();
    if (o.contractors == InterestOptions::Contractors::Groups) {
        data::OwnedList list(db);
        OpenGroupChoice(list);
        const bool chosen = ui::ChooseManyUnder(
            list.dataSet(), QStringLiteral("Dokonaj wyboru grup kontrahentów"), QStringLiteral("GRUPA"));
        if (!chosen) return false;
        // Must follow the picker, because the groups are read by way of the module's ChosenValues.
        o.groups = ReadChosenGroups(db, dm.ChosenValues);
        return true;
    }
    ui::TfmWybKontrZListy chooser(this);
    return core::interaction().execModal(chooser) == QDialog::Accepted;
}

// The options stay on screen when there is no run or when no invoice was skipped; only a non-empty
// list switches to the second panel.
void TfmNotyNaliczanie::Calculate() {
    if (!hasDmNotyOdsetkowe()) return;
    const std::optional<InterestRun> run = CalculateInterest(
        dmNotyOdsetkowe(), readOptions(), [this](InterestOptions& o) { return chooseContractors(o); });
    if (!run || run->skippedInvoices.isEmpty()) return;
    // The window can calculate repeatedly, so the invoices of the previous run are removed first.
    skippedList_->clear();
    skippedList_->addItems(run->skippedInvoices);
    options_->hide();
    skipped_->show();
}

} // namespace receivables
