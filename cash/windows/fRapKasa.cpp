/*
 * Builds the window for entering the lines of cash reports and turns buttons, menu items and keys
 * into calls on the TdmRaportKasa module, which holds the data and does the work. After most of
 * these calls Refresh copies the module's state back into the labels and fields, and moving to
 * another grid row updates only the details of that row. Two hidden panels, for a new report and
 * for an additional decree, are shown on request and hand their input to the module when accepted.
 * The active register is shared with other windows through core::g(), so it is restored on
 * activation and when a register choice is given up. The flag gridEntered_ decides whether an
 * activation counts as a return from line entry.
 */
#include "cash/windows/fRapKasa.h"
#include "cash/windows/fWydrukiKasy.h"

#include "base/interaction/Interaction.h"
#include "cash/reports/dRaportKasa.h"
#include "cash/windows/ReportImportItems.h"
#include "cash/windows/fWyb1R.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/texts/PrintoutCaptions.h"
#include "core/users/Rights.h"
#include "core/users/dDM.h"
#include "core/writer/dFBDane.h"
#include "masterdata/windows/AccountEntry.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "ui/fWyborL.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace cash {

namespace {

// The holder lives in a function-local static, so it is created on first use and is the same
// object for Pokaz, instance, the destructor and closeEvent.
core::SingleWindow<TfmRaportKasa>& theTfmRaportKasa() {
    static core::SingleWindow<TfmRaportKasa> w(core::SingleWindowOptions{true, true, false, {}, true});
    return w;
}

// Goes through Money and the formatter of CurrencyEdit, so the report totals look the same as the
// balance label, which uses that formatter directly.
QString money(const fb::Value& v) {
    return widgets::CurrencyEdit::format(v.toMoney());
}

} // namespace

// An already open window is reused, with its module and current report. Only when there is none
// does a new one get built; its constructor has finished loading and its first Refresh before open
// is called.
TfmRaportKasa* TfmRaportKasa::Pokaz() {
    if (TfmRaportKasa* w = theTfmRaportKasa().raised()) return w;
    auto* w = new TfmRaportKasa;
    // The holder gets Activated as a callback instead of a signal connection. The lambda keeps a
    // plain pointer, so it may run only while the window exists; forget in closeEvent and in the
    // destructor tells the holder to let go of it.
    return theTfmRaportKasa().open(w, [w] { w->Activated(); });
}

TfmRaportKasa* TfmRaportKasa::instance() {
    return theTfmRaportKasa().instance();
}

