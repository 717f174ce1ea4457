/*
 * Collects the options for printing the documents entered in the active month and passes them to
 * documents::PrintEnteredDocuments. The print button first settles the register and account picks
 * into registers_ and accounts_, and only then calls choices(), which copies both lists as they
 * stand. Each radio group is a list of buttons whose position carries the meaning, either switched
 * on or cast to an enum. A single window is kept by a function-local holder, which must forget it
 * before it is destroyed.
 */
#include "ledger_reports/windows/fWydDok.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/texts/PrintoutCaptions.h"
#include "masterdata/dFBKartoteki.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fNewWybZlisty.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ledger_reports {

namespace {

core::SingleWindow<TfmWydrukDok>& theTfmWydrukDok() {
    static core::SingleWindow<TfmWydrukDok> w;
    return w;
}

// Buttons go into out in the order of items, so an index in one is an index in the other;
// checked() and its callers rely on that. The box is the common parent of its buttons, which is
// what makes Qt keep them exclusive within this group and independent of the other groups.
QGroupBox* radioGroup(QWidget* parent, const QString& title, const QStringList& items, int checkedItem,
                      QList<QRadioButton*>& out) {
    auto* box = new QGroupBox(title, parent);
    auto* l = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], box);
        r->setChecked(i == checkedItem);
        l->addWidget(r);
        out << r;
    }
    return box;
}

} // namespace

