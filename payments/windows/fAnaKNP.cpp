/*
 * Calculates the cost of late payments for a period and shows, prints or exports the result. The
 * calculation button turns the window's choices into a LateCostRequest, closes the views, runs the
 * calculation and reopens them. Both grids read data sets owned by views_, and a change of the
 * current contractor reloads the invoice grid. Printing and export work on the current user's
 * result and offer their own choice of contractors, so the contractor radio buttons affect the
 * calculation alone.
 */
#include "payments/windows/fAnaKNP.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "export/windows/fNowyXLS.h"
#include "masterdata/ContractorLists.h"
#include "masterdata/windows/fWybKontrZListy.h"
#include "payments/ListQuery.h"
#include "payments/latecost/LateCost.h"
#include "payments/latecost/LateCostPrintout.h"
#include "platform/data/DataSet.h"
#include "platform/report/PrintPort.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fNewWybZlisty.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace payments {

namespace {

// The function-local static is built on first use, so no widget code runs during program start-up.
// The opening, closing and destroying code all reach the same holder through this function.
core::SingleWindow<TfmAnaKNP>& theTfmAnaKNP() {
    static core::SingleWindow<TfmAnaKNP> w([] {
        core::SingleWindowOptions o;
        o.maximized = true;
        o.maximizeWhenActivated = true;
        return o;
    }());
    return w;
}

} // namespace

TfmAnaKNP* TfmAnaKNP::instance() {
    return theTfmAnaKNP().instance();
}

void TfmAnaKNP::Pokaz() {
    theTfmAnaKNP().show([] { return new TfmAnaKNP; });
}