// The order matters here: widgets first, then the module's starting state, then the grid, then
// Refresh. The widget pointers have no initial values in the class, so nothing that reads them,
// such as Refresh or eventFilter, may run before they are assigned.
TfmRaportKasa::TfmRaportKasa()
    : module_(std::make_unique<TdmRaportKasa>(core::dmBazaFB(), core::dmFBDane(), schema::dmBazaFBTemp())) {
    // Closing the window also deletes it, so a pointer obtained from Pokaz must not be kept past
    // the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(core::ActiveMonthCaption() + QStringLiteral("Wprowadzanie raportów kasowych"));
    auto* root = new QVBoxLayout(this);

    auto* menuBar = new QMenuBar(this);
    QMenu* operations = menuBar->addMenu(QStringLiteral("&Operacje"));
    connect(operations->addAction(QStringLiteral("Sprawdź sumy wpłat cząstkowych")), &QAction::triggered,
            this, [this] {
                module_->CheckPartialPaymentSums();
                Refresh();
            });
    connect(operations->addAction(QStringLiteral("Popraw numer raportu kasowego")), &QAction::triggered, this,
            [this] {
                module_->AskRenumberReport();
                Refresh();
            });
    connect(operations->addAction(QStringLiteral("Dopisz fakturę do aktualnej pozycji")), &QAction::triggered,
            this, [this] {
                module_->AddInvoiceToLine();
                Refresh();
            });
    root->setMenuBar(menuBar);
    // The helper adds its items to the menu bar and returns a button, which is kept here so that
    // it can be placed in the button row further down.
    QPushButton* transfers = AddReportImportItems(*this, *menuBar);

    auto* top = new QHBoxLayout;
    btnRegister_ = widgets::button(this, QStringLiteral("REJ"), "SbtnRej");
    btnRegister_->setToolTip(QStringLiteral("Zmiana rejestru"));
    registerName_ = new QLabel(this);
    registerAccount_ = new QLineEdit(this);
    registerAccount_->setReadOnly(true);
    special_ = new QLabel(this);
    reportNumber_ = new QLineEdit(this);
    reportNumber_->setReadOnly(true);
    reportDate_ = new widgets::DateEdit(this);
    reportDate_->setReadOnly(true);
    auto* change = widgets::button(this, QStringLiteral("&Zmiana raportu"), "SbtnZmiana");
    change->setToolTip(QStringLiteral("Zmiana raportu kasowego"));
    auto* newReport = widgets::button(this, QStringLiteral("Nowy &Raport"), "SbtnNowyRaport");
    balance_ = new QLabel(this);
    top->addWidget(btnRegister_);
    top->addWidget(registerName_);
    top->addWidget(registerAccount_);
    top->addWidget(special_);
    top->addWidget(reportNumber_);
    top->addWidget(reportDate_);
    top->addWidget(change);
    top->addWidget(newReport);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("Saldo KASY PLN"), this));
    top->addWidget(balance_);
    root->addLayout(top);

    newPanel_ = new QGroupBox(this);
    auto* panel = new QHBoxLayout(newPanel_);
    newNumber_ = new QLineEdit(newPanel_);
    newDate_ = new widgets::DateEdit(newPanel_);
    auto* accept = widgets::button(newPanel_, QStringLiteral("z&Atwierdź"), "BtnZatwierdzRaport");
    auto* reject = widgets::button(newPanel_, QStringLiteral("R&ezygnuj"), "BtnRezygnujRaport");
    panel->addWidget(new QLabel(QStringLiteral("Numer raportu"), newPanel_));
    panel->addWidget(newNumber_);
    panel->addWidget(new QLabel(QStringLiteral("Data raportu"), newPanel_));
    panel->addWidget(newDate_);
    panel->addWidget(accept);
    panel->addWidget(reject);
    newPanel_->hide();
    root->addWidget(newPanel_);

    grid_ = new widgets::DBGrid(this);
    grid_->setReadOnly(true);
    root->addWidget(grid_, 1);

    auto* info = new QHBoxLayout;
    enteredBy_ = new QLabel(this);
    accountName_ = new QLabel(this);
    description_ = new QLabel(this);
    updatedBy_ = new QLabel(this);
    receipts_ = new QLabel(this);
    payments_ = new QLabel(this);
    info->addWidget(new QLabel(QStringLiteral("Kto wprowadził rekord"), this));
    info->addWidget(enteredBy_);
    info->addWidget(accountName_);
    info->addWidget(description_);
    info->addWidget(new QLabel(QStringLiteral("Kto aktualizował"), this));
    info->addWidget(updatedBy_);
    info->addStretch();
    info->addWidget(new QLabel(QStringLiteral("Suma przychodów"), this));
    info->addWidget(receipts_);
    info->addWidget(new QLabel(QStringLiteral("Suma rozchodów"), this));
    info->addWidget(payments_);
    root->addLayout(info);

    btnNew_ = widgets::button(this, QStringLiteral("&Nowy - INS"), "BtnNowy");
    auto* view = widgets::button(this, QStringLiteral("&Podgląd - ENTER"), "BtnPodglad");
    btnDelete_ = widgets::button(this, QStringLiteral("&Kasuj-DEL"), "BtnKasuj");
    btnCancel_ =
        widgets::button(this, QStringLiteral("&Anulowanie pozycji  F8 + poprawianie(ENTER)"), "BtnAnuluj");
    btnCancel_->setToolTip(QStringLiteral("Tym przyciskiem anulujemy pozycję"));
    btnDecree_ = widgets::button(this, QStringLiteral("Dopisz dodatkowy dekre&T"), "BtnDekret");
    btnDecree_->setToolTip(QStringLiteral("Wprowadzanie dodatkowych dekretów"));
    auto* test35 = widgets::button(this, QStringLiteral("Test 3-5"), "BtnTest35");
    auto* exit = widgets::button(this, QStringLiteral("W&YJSCIE"), "BtnWyjscie");
    root->addLayout(
        widgets::buttonRow({btnNew_, view, btnDelete_, btnCancel_, btnDecree_, transfers, test35, exit}));
    // The print buttons are made by a helper that is given the layout and the module. The one
    // needed here is then looked up by object name, so renaming BtnWydrukRaportu in the helper
    // would silently drop both connections below.
    AddReportPrintButtons(this, root, *module_);
    if (auto* print = findChild<QPushButton*>(QStringLiteral("BtnWydrukRaportu"))) {
        // The activation that follows the printout is no return from a line entry.
        connect(print, &QPushButton::pressed, this, [this] { gridEntered_ = false; });
        // Giving the focus back to the grid produces a FocusIn event, for which eventFilter sets
        // gridEntered_ again. Later activations then count as returns from line entry once more.
        connect(print, &QPushButton::clicked, this, [this] { grid_->view()->setFocus(); });
    }
    btnNotice_ = widgets::button(this, QStringLiteral("Powiadomienie"), "BtnPowiadom");
    root->addWidget(btnNotice_, 0, Qt::AlignLeft);

    decreePanel_ = new QGroupBox(this);
    auto* decree = new QHBoxLayout(decreePanel_);
    decreeAccount_ = new QLineEdit(decreePanel_);
    decreeDebit_ = new widgets::CurrencyEdit(decreePanel_);
    decreeCredit_ = new widgets::CurrencyEdit(decreePanel_);
    decreeInvoice_ = new QLineEdit(decreePanel_);
    decreeSave_ = widgets::button(decreePanel_, QStringLiteral("Zapisz"), "BtnZapiszDekret");
    auto* decreeBack = widgets::button(decreePanel_, QStringLiteral("Rezygnuj"), "BtnRezygnujDekret");
    decreeHint_ = new QLabel(QStringLiteral("   F5 - wykaz kont     "), decreePanel_);
    decreeHint_->hide();
    decree->addWidget(new QLabel(QStringLiteral("Konto"), decreePanel_));
    decree->addWidget(decreeAccount_);
    decree->addWidget(decreeHint_);
    decree->addWidget(new QLabel(QStringLiteral("Kwota WN"), decreePanel_));
    decree->addWidget(decreeDebit_);
    decree->addWidget(new QLabel(QStringLiteral("Kwota MA"), decreePanel_));
    decree->addWidget(decreeCredit_);
    decree->addWidget(new QLabel(QStringLiteral("Nr faktury"), decreePanel_));
    decree->addWidget(decreeInvoice_);
    decree->addWidget(decreeSave_);
    decree->addWidget(decreeBack);
    decreePanel_->hide();
    // Inserting at the grid's own index puts the decree panel directly above the grid. This works
    // only because grid_ is already in the root layout; before that, indexOf would give -1.
    root->insertWidget(root->indexOf(grid_), decreePanel_);
    masterdata::InstallAccountCompletion(decreeAccount_);
    // eventFilter starts by comparing the watched object with grid_->view(), whichever widget the
    // event is for, so grid_ has to exist before the first filter is installed.
    for (QWidget* w :
         std::initializer_list<QWidget*>{decreeAccount_, decreeDebit_, decreeCredit_, decreeInvoice_})
        w->installEventFilter(this);
    connect(decreeSave_, &QPushButton::clicked, this, &TfmRaportKasa::SaveDecree);
    connect(decreeBack, &QPushButton::clicked, decreePanel_, &QWidget::hide);
    connect(btnNotice_, &QPushButton::clicked, this, [this] { module_->PrintNotice(); });

    popup_ = new QMenu(this);
    historyAction_ = popup_->addAction(QStringLiteral("Historia konta"));
    colourAction_ = popup_->addAction(QStringLiteral("Ustaw kolor dla operacji KOD KONTRAHENTA=0"));
    connect(historyAction_, &QAction::triggered, this, &TfmRaportKasa::ShowAccountHistory);
    connect(colourAction_, &QAction::triggered, this, [this] {
        // Only a repaint is needed after a colour change: the grid asks the module for the text
        // colour of a row through the function set in setUpGrid, and the data itself is unchanged.
        if (module_->AskLineColour()) grid_->view()->viewport()->update();
    });
    // The items are brought up to date just before the menu opens, since the availability of the
    // history window does not depend on the current row alone.
    connect(popup_, &QMenu::aboutToShow, this, &TfmRaportKasa::UpdateColourItem);
    grid_->setPopupMenu(popup_);

    connect(btnRegister_, &QPushButton::clicked, this, &TfmRaportKasa::SbtnRejClick);
    connect(change, &QPushButton::clicked, this, &TfmRaportKasa::ZmianaRaportu);
    connect(newReport, &QPushButton::clicked, this, &TfmRaportKasa::ShowNewReportPanel);
    connect(accept, &QPushButton::clicked, this, &TfmRaportKasa::AcceptNewReport);
    connect(reject, &QPushButton::clicked, newPanel_, &QWidget::hide);
    // Enter in the date field only moves the focus to the accept button, so the report is not
    // added until that button is used.
    connect(newDate_, &QLineEdit::returnPressed, accept, [accept] { accept->setFocus(); });
    connect(btnNew_, &QPushButton::clicked, this, [this] {
        module_->NewLineButton();
        Refresh();
    });
    connect(view, &QPushButton::clicked, this, [this] {
        module_->ViewLine();
        Refresh();
    });
    connect(btnDelete_, &QPushButton::clicked, this, &TfmRaportKasa::DeleteLine);
    connect(btnCancel_, &QPushButton::clicked, this, &TfmRaportKasa::CancelLine);
    connect(btnDecree_, &QPushButton::clicked, this, &TfmRaportKasa::ShowDecreePanel);
    connect(test35, &QPushButton::clicked, this, [this] {
        module_->CheckPartialPaymentSums();
        Refresh();
    });
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    grid_->view()->installEventFilter(this);
    newNumber_->installEventFilter(this);
    newDate_->installEventFilter(this);

    // Creation and show.
    module_->ImportedReportNumber.clear();
    // The module is given its report before setUpGrid binds the lines and Refresh copies the
    // number, date and balance to the screen.
    module_->GetPierwszyRaport();
    core::g().FormCommand = QStringLiteral("WPRKASA");
    core::g().RegisterFilter.clear();
    core::g().ChosenContractorCode = 0;
    // Cleared after the loading above, so that closeEvent verifies the reports only if something
    // was marked as changed after this point.
    module_->Changed = false;
    btnCancel_->setEnabled(core::UserRightGranted(QStringLiteral("P_111")));
    btnDelete_->setEnabled(core::UserRightGranted(QStringLiteral("P_101")));
    btnDecree_->setEnabled(core::UserRightGranted(QStringLiteral("P_109")));
    setUpGrid();
    // Starts as true so that the first Activated, run when the window is opened, does its full
    // work and puts the focus in the grid.
    gridEntered_ = true;
    Refresh();
}