TfmWydrukDok::TfmWydrukDok() {
    setObjectName(QStringLiteral("TfmWydrukDok"));
    setWindowTitle(core::ActiveMonthCaption() + QStringLiteral("Wydruk wprowadzonych dokumentów"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The "Wszystkie" choice of registers later reads its list out of this same module.
    if (masterdata::hasDmFBKartoteki()) {
        masterdata::dmFBKartoteki().OpenAccounts();
        masterdata::dmFBKartoteki().OpenRegisters(0);
    }
    auto* layout = new QVBoxLayout(this);
    auto* days = new QHBoxLayout;
    const int length = core::DaysInActiveMonth();
    edOd = new QSpinBox(this);
    edOd->setObjectName(QStringLiteral("edOd"));
    edOd->setRange(1, length);
    edDo = new QSpinBox(this);
    edDo->setObjectName(QStringLiteral("edDo"));
    edDo->setRange(1, length);
    // Setting the range has already lifted edOd to 1, so the window starts with the full month,
    // for example 1 to 30 in a month of 30 days.
    edDo->setValue(length);
    days->addWidget(new QLabel(QStringLiteral("Od dnia"), this));
    days->addWidget(edOd);
    days->addWidget(new QLabel(QStringLiteral("do"), this));
    days->addWidget(edDo);
    days->addWidget(new QLabel(QStringLiteral("bieżącego miesiaca"), this));
    CbCalyMc = new QCheckBox(QStringLiteral("Brać cały miesiąc"), this);
    days->addWidget(CbCalyMc);
    layout->addLayout(days);

    auto* groups = new QHBoxLayout;
    // The order of these items must match documents::Sorting, because choices() casts the
    // position: "Nr dowodu" is 0, "Nr faktury" is 4.
    groups->addWidget(
        radioGroup(this, QStringLiteral("Sortowanie"),
                   {QStringLiteral("Nr dowodu"), QStringLiteral("Nr dokumentu"), QStringLiteral("Konto"),
                    QStringLiteral("Data + Nr dokumentu"), QStringLiteral("Nr faktury")},
                   0, rgSortowanie));
    groups->addWidget(radioGroup(
        this, QStringLiteral("Rejestry"),
        {QStringLiteral("Wszystkie"), QStringLiteral("Wybrane z tabeli"), QStringLiteral("Bilans otwarcia")},
        1, rgRejestry));
    // The positions are cast to documents::AccountMode. Position 1 also shows the range panel and
    // position 2 makes the print button ask for accounts, so reordering the items means changing
    // those places as well.
    auto* accountBox = radioGroup(this, QStringLiteral("[  ZAKRES WYBORU KONT  ]"),
                                  {QStringLiteral("Wszystkie konta"), QStringLiteral("Wybrane z zakresu"),
                                   QStringLiteral("Wybrane z tabeli")},
                                  0, RGkonta);
    rangePanel_ = new QWidget(accountBox);
    auto* range = new QHBoxLayout(rangePanel_);
    edOdKonta = new QLineEdit(rangePanel_);
    edDoKonta = new QLineEdit(rangePanel_);
    range->addWidget(new QLabel(QStringLiteral("Od"), rangePanel_));
    range->addWidget(edOdKonta);
    range->addWidget(new QLabel(QStringLiteral("Do"), rangePanel_));
    range->addWidget(edDoKonta);
    accountBox->layout()->addWidget(rangePanel_);
    rangePanel_->setVisible(false);
    // A change of choice fires toggled twice, once for the button going off and once for the one
    // going on. The handler therefore looks at button 1 itself and not at the signal's argument.
    // Hiding the panel does not clear the typed range.
    for (QRadioButton* r : RGkonta)
        connect(r, &QRadioButton::toggled, this,
                [this] { rangePanel_->setVisible(RGkonta[1]->isChecked()); });
    groups->addWidget(accountBox);
    layout->addLayout(groups);

    auto* form = new QGridLayout;
    edWybor = new QLineEdit(this);
    edWybor->setObjectName(QStringLiteral("edWybor"));
    edOperator = new QLineEdit(this);
    edOperator->setObjectName(QStringLiteral("edOperator"));
    edOperator->setMaxLength(12);
    form->addWidget(new QLabel(QStringLiteral("Dodatkowe kryterium wyboru:"), this), 0, 0);
    form->addWidget(edWybor, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("Operator"), this), 1, 0);
    form->addWidget(edOperator, 1, 1);
    layout->addLayout(form);
    CBtylkoSumy =
        new QCheckBox(QStringLiteral("Wydrukuj tylko sumy wynikające z algorytmu sumowania kont"), this);
    layout->addWidget(CBtylkoSumy);
    czynnosc = new QLabel(this);
    progress = new QProgressBar(this);
    layout->addWidget(czynnosc);
    layout->addWidget(progress);
    auto* buttons = new QHBoxLayout;
    btnPrzygotowanieWydruku =
        widgets::button(this, QStringLiteral("Przygotowanie danych"), "btnPrzygotowanieWydruku");
    QPushButton* exit = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtn2");
    buttons->addWidget(btnPrzygotowanieWydruku);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(btnPrzygotowanieWydruku, &QPushButton::clicked, this,
            &TfmWydrukDok::btnPrzygotowanieWydrukuClick);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

TfmWydrukDok::~TfmWydrukDok() {
    theTfmWydrukDok().forget(this);
}

void TfmWydrukDok::pokaz() {
    theTfmWydrukDok().show([] { return new TfmWydrukDok; });
}

TfmWydrukDok* TfmWydrukDok::instance() {
    return theTfmWydrukDok().instance();
}

void TfmWydrukDok::closeEvent(QCloseEvent* event) {
    // Deletion on close is deferred to the event loop, so the window is forgotten now; otherwise
    // pokaz() could meet a window about to vanish. The destructor repeats this for a window
    // deleted without being closed.
    theTfmWydrukDok().forget(this);
    QWidget::closeEvent(event);
}

int TfmWydrukDok::checked(const QList<QRadioButton*>& group) {
    for (int i = 0; i < group.size(); ++i)
        if (group[i]->isChecked()) return i;
    // A group with nothing checked counts as its first item.
    return 0;
}

// The account range and the picked accounts are copied whatever the mode is, with accountMode
// beside them to tell which was chosen. The progress callback is not set here; the print button
// adds it.
documents::Choices TfmWydrukDok::choices() const {
    documents::Choices c;
    c.dayFrom = edOd->value();
    c.dayTo = edDo->value();
    c.wholeMonth = CbCalyMc->isChecked();
    c.sorting = static_cast<documents::Sorting>(checked(rgSortowanie));
    c.registers = registers_;
    c.accountMode = static_cast<documents::AccountMode>(checked(RGkonta));
    c.fromAccount = edOdKonta->text().trimmed();
    c.toAccount = edDoKonta->text().trimmed();
    c.chosenAccounts = accounts_;
    c.condition = edWybor->text();
    c.operatorName = edOperator->text();
    c.sumsOnly = CBtylkoSumy->isChecked();
    return c;
}

std::optional<QStringList> TfmWydrukDok::choose(bool accounts) {
    // When a chooser is set it answers alone, and no database is touched.
    if (chooser) return chooser(accounts);
    core::TdmBazaFB& dm = core::dmBazaFB();
    data::OwnedList choice(dm.IBDatabaseZORV());
    choice.openOrThrow([accounts](data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
        if (accounts)
            documents::OpenAccountChoice(ds, db, tr, core::GetActiveYear());
        else
            documents::OpenRegisterChoice(ds, db, tr);
    });
    data::DataSet& list = choice.dataSet();
    const bool chosen = ui::ChooseManyUnder(
        list, accounts ? QStringLiteral("Dokonaj wyboru kont") : QStringLiteral("Dokonaj wyboru rejestrów"),
        accounts ? QStringLiteral("KONTO") : QStringLiteral("REJ"));
    // No value means cancelled, which callers must keep apart from a confirmed but empty list.
    if (!chosen) return std::nullopt;
    // ChooseManyUnder answers only whether the choice was confirmed; the values are taken from the
    // data module. Returning a copy keeps the registers apart from an account choice that follows.
    return dm.ChosenValues;
}

void TfmWydrukDok::btnPrzygotowanieWydrukuClick() {
    edOdKonta->setText(edOdKonta->text().trimmed());
    edDoKonta->setText(edDoKonta->text().trimmed());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    btnPrzygotowanieWydruku->setEnabled(false);
    // Runs on every way out, including the returns after a cancelled choice and an exception, so
    // the button and the cursor always come back.
    const auto restore = qScopeGuard([this] {
        btnPrzygotowanieWydruku->setEnabled(true);
        czynnosc->clear();
        QApplication::restoreOverrideCursor();
    });
    // Each run starts from empty lists, so picks of an earlier run cannot slip into this one.
    // Cancelling the account choice leaves the new registers in place with no accounts.
    accounts_.clear();
    registers_.clear();
    switch (checked(rgRejestry)) {
    case 0: {
        QStringList all;
        if (masterdata::hasDmFBKartoteki())
            subtotals::ListAllRegisters(masterdata::dmFBKartoteki().dataset(QStringLiteral("IBTblRejestry")),
                                        all);
        for (const QString& r : all)
            registers_ << r.toInt();
        break;
    }
    case 2:
        // The opening balance is asked for as register number 0.
        registers_ << 0;
        break;
    // Position 1, "Wybrane z tabeli", lands here; a cancelled choice ends the run without
    // printing.
    default: {
        const std::optional<QStringList> chosen = choose(false);
        if (!chosen) return;
        for (const QString& r : *chosen)
            registers_ << r.trimmed().toInt();
    }
    }
    if (RGkonta[2]->isChecked()) {
        const std::optional<QStringList> chosen = choose(true);
        if (!chosen) return;
        for (const QString& a : *chosen)
            accounts_ << a.trimmed();
    }
    documents::Choices c = choices();
    c.progress = [this](const QString& activity, int done, int total) {
        czynnosc->setText(activity);
        // A maximum of 0 would turn the bar into Qt's endless busy indicator, so a total of 0 is
        // shown as 1.
        progress->setMaximum(std::max(total, 1));
        progress->setValue(done);
    };
    documents::PrintEnteredDocuments(core::dmBazaFB(), schema::dmBazaFBTemp(), c);
}

} // namespace ledger_reports