// Builds the controls and connects them, but opens no data; that waits for the first showEvent.
// views_ is created in the initialiser list because the grids and the signal connections below
// take the addresses of its data sets.
TfmAnaKNP::TfmAnaKNP() : views_(std::make_unique<LateCostViews>()) {
    setObjectName(QStringLiteral("fmAnaKNP"));
    setWindowTitle(QStringLiteral("KOSZT NIETERMINOWYCH PŁATNOŚCI"));
    // Read once and kept, so the extra sort button, the views, the printout and the export all
    // agree on whether the contractor number is used.
    contractorNumber_ = core::UsesExtendedSalesAnalyses();
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    main->addLayout(top);

    // The order of the captions is a contract: btnObliczeniaClick switches on the index, with 1
    // for chosen contractors, 2 for groups and 3 for the code range. The toggle handler below also
    // relies on 3.
    rgContractors_ =
        widgets::radioBox(this, QStringLiteral("Kontrahenci:"), "RGKontrahenci",
                          {QStringLiteral("Wszyscy kontrahenci"), QStringLiteral("Wybrani  z tabeli..."),
                           QStringLiteral("Wybrane grupy kontrah."), QStringLiteral("Zakres kontrahentów")},
                          0);
    panelRange_ = new QWidget(box(rgContractors_));
    auto* range = new QHBoxLayout(panelRange_);
    range->addWidget(new QLabel(QStringLiteral("od"), panelRange_));
    edOd_ = widgets::lineEdit(panelRange_, QStringLiteral("0"), "edOd");
    range->addWidget(edOd_);
    range->addWidget(new QLabel(QStringLiteral("do"), panelRange_));
    edDo_ = widgets::lineEdit(panelRange_, QStringLiteral("99999"), "edDo");
    range->addWidget(edDo_);
    box(rgContractors_)->layout()->addWidget(panelRange_);
    panelRange_->hide();
    // idToggled fires for the button being released as well as the one being pressed. Going from 3
    // to 0 gives (3, false) and (0, true); only the second is acted on, and it hides the range
    // panel.
    connect(rgContractors_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on) return;
        panelRange_->setVisible(id == 3);
        if (id == 3) edOd_->setFocus();
    });
    top->addWidget(box(rgContractors_));

    auto* period = new QGroupBox(QStringLiteral("analiza za okres"), this);
    auto* periodLay = new QHBoxLayout(period);
    date1_ = widgets::dateEdit(period, "DateEdit1");
    date2_ = widgets::dateEdit(period, "DateEdit2");
    periodLay->addWidget(date1_);
    periodLay->addWidget(date2_);
    top->addWidget(period);

    // Index 1, by invoices, is what both the printout and the export test for.
    rgPrint_ =
        widgets::radioBox(this, QStringLiteral("Jaki wydruk"), "RGWydruk",
                          {QStringLiteral("Wydruk sumaryczny"), QStringLiteral("Wydruk fakturami")}, 0);
    top->addWidget(box(rgPrint_));
    // These captions are also data: sortItem returns the checked button's text as the sort key for
    // the printout and the export. Translating or rewording one changes the key that is sent.
    rgSort_ = widgets::radioBox(this, QStringLiteral("Jak posortować wydruk"), "RGSort",
                                {QStringLiteral("KOD"), QStringLiteral("NAZWA"), QStringLiteral("MIEJSCE"),
                                 QStringLiteral("ULICA"), QStringLiteral("NIP"), QStringLiteral("ODSETKI"),
                                 QStringLiteral("BRUTTO")},
                                0);
    top->addWidget(box(rgSort_));

    auto* buttons = new QVBoxLayout;
    top->addLayout(buttons);
    const auto add = [&](const QString& caption, const char* name, auto slot) {
        QPushButton* b = widgets::button(this, caption, QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    add(QStringLiteral("Obliczenia"), "btnObliczenia", [this] { btnObliczeniaClick(); });
    add(QStringLiteral("Wydruk"), "btnWydruk", [this] { btnWydrukClick(); });
    add(QStringLiteral("Eksport do XLS"), "btnEksport", [this] { btnEksportClick(); });
    add(QStringLiteral("&Wyjście"), "btnWyjscie", [this] { close(); });

    lbName_ = new QLabel(this);
    lbName_->setObjectName(QStringLiteral("lbNazwa"));
    main->addWidget(lbName_);
    auto* split = new QSplitter(Qt::Horizontal, this);
    grid1_ = new widgets::DBGrid(split);
    grid1_->setObjectName(QStringLiteral("DBGrid1"));
    grid1_->setReadOnly(true);
    grid1_->setDataSet(&views_->Contractors());
    grid2_ = new widgets::DBGrid(split);
    grid2_->setObjectName(QStringLiteral("DBGrid2"));
    grid2_->setReadOnly(true);
    grid2_->setDataSet(&views_->Invoices());
    main->addWidget(split, 1);
    connect(grid1_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        widgets::ToggleSortByColumn(views_->Contractors(), column, true, *grid1_);
    });
    connect(grid2_->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { widgets::ToggleSortByColumn(views_->Invoices(), column, true, *grid2_); });
    // Keeps the name label and the invoice grid in step with the current contractor. The signal
    // may arrive while the data set is closed, when there is no row to read, hence the early
    // return. At the end of the rows the label is emptied.
    connect(&views_->Contractors(), &data::DataSet::currentChanged, this, [this] {
        data::DataSet& c = views_->Contractors();
        if (!c.active()) return;
        lbName_->setText(c.eof() ? QString() : c.value(QStringLiteral("NAZWA")).toString().trimmed());
        views_->OpenInvoicesOfCurrent();
    });
}

// Repeats the clean-up of closeEvent, because a widget can be destroyed without ever receiving a
// close event.
TfmAnaKNP::~TfmAnaKNP() {
    views_->Close();
    theTfmAnaKNP().forget(this);
}