TfmRaportKasa::~TfmRaportKasa() {
    // closeEvent has normally done this already. The call here covers a window destroyed without
    // being closed, which would otherwise leave a dangling pointer in the holder.
    theTfmRaportKasa().forget(this);
}

// Binds the grid to the module's line data set, which the module owns, and sets the columns,
// colours and the reaction to a change of row.
void TfmRaportKasa::setUpGrid() {
    data::DataSet& lines = module_->Lines();
    grid_->setDataSet(&lines);
    // Each entry is a field name with an optional heading. Note the direction of the amounts:
    // KWOTA_MA is shown as income and KWOTA_WN as expense. The two indexes used below count from
    // zero in this list, so adding or moving a column means changing them too.
    QList<widgets::GridColumn> cols = {{QStringLiteral("KSIEGOWANE"), QStringLiteral("KS")},
                                       {QStringLiteral("LP_REJ"), QStringLiteral("POZ")},
                                       {QStringLiteral("DATA")},
                                       {QStringLiteral("SYMBOL_DOK"), QStringLiteral("SD")},
                                       {QStringLiteral("NR_DOK")},
                                       {QStringLiteral("NUMFAK"), QStringLiteral("NR FAKTURY")},
                                       {QStringLiteral("KWOTA_MA"), QStringLiteral("PRZYCHOD")},
                                       {QStringLiteral("KWOTA_WN"), QStringLiteral("ROZCHOD")},
                                       {QStringLiteral("WSK"), QStringLiteral("DD")},
                                       {QStringLiteral("KONTO")},
                                       {QStringLiteral("TRESC")},
                                       {QStringLiteral("KOD")}};
    // Index 8 is WSK. Cyan is already at full brightness, so lighter(170) takes the surplus 70
    // percent off its saturation instead, leaving about 30 percent: a pale tint.
    cols[8].color = QColor(Qt::cyan).lighter(170);
    // Index 5 is NUMFAK, the invoice number. The optional cost columns are appended at the end,
    // after both indexes have been used, so they do not shift them.
    if (core::WidensCashInvoiceColumn()) cols[5].width = 200;
    if (core::UsesExtraCostTypes())
        cols << widgets::GridColumn(QStringLiteral("RO_KO")) << widgets::GridColumn(QStringLiteral("RO_KO1"));
    grid_->setColumns(cols);
    grid_->view()->setToolTip(
        QStringLiteral("ZNACZENIE POLA DD: 0 zwykła operacja kasowa, 1 dodatkowy dekret, "
                       "3 za kilka faktur, 5 suma wpłat"));
    grid_->model()->setRowTextColor(
        [this](const data::DataSet& ds, int row) { return module_->LineTextColour(ds, row); });
    // A unique connection keeps showCurrentLine from running twice per row change if the grid is
    // set up again. It needs a member function as the slot; Qt does not support it for lambdas.
    connect(&lines, &data::DataSet::currentChanged, this, &TfmRaportKasa::showCurrentLine,
            Qt::UniqueConnection);
}

