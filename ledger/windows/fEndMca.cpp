/*
 * Collects the options for carrying balances into the next period, runs the carry and shows its
 * sums. The month and year decide which option groups appear, and the start button turns the
 * visible state into a CarryRequest for posting::CarryForward. The account list is loaded when the
 * window opens and stored at each start. When the carried debit and credit differ, a further
 * button opens the register balancing query. While the carry runs the window cannot be closed.
 */
#include "ledger/windows/fEndMca.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "core/writer/dZapis.h"
#include "ledger/posting/CarryForward.h"
#include "ledger/posting/RegisterBalancing.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/MainFrame.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QVariantMap>

namespace ledger {

namespace {

core::SingleWindow<TfmEndMca>& theTfmEndMca() {
    static core::SingleWindow<TfmEndMca> w;
    return w;
}

} // namespace

TfmEndMca* TfmEndMca::Pokaz() {
    return theTfmEndMca().show([] { return new TfmEndMca; });
}

TfmEndMca* TfmEndMca::instance() {
    return theTfmEndMca().instance();
}

TfmEndMca::TfmEndMca() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Przeniesienie sald na następny miesiąc"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Przenoszenie sald na następny miesiąc"), this));

    yearEnd_ = new QGroupBox(QStringLiteral("Gdzie przenieść stany"), this);
    auto* yearEndRows = new QVBoxLayout(yearEnd_);
    target_[0] = new QRadioButton(QStringLiteral("Do mca STYCZNIA"), yearEnd_);
    target_[1] = new QRadioButton(QStringLiteral("Do mca 13 DODATEK"), yearEnd_);
    target_[0]->setChecked(true);
    cb47_ = new QCheckBox(QStringLiteral("Przenieść też salda kont zespolu 4, 7 "), yearEnd_);
    cb5_ = new QCheckBox(QStringLiteral("Przenieść też salda zwspołu 5"), yearEnd_);
    // The casts give the braces one common element type; a range-for over mixed pointer types
    // would not compile.
    for (QWidget* w : {static_cast<QWidget*>(target_[0]), static_cast<QWidget*>(target_[1]),
                       static_cast<QWidget*>(cb47_), static_cast<QWidget*>(cb5_)})
        yearEndRows->addWidget(w);
    for (QRadioButton* r : target_)
        connect(r, &QRadioButton::clicked, this, &TfmEndMca::RG1Click);
    root->addWidget(yearEnd_);

    listPanel_ = new QWidget(this);
    auto* listRows = new QVBoxLayout(listPanel_);
    listRows->addWidget(new QLabel(
        QStringLiteral("Lista kont dla  których\r\n przenieść salda z \r\nnumerami faktur"), listPanel_));
    list_ = new QPlainTextEdit(listPanel_);
    listRows->addWidget(list_);
    corrections_ = new QCheckBox(QStringLiteral("Kompensować faktury korektami"), listPanel_);
    corrections_->setChecked(true);
    listRows->addWidget(corrections_);
    root->addWidget(listPanel_);

    prefix_ = new QLineEdit(this);
    prefix_->setObjectName(QStringLiteral("eKonto"));
    prefix_->setToolTip(QStringLiteral("Przenosi wskazane konta (patrz niżej)"));
    root->addWidget(prefix_);
    root->addWidget(new QLabel(
        QStringLiteral("*Przenosi dowolne wskazane konto lub dowolną grupę kont o tym samym początku:"),
        this));

    result_ = new QWidget(this);
    auto* resultRows = new QVBoxLayout(result_);
    sums_ = new QLabel(result_);
    resultRows->addWidget(sums_);
    differences_ = widgets::button(result_, QStringLiteral("Pokaż bilansowanie rejestrów"), "btnRoznice");
    connect(differences_, &QPushButton::clicked, this, &TfmEndMca::btnRozniceClick);
    resultRows->addWidget(differences_);
    root->addWidget(result_);
    result_->hide();

    start_ = widgets::button(this, QStringLiteral("Rozpocznij przenoszenie sald"), "btnStart");
    exit_ = widgets::button(this, QStringLiteral("&Wyjscie"), "BitBtn2");
    connect(start_, &QPushButton::clicked, this, &TfmEndMca::btnStartClick);
    connect(exit_, &QPushButton::clicked, this, &QWidget::close);
    root->addLayout(widgets::buttonRow({start_, exit_}));

    // Visibility is decided once, from the active month and year at opening. Later steps test
    // isVisible on these panels, so hiding one also takes its options out of the request.
    const posting::CarryControls shown = posting::ControlsFor(core::g().ActiveMonth, core::g().ActiveYear);
    yearEnd_->setVisible(shown.yearEndChoice);
    listPanel_->setVisible(shown.accountList);
    list_->setPlainText(posting::LoadAccountList(core::dmBazaFB().IBDatabaseZORV()));
}