// Qt sends a show event each time the window reappears, so shown_ limits this set-up to the first
// one. Without it the sort button would be added again and the dates the user typed would be
// overwritten.
void TfmAnaKNP::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shown_) return;
    shown_ = true;
    if (contractorNumber_) {
        auto* r = new QRadioButton(QStringLiteral("NR_KONTR"), box(rgSort_));
        // The seven fixed sort buttons hold ids 0 to 6, so 7 is the next free one.
        rgSort_->addButton(r, 7);
        box(rgSort_)->layout()->addWidget(r);
    }
    // The period starts as the active month, or the current calendar month when that date is
    // invalid or before 1900.
    QDate first = core::PeriodFirstDate(core::g().ActiveMonth);
    if (!first.isValid() || first.year() < 1900)
        first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    date1_->setDate(first);
    // Adding a month and stepping back a day gives the last day whatever the month's length: 1
    // February 2024 becomes 1 March, then 29 February.
    date2_->setDate(first.addMonths(1).addDays(-1));
    try {
        const auto [from, to] = StoredLateCostPeriod(core::g().UserId);
        // A stored period replaces the month only when both ends are valid. After a database error
        // the month dates stay and the window still opens.
        if (from.isValid() && to.isValid()) {
            date1_->setDate(from);
            date2_->setDate(to);
        }
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(core::ErrorText(ex), QString(), core::MsgIcon::Error);
    }
    ShowLateCostResult();
}

// Clears the export file name that btnEksportClick leaves in the globals, and drops the window
// from the holder already at closing, as the object itself may be destroyed later.
void TfmAnaKNP::closeEvent(QCloseEvent* e) {
    views_->Close();
    core::g().ExportFileName.clear();
    theTfmAnaKNP().forget(this);
    QWidget::closeEvent(e);
}

// Reopens both views for the current user, on first show and after each calculation attempt. The
// label is set here too, so it does not depend on a currentChanged signal during opening.
void TfmAnaKNP::ShowLateCostResult() {
    try {
        views_->Open(core::g().UserId, contractorNumber_);
        data::DataSet& c = views_->Contractors();
        lbName_->setText(c.eof() ? QString() : c.value(QStringLiteral("NAZWA")).toString().trimmed());
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(core::ErrorText(ex), QString(), core::MsgIcon::Error);
    }
}

QString TfmAnaKNP::sortItem() const {
    const QAbstractButton* b = rgSort_->checkedButton();
    return b ? b->text() : QStringLiteral("KOD");
}

// Gathers the request first and touches the views only once it is complete, so leaving at any
// choice keeps the shown result. Index 0 falls to the default branch and keeps the request's
// initial contractor setting.
void TfmAnaKNP::btnObliczeniaClick() {
    core::Interaction& ui = core::interaction();
    if (!ui.confirm(QStringLiteral("Rozpocząć obliczanie ?"))) return;
    core::TdmBazaFB& dm = core::dmBazaFB();
    LateCostRequest r;
    r.from = date1_->date();
    r.to = date2_->date();
    r.user = core::g().UserId;
    r.extendedCorrections = core::UsesExtendedSalesAnalyses();
    try {
        switch (widgets::checkedIndex(rgContractors_)) {
        case 1: {
            r.contractors = LateCostRequest::Contractors::Chosen;
            ui::TfmWybKontrZListy chooser(this);
            if (ui.execModal(chooser) != QDialog::Accepted) return;
            // The chosen contractors do not travel in the request, which carries just the mode;
            // WriteChosenContractors stores them, so it must succeed before the calculation
            // starts.
            if (!masterdata::WriteChosenContractors(ChosenContractors(dm.ChosenValues))) return;
            break;
        }
        case 2: {
            r.contractors = LateCostRequest::Contractors::Groups;
            ListQuery list;
            list.openGroups();
            if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru grup kontrahentów"),
                                     QStringLiteral("GRUPA")))
                return;
            list.close();
            r.groups = ChosenGroups(dm.ChosenValues);
            // An accepted chooser can still yield no groups, and the calculation is not started
            // with an empty list.
            if (r.groups.isEmpty()) {
                ui.message(QStringLiteral("Nie wybrano grup"));
                return;
            }
            break;
        }
        case 3: {
            bool ok1 = false, ok2 = false;
            r.codeFrom = edOd_->text().trimmed().toInt(&ok1);
            r.codeTo = edDo_->text().trimmed().toInt(&ok2);
            // With "12a" in the first field the message names "od" and quotes 12a. When both
            // fields are wrong the first is reported, and the second comes up at the next attempt.
            if (!ok1 || !ok2) {
                ui.message(QStringLiteral("Pole \"%1\" musi zawierać liczbę całkowitą, a zawiera \"%2\".")
                               .arg(ok1 ? QStringLiteral("do") : QStringLiteral("od"),
                                    (ok1 ? edDo_ : edOd_)->text().trimmed()),
                           QString(), core::MsgIcon::Warning);
                return;
            }
            r.contractors = LateCostRequest::Contractors::Range;
            break;
        }
        default:
            break;
        }
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) throw;
        ui.message(core::ErrorText(ex), QString(), core::MsgIcon::Error);
        return;
    }
    // The grids let go of their rows while the result is replaced.
    views_->Close();
    // Carries success out of the inner block, so the closing message appears after the wait note
    // and wait cursor have been destroyed.
    bool done = false;
    {
        core::WaitNote wait(QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !"));
        core::WaitCursor cursor;
        try {
            RunLateCost(r);
            done = true;
        } catch (const std::exception& ex) {
            if (!core::IsDatabaseError(ex)) throw;
            wait.close();
            // Nothing was committed: the previous result stays.
            ui.message(core::ErrorText(ex), QString(), core::MsgIcon::Error);
        }
    }
    if (done) ui.message(QStringLiteral("KONIEC OBLICZEŃ"));
    // Runs after a failure as well, because the views were closed above and the grids would
    // otherwise stay empty.
    ShowLateCostResult();
}