// Copies what the module holds at this moment and reloads nothing itself, so it has to come after
// the module call whose result it should show.
void TfmRaportKasa::Refresh() {
    const TdmRaportKasa& m = *module_;
    btnRegister_->setText(QString::number(m.Register()));
    registerName_->setText(core::RegisterName(m.Register()));
    // The account field is hidden for a cash book but still filled, so its text is current
    // whenever it becomes visible.
    registerAccount_->setVisible(!m.IsCashBook());
    registerAccount_->setText(core::CurrentRegisterAccount());
    special_->setText(m.Special == QStringLiteral("K") ? QStringLiteral("Płatności kartą") : QString());
    UpdateNotificationButton();
    reportNumber_->setText(m.ReportNumber);
    reportDate_->setDate(m.ReportDate);
    balance_->setText(widgets::CurrencyEdit::format(m.ShownBalance));
    data::DataSet& list = module_->ReportList();
    // The totals come from the current row of the report list, which must therefore stand on the
    // report being shown. With no current row both labels are blank, not zero.
    receipts_->setText(list.recNo() >= 0 ? money(list.value(QStringLiteral("PRZYCHOD"))) : QString());
    payments_->setText(list.recNo() >= 0 ? money(list.value(QStringLiteral("ROZCHOD"))) : QString());
    showCurrentLine();
}

