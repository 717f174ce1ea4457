/*
 * Browses the general ledger on two linked grids: moving to another register in the upper one
 * makes the browser open that register's accounts in the lower one. The constructor fixes the
 * ledger source, wires the grids to the browser's data sets, then loads them and fills six total
 * fields. Enter on an account asks the browser for its lines and shows them in a modal dialog.
 * Both windows work on data sets held by the one browser object, which the main window owns.
 */
#include "ledger_reports/windows/fViewKG.h"

#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "ledger_reports/windows/ShownErrors.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/GridSort.h"
#include "platform/widgets/MainFrame.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ledger_reports {

namespace {

core::SingleWindow<TfmViewKG>& theTfmViewKG() {
    static core::SingleWindow<TfmViewKG> w(core::SingleWindowOptions{true, true, false, {}});
    return w;
}

QLineEdit* figure(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QString amountText(const core::Money& m) {
    return core::FormatNumberMask(m.toDecimal(), QStringLiteral("### ### ##0.00"));
}

// The lambda holds the data set by reference, so the set has to outlive the context object, whose
// destruction ends the connection. Both windows pass themselves as the context.
void sortable(widgets::DBGrid* grid, data::DataSet& ds, QObject* context) {
    QObject::connect(grid->view()->horizontalHeader(), &QHeaderView::sectionClicked, context,
                     [grid, &ds](int column) {
                         ShowingErrors([&] { widgets::ToggleSortByColumn(ds, column, true, *grid); });
                     });
}

} // namespace

TfmViewKG::TfmViewKG(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfmViewKG"));
    // Just the value 1 selects the ledger before posting; 0 or another number gives the posted
    // one. The variant is read here once, so a later change does not touch an open window.
    const auto source = core::g().WindowVariant == 1 ? LedgerSource::BeforePosting : LedgerSource::Posted;
    browser_ = std::make_unique<GeneralLedgerBrowser>(core::dmBazaFB().IBDatabaseZORV(), source);
    setWindowTitle(browser_->Caption());

    auto* v = new QVBoxLayout(this);
    lbNaglowek = new QLabel(browser_->Caption(), this);
    QFont bold = lbNaglowek->font();
    bold.setBold(true);
    lbNaglowek->setFont(bold);
    v->addWidget(lbNaglowek);
    auto* figures = new QGridLayout;
    figures->addWidget(new QLabel(QStringLiteral("WINIEN"), this), 0, 1);
    figures->addWidget(new QLabel(QStringLiteral("MA"), this), 0, 2);
    const QStringList rows = {QStringLiteral("Suma obrotów z poprzednich miesięcy"),
                              QStringLiteral("Obroty księgi głownej w miesiącu"),
                              QStringLiteral("Razem narastająco")};
    // Addresses of the member pointers, so that the loop can assign the members themselves. Grid
    // row 0 holds the headings, hence r + 1: r = 1 creates edWn2 and edMa2 and puts them in grid
    // row 2.
    QLineEdit** edits[3][2] = {{&edWn1, &edMa1}, {&edWn2, &edMa2}, {&edWn3, &edMa3}};
    for (int r = 0; r < 3; ++r) {
        figures->addWidget(new QLabel(rows.at(r), this), r + 1, 0);
        *edits[r][0] = figure(this);
        *edits[r][1] = figure(this);
        figures->addWidget(*edits[r][0], r + 1, 1);
        figures->addWidget(*edits[r][1], r + 1, 2);
    }
    v->addLayout(figures);

    DBGrid1 = new widgets::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSet(&browser_->registers());
    sortable(DBGrid1, browser_->registers(), this);
    // Connected before Load runs below, so a change of current register during loading already
    // reaches OpenAccounts.
    connect(&browser_->registers(), &data::DataSet::currentChanged, this,
            [this] { ShowingErrors([this] { browser_->OpenAccounts(); }); });
    v->addWidget(DBGrid1, 1);

    DBGrid2 = new widgets::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setReadOnly(true);
    DBGrid2->setDataSet(&browser_->accounts());
    // The filter sits on the inner table view, which receives the keys, and eventFilter compares
    // against that same view.
    DBGrid2->view()->installEventFilter(this);
    sortable(DBGrid2, browser_->accounts(), this);
    v->addWidget(DBGrid2, 2);

    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    v->addWidget(exit, 0, Qt::AlignRight);

    // When Load returns false the six fields stay empty instead of showing zeros.
    if (browser_->Load()) showFigures();
}

TfmViewKG::~TfmViewKG() {
    theTfmViewKG().forget(this);
}

TfmViewKG* TfmViewKG::Pokaz() {
    return theTfmViewKG().show([] { return new TfmViewKG; });
}

TfmViewKG* TfmViewKG::instance() {
    return theTfmViewKG().instance();
}

// Copies the totals out of the browser once. They are not refreshed when the current register
// changes, since they concern the whole month.
void TfmViewKG::showFigures() {
    edWn1->setText(amountText(browser_->earlier().wn));
    edMa1->setText(amountText(browser_->earlier().ma));
    edWn2->setText(amountText(browser_->month().wn));
    edMa2->setText(amountText(browser_->month().ma));
    edWn3->setText(amountText(browser_->cumulative().wn));
    edMa3->setText(amountText(browser_->cumulative().ma));
}

// OpenLines has to succeed first, because the dialog reads its headings and rows from the browser
// while it is being built. The dialog lives on the stack and execModal returns only after it
// closes.
void TfmViewKG::ShowAccountLines() {
    if (!browser_->OpenLines()) return;
    TfmView1KontoKG dlg(*browser_, this);
    core::interaction().execModal(dlg);
}

bool TfmViewKG::eventFilter(QObject* watched, QEvent* e) {
    if (watched == DBGrid2->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ShowAccountLines();
            // Returning true consumes the key, so the table view does not handle Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TfmViewKG::closeEvent(QCloseEvent* e) {
    // Forgotten at closing already; the destructor repeats this for a window destroyed without a
    // close event.
    theTfmViewKG().forget(this);
    QWidget::closeEvent(e);
}

// Borrows the browser and does not own it, so the browser must outlive the dialog. The headings
// are taken once, here.
TfmView1KontoKG::TfmView1KontoKG(GeneralLedgerBrowser& browser, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmView1KontoKG"));
    setWindowTitle(QStringLiteral("Operacje na koncie"));
    auto* v = new QVBoxLayout(this);
    lbRejestr = new QLabel(browser.RegisterHeading(), this);
    lbKonto = new QLabel(browser.AccountHeading(), this);
    v->addWidget(lbRejestr);
    v->addWidget(lbKonto);
    DBGrid1 = new widgets::DBGrid(this);
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSet(&browser.lines());
    sortable(DBGrid1, browser.lines(), this);
    v->addWidget(DBGrid1, 1);
    auto* exit = widgets::button(this, QStringLiteral("&Wyjście"), "btnWyjscie");
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(exit, 0, Qt::AlignRight);
}

} // namespace ledger_reports