// Returns contractor codes picked from the result. The list is empty when the user declines the
// question or leaves the chooser, and both callers then carry on with it. Database errors are left
// to the callers, which call this inside their try blocks.
QList<int> TfmAnaKNP::ChooseResultContractors() {
    core::Interaction& ui = core::interaction();
    QList<int> chosen;
    if (!ui.confirm(QStringLiteral("Czy chcesz wybrac z listy kontrahentów ?"))) return chosen;
    ListQuery list;
    const LateCostStatement st = views_->ResultContractors();
    list.open(st.sql, st.params);
    if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru kontrahentów"),
                             QStringLiteral("KOD"), QStringLiteral("QUERYLISTA")))
        return chosen;
    list.close();
    for (const QString& v : core::dmBazaFB().ChosenValues) {
        bool ok = false;
        const int kod = v.trimmed().toInt(&ok);
        // Values that are not whole numbers are skipped: " 15 " gives 15, while "abc" adds
        // nothing.
        if (ok) chosen << kod;
    }
    return chosen;
}

void TfmAnaKNP::btnWydrukClick() {
    LateCostPrintRequest r;
    r.user = core::g().UserId;
    r.contractorNumber = contractorNumber_;
    r.byInvoices = widgets::checkedIndex(rgPrint_) == 1;
    r.sort = sortItem();
    r.from = date1_->date();
    r.to = date2_->date();
    r.companyName = core::ParamStore().CompanyName();
    try {
        r.chosen = ChooseResultContractors();
        std::unique_ptr<report::Report> report = MakeLateCostReport(r);
        report::showPreview(*report);
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(core::ErrorText(ex), QString(), core::MsgIcon::Error);
    }
}

void TfmAnaKNP::btnEksportClick() {
    // Declared outside the try block because the export window reads these rows after it.
    ListQuery rows;
    try {
        const QList<int> chosen = ChooseResultContractors();
        const LateCostStatement st = ExportStatement(
            core::g().UserId, contractorNumber_, widgets::checkedIndex(rgPrint_) == 1, chosen, sortItem());
        rows.open(st.sql, st.params);
    } catch (const std::exception& ex) {
        if (!core::IsDatabaseError(ex)) throw;
        core::interaction().message(core::ErrorText(ex), QString(), core::MsgIcon::Error);
        return;
    }
    // Set before the export window opens, which takes the name from the globals rather than as an
    // argument; closeEvent clears it.
    core::g().ExportFileName = QStringLiteral("Raport.xls");
    ui::TfmNowyXLS::Pokaz(rows.dataSet());
    rows.close();
}

} // namespace payments