// Runs from Refresh and on each change of the current row. With an inactive data set or no row,
// each field reads as an empty string, so nothing from the previous line stays on screen.
void TfmRaportKasa::showCurrentLine() {
    data::DataSet& lines = module_->Lines();
    const bool any = lines.active() && lines.recNo() >= 0;
    auto value = [&](const char* f) {
        return any ? lines.value(QString::fromLatin1(f)).toString().trimmed() : QString();
    };
    enteredBy_->setText(value("OPERATOR"));
    accountName_->setText(value("NAZWA"));
    description_->setText(value("TRESC"));
    // The time of the update is cut to 16 characters: for text laid out as YYYY-MM-DD HH:MM:SS
    // that is ten for the date, one separator and five for hours and minutes. Without a current
    // row the label holds just the space.
    updatedBy_->setText(value("KTO_AKT") + u' ' + value("DATA_AKT").left(16));
    UpdateColourItem();
}

// The colour item disappears when the module does not offer it, while the history item stays
// visible and is greyed out when the menu has no TfmKontoV window.
void TfmRaportKasa::UpdateColourItem() {
    colourAction_->setVisible(module_->ColourMenuOffered());
    historyAction_->setEnabled(core::MenuWindowExists(QStringLiteral("TfmKontoV")));
}

void TfmRaportKasa::UpdateNotificationButton() {
    btnNotice_->setVisible(module_->NotificationOffered());
}

