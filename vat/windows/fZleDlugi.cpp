/*
 * Shows bad-debt VAT entries on four tabs, purchase and sales each with minus and plus, and runs
 * the jobs that write them. Qualify writes minus rows for the invoices the user picks, CorrectPaid
 * writes plus rows for both sides at once, and CheckActive refreshes the VAT status of
 * contractors. After its work each of them calls RefreshView, the one place that reopens the list,
 * reattaches the grid and fills the three totals. The active month, the declaration date and the
 * number of days feed the two writing jobs.
 */
#include "vat/windows/fZleDlugi.h"

#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/writer/ClosedMonths.h"
#include "export/windows/fNowyXLS.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/NamedWidgets.h"
#include "ui/alert.h"
#include "ui/fNewWybZlisty.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

namespace vat {

namespace {

const QString kSumMask = QStringLiteral(",0.00;-,0.00");

QLineEdit* sumEdit(QWidget* parent, const char* name) {
    QLineEdit* e = widgets::lineEdit(parent, QString(), name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

// Returned by reference, so a caller can put another pause in its place for later runs. The
// default sleeps on the calling thread and then lets waiting events through. The delay must not be
// negative: the cast to an unsigned type would turn it into a very long sleep.
std::function<void(int ms)>& TfmZleDlugi::Pause() {
    static std::function<void(int ms)> pause = [](int ms) {
        QThread::msleep(static_cast<unsigned long>(ms));
        QApplication::processEvents();
    };
    return pause;
}

void TfmZleDlugi::Pokaz() {
    TfmZleDlugi w(QApplication::activeWindow());
    core::interaction().execModal(w);
}

TfmZleDlugi::TfmZleDlugi(QWidget* parent)
    : QDialog(parent), list_(std::make_unique<baddebt::ReliefList>(core::dmBazaFB().IBDatabaseZORV())) {
    setObjectName(QStringLiteral("fmZleDlugi"));
    setWindowTitle(QStringLiteral("Złe długi"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* form = new QFormLayout;
    edDataDeklar_ = widgets::dateEdit(this, "edDataDeklar");
    // Only a starting value: the date typed here becomes the upper limit for sales in both Qualify
    // and CorrectPaid.
    edDataDeklar_->setDate(core::PeriodLastDate(core::g().ActiveMonth));
    form->addRow(QStringLiteral("Data wypełnienia deklaracji"), edDataDeklar_);
    eILdni_ = widgets::lineEdit(this, QStringLiteral("90"), "eILdni");
    form->addRow(QStringLiteral("Ilość dni"), eILdni_);
    top->addLayout(form);
    rg1_ =
        widgets::radioBox(this, QString(), "RG1",
                          {QStringLiteral("Aktywny miesiąc"), QStringLiteral("Wszystko")}, 0, Qt::Horizontal);
    top->addWidget(widgets::boxOf(rg1_));
    QPushButton* qualify = widgets::button(this, QStringLiteral("Kwalifikowanie faktur"), "btnKwalifikuj");
    QPushButton* correct =
        widgets::button(this, QStringLiteral("Korygowanie faktur zapłaconych"), "btnKoryguj");
    QPushButton* exportButton = widgets::button(this, QStringLiteral("Eksport do XLS"), "btnEksport");
    QPushButton* active = widgets::button(this, QStringLiteral("Aktywni?"), "btnAktywni");
    active->setToolTip(QStringLiteral("sprawdza kontrahentów aktywnych w aktywnym miesiącu"));
    top->addWidget(qualify);
    top->addWidget(correct);
    top->addWidget(exportButton);
    top->addWidget(active);
    root->addLayout(top);

    // A bare tab bar without pages: the four tabs share one grid, and RefreshView casts the tab
    // position to baddebt::Tab, so the captions have to keep the enum's order.
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    for (const char* caption : {"ZAKUP-MINUS", "ZAKUP-PLUS", "SPRZEDAZ-MINUS", "SPRZEDAZ-PLUS"})
        tabs_->addTab(QString::fromLatin1(caption));
    root->addWidget(tabs_);
    grid_ = new widgets::DBGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setReadOnly(true);
    root->addWidget(grid_, 1);

    auto* sums = new QHBoxLayout;
    brutto_ = sumEdit(this, "edBrutto");
    netto_ = sumEdit(this, "edNetto");
    podatek_ = sumEdit(this, "edPodatek");
    sums->addWidget(new QLabel(QStringLiteral("Brutto"), this));
    sums->addWidget(brutto_);
    sums->addWidget(new QLabel(QStringLiteral("Netto"), this));
    sums->addWidget(netto_);
    sums->addWidget(new QLabel(QStringLiteral("Podatek"), this));
    sums->addWidget(podatek_);
    label3_ = new QLabel(this);
    label3_->setObjectName(QStringLiteral("Label3"));
    sums->addWidget(label3_, 1);
    root->addLayout(sums);
    QPushButton* close = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtnWyjscie");
    root->addLayout(widgets::buttonRow({close}));

    connect(qualify, &QPushButton::clicked, this, &TfmZleDlugi::Qualify);
    connect(correct, &QPushButton::clicked, this, &TfmZleDlugi::CorrectPaid);
    connect(exportButton, &QPushButton::clicked, this, &TfmZleDlugi::ExportToSheet);
    connect(active, &QPushButton::clicked, this, &TfmZleDlugi::CheckActive);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only after the tabs exist. Adding the first tab makes it current and emits
    // currentChanged, which would otherwise run RefreshView before the grid is created.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int) { RefreshView(); });
    connect(rg1_, &QButtonGroup::idClicked, this, [this](int) { RefreshView(); });
    connect(&list_->dataSet(), &data::DataSet::currentChanged, this, [this](int) { showStatusOfCurrent(); });
    connect(grid_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        try {
            widgets::ToggleSortByColumn(list_->dataSet(), column, true, *grid_);
        } catch (const std::exception&) {
            // A failed sort leaves the rows as they were.
        }
    });
    resize(1100, 700);
    RefreshView();
}

TfmZleDlugi::~TfmZleDlugi() {
    // list_ is a member and is destroyed before the child widgets, which go with the QWidget base.
    // Detaching first keeps the grid from holding a dataset that no longer exists.
    grid_->setDataSet(nullptr);
}

void TfmZleDlugi::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TfmZleDlugi::RefreshView() {
    // The grid is detached while the dataset is reopened and attached again after it, also when a
    // database error has been reported.
    grid_->setDataSet(nullptr);
    try {
        list_->open(static_cast<baddebt::Tab>(tabs_->currentIndex()), widgets::checkedIndex(rg1_) == 0,
                    core::ActivePeriod(), baddebt::ReadRegisters());
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
    grid_->setDataSet(&list_->dataSet());
    const baddebt::Sums& s = list_->sums();
    brutto_->setText(core::FormatNumberMask(s.gross.toDecimal(), kSumMask));
    netto_->setText(core::FormatNumberMask(s.net.toDecimal(), kSumMask));
    podatek_->setText(core::FormatNumberMask(s.vat.toDecimal(), kSumMask));
}

void TfmZleDlugi::showStatusOfCurrent() {
    data::DataSet& ds = list_->dataSet();
    if (!ds.active() || ds.eof()) return;
    label3_->setText(ds.value(QStringLiteral("STATUS_VAT")).toString());
}

// Reports unusable input itself, so callers simply return on an empty result.
std::optional<int> TfmZleDlugi::typedDays() {
    const std::optional<int> days = baddebt::DaysOf(eILdni_->text());
    if (!days)
        core::interaction().message(baddebt::DaysRefusal(eILdni_->text()), QString(), core::MsgIcon::Error);
    return days;
}

void TfmZleDlugi::Qualify() {
    using baddebt::Side;
    const int answer = ui::ShowAlert(0, 0, QStringLiteral("Twój wybór "), QStringLiteral("Rodzaj faktur ?"),
                                     {QStringLiteral(" &1 ZAKUP"), QStringLiteral(" &2 SPRZEDAZ")}, 0);
    // A negative answer ends the job; 1 means sales and 0 purchase, in the order of the captions.
    if (answer < 0) return;
    const Side side = answer == 1 ? Side::Sales : Side::Purchase;
    baddebt::Qualification q;
    q.side = side;
    q.period = core::ActivePeriod();
    q.d1 = core::PeriodFirstDate(core::g().ActiveMonth);
    // Purchases end with the month, sales with the declaration date. For an active month of March
    // 2023 and 25 April typed in, both start on 1 March, purchases end on 31 March and sales on 25
    // April.
    q.d2 = side == Side::Purchase ? core::PeriodLastDate(core::g().ActiveMonth) : edDataDeklar_->date();
    q.registerNo = baddebt::ReadRegisters().minus(side);
    // 0 stands for a register that has not been set; stopping here keeps rows from being written
    // under it.
    if (q.registerNo == 0) {
        core::interaction().message(baddebt::RegistersMissingText(), QString(), core::MsgIcon::Warning);
        return;
    }
    const std::optional<int> days = typedDays();
    if (!days) return;
    q.days = *days;
    core::TdmBazaFB& dm = core::dmBazaFB();
    try {
        // Declared outside the block because the picking list is destroyed at its end, before the
        // write starts.
        bool chosen = false;
        {
            baddebt::QualifyingList pick(dm.IBDatabaseZORV());
            pick.open(side, q.d1, q.d2, q.days);
            dm.ChosenValues.clear();
            chosen = ui::ChooseManyUnder(pick.dataSet(), QStringLiteral("Dokonaj wyboru"),
                                         QStringLiteral("PACZKA_REJ"), QStringLiteral("QUERYLISTADOWOLNA"));
            // This list hands back the bookmarks of the rows marked.
            data::DataSet& ds = pick.dataSet();
            for (const QString& mark : dm.ChosenValues) {
                // Moves the cursor of the picking list, so this has to run while that list still
                // exists. The packages gathered are dropped below if the choice was not confirmed.
                ds.gotoBookmark(mark.toLongLong());
                q.packages << ds.value(QStringLiteral("PACZKA_REJ")).toString();
            }
            dm.ChosenValues.clear();
        }
        if (!chosen) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int written = baddebt::WriteMinusRows(dm.IBDatabaseZORV(), q);
        QApplication::restoreOverrideCursor();
        label3_->setText(QString::number(written));
    } catch (const core::ClosedMonthError&) {
        // The exception may come from the picking, before the wait cursor was set, or from the
        // write after it, so the cursor is restored only when one is in force.
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        core::interaction().message(core::ClosedMonthText(), QString(), core::MsgIcon::Error);
    } catch (const std::exception& e) {
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
    RefreshView();
}

void TfmZleDlugi::CorrectPaid() {
    if (!core::interaction().confirm(QStringLiteral("Skorygować \"Złe długi\" o faktury zapłacone ?")))
        return;
    const std::optional<int> days = typedDays();
    if (!days) return;
    baddebt::Correction c;
    // The same date limits as in Qualify, but both upper ends are passed, as one run covers
    // purchases and sales.
    c.d1 = core::PeriodFirstDate(core::g().ActiveMonth);
    c.d2Purchase = core::PeriodLastDate(core::g().ActiveMonth);
    c.d2Sales = edDataDeklar_->date();
    c.period = core::ActivePeriod();
    c.days = *days;
    c.registers = baddebt::ReadRegisters();
    try {
        baddebt::WritePlusRows(core::dmBazaFB().IBDatabaseZORV(), c);
    } catch (const core::ClosedMonthError&) {
        core::interaction().message(core::ClosedMonthText(), QString(), core::MsgIcon::Error);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
    RefreshView();
}

void TfmZleDlugi::ExportToSheet() {
    // The list can be closed after a failed refresh; then there is nothing to export.
    if (!list_->dataSet().active()) return;
    core::g().ExportFileName = QStringLiteral("ZleDlugi.xls");
    ui::TfmNowyXLS::Pokaz(list_->dataSet());
}

void TfmZleDlugi::CheckActive() {
    baddebt::StatusHooks hooks;
    QStringList failures;
    hooks.shown = [this](const QString& text) {
        label3_->setText(text);
        QApplication::processEvents();
    };
    // Failures are gathered and shown in one message after the run, one per line. The list is
    // captured by reference, so it has to live until the run is over.
    hooks.failed = [&failures](const QString& text) { failures << text; };
    hooks.pause = Pause();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        baddebt::RefreshVatStatus(core::dmBazaFB().IBDatabaseZORV(), core::ActivePeriod(), hooks);
    } catch (const std::exception& e) {
        // Restored before the rethrow test, so the wait cursor does not remain on either path.
        QApplication::restoreOverrideCursor();
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
        RefreshView();
        return;
    }
    QApplication::restoreOverrideCursor();
    if (!failures.isEmpty())
        core::interaction().message(failures.join(u'\n'), QString(), core::MsgIcon::Warning);
    RefreshView();
    // Set after RefreshView, because reopening the list can change the current row, and
    // showStatusOfCurrent would then write over this text.
    label3_->setText(baddebt::StatusEndText());
}

} // namespace vat
