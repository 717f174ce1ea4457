/*
 * Offers ledger self-checks for a month picked from a radio list, and a separate dialog that
 * checks cash balances. The month is carried as the text of its radio button: chosenItem returns
 * it, and the self-test and the cash dialog's period are derived from it. The repair of empty
 * amounts takes no month and works on the whole database connection it is given. The work itself
 * is done by the selftest functions; these classes supply the input and show progress.
 */
#include "ledger/windows/fAuTestFk.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/writer/dZapis.h"
#include "ledger/selftest/LedgerSelfTest.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ledger {

namespace {

// The holder is created on first use and shared by Pokaz, instance and the destructor, so they
// agree on which window is open.
core::SingleWindow<TfmAuTestFk>& theTfmAuTestFk() {
    static core::SingleWindow<TfmAuTestFk> w;
    return w;
}

} // namespace

TfmAuTestFk* TfmAuTestFk::Pokaz() {
    return theTfmAuTestFk().show([] { return new TfmAuTestFk; });
}

TfmAuTestFk* TfmAuTestFk::instance() {
    return theTfmAuTestFk().instance();
}

TfmAuTestFk::TfmAuTestFk() : months_(new QButtonGroup(this)) {
    // Closing the window deletes it, and the destructor then makes the holder forget the pointer,
    // so instance does not return a dead window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("AUTOTESTOWANIE OBROTÓW W FK"));
    auto* root = new QVBoxLayout(this);
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("rgMiesiace"));
    auto* grid = new QGridLayout(box);
    const QStringList items = selftest::MonthItems(core::dmBazaFB().IBDatabaseZORV());
    // Two columns filled downwards, with the row count rounded up. Thirteen items give 7 rows, so
    // item 6 ends the first column and item 7 starts the second at row 0.
    const int rows = static_cast<int>((items.size() + 1) / 2);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), box);
        months_->addButton(b, i);
        buttons_ << b;
        grid->addWidget(b, i % qMax(1, rows), i / qMax(1, rows));
    }
    choose(selftest::PreselectedItem(items));
    // The repair of empty amounts is the month list's popup item.
    box->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* repair =
        new QAction(QStringLiteral("Sprawdzenie,czy KWOTA_WN lub KWOTA MA nie zawiera wartości NULL"), box);
    box->addAction(repair);
    connect(repair, &QAction::triggered, this, &TfmAuTestFk::SprawdzNull);
    root->addWidget(box, 1);

    auto* start = widgets::button(this, QStringLiteral("&Autotestowanie zapisów na kontach"), "btnStart");
    auto* cash = widgets::button(this, QStringLiteral("Sprawdź salda wszystkich kas"), "btnSprSalda");
    auto* exit = widgets::button(this, QStringLiteral("Wyjście"), "btnESC");
    root->addLayout(widgets::buttonRow({start, cash, exit}));
    connect(start, &QPushButton::clicked, this, &TfmAuTestFk::btnStartClick);
    connect(cash, &QPushButton::clicked, this, &TfmAuTestFk::btnSprSaldaClick);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
}

TfmAuTestFk::~TfmAuTestFk() {
    theTfmAuTestFk().forget(this);
}

QStringList TfmAuTestFk::items() const {
    QStringList out;
    for (const QRadioButton* b : buttons_)
        out << b->text();
    return out;
}

QString TfmAuTestFk::chosenItem() const {
    const QAbstractButton* b = months_->checkedButton();
    return b ? b->text() : QString();
}

// An index outside the list is ignored, so the previous choice, or none, stays.
void TfmAuTestFk::choose(int index) {
    if (index >= 0 && index < buttons_.size()) buttons_.at(index)->setChecked(true);
}

void TfmAuTestFk::btnStartClick() {
    const QString item = chosenItem();
    // With no month checked the text is empty and no test is started.
    if (item.isEmpty()) return;
    selftest::RunSelfTest(core::dmZapis(), item);
}

void TfmAuTestFk::btnSprSaldaClick() {
    TfmSprSaldaKasy dialog(selftest::CashCheckPeriod(chosenItem()), this);
    core::interaction().execModal(dialog);
}

void TfmAuTestFk::SprawdzNull() {
    selftest::RepairNullAmounts(core::dmBazaFB().IBDatabaseZORV());
}

TfmSprSaldaKasy::TfmSprSaldaKasy(const QString& period, QWidget* parent) : QDialog(parent), period_(period) {
    setWindowTitle(QStringLiteral("Sprawdzenie sald w kasach"));
    auto* root = new QVBoxLayout(this);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("Label2"));
    root->addWidget(label1_);
    root->addWidget(label2_);
    check_ = widgets::button(this, QStringLiteral("Sprawdź salda wszystkich kas"), "btnSprSalda");
    exit_ = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({check_, exit_}));
    connect(check_, &QPushButton::clicked, this, &TfmSprSaldaKasy::btnSprSaldaClick);
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
}

// The progress callback processes events while the check runs, so both buttons are disabled first
// to keep a click from starting a second run or closing the dialog midway. They are enabled again
// whether or not the check succeeds.
void TfmSprSaldaKasy::btnSprSaldaClick() {
    check_->setEnabled(false);
    exit_->setEnabled(false);
    const bool done =
        selftest::CheckCashBalances(core::dmBazaFB().IBDatabaseZORV(), period_, [this](const QString& r) {
            label1_->setText(QStringLiteral("Sprawdzanie salda"));
            label2_->setText(r);
            // The loop holds the GUI thread, so the labels repaint during the check through this
            // call.
            core::interaction().processEvents();
        });
    // When the check reports failure, the last progress text is left standing.
    if (done) {
        label1_->setText(QStringLiteral("Salda w kasach zostały sprawdzone"));
        label2_->clear();
    }
    check_->setEnabled(true);
    exit_->setEnabled(true);
}

} // namespace ledger