void TfmRaportKasa::DeleteLine() {
    module_->DeleteLine();
    Refresh();
    grid_->view()->setFocus();
}

void TfmRaportKasa::CancelLine() {
    module_->CancelLine();
    Refresh();
    grid_->view()->setFocus();
}

// The module decides first whether a decree can be added to the current line; if it refuses, the
// panel stays as it was. Otherwise the fields are emptied, so values from an earlier decree, which
// hiding the panel does not erase, cannot be carried over.
void TfmRaportKasa::ShowDecreePanel() {
    if (!module_->StartAdditionalDecree()) return;
    const data::DataSet& lines = module_->Lines();
    decreePanel_->setTitle(QStringLiteral("Dodatkowy dekret dla poz. ") +
                           QString::number(lines.value(QStringLiteral("LP_REJ")).toInt()));
    decreeAccount_->clear();
    decreeDebit_->setValue(core::Money());
    decreeCredit_->setValue(core::Money());
    decreeInvoice_->clear();
    decreePanel_->show();
    decreeAccount_->setFocus();
}

// The account is trimmed but the invoice number is passed as typed. An amount field without a
// value is passed as a default Money, the same value the panel starts with.
void TfmRaportKasa::SaveDecree() {
    decreePanel_->hide();
    module_->SaveAdditionalDecree(decreeAccount_->text().trimmed(),
                                  decreeDebit_->value().value_or(core::Money()),
                                  decreeCredit_->value().value_or(core::Money()), decreeInvoice_->text());
    Refresh();
    grid_->view()->setFocus();
}

void TfmRaportKasa::ShowAccountHistory() {
    const data::DataSet& lines = module_->Lines();
    // EmptyReport is tested besides the row position, so the history is not opened for a report
    // marked as empty even if the data set has a current row.
    if (module_->EmptyReport || !lines.active() || lines.recNo() < 0) return;
    // The account travels through a global, so it must be set before the history window is opened.
    core::g().HistoryAccount = lines.value(QStringLiteral("KONTO")).toString().trimmed();
    core::OpenMenuWindow(QStringLiteral("TfmKontoV"));
}

// Verification comes first, while the old register is still the active one. The picker works on
// the global ActiveRegister, so the old value is remembered: it is put back when the result is
// zero or less, and otherwise handed to SwitchRegister together with the new global value.
void TfmRaportKasa::SbtnRejClick() {
    module_->VerifyReportsIfNeeded(false);
    const QString previous = core::g().ActiveRegister;
    if (ui::ChooseRegister(QStringLiteral("K")) <= 0) {
        core::g().ActiveRegister = previous;
        return;
    }
    module_->SwitchRegister(previous);
    Refresh();
}

// The picker browses the module's own report list, so its current row may have moved even when
// nothing was chosen. TakeListRow adopts the chosen row; LocateCurrentReport is the way back to
// the report that was open. Either way the lines are reopened before Refresh, whose totals depend
// on the list position.
void TfmRaportKasa::ZmianaRaportu() {
    // Done before the picker opens, because it shows the list these balances belong to.
    module_->ComputeRunningBalances();
    if (ChooseCashReport(1, module_->ReportList(), QStringLiteral("Dokonaj wyboru raportu kasowego"),
                         module_.get()))
        module_->TakeListRow();
    else
        module_->LocateCurrentReport();
    module_->OpenReportLines();
    Refresh();
}

// A locked month is reported before the panel appears. Otherwise the module proposes a number and
// a date, which the user may overwrite; no report is added until AcceptNewReport.
void TfmRaportKasa::ShowNewReportPanel() {
    if (core::IsCashEntryLocked()) {
        core::interaction().message(QStringLiteral("Miesiąc jest już zamknięty "));
        return;
    }
    newNumber_->setText(module_->ProposedNewReportNumber());
    newDate_->setDate(module_->ProposedNewReportDate());
    newPanel_->show();
    newNumber_->setFocus();
}