TfmEndMca::~TfmEndMca() {
    theTfmEndMca().forget(this);
}

// The account group options apply to a carry into January only, so they disappear when month 13 is
// the target.
void TfmEndMca::RG1Click() {
    const bool january = target_[0]->isChecked();
    cb47_->setVisible(january);
    cb5_->setVisible(january);
}

void TfmEndMca::btnStartClick() {
    // The former result is hidden and both buttons are disabled, so a second start cannot begin
    // while this one is asking or running.
    result_->hide();
    start_->setEnabled(false);
    exit_->setEnabled(false);
    core::TdmBazaFB& dm = core::dmBazaFB();
    // Stored before the question, so edits to the list are kept even if the user then declines the
    // carry.
    posting::StoreAccountList(dm.IBDatabaseZORV(), list_->toPlainText());
    if (core::interaction().confirm(QStringLiteral("Rozpocząć przeniesienie sald ?"))) {
        posting::CarryRequest rq;
        rq.monthText = core::g().ActiveMonth;
        rq.activeYear = core::g().ActiveYear;
        // The group may be hidden with a radio still set, so the target counts only when the
        // choice was really offered.
        rq.toThirteenth = yearEnd_->isVisible() && target_[1]->isChecked();
        rq.carry47 = cb47_->isChecked();
        rq.carry5 = cb5_->isChecked();
        if (listPanel_->isVisible()) rq.listedPrefixes = posting::ListedPrefixes(list_->toPlainText());
        rq.compensateCorrections = corrections_->isChecked();
        rq.prefix = prefix_->text();
        rq.station = core::ParamStore().StationNumber;
        rq.login = core::g().UserLogin;
        // Makes closeEvent ignore closing while CarryForward works; the window would otherwise be
        // deleted under this method.
        running_ = true;
        const std::optional<posting::CarrySums> s = posting::CarryForward(dm, core::dmZapis(), rq);
        running_ = false;
        // No result is shown as zero sums, which also gives a zero difference and so no balancing
        // button.
        const posting::CarrySums sums = s.value_or(posting::CarrySums{});
        // Only the balance accounts enter the difference. Debit 1000.00 against credit 990.00
        // gives 10.00 and shows the button; equal sums hide it, whatever the off-balance sums are.
        const core::Money difference = sums.debit - sums.credit;
        listPanel_->hide();
        sums_->setText(QStringLiteral("Konta bilansowe\nSuma WINIEN: %1\nSuma MA: %2\nRóżnica: %3\n"
                                      "Konta pozabilansowe\nSuma WINIEN: %4\nSuma MA: %5")
                           .arg(sums.debit.toString(), sums.credit.toString(), difference.toString(),
                                sums.offBalanceDebit.toString(), sums.offBalanceCredit.toString()));
        differences_->setVisible(!difference.isZero());
        result_->show();
    }
    // Reached after a declined question as well, so the window is usable again either way.
    start_->setEnabled(true);
    exit_->setEnabled(true);
}

// Opens the query window by its name, passing the SQL for the active year, the active period as
// parameter ROKMC and the title.
void TfmEndMca::btnRozniceClick() {
    core::g().InfoMessage = posting::RegisterBalancingTitle();
    core::OpenMenuWindow(QStringLiteral("TfmViewQuery"),
                         {posting::RegisterBalancingSql(core::g().ActiveYear),
                          QVariantMap{{QStringLiteral("ROKMC"), core::ActivePeriod()}}, core::g().InfoMessage,
                          QStringList()});
}

void TfmEndMca::closeEvent(QCloseEvent* e) {
    if (running_) {
        e->ignore();
        return;
    }
    // The window is deleted after closing, so the holder lets go of it here; the destructor's call
    // covers destruction by another way.
    theTfmEndMca().forget(this);
    QWidget::closeEvent(e);
}

} // namespace ledger
