/*
 * Collects a date, a condition and an own bank, and hands them to the printing code as one
 * request. Windows are opened through pokaz, which keeps track of the current one in a shared
 * holder. When arguments come together with a filled global PickListQuery, the constructor presets
 * the fields from the exported file, then clears that global. The preset text is kept so that
 * PrintClick can tell an untouched condition from a typed one.
 */
#include "transfers/windows/fZestPBank.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace transfers {

namespace {

core::SingleWindow<TfmZestPBank>& theTfmZestPBank() {
    static core::SingleWindow<TfmZestPBank> w;
    return w;
}

} // namespace

// Called without arguments, it leaves an open window and its typed values alone; only a call with
// arguments closes the old one first.
TfmZestPBank* TfmZestPBank::pokaz(const QVariantList& args) {
    // A window opened for another export shows that export's condition.
    if (TfmZestPBank* open = theTfmZestPBank().instance(); open && !args.isEmpty()) open->close();
    return theTfmZestPBank().show([&args] { return new TfmZestPBank(args); });
}

TfmZestPBank::TfmZestPBank(const QVariantList& args, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmZestPBank"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zestawienie zbiorcze przelewów"));
    core::Globals& g = core::g();
    // From the export window: only its own bank, its file and operator.
    const bool fromExport = !g.PickListQuery.isEmpty() && !args.isEmpty();
    // The third argument is optional: with just a file name and an operator this gives 0, the same
    // value a plain opening passes.
    const int onlyBank = fromExport && args.size() > 2 ? args.at(2).toInt() : 0;
    banks_ = printing::SummaryBanks(core::dmBazaFB().IBDatabaseZORV(), fromExport ? onlyBank : 0);

    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    root->addLayout(form);
    date_ = new QDateEdit(QDate::currentDate(), this);
    date_->setObjectName(QStringLiteral("edData"));
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date_->setCalendarPopup(true);
    form->addRow(QStringLiteral("Data przelewu"), date_);
    condition_ = new QLineEdit(QStringLiteral("Info='PLACE'"), this);
    condition_->setObjectName(QStringLiteral("edWarunek"));
    form->addRow(QStringLiteral("Warunek wyboru przelewów"), condition_);
    bank_ = new QComboBox(this);
    bank_->setObjectName(QStringLiteral("cbBank"));
    // The items go in the order of banks_, because showAccount uses the combo's index as the index
    // into that list. Sorting the combo alone would show the wrong account.
    for (const printing::SummaryBank& b : banks_)
        bank_->addItem(b.item());
    form->addRow(QStringLiteral("Bank"), bank_);
    account_ = new QLabel(this);
    account_->setObjectName(QStringLiteral("lblKonto"));
    form->addRow(QString(), account_);
    if (fromExport) {
        fileName_ = args.at(0).toString();
        operatorName_ = args.size() > 1 ? args.at(1).toString() : QString();
        presetText_ = printing::ExportedFileConditionText(fileName_, operatorName_);
        condition_->setText(presetText_);
        date_->setDate(g.RangeDateFrom);
    }
    // Cleared only after fromExport was worked out and on both paths. A PickListQuery left behind
    // would make a later window opened with arguments count as coming from the export.
    g.FormCommand.clear();
    g.PickListQuery.clear();

    auto* print = widgets::button(this, QStringLiteral("Wy&druk zestawienia"), "btnWydruk");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({print, exit}));
    connect(print, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    connect(bank_, &QComboBox::currentIndexChanged, this, [this] { showAccount(); });
    // The first item added became current before the signal was connected, so the label has to be
    // filled once by hand.
    showAccount();
}

TfmZestPBank::~TfmZestPBank() {
    theTfmZestPBank().forget(this);
}

void TfmZestPBank::showAccount() {
    const int i = bank_->currentIndex();
    account_->setText(i >= 0 && i < banks_.size() ? banks_.at(i).account : QString());
}

bool TfmZestPBank::PrintClick() {
    printing::BankSummaryRequest request;
    // The bank is recovered from the item's text, so the format of SummaryBank::item and what
    // BankOfItem reads must change together.
    request.bank = printing::BankOfItem(bank_->currentText());
    request.date = date_->date();
    // The export window's condition runs with its values bound as long as it
    // stands as shown; any other text is the user's own condition.
    if (!presetText_.isEmpty() && condition_->text() == presetText_) {
        request.exportedFile = true;
        request.fileName = fileName_;
        request.operatorName = operatorName_;
    } else {
        // A single added space is enough to end up here. A window opened plainly has an empty
        // preset and so always takes this branch.
        request.condition = condition_->text();
    }
    return printing::PrintBankSummary(core::dmBazaFB(), request);
}

void TfmZestPBank::closeEvent(QCloseEvent* event) {
    // WA_DeleteOnClose deletes the window later, from the event loop, while pokaz asks the holder
    // for a window right after close. Waiting for the destructor would be too late there; the
    // destructor's own call covers deletion without a close event.
    theTfmZestPBank().forget(this);
    QWidget::closeEvent(event);
}

} // namespace transfers