void TfmRaportKasa::AcceptNewReport() {
    // When the module does not add the report, the panel stays open with the typed values and the
    // focus goes to the date for another attempt.
    if (!module_->AddNewReport(newNumber_->text(), newDate_->date())) {
        newDate_->setFocus();
        return;
    }
    newPanel_->hide();
    Refresh();
    grid_->view()->setFocus();
}

// The register is restored on every activation, because another window may have changed the global
// one. The rest is skipped between a press of the print button and the next time the grid gets the
// focus, so that coming back from a printout is not handled as a finished line entry.
void TfmRaportKasa::Activated() {
    module_->RestoreRegister();
    if (!gridEntered_) return;
    module_->LineEntryReturned();
    Refresh();
    grid_->view()->setFocus();
}

// One filter serves the grid, the decree fields and the new report fields. Returning true swallows
// a key; anything passed to QWidget::eventFilter reaches the widget as usual. Focus events are
// only noted and then passed on.
bool TfmRaportKasa::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->view() && event->type() == QEvent::FocusIn) gridEntered_ = true;
    if (watched == decreeAccount_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        decreeHint_->setVisible(event->type() == QEvent::FocusIn);
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == decreeAccount_ || watched == decreeDebit_ || watched == decreeCredit_ ||
        watched == decreeInvoice_) {
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->key() == Qt::Key_Escape) {
            decreePanel_->hide();
            grid_->view()->setFocus();
            return true;
        }
        if (watched == decreeAccount_ && key->key() == Qt::Key_F5) {
            // The text typed so far is the starting point for the account list. An empty answer
            // leaves the field unchanged.
            const QString chosen = masterdata::SuggestAccount(decreeAccount_->text());
            if (!chosen.isEmpty()) decreeAccount_->setText(chosen);
            return true;
        }
        if (!enter) return QWidget::eventFilter(watched, event);
        // Enter walks through the panel: account, debit, credit, invoice, then the save button.
        // The checked account is written back to the field, and an empty result clears it and
        // keeps the focus there, so Enter does not move on from an account that was not accepted.
        if (watched == decreeAccount_) {
            const QString checked = masterdata::CheckAccount(decreeAccount_->text());
            decreeAccount_->setText(checked);
            if (!checked.isEmpty()) decreeDebit_->setFocus();
        } else if (watched == decreeDebit_) {
            decreeCredit_->setFocus();
        } else if (watched == decreeCredit_) {
            decreeInvoice_->setFocus();
        } else {
            decreeSave_->setFocus();
        }
        return true;
    }
    if (watched == newNumber_ || watched == newDate_) {
        if (key->key() == Qt::Key_Escape) {
            newPanel_->hide();
            return true;
        }
        // Keys other than Escape go on to the field; Enter in the date field has to get through,
        // or its returnPressed signal would not fire.
        return QWidget::eventFilter(watched, event);
    }
    if (watched != grid_->view()) return QWidget::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a row is taken here before the table view can treat it as its own key.
        module_->ViewLine();
        Refresh();
        return true;
    case Qt::Key_Escape:
        // With delete-on-close Qt defers the deletion to the event loop, so returning from this
        // filter after close() is still valid.
        close();
        return true;
    case Qt::Key_Insert:
        // The Insert key and the new line button call different module methods, so a change to one
        // does not affect the other.
        module_->NewLineKey();
        Refresh();
        return true;
    case Qt::Key_Delete:
        DeleteLine();
        return true;
    case Qt::Key_F8:
        CancelLine();
        return true;
    // Taking the letter D here also keeps it from the table view, which would use it for its
    // keyboard search.
    case Qt::Key_D:
        ShowNewReportPanel();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// The holder has to forget the window now and not only in the destructor: deletion is deferred,
// and a Pokaz call in between would otherwise raise a window that is about to disappear.
void TfmRaportKasa::closeEvent(QCloseEvent* event) {
    if (module_->Changed) module_->VerifyReportsIfNeeded(false);
    theTfmRaportKasa().forget(this);
    QWidget::closeEvent(event);
}

} // namespace cash
