/*
 * Runs a panel laid into the register browser's own window, with balances of register lines in a
 * grid. A click on a grouping button or on the rate box goes to Refresh(), which picks one of two
 * reports; both show the panel, have the BalancePanel refill its data set and move the focus to
 * the grid. Export and printout take what that data set or grid then holds. The panel goes away by
 * its button, by Escape or when the browser's list takes the focus.
 */
#include "ledger/windows/fVRejDFkBilans.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "export/windows/fNowyXLS.h"
#include "ledger/windows/fVRejDFk.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "printing/windows/fQryWydruk.h"
#include "ui/IBDBGridPopupMenu.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger {

TfmVRejDFkBilans::TfmVRejDFkBilans(TfmVRejDFk& owner)
    : QWidget(&owner), owner_(owner), panel_(std::make_unique<browser::BalancePanel>(core::dmBazaFB())) {
    setObjectName(QStringLiteral("pnBilans"));
    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("RAPORT BILANSOWANIA POLECEŃ KSIĘGOWANIA"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    root->addWidget(title);
    auto* controls = new QHBoxLayout;
    rbNrDowodu = new QRadioButton(QStringLiteral("Nr dowodu"), this);
    rbKodNumfak = new QRadioButton(QStringLiteral("Kod+Nr faktury"), this);
    rbNrDowodu->setChecked(true);
    cbKurs = new QCheckBox(QStringLiteral("Uwzględniać kurs"), this);
    cbKurs->setVisible(core::OffersRateAdjustedBalancing());
    btnSumy = widgets::button(this, QStringLiteral("&Sumy rejestru (konta zespołu 4 i 5)"), "btnSumy");
    btnPowrot = widgets::button(this, QStringLiteral("Powrót do poprzedniego okna"), "btnPowrot");
    for (QWidget* w : std::initializer_list<QWidget*>{rbNrDowodu, rbKodNumfak, cbKurs, btnSumy, btnPowrot})
        controls->addWidget(w);
    root->addLayout(controls);
    // clicked, unlike toggled, comes once when the choice moves from one radio button to the
    // other, so the report is built once; the setChecked() above does not raise it.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{rbNrDowodu, rbKodNumfak, cbKurs})
        connect(b, &QAbstractButton::clicked, this, &TfmVRejDFkBilans::Refresh);
    btnSumy->setEnabled(core::MenuWindowExists(QStringLiteral("TfmSumy4i5")));
    connect(btnSumy, &QPushButton::clicked, this, [] { core::OpenMenuWindow(QStringLiteral("TfmSumy4i5")); });
    connect(btnPowrot, &QPushButton::clicked, this, &QWidget::hide);

    dbgBilans = new widgets::DBGrid(this);
    dbgBilans->setObjectName(QStringLiteral("dbgBilans"));
    dbgBilans->setReadOnly(true);
    dbgBilans->setDataSet(&panel_->dataSet());
    dbgBilans->view()->installEventFilter(this);
    auto* popup = new ui::TIBDBGridPopupMenu(this);
    popup->addAction(QStringLiteral("XLS"), this, &TfmVRejDFkBilans::Export);
    popup->addAction(QStringLiteral("Wydruk"), this, &TfmVRejDFkBilans::Print);
    popup->setDBGrid(dbgBilans);
    root->addWidget(dbgBilans, 1);
    // Entering the list grid hides the panel.
    owner_.dbgvRejDFk->view()->installEventFilter(this);
    // Qt shows the children of a window along with it unless they were hidden explicitly, so
    // without this the panel would appear before a report was asked for.
    hide();
}

TfmVRejDFkBilans::~TfmVRejDFkBilans() = default;

// The search by type finds a panel made earlier. A new one goes in front of the last layout item:
// with 6 items it gets index 5 and the last one moves to 6.
TfmVRejDFkBilans& TfmVRejDFkBilans::of(TfmVRejDFk& owner) {
    if (auto* p = owner.findChild<TfmVRejDFkBilans*>()) return *p;
    auto* p = new TfmVRejDFkBilans(owner);
    if (auto* box = qobject_cast<QBoxLayout*>(owner.layout())) box->insertWidget(box->count() - 1, p, 1);
    return *p;
}

browser::BalanceGrouping TfmVRejDFkBilans::grouping() const {
    return rbKodNumfak->isChecked() ? browser::BalanceGrouping::ContractorInvoice
                                    : browser::BalanceGrouping::Document;
}

// The installation setting is tested again because it only hides the box; it does not untick it.
void TfmVRejDFkBilans::Refresh() {
    if (core::OffersRateAdjustedBalancing() && cbKurs->isChecked())
        BalanceAtRate();
    else
        BalanceReport();
}

// With the focus in this grid Escape reaches eventFilter(), and going back to the list raises the
// FocusIn that hides the panel.
void TfmVRejDFkBilans::BalanceReport() {
    show();
    panel_->BalanceReport(grouping(), owner_.browser().Kinds);
    dbgBilans->view()->setFocus();
}

// Unlike BalanceReport(), this passes on the grouping alone, without the browser's Kinds.
void TfmVRejDFkBilans::BalanceAtRate() {
    show();
    panel_->BalanceAtRate(grouping());
    dbgBilans->view()->setFocus();
}

void TfmVRejDFkBilans::Export() {
    core::g().ExportFileName = QStringLiteral("Bilans.xls");
    ui::TfmNowyXLS::Pokaz(panel_->dataSet());
}

void TfmVRejDFkBilans::Print() {
    printing::TfmQryWydruk::pokaz(*dbgBilans);
}

bool TfmVRejDFkBilans::eventFilter(QObject* o, QEvent* e) {
    if (o == dbgBilans->view() && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    // The event is not consumed, so the list still handles its focus as usual.
    if (o == owner_.dbgvRejDFk->view() && e->type() == QEvent::FocusIn && isVisible()) hide();
    return QWidget::eventFilter(o, e);
}

} // namespace ledger
