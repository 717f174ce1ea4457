/*
 * Builds the print dialog from code and turns its widgets into the settings of one printouts
 * object, which decides what shows and does the printing. The constructor creates the widgets,
 * starts the two dates from the settings and hooks up the signals. A change of the sums, detail or
 * sorting buttons copies the fields into the settings and asks VisibilityFor which groups to show.
 * The print button copies them again, drops hidden choices and calls Print. Hiding a group leaves
 * its ticks alone, so code that reads the fields has to allow for ticks the user can't see.
 */
#include "ledger/windows/fWydrRejNota.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fNewWybZlisty.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

namespace ledger {

namespace {

// The one holder of the dialog, made at the first call and shared by pokaz and instance, so both
// speak of the same window.
core::SingleWindow<TfmWydrRejNota>& theTfmWydrRejNota() {
    static core::SingleWindow<TfmWydrRejNota> w;
    return w;
}

QDateEdit* dateEdit(QWidget* parent, const QDate& d) {
    auto* e = new QDateEdit(d, parent);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setCalendarPopup(true);
    return e;
}

// Two or more choices in a box of their own, the first one ticked.
template <size_t N>
QGroupBox* choiceBox(QWidget* parent, const QString& caption, QRadioButton* (&buttons)[N],
                     const std::array<QString, N>& captions) {
    // The caller's array is filled by reference with pointers that the box owns. The button group
    // keeps the choices exclusive. The first button is ticked here, before the constructor
    // connects any signal, so building the box starts no update of the groups.
    auto* box = new QGroupBox(caption, parent);
    auto* rows = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (size_t i = 0; i < N; ++i) {
        buttons[i] = new QRadioButton(captions[i], box);
        group->addButton(buttons[i]);
        rows->addWidget(buttons[i]);
    }
    buttons[0]->setChecked(true);
    return box;
}

} // namespace

TfmWydrRejNota* TfmWydrRejNota::pokaz() {
    return theTfmWydrRejNota().show([] { return new TfmWydrRejNota; });
}

TfmWydrRejNota* TfmWydrRejNota::instance() {
    return theTfmWydrRejNota().instance();
}

// The printouts come before the widgets because their settings supply the first dates and their
// context is needed by UpdateVisibility at the end.
TfmWydrRejNota::TfmWydrRejNota()
    : printouts_(std::make_unique<printouts::RegisterNotePrintouts>(core::dmBazaFB())) {
    // Qt deletes the window once it is closed, and the printouts with it, so a pointer from pokaz
    // or instance must not be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("fmWydrRejNota"));
    setWindowTitle(QStringLiteral("NOTA Z REJESTRU"));
    // Called by the printouts when invoices have to be picked. The picks come back as texts in the
    // shared ChosenValues, which is emptied beforehand so that an earlier list adds nothing, and
    // again after reading. Each text becomes a package number, "12 " giving 12. False means that
    // the list was left without a choice.
    printouts_->chooseInvoices = [](data::DataSet& list, QList<int>& packages) {
        core::TdmBazaFB& dm = core::dmBazaFB();
        dm.ChosenValues.clear();
        if (!ui::ChooseManyUnder(list, QStringLiteral("Dokonaj wyboru faktur"), QStringLiteral("NR_PACZKI")))
            return false;
        for (const QString& v : dm.ChosenValues)
            packages << v.trimmed().toInt();
        dm.ChosenValues.clear();
        return !packages.isEmpty();
    };

    auto* root = new QVBoxLayout(this);
    auto* period = new QGroupBox(QStringLiteral("Wydruk za okres"), this);
    auto* periodRow = new QHBoxLayout(period);
    from_ = dateEdit(period, printouts_->settings.from);
    to_ = dateEdit(period, printouts_->settings.to);
    periodRow->addWidget(from_);
    periodRow->addWidget(new QLabel(QStringLiteral("-"), period));
    periodRow->addWidget(to_);
    root->addWidget(period);

    // choiceBox fills a plain array, so the pairs go through local arrays first and are then
    // copied to named members.
    QRadioButton* scope[2];
    root->addWidget(choiceBox<2>(this, QString(), scope,
                                 {QStringLiteral("Sumy konta "), QStringLiteral("Wydruk szczegółowy")}));
    sums_ = scope[0];
    detailed_ = scope[1];

    QRadioButton* sort[2];
    sortGroup_ = choiceBox<2>(this, QStringLiteral("Sposób sortowania"), sort,
                              {QStringLiteral("Kontami"), QStringLiteral("Fakturami")});
    byAccounts_ = sort[0];
    byInvoices_ = sort[1];
    root->addWidget(sortGroup_);
    stripes_ = new QCheckBox(QStringLiteral("Czy druk w formie pasków"), this);
    root->addWidget(stripes_);
    QRadioButton* order[2];
    orderGroup_ = choiceBox<2>(this, QStringLiteral("Sposób sortowania"), order,
                               {QStringLiteral("Wg kodu kontrahenta"), QStringLiteral("Wg LP w rejestrze")});
    byCode_ = order[0];
    byPosition_ = order[1];
    root->addWidget(orderGroup_);
    // The member array is filled directly; TakeSettings relies on this order, 0 all, 1 balance, 2
    // off-balance.
    accountGroup_ = choiceBox<3>(
        this, QStringLiteral("Jakie konta"), kinds_,
        {QStringLiteral("Wszystkie"), QStringLiteral("Bilansowe"), QStringLiteral("Pozabilansowe")});
    root->addWidget(accountGroup_);
    wholeMonth_ = new QCheckBox(QStringLiteral("Wydruk z całego miesiąca"), this);
    severalMonths_ = new QCheckBox(QStringLiteral("Wydruk z kilku mcy"), this);
    root->addWidget(wholeMonth_);
    root->addWidget(severalMonths_);

    notePanel_ = new QWidget(this);
    auto* noteRows = new QHBoxLayout(notePanel_);
    noteRows->setContentsMargins(0, 0, 0, 0);
    QRadioButton* which[2];
    QRadioButton* how[2];
    QRadioButton* money[2];
    noteRows->addWidget(choiceBox<2>(notePanel_, QString(), which,
                                     {QStringLiteral("Wszystkie konta"), QStringLiteral("Konta grupy 20")}));
    noteRows->addWidget(choiceBox<2>(
        notePanel_, QString(), how, {QStringLiteral("Wydruk z kontami"), QStringLiteral("Wydruk bez kont")}));
    QGroupBox* moneyBox =
        choiceBox<2>(notePanel_, QString(), money, {QStringLiteral("PLN"), QStringLiteral("WALUTA")});
    noteRows->addWidget(moneyBox);
    // Without foreign currencies the box stays hidden with its first button, PLN, ticked;
    // TakeSettings tests the same condition again.
    moneyBox->setVisible(core::UsesForeignCurrencies());
    allAccounts_ = which[0];
    group20_ = which[1];
    withAccounts_ = how[0];
    withoutAccounts_ = how[1];
    pln_ = money[0];
    currency_ = money[1];
    root->addWidget(notePanel_);

    print_ = widgets::button(this, QStringLiteral("WYDRUK"), "btnWydruk");
    close_ = widgets::button(this, QStringLiteral("&Zamknij"), "btnZamknij");
    root->addLayout(widgets::buttonRow({print_, close_}));
    connect(print_, &QPushButton::clicked, this, [this] { WydrukClick(); });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    // Only these four choices affect the visibility while the dialog is open. Switching a pair
    // toggles both of its buttons, so the update runs twice and has to stay repeatable.
    for (QRadioButton* r : {sums_, detailed_, byAccounts_, byInvoices_})
        connect(r, &QRadioButton::toggled, this, [this] { UpdateVisibility(); });
    UpdateVisibility();
}

TfmWydrRejNota::~TfmWydrRejNota() = default;

// In an exclusive pair only the second button is read: false stands for the first one, which is
// the choice ticked at the start.
void TfmWydrRejNota::TakeSettings() {
    printouts::RegisterNoteSettings& s = printouts_->settings;
    s.from = from_->date();
    s.to = to_->date();
    s.detailed = detailed_->isChecked();
    s.byInvoices = byInvoices_->isChecked();
    s.stripes = stripes_->isChecked();
    s.byPosition = byPosition_->isChecked();
    s.accounts = kinds_[1]->isChecked()   ? printouts::AccountKinds::Balance
                 : kinds_[2]->isChecked() ? printouts::AccountKinds::OffBalance
                                          : printouts::AccountKinds::All;
    s.wholeMonth = wholeMonth_->isChecked();
    // isHidden tells whether the box itself was hidden. isVisible would also be false as long as
    // the dialog is not on screen, as during the call from the constructor.
    s.severalMonths = severalMonths_->isChecked() && !severalMonths_->isHidden();
    s.group20 = group20_->isChecked();
    s.withoutAccounts = withoutAccounts_->isChecked();
    s.currency = currency_->isChecked() && core::UsesForeignCurrencies();
}

// The settings are taken first because VisibilityFor judges by them, not by the widgets.
void TfmWydrRejNota::UpdateVisibility() {
    TakeSettings();
    const printouts::RegisterNoteVisibility v =
        printouts::VisibilityFor(printouts_->context, printouts_->settings);
    sortGroup_->setVisible(v.sortGroup);
    stripes_->setVisible(v.stripes);
    wholeMonth_->setVisible(v.wholeMonth);
    orderGroup_->setVisible(v.invoiceOrder);
    accountGroup_->setVisible(v.accountGroup);
    severalMonths_->setVisible(v.severalMonths);
    notePanel_->setVisible(v.notePanel);
}

bool TfmWydrRejNota::WydrukClick() {
    TakeSettings();
    // Hidden choices take no part.
    printouts::RegisterNoteSettings& s = printouts_->settings;
    // A box ticked and then hidden by another choice still reports its tick. Only the setting is
    // cleared, not the box, so the tick is back when the box shows again.
    if (stripes_->isHidden()) s.stripes = false;
    if (wholeMonth_->isHidden()) s.wholeMonth = false;
    return printouts_->Print();
}

// FormCommand is global and selects the note mode, so it is emptied here to keep the mode from
// outliving the dialog.
void TfmWydrRejNota::closeEvent(QCloseEvent* e) {
    core::g().FormCommand.clear();
    QWidget::closeEvent(e);
}

} // namespace ledger
