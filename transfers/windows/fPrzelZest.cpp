/*
 * Collects the print choices in radio groups, two dates and a bank list, and turns them into one
 * request for the summary printing. A single holder keeps track of the open window: pokaz() goes
 * through it, and both closing and destruction tell it to forget the window. PrepareClick() serves
 * both print buttons: it locks them, takes a snapshot of the choices from WywolanieWydruku() and
 * hands it to the printing code together with the database.
 */
#include "transfers/windows/fPrzelZest.h"
#include "transfers/windows/TransferWidgets.h"

#include "core/db/dBazaFB.h"
#include "core/params/InstallationProfile.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"
#include "transfers/printing/BankSummary.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace transfers {

namespace {

// The holder is a function-local static, so it is built on the first call and does not depend on
// the initialisation order of other files.
core::SingleWindow<TfmPrzelZest>& theTfmPrzelZest() {
    static core::SingleWindow<TfmPrzelZest> w;
    return w;
}

} // namespace

TfmPrzelZest* TfmPrzelZest::pokaz() {
    // The window is built inside the lambda, so nothing is created unless the holder calls it.
    return theTfmPrzelZest().show([] { return new TfmPrzelZest; });
}

TfmPrzelZest::TfmPrzelZest(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmPrzelZest"));
    // Qt deletes the window after an accepted close, so a pointer obtained from pokaz() must not
    // be kept past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Wydruk zestawienia przelewów"));
    auto* root = new QVBoxLayout(this);
    auto* row1 = new QHBoxLayout;
    root->addLayout(row1);
    // "Wysłane do banku" only where transfers go to a bank file.
    QStringList which{QStringLiteral("Jeszcze nie drukowane"), QStringLiteral("Wszystkie")};
    // The optional choice is appended last, so the first two keep their positions whether or not
    // it is present.
    if (!core::profileText(QStringLiteral("BankExportFormats")).trimmed().isEmpty())
        which << QStringLiteral("Wysłane do banku");
    which_ = CaptionedRadioGroup(this, row1, QStringLiteral("Które przelewy drukować"), which, "rgKtore", 0);
    dateBasis_ = CaptionedRadioGroup(this, row1, QStringLiteral("Wybrać dane wg"),
                                     {QStringLiteral("Data wystawienia"), QStringLiteral("Data transakcji")},
                                     "rgWgDaty", 0);
    auto* period = new QGroupBox(QStringLiteral("Okres"), this);
    auto* grid = new QGridLayout(period);
    from_ = TransferDateEdit(period, "edOd");
    to_ = TransferDateEdit(period, "edDo");
    grid->addWidget(new QLabel(QStringLiteral("OD"), period), 0, 0);
    grid->addWidget(from_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("DO"), period), 1, 0);
    grid->addWidget(to_, 1, 1);
    row1->addWidget(period);

    auto* row2 = new QHBoxLayout;
    root->addLayout(row2);
    auto* bankColumn = new QVBoxLayout;
    row2->addLayout(bankColumn);
    banks_ = CaptionedRadioGroup(this, bankColumn, QStringLiteral("Banki"),
                                 {QStringLiteral("Wszystkie"), QStringLiteral("Wybrany bank")}, "rgBanki", 0);
    bank_ = new QComboBox(this);
    bank_->setObjectName(QStringLiteral("cbBank"));
    // The banks are read once, while the window is built. Each item carries only the name, so the
    // name is also what identifies the bank in the request.
    for (const printing::SummaryBank& b : printing::SummaryBanks(core::dmBazaFB().IBDatabaseZORV(), 0))
        bank_->addItem(b.name);
    bankColumn->addWidget(bank_);
    whose_ = CaptionedRadioGroup(this, bankColumn, QStringLiteral("Czyje przelewy"),
                                 {QStringLiteral("Wszystkich"), QStringLiteral("Operatora")}, "rgCzyje", 0);
    sort_ =
        CaptionedRadioGroup(this, row2, QStringLiteral("Sortowanie zestawień"),
                            {QStringLiteral("Data transakcji w banku"),
                             QStringLiteral("Data wystawienia przelewu"), QStringLiteral("Kod kontrahenta"),
                             QStringLiteral("Nazwa kontrahenta"), QStringLiteral("Bank kontrahenta")},
                            "rgSortowanie", 0);

    prepare_ = widgets::button(this, QStringLiteral("&Przygotowanie wydruku "), "btnPrzygotuj");
    preview_ = widgets::button(this, QStringLiteral("Pod&gląd wydruku"), "btnPodglad");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({prepare_, preview_, exit}));
    connect(prepare_, &QPushButton::clicked, this, &TfmPrzelZest::PrepareClick);
    // The preview shows the same summary.
    connect(preview_, &QPushButton::clicked, this, &TfmPrzelZest::PrepareClick);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

TfmPrzelZest::~TfmPrzelZest() {
    // Covers a window destroyed without a close event, for example by its parent. After a normal
    // close this is the second forget() for the same window, so forget() has to bear being
    // repeated.
    theTfmPrzelZest().forget(this);
}

printing::TZestawieniePrzelewow TfmPrzelZest::WywolanieWydruku() const {
    printing::TZestawieniePrzelewow r;
    r.set = true;
    r.which = which_->checkedId();
    r.dateBasis = dateBasis_->checkedId();
    // Id 1 is "Wybrany bank". With any other id, including the -1 that Qt gives when nothing is
    // checked, the request is not limited to one bank.
    r.oneBank = banks_->checkedId() == 1;
    // Filled in whatever the radio group says, so the name has a meaning only when oneBank is
    // true.
    r.bankName = bank_->currentText();
    r.sortOrder = sort_->checkedId();
    r.from = from_->date();
    r.to = to_->date();
    // The period travels twice: as dates, and as the text exactly as the two fields display it.
    r.fromText = from_->text();
    r.toText = to_->text();
    r.operatorOnly = whose_->checkedId() == 1;
    return r;
}

void TfmPrzelZest::PrepareClick() {
    // Locked before the work starts, so that a further click cannot begin a second run while this
    // one is going on.
    prepare_->setEnabled(false);
    preview_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor runs on a normal return and also when printing throws, so the cursor and the
    // buttons come back either way. Qt stacks override cursors, so the one set above needs exactly
    // one restore. The window must still exist when PrepareClick() ends, because it is reached
    // through w.
    struct Restore {
        TfmPrzelZest* w;
        ~Restore() {
            QApplication::restoreOverrideCursor();
            w->prepare_->setEnabled(true);
            w->preview_->setEnabled(true);
        }
    } restore{this};
    printing::TZestawieniePrzelewow request = WywolanieWydruku();
    printing::PrintTransferSummary(core::dmBazaFB().IBDatabaseZORV(), request);
}

void TfmPrzelZest::closeEvent(QCloseEvent* event) {
    // Deletion on close is deferred to the event loop. Forgetting the window already here keeps
    // pokaz() from handing out one that is about to be deleted.
    theTfmPrzelZest().forget(this);
    QWidget::closeEvent(event);
}

} // namespace transfers
