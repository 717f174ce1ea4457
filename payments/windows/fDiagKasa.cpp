/*
 * Runs a data check chosen by the global FormCommand and shows its result in a main grid, with two
 * detail grids beneath it in the cash payments mode. The checks and repairs themselves are done by
 * the DiagnosticsSession the window owns; the window only passes on the mode and the checkbox.
 * Starting a check, each kind of repair and Enter in the grid all finish in showResult(), which
 * binds the grid again and refreshes the detail. FormCommand has to be set before Pokaz() and stay
 * set while the window is in use. Closing puts back the ActiveRegister remembered at opening and
 * empties FormCommand.
 */
#include "payments/windows/fDiagKasa.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/writer/dZapis.h"
#include "export/windows/fNowyXLS.h"
#include "payments/diagnostics/DiagnosticsSession.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/windows/fQryWydruk.h"
#include "ui/IBDBGridPopupMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace payments {

namespace {

using diagnostics::Mode;

core::SingleWindow<TfmDiagKasa>& theTfmDiagKasa() {
    static core::SingleWindow<TfmDiagKasa> w;
    return w;
}

// Translated on each call and not stored, so a repair uses whatever FormCommand holds at that
// moment. The result on screen may come from an earlier mode, which is why showResult() asks the
// session for shownMode() instead.
Mode currentMode() {
    return diagnostics::ModeOf(core::g().FormCommand);
}

// Read-only, because data is changed here through the session's repairs and not by typing in
// cells.
widgets::DBGrid* detailGrid(QWidget* parent, const char* name) {
    auto* g = new widgets::DBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setReadOnly(true);
    return g;
}

} // namespace

TfmDiagKasa* TfmDiagKasa::instance() {
    return theTfmDiagKasa().instance();
}

void TfmDiagKasa::Pokaz() {
    // An open window keeps its caption and controls; its buttons read the new mode when pressed.
    if (theTfmDiagKasa().raised()) return;
    // Settings are applied only to a newly made window, so a second Pokaz() does not overwrite the
    // ActiveRegister that closeEvent() has to put back.
    theTfmDiagKasa().open(new TfmDiagKasa)->applyShowSettings();
}

// Builds the controls of all modes at once; those that belong to one mode start hidden and
// applyShowSettings() reveals them. The session is made in the initialiser list because the grids
// below are bound to its data sets.
TfmDiagKasa::TfmDiagKasa()
    : session_(std::make_unique<diagnostics::DiagnosticsSession>(core::dmBazaFB().IBDatabaseZORV(),
                                                                 core::dmZapis())) {
    setObjectName(QStringLiteral("fmDiagKasa"));
    setWindowTitle(QStringLiteral("DIAGNOSTYKA DANYCH "));
    auto* root = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    btnSprSalda_ = widgets::button(this, QStringLiteral("Start sprawdzania"), "btnSprSalda");
    btnNaprawa_ = widgets::button(this, QStringLiteral("Dokonaj naprawy"), "btnNaprawa");
    auto* btnXls = widgets::button(this, QStringLiteral("Eksport do XLS"), "btnXls");
    auto* btnDrukuj = widgets::button(this, QStringLiteral("Wydruk"), "BtnDrukuj");
    btnWyjscie_ = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    cbTezDataZapl_ = widgets::checkBox(this, QStringLiteral("Uwzględniać datę zapłaty"), "cbTezDataZapl");
    cbTezDataZapl_->hide();
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lbStatus"));
    for (QWidget* w : std::initializer_list<QWidget*>{btnSprSalda_, btnNaprawa_, btnXls, btnDrukuj,
                                                      btnWyjscie_, cbTezDataZapl_, status_})
        buttons->addWidget(w);
    buttons->addStretch(1);
    root->addLayout(buttons);
    // Stays disabled until StartCheck() has completed a check whose mode allows this repair.
    btnNaprawa_->setEnabled(false);

    grid_ = detailGrid(this, "dbgWynik");
    grid_->setDataSet(&session_->result());
    // The filter goes on the inner view, which receives the key presses; eventFilter() compares
    // against the same object.
    grid_->view()->installEventFilter(this);
    auto* popup = new ui::TIBDBGridPopupMenu(this);
    repairAll_ = popup->addAction(QStringLiteral("Naprawa wszystkich wpłat"), this, &TfmDiagKasa::RepairAll);
    repairAll_->setVisible(false);
    popup->addAction(QStringLiteral("Wydruk"), this, &TfmDiagKasa::Print);
    popup->setDBGrid(grid_);
    root->addWidget(grid_, 2);

    lower_ = new QWidget(this);
    auto* lower = new QHBoxLayout(lower_);
    lower->setContentsMargins(0, 0, 0, 0);
    ledgerGrid_ = detailGrid(lower_, "dbgFK");
    itemsGrid_ = detailGrid(lower_, "dbgWindykacje");
    for (auto [grid, caption] : {std::pair{ledgerGrid_, "FK"}, std::pair{itemsGrid_, "Windykacje"}}) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(QString::fromLatin1(caption), lower_));
        box->addWidget(grid);
        lower->addLayout(box);
    }
    ledgerGrid_->setDataSet(&session_->ledgerDetail());
    itemsGrid_->setDataSet(&session_->itemDetail());
    lower_->hide();
    root->addWidget(lower_, 1);

    // The callback writes to a label that is a child of this window. The session is destroyed with
    // the members, before QWidget deletes its children, so the label outlives it.
    session_->status = [this](const QString& text) { status_->setText(text); };
    connect(btnSprSalda_, &QPushButton::clicked, this, &TfmDiagKasa::StartCheck);
    connect(btnNaprawa_, &QPushButton::clicked, this, &TfmDiagKasa::Repair);
    connect(btnXls, &QPushButton::clicked, this, &TfmDiagKasa::Export);
    connect(btnDrukuj, &QPushButton::clicked, this, &TfmDiagKasa::Print);
    connect(btnWyjscie_, &QPushButton::clicked, this, &QWidget::close);
    // Moving to another row of the result makes the session bring the two detail sets to that row.
    connect(&session_->result(), &data::DataSet::currentChanged, this, [this] { session_->FollowRow(); });
}

// Defined here because the header only forward-declares DiagnosticsSession, and unique_ptr needs
// the full type to delete it.
TfmDiagKasa::~TfmDiagKasa() = default;

void TfmDiagKasa::applyShowSettings() {
    activeRegister_ = core::g().ActiveRegister;
    const Mode mode = currentMode();
    if (mode == Mode::CashPayments) {
        repairAll_->setVisible(true);
        lower_->show();
        // Called after the lower panel is shown, so that the panel counts in the size needed.
        core::GrowToFit(this);
        // Matching by the trimmed number is an installation's choice that no profile makes here.
        cbTezDataZapl_->setVisible(session_->flexibleCashMatch);
    }
    if (mode == Mode::Duplicates || mode == Mode::Payers) btnNaprawa_->hide();
    if (mode == Mode::MissingInvoices) setWindowTitle(QStringLiteral("Brakujące faktury w windykcjach"));
    if (mode == Mode::Duplicates) setWindowTitle(QStringLiteral("Faktury o zdublowanych wartościach"));
}

// Called after every check and repair, whatever its outcome, since the session may have replaced
// the rows.
void TfmDiagKasa::showResult() {
    grid_->setDataSet(&session_->result());
    const Mode shown = session_->shownMode();
    const int packet = session_->result().fieldIndex(QStringLiteral("NR_PACZKI"));
    // Columns are hidden by position, so all are shown first; otherwise a position hidden for the
    // previous result would stay hidden under a different field.
    for (int c = 0; c < grid_->columnCount(); ++c)
        grid_->view()->setColumnHidden(c, false);
    if (packet >= 0 && (shown == Mode::Duplicates || shown == Mode::Values || shown == Mode::Payers))
        for (int c = 0; c < grid_->columnCount(); ++c)
            if (grid_->column(c).fieldName.compare(QStringLiteral("NR_PACZKI"), Qt::CaseInsensitive) == 0)
                grid_->view()->setColumnHidden(c, true);
    // Called directly so that the detail matches the current row without waiting for the user to
    // move.
    session_->FollowRow();
}

void TfmDiagKasa::StartCheck() {
    const Mode mode = currentMode();
    if (mode == Mode::None) return;
    session_->setAlsoPaymentDate(cbTezDataZapl_->isChecked());
    btnSprSalda_->setEnabled(false);
    btnWyjscie_->setEnabled(false);
    // The destructor enables both buttons again on every way out, including an exception from
    // Start(). They are disabled meanwhile so that the check is not started twice or the window
    // left by its button halfway.
    struct Enable {
        TfmDiagKasa* w;
        ~Enable() {
            w->btnSprSalda_->setEnabled(true);
            w->btnWyjscie_->setEnabled(true);
        }
    } enable{this};
    const bool ran = session_->Start(mode);
    showResult();
    if (ran && (mode == Mode::CashPayments || mode == Mode::MissingInvoices)) btnNaprawa_->setEnabled(true);
}

void TfmDiagKasa::Repair() {
    session_->Repair(currentMode());
    showResult();
}

void TfmDiagKasa::RepairAll() {
    session_->RepairAll(currentMode());
    showResult();
}

// Does nothing until a check has opened a result. The file name is handed over through Globals, so
// it is set before the export window opens.
void TfmDiagKasa::Export() {
    if (!session_->result().active()) return;
    core::g().ExportFileName = QStringLiteral("analiza.xls");
    ui::TfmNowyXLS::Pokaz(session_->result());
}

void TfmDiagKasa::Print() {
    if (!session_->result().active()) return;
    printing::TfmQryWydruk::pokaz(*grid_);
}

// Enter in the main grid repairs the current row only. Returning true keeps the key from the view;
// other keys and objects go on to the base class.
bool TfmDiagKasa::eventFilter(QObject* o, QEvent* e) {
    if (o == grid_->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            session_->RepairRow(currentMode());
            showResult();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// FormCommand is cleared so that the mode does not carry over to the next window that reads it,
// and forget() drops this window from the shared slot.
void TfmDiagKasa::closeEvent(QCloseEvent* e) {
    core::Globals& g = core::g();
    g.ActiveRegister = activeRegister_;
    g.FormCommand.clear();
    theTfmDiagKasa().forget(this);
    QWidget::closeEvent(e);
}

} // namespace payments
