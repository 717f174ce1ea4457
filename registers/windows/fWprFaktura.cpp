/*
 * Enters, shows and corrects one invoice together with its decree rows. The window holds the
 * fields, InvoiceEntry holds the header, the contractor and the mode, and the rows live in the
 * shared TblRzVat data set that the grid edits. FormShow fills the model and then the fields from
 * it; a save goes the other way, posting the open row and taking the fields into the header before
 * InvoiceSave gets the model. Between the two, eventFilter leads the user from field to field with
 * Enter and starts the lookups and recalculations. Choices made in other windows come back through
 * the globals.
 */
#include "registers/windows/fWprFaktura.h"
#include "registers/windows/MarketingButton.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/users/dDM.h"
#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "ledger/dAutoKsiegowanie.h"
#include "masterdata/windows/AccountEntry.h"
#include "masterdata/windows/fKontrahent.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "masterdata/windows/fWykazGRupAso.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "registers/entry/DecreeChecks.h"
#include "registers/entry/DocumentLinks.h"
#include "registers/entry/InvoiceKinds.h"
#include "registers/save/InvoiceSave.h"
#include "registers/windows/DecreeAccountEntry.h"
#include "registers/windows/fOraz.h"
#include "registers/windows/fViewRejZak.h"
#include "registers/windows/fWpiszGK.h"
#include "ui/fWyborL.h"
#include "ui/fWyborRekordu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace registers {

namespace {

// The activation hook looks the instance up afresh, so it does nothing when no window is
// registered.
core::SingleWindow<TfmWprFaktura>& theTfmWprFaktura() {
    static core::SingleWindow<TfmWprFaktura> w(
        core::SingleWindowOptions{true, false, false, [] {
                                      if (TfmWprFaktura* f = TfmWprFaktura::instance()) f->FormActivate();
                                  }});
    return w;
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Builds the fields, connects them and ends with FormShow, which loads the document: mode 0 starts
// a new invoice, another value shows the one under the cursor of the register list.
TfmWprFaktura::TfmWprFaktura(int mode, QWidget* parent)
    : QWidget(parent), model_(std::make_unique<entry::InvoiceEntry>(core::dmBazaFB().IBDatabaseZORV())) {
    // Closing the window destroys it, so a later pokaz builds a new one with a fresh model.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("WPROWADZANIE FAKTUR DO REJESTRU"));
    // The header, the decree rows and the buttons scroll together where the
    // screen is lower than the window.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Keeps the scroll area itself out of the tab order.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    auto* root = new QVBoxLayout(body);

    auto* top = new QHBoxLayout;
    // The position is drawn by the save and kept by a correction: shown, not typed.
    lbLp_ = new QLabel(QStringLiteral("Lp"), this);
    dbeLPREJ_ = new QLineEdit(this);
    dbeLPREJ_->setObjectName(QStringLiteral("dbeLPREJ"));
    dbeLPREJ_->setReadOnly(true);
    dbeLPREJ_->setMaximumWidth(60);
    lbLp_->setBuddy(dbeLPREJ_);
    top->addWidget(lbLp_);
    top->addWidget(dbeLPREJ_);
    edRej_ = new QLineEdit(this);
    edRej_->setReadOnly(true);
    lbNazwaRej_ = new QLabel(this);
    edDataWpisu_ = new widgets::DateEdit(this);
    BitBtn1_ = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtn1");
    top->addWidget(edRej_);
    top->addWidget(lbNazwaRej_, 1);
    top->addWidget(new QLabel(QStringLiteral("Data księgowania do FK"), this));
    top->addWidget(edDataWpisu_);
    statuVat_ = new QLineEdit(this);
    statuVat_->setObjectName(QStringLiteral("statuVat"));
    statuVat_->setToolTip(QStringLiteral("Status VAT"));
    top->addWidget(BitBtn1_);
    top->addWidget(statuVat_, 1);
    root->addLayout(top);

    auto* form = new QFormLayout;
    DBeKod_ = new QLineEdit(this);
    DBeKod_->setToolTip(QStringLiteral("Jesli cyfry poprzedzimy znakiem + to szukamy po NIP"));
    lbNazwa_ = new QLabel(this);
    lbAdres_ = new QLabel(this);
    lbNip_ = new QLabel(this);
    Lb5Kartod_ = new QLabel(QStringLiteral("   F5 - wykaz      "), this);
    Lb5Kartod_->hide();
    auto* kodRow = new QHBoxLayout;
    kodRow->addWidget(DBeKod_);
    kodRow->addWidget(Lb5Kartod_);
    form->addRow(QStringLiteral("Kontrahent"), kodRow);
    form->addRow(QString(), lbNazwa_);
    form->addRow(QString(), lbAdres_);
    form->addRow(QStringLiteral("NIP"), lbNip_);
    cbKonta_ = new QComboBox(this);
    cbKonta_->setEditable(true);
    BitBtn2_ = widgets::button(this, QStringLiteral("Biała Lista"), "BitBtn2");
    BitBtn2_->setToolTip(QStringLiteral("Biała Lista: Sprawdza konta i dopisuje "));
    cbSplit_ = new QCheckBox(QStringLiteral("Split"), this);
    auto* bankRow = new QHBoxLayout;
    bankRow->addWidget(cbKonta_, 1);
    bankRow->addWidget(BitBtn2_);
    bankRow->addWidget(cbSplit_);
    form->addRow(QStringLiteral("Konto bankowe"), bankRow);
    cbxFV_ = new QComboBox(this);
    form->addRow(QString(), cbxFV_);
    edDataFaktury_ = new widgets::DateEdit(this);
    edDataWplywu_ = new widgets::DateEdit(this);
    edDataZakupu_ = new widgets::DateEdit(this);
    edDataPOP_ = new widgets::DateEdit(this);
    form->addRow(QStringLiteral("Data faktury"), edDataFaktury_);
    form->addRow(QStringLiteral("Data wpływu"), edDataWplywu_);
    form->addRow(QStringLiteral("Data zakupu"), edDataZakupu_);
    form->addRow(QStringLiteral("Data POP"), edDataPOP_);
    dbeNUMFAK_ = new QLineEdit(this);
    dbeNR_PZ_ = new QLineEdit(this);
    edTERM_ZAPL_ = new widgets::DateEdit(this);
    form->addRow(QStringLiteral("Numer faktury"), dbeNUMFAK_);
    form->addRow(QStringLiteral("Numer PZ"), dbeNR_PZ_);
    form->addRow(QStringLiteral("Termin zaplaty"), edTERM_ZAPL_);
    dbcboxFzapl_ = new QComboBox(this);
    dbcboxFzapl_->setObjectName(QStringLiteral("dbcboxFzapl"));
    dbJakPlaci_ = new QLineEdit(this);
    dbJakPlaci_->setObjectName(QStringLiteral("dbJakPlaci"));
    dbJakPlaci_->setMaximumWidth(50);
    auto* paymentRow = new QHBoxLayout;
    paymentRow->addWidget(dbcboxFzapl_, 1);
    paymentRow->addWidget(dbJakPlaci_);
    form->addRow(QStringLiteral("Forma zaplaty"), paymentRow);
    edRokMcVat_ = new QLineEdit(this);
    edRokMcVat_->setObjectName(QStringLiteral("edRokMcVat"));
    // The mask's point stays in the text when nothing is typed, so an empty month reads as "." and
    // not as an empty string. The save tests for exactly that.
    edRokMcVat_->setInputMask(QStringLiteral("0000.00"));
    form->addRow(QStringLiteral("MC REJ.VAT"), edRokMcVat_);
    GroupBox1_ = new QGroupBox(QStringLiteral("Dane faktury korygowanej"), this);
    auto* corrected = new QFormLayout(GroupBox1_);
    dbeNUPOFAK_ = new QLineEdit(GroupBox1_);
    edDataFaKor_ = new widgets::DateEdit(GroupBox1_);
    corrected->addRow(QStringLiteral("Numer faktury"), dbeNUPOFAK_);
    corrected->addRow(QStringLiteral("Data faktury"), edDataFaKor_);
    form->addRow(GroupBox1_);
    dbeTRESC_ = new QLineEdit(this);
    dbeTRESC_->setContextMenuPolicy(Qt::CustomContextMenu);
    dbeNR_DOK_ = new QLineEdit(this);
    lbF2_ = new QLabel(QStringLiteral("F2 Lista"), this);
    lbF2_->hide();
    btnVTresc_ = widgets::button(this, QStringLiteral("..."), "btnVTresc");
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(dbeTRESC_, 1);
    textRow->addWidget(lbF2_);
    textRow->addWidget(btnVTresc_);
    form->addRow(QStringLiteral("Tresc operacji"), textRow);
    form->addRow(QStringLiteral("Nr wewn."), dbeNR_DOK_);
    edKtoPotw_ = new QLineEdit(this);
    edKtoPotw_->setObjectName(QStringLiteral("edKtoPotw"));
    edKtoPotw_->setMaxLength(50);
    form->addRow(QStringLiteral("Kto potwierdził fakturę"), edKtoPotw_);
    cbStatus_ = new QComboBox(this);
    cbStatus_->setObjectName(QStringLiteral("cbStatus"));
    form->addRow(QStringLiteral("Status faktury"), cbStatus_);
    gbUwagi_ = new QGroupBox(QStringLiteral("Uwagi"), this);
    gbUwagi_->setObjectName(QStringLiteral("gbUwagi"));
    auto* remarks = new QVBoxLayout(gbUwagi_);
    MemoUwagi_ = new QPlainTextEdit(gbUwagi_);
    MemoUwagi_->setObjectName(QStringLiteral("MemoUwagi"));
    // Tab leaves the remarks; Enter breaks their lines.
    MemoUwagi_->setTabChangesFocus(true);
    MemoUwagi_->setMaximumHeight(60);
    remarks->addWidget(MemoUwagi_);
    gbUwagi_->setVisible(core::StoresInvoiceRemarks());
    form->addRow(gbUwagi_);
    CBJakiMC_ = new QCheckBox(this);
    CBJakiMC_->setObjectName(QStringLiteral("CBJakiMC"));
    CBJakiMC_->hide();
    form->addRow(QString(), CBJakiMC_);
    root->addLayout(form);

    lbInfoDekrety_ = new QLabel(this);
    root->addWidget(lbInfoDekrety_);
    grid_ = new widgets::DBGrid(this);
    // The rows belong to the shared data module, not to this window. The save, the recalculations
    // and the grid therefore work on the same data set and the same current row.
    grid_->setDataSet(&core::dmFBDane().TblRzVat());
    {
        // The cost types are columns 4 to 6, shown where the installation keeps them.
        QList<widgets::GridColumn> columns{
            widgets::GridColumn(QStringLiteral("OPIS")),
            widgets::GridColumn(QStringLiteral("KWOTA")),
            widgets::GridColumn(QStringLiteral("KONTO_WN")),
            widgets::GridColumn(QStringLiteral("KONTO_MA")),
            widgets::GridColumn(QStringLiteral("RO_KO"), QStringLiteral("RK")),
            widgets::GridColumn(QStringLiteral("RO_KO1"), QStringLiteral("RK1")),
            widgets::GridColumn(QStringLiteral("RO_KO2"), QStringLiteral("RO_KO2")),
            widgets::GridColumn(QStringLiteral("TRESC"), QStringLiteral("Tresc"))};
        // The position in this list is the column number used in the rest of the window: 1 is
        // KWOTA, 2 KONTO_WN, 3 KONTO_MA and 4 to 6 the cost types. Reordering the columns means
        // changing eventFilter and the account methods too.
        const bool costTypes = core::UsesExtraCostTypes();
        for (int c = 4; c <= 6; ++c)
            columns[c].visible = costTypes;
        if (costTypes) {
            columns[2].width = columns[3].width = 110;
            columns[5].width = 70;
            columns[5].upperCase = true;
            columns[6].width = 50;
        }
        grid_->setColumns(columns);
    }
    grid_->view()->installEventFilter(this);
    // Remembers which row the cell editor has just posted. By the time Enter reaches CommitRow the
    // data set is back in its browse state, and typedRow_ is the sign left that something was
    // typed there.
    grid_->model()->setRowPoster([this](data::DataSet& ds) {
        ds.post();
        typedRow_ = ds.recNo();
        return true;
    });
    // Catches the moves made with the mouse, arrows or Tab, which do not pass through
    // GridAccountEnter. A move to another row is left out, and so is a document that is merely
    // shown.
    if (QItemSelectionModel* selection = grid_->view()->selectionModel())
        connect(selection, &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current, const QModelIndex& previous) {
                    // Leaving an account column along the row resolves its account.
                    if (resolvingAccount_ || !previous.isValid() || previous.row() != current.row() ||
                        previous.column() == current.column() || model_->mode == entry::InvoiceEntry::Shown)
                        return;
                    if (previous.column() == 2 || previous.column() == 3) {
                        // Resolving an account may itself move the current cell, which would call
                        // this handler again. The flag stops that inner call.
                        resolvingAccount_ = true;
                        ResolveGridAccount(core::dmFBDane().TblRzVat(), previous.column());
                        resolvingAccount_ = false;
                    }
                });
    root->addWidget(grid_, 1);
    lbRoKO2_ = new QLabel(this);
    lbRoKO2_->setObjectName(QStringLiteral("lbRoKO2"));
    root->addWidget(lbRoKO2_);

    PanelEdycja_ = new QWidget(this);
    auto* panel = new QHBoxLayout(PanelEdycja_);
    edKwota_ = new widgets::CurrencyEdit(PanelEdycja_);
    edKwota_->setObjectName(QStringLiteral("edKwota"));
    edKwota_->installEventFilter(this);
    panel->addWidget(new QLabel(QStringLiteral("Kwota"), PanelEdycja_));
    panel->addWidget(edKwota_);
    edKOntoWn_ = new QLineEdit(PanelEdycja_);
    edKOntoWn_->setObjectName(QStringLiteral("edKOntoWn"));
    EdKontoMa_ = new QLineEdit(PanelEdycja_);
    EdKontoMa_->setObjectName(QStringLiteral("EdKontoMa"));
    LbF5_ = new QLabel(QStringLiteral("F5-wykaz kont "), PanelEdycja_);
    LbF5_->hide();
    lbNazwaKonta_ = new QLabel(PanelEdycja_);
    for (QLineEdit* e : {edKOntoWn_, EdKontoMa_}) {
        e->installEventFilter(this);
        masterdata::InstallAccountCompletion(e);
    }
    panel->addWidget(new QLabel(QStringLiteral("Konto Wn"), PanelEdycja_));
    panel->addWidget(edKOntoWn_);
    panel->addWidget(new QLabel(QStringLiteral("Konto Ma"), PanelEdycja_));
    panel->addWidget(EdKontoMa_);
    panel->addWidget(LbF5_);
    panel->addWidget(lbNazwaKonta_);
    PanelEdycja_->hide();
    root->addWidget(PanelEdycja_);

    lbInfoZapis_ = new QLabel(this);
    lbInfoZapis_->setObjectName(QStringLiteral("lbInfoZapis"));
    root->addWidget(lbInfoZapis_);

    auto* buttons = new QHBoxLayout;
    btnZapamietaj_ = widgets::button(this, QStringLiteral("&Zapamiętaj"), "btnZapamietaj");
    btnPopraw_ = widgets::button(this, QStringLiteral("&Popraw      "), "btnPopraw");
    btnSprBilans_ = widgets::button(this, QStringLiteral("&Bilans        "), "btnSprBilans");
    Button4_ = widgets::button(this, QStringLiteral("Podstaw dekrety"), "Button4");
    // Stays off until btnPoprawClick has begun a correction.
    Button4_->setEnabled(false);
    cb50_ = new QCheckBox(QStringLiteral("50% vat bezp. 50% bez potr."), this);
    CheckBox1_ = new QCheckBox(QStringLiteral("Inna metoda\r\nwprowadzania danych"), this);
    buttons->addWidget(btnZapamietaj_);
    buttons->addWidget(btnPopraw_);
    buttons->addWidget(btnSprBilans_);
    buttons->addWidget(Button4_);
    auto* btnRM = widgets::button(this, QStringLiteral("Wczyt.R.mark/Gazetka"), "btnRM");
    btnRM->setVisible(core::UsesExtraCostTypes());
    buttons->addWidget(btnRM);
    connect(btnRM, &QPushButton::clicked, this, [this] { LoadMarketingLines(*model_); });
    buttons->addWidget(cb50_);
    buttons->addWidget(CheckBox1_);
    root->addLayout(buttons);

    // Has to come before FormShow, which calls showExtras and uses widgets not created in this
    // constructor, such as pRaty_ and edNrPk_.
    buildExtras(form, buttons, root);
    // These fields send their keys and focus changes through eventFilter, which knows where Enter
    // leads from them. A new field that is to take part needs both an entry here and a branch
    // there.
    for (QWidget* w : std::initializer_list<QWidget*>{
             edDataWpisu_, DBeKod_, cbxFV_, edDataFaktury_, edDataWplywu_, edDataZakupu_, edDataPOP_,
             dbeNUMFAK_, dbeNR_PZ_, edTERM_ZAPL_, dbcboxFzapl_, dbJakPlaci_, dbeNUPOFAK_, edDataFaKor_,
             dbeTRESC_, dbeNR_DOK_, edKtoPotw_, CBJakiMC_})
        w->installEventFilter(this);
    // This signal also comes when the program changes the box, not just the user. That is why
    // FormShow and showPaymentForm block it while they fill or set the box.
    connect(dbcboxFzapl_, &QComboBox::currentIndexChanged, this, &TfmWprFaktura::paymentFormChosen);
    connect(BitBtn1_, &QPushButton::clicked, this, &QWidget::close);
    connect(btnPopraw_, &QPushButton::clicked, this, &TfmWprFaktura::btnPoprawClick);
    connect(btnZapamietaj_, &QPushButton::clicked, this, &TfmWprFaktura::btnZapamietajClick);
    // The clicked signal comes from the user alone, so the setChecked in FormShow does not write
    // the stored setting back.
    connect(CheckBox1_, &QCheckBox::clicked, this,
            [this](bool on) { entry::InvoiceEntry::StoreDataEntryMethod(on ? 2 : 1); });
    connect(cbxFV_, &QComboBox::currentIndexChanged, this, &TfmWprFaktura::cbxFVChange);
    connect(cb50_, &QCheckBox::toggled, this, [this](bool on) { model_->decree.halfDeductible = on; });
    connect(BitBtn2_, &QPushButton::clicked, this, &TfmWprFaktura::BitBtn2Click);
    connect(btnSprBilans_, &QPushButton::clicked, this, &TfmWprFaktura::btnSprBilansClick);
    connect(Button4_, &QPushButton::clicked, this, &TfmWprFaktura::Button4Click);
    connect(btnVTresc_, &QPushButton::clicked, this, [this] { CostTextFromDictionary(true); });
    auto* costTypes = new QMenu(this);
    costTypes->addAction(QStringLiteral("Słownik RO_KO"), this, [this] { OpenCostTypeDictionary(0); });
    costTypes->addAction(QStringLiteral("Slownik ROKO1"), this, [this] { OpenCostTypeDictionary(1); });
    costTypes->addAction(QStringLiteral("Słownik ROKO2"), this, [this] { OpenCostTypeDictionary(2); });
    grid_->setPopupMenu(costTypes);
    connect(dbeTRESC_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Zapamiętaj w słowniku"), this,
                       &TfmWprFaktura::Zapamitajwsowniku1Click);
        menu.exec(dbeTRESC_->mapToGlobal(at));
    });
    // The data set is shared, so the connection is tied to this window and ends when the window is
    // destroyed.
    connect(&core::dmFBDane().TblRzVat(), &data::DataSet::currentChanged, this,
            [this](int) { ShowCostContractorName(); });

    // The dialogs the contractor field opens.
    model_->SearchContractorList = [] { return ui::PickContractorFromSearch(); };
    model_->FindContractorList = [](const QString& text, const QString& mode) {
        masterdata::FindContractor(text, mode);
    };
    model_->EditOneOffContractor = [this] { return TfmOraz::Edit(model_->header, this); };

    // Comes last because loading already uses what was set up above: filling the kind box, for
    // instance, runs cbxFVChange.
    FormShow(mode);
}

TfmWprFaktura::~TfmWprFaktura() {
    theTfmWprFaktura().forget(this);
    // The handlers of the extra fields stop before the fields go (their
    // focus changes during the teardown would reach deleted siblings), and
    // the instalment grid goes before the list it shows.
    delete extrasKeys_;
    delete pRaty_;
}

// A window already open is raised as it is and the mode is ignored, so the document being entered
// there is not replaced. Otherwise a new window is built for the mode.
TfmWprFaktura* TfmWprFaktura::pokaz(int mode) {
    if (TfmWprFaktura* w = theTfmWprFaktura().raised()) return w;
    return theTfmWprFaktura().open(new TfmWprFaktura(mode));
}

TfmWprFaktura* TfmWprFaktura::instance() {
    return theTfmWprFaktura().instance();
}

// Method 1 types the amount in the grid cell. Method 2 opens the panel under the grid, which asks
// for the amount and both accounts in turn.
int TfmWprFaktura::DataEntryMethod() const {
    return CheckBox1_->isChecked() ? 2 : 1;
}

// Prepares the window for one document. Mode 0 resets the header and opens the fields for typing.
// Another mode loads the document whose NR_PACZKI stands in the current row of the register query
// and keeps it read-only until btnPoprawClick. ReadSettings goes first, ahead of the model values
// that decide which fields are visible.
void TfmWprFaktura::FormShow(int mode) {
    core::Globals& g = core::g();
    entry::InvoiceEntry& m = *model_;
    m.ReadSettings();
    // No cut while typing: a number longer than the register's field is
    // refused with a word when the field is left and at the save.
    dbeNUMFAK_->setMaxLength(32767);
    edDataWpisu_->setDate(QDate::currentDate());
    const bool sales = !m.purchase();
    edDataZakupu_->setVisible(!sales);
    edDataPOP_->setVisible(m.HandlesPopDate);
    CheckBox1_->setChecked(entry::InvoiceEntry::StoredDataEntryMethod() == 2);
    cbxFV_->clear();
    cbxFV_->addItems(m.kindItems);
    // Adding items to an empty box selects the first one. The choice is taken back to none, so
    // that no kind is set before one is chosen or follows from the contractor.
    cbxFV_->setCurrentIndex(-1);
    edRej_->setText(g.ActiveRegister.trimmed());
    {
        // The payment forms and the statuses as the dictionaries hold them now.
        fb::Database& db = core::dmBazaFB().IBDatabaseZORV();
        paymentForms_ = entry::PaymentForms(db);
        // Filling the box selects its first item. Unblocked, that would run paymentFormChosen and
        // write the first payment form into the header.
        const QSignalBlocker block(dbcboxFzapl_);
        dbcboxFzapl_->clear();
        for (const entry::PaymentForm& f : paymentForms_)
            dbcboxFzapl_->addItem(f.opis);
        cbStatus_->clear();
        cbStatus_->addItems(entry::InvoiceStatusItems(db));
    }
    edRokMcVat_->clear();
    statuVat_->clear();
    lbNazwaRej_->setText(core::RegisterName(g.ActiveRegister.trimmed().toInt()));
    const QDateTime now = QDateTime::currentDateTime();
    if (mode == 0) {
        m.ResetHeaderForNewInvoice(now);
        WylaczButony(true);
        btnPopraw_->hide();
        grid_->setReadOnly(false);
        // In this context the invoice starts from a cash report: the model takes its data from
        // there, the kind is picked from the contractor's VAT value and entry starts at the
        // invoice date. A plain new invoice starts at the posting date.
        if (g.CallerContext == 10) {
            m.FillFromCashReport(now);
            cbxFV_->setCurrentIndex(entry::KindItemFor(m.contractor.vat, 0));
            showHeader();
            // Set after showHeader, which would otherwise put the header's receipt date over it.
            edDataWplywu_->setDate(g.RangeDateFrom);
            showContractor();
            edDataFaktury_->setFocus();
        } else {
            showHeader();
            showContractor();
            edDataWpisu_->setFocus();
        }
    } else {
        m.LoadInvoiceDocument(core::dmFBDane().QueryRejZak().value(QStringLiteral("NR_PACZKI")).toInt());
        // The box is filled again from the model after loading, so that kindItem points into the
        // list it belongs to.
        cbxFV_->clear();
        cbxFV_->addItems(m.kindItems);
        cbxFV_->setCurrentIndex(m.kindItem);
        lbInfoDekrety_->setText(m.decreeInfo);
        edRokMcVat_->setText(m.registerPeriod);
        statuVat_->setText(m.vatStatus);
        // The split box first: the marks it keeps are then those of the row.
        cbSplit_->setChecked(m.header.value(QStringLiteral("SPLIT")).toInt() == 1);
        showHeader();
        showContractor();
        showBankAccount();
        WylaczButony(false);
        grid_->setReadOnly(true);
        btnPopraw_->show();
    }
    lbLp_->setVisible(mode != 0);
    dbeLPREJ_->setVisible(mode != 0);
    dbeLPREJ_->setEnabled(false);
    // Correction kind 2 is the one that refers to an earlier invoice, so the number and date of
    // that invoice are shown for it alone.
    GroupBox1_->setVisible(m.InvoiceCorrectionKind == 2);
    // The class-5 work set of an earlier invoice is not this one's.
    if (ledger::hasDmAutoKsiegowanie()) ledger::dmAutoKsiegowanie().CloseClass5Set();
    pRaty_->hide();
    edNrPk_->clear();
    showExtras();
    entry::InvoiceEntry::InstallAmountText(core::dmFBDane().TblRzVat());
    // The cursor starts in KWOTA, the column where Enter commits the amount through CommitRow.
    grid_->setSelectedIndex(1);
}

// Copies the header into the fields; takeHeader is the way back, so a field added to one usually
// needs the other. The purchase date is kept in the model beside the header. The contractor's
// data, the kind and the bank account have show methods of their own.
void TfmWprFaktura::showHeader() {
    const entry::InvoiceHeader& h = model_->header;
    DBeKod_->setText(h.text(QStringLiteral("KOD")).trimmed());
    dbeNUMFAK_->setText(h.text(QStringLiteral("NUMFAK")).trimmed());
    dbeNR_PZ_->setText(h.text(QStringLiteral("NR_PZ")).trimmed());
    dbeTRESC_->setText(h.text(QStringLiteral("TRESC")));
    dbeNR_DOK_->setText(h.text(QStringLiteral("NR_DOK")));
    dbeNUPOFAK_->setText(h.text(QStringLiteral("NUMPOFAK")).trimmed());
    edDataFaktury_->setDate(h.value(QStringLiteral("DATA_FAKTURY")).toDate());
    edDataWplywu_->setDate(h.value(QStringLiteral("DATA_WPLYWU")).toDate());
    edDataZakupu_->setDate(model_->purchaseDate);
    edDataPOP_->setDate(h.value(QStringLiteral("DATA_POP")).toDate());
    edTERM_ZAPL_->setDate(h.value(QStringLiteral("TERM_ZAPL")).toDate());
    edDataFaKor_->setDate(h.value(QStringLiteral("DATA_FAKOR")).toDate());
    edKtoPotw_->setText(h.text(QStringLiteral("KTO_POTW")).trimmed());
    dbeLPREJ_->setText(h.text(QStringLiteral("LP_REJ")).trimmed());
    // The status is looked up among the texts the box holds at the moment, because FormShow
    // refills them from the dictionary.
    cbStatus_->setCurrentIndex(entry::StatusItemFor(
        [this] {
            QStringList items;
            for (int i = 0; i < cbStatus_->count(); ++i)
                items << cbStatus_->itemText(i);
            return items;
        }(),
        h.text(QStringLiteral("STATUS"))));
    MemoUwagi_->setPlainText(h.text(QStringLiteral("TEKST")));
    showPaymentForm();
}

// Brings the code field and the box into line with JAKPLACI in the header. An empty code leaves
// nothing selected in the box. The signal is blocked so that selecting the entry does not write
// back to the header through paymentFormChosen.
void TfmWprFaktura::showPaymentForm() {
    const QString code = model_->header.text(QStringLiteral("JAKPLACI")).trimmed();
    dbJakPlaci_->setText(code);
    const QSignalBlocker block(dbcboxFzapl_);
    dbcboxFzapl_->setCurrentIndex(code.isEmpty() ? -1 : entry::PaymentFormIndex(paymentForms_, code.toInt()));
}

// The index is a position in paymentForms_, and it is the code found there that goes into the
// field and the header. Choosing the third entry, index 2, with code 7 stores 7. A box without a
// selection gives -1 and changes nothing.
void TfmWprFaktura::paymentFormChosen(int index) {
    if (index < 0 || index >= paymentForms_.size()) return;
    dbJakPlaci_->setText(QString::number(paymentForms_.at(index).code));
    model_->header.set(QStringLiteral("JAKPLACI"), paymentForms_.at(index).code);
}

// A typed code goes into the header first and is shown from there, which moves the box to the
// matching form. From then on it is the same as Enter in the box.
void TfmWprFaktura::dbJakPlaciEnter() {
    model_->header.set(QStringLiteral("JAKPLACI"), dbJakPlaci_->text().trimmed());
    showPaymentForm();
    dbcboxFzaplEnter();
}

// The instalment form leads to the instalment fields, with their list refreshed first; another
// form goes straight on through focusAfterPaymentForm.
void TfmWprFaktura::dbcboxFzaplEnter() {
    if (dbJakPlaci_->text().trimmed().toInt() == entry::InstalmentPaymentForm) {
        RefreshInstalments();
        eData_->setFocus();
        return;
    }
    focusAfterPaymentForm();
}

// A correction of kind 2 first asks for the number of the corrected invoice; otherwise the next
// field is the operation text.
void TfmWprFaktura::focusAfterPaymentForm() {
    (model_->InvoiceCorrectionKind == 2 ? static_cast<QWidget*>(dbeNUPOFAK_) : dbeTRESC_)->setFocus();
}

// A purchase offers the contractor's accounts, while a sale starts with an empty box. Both
// remember the contractor's code in bankBoxCode_, which DBeKodExit compares later. An account
// stored with the invoice goes before the first one of the list, and since the box is editable it
// can be shown even when the list lacks it.
void TfmWprFaktura::showBankAccount() {
    const entry::InvoiceEntry& m = *model_;
    const int code = m.header.text(QStringLiteral("KOD")).trimmed().toInt();
    if (m.purchase()) {
        fillBankAccounts(code);
    } else {
        cbKonta_->clear();
        bankBoxCode_ = code;
    }
    if (!m.bankAccount.isEmpty())
        cbKonta_->setCurrentText(m.bankAccount);
    else if (cbKonta_->count() > 0)
        cbKonta_->setCurrentIndex(0);
}

void TfmWprFaktura::showContractor() {
    lbNazwa_->setText(model_->contractor.name);
    lbAdres_->setText(model_->contractor.address);
    lbNip_->setText(model_->contractor.nip);
}

// The correction kind is worked out from the text of the box, not from its index, so it does not
// depend on the order of the entries.
void TfmWprFaktura::cbxFVChange() {
    model_->InvoiceCorrectionKind = entry::CorrectionKindOf(cbxFV_->currentText());
    GroupBox1_->setVisible(model_->InvoiceCorrectionKind == 2);
}

// Switches the fields for typing, on with true and off with false. Some follow a condition of
// their own: GTU needs a sale, the POP date has to be in use, and the internal number is closed
// under method 1, whatever the flag.
void TfmWprFaktura::WylaczButony(bool flag) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             btnZapamietaj_, cbxFV_, DBeKod_, edDataWplywu_, edDataFaktury_, edDataZakupu_, dbeTRESC_,
             dbeNUMFAK_, dbeNR_PZ_, edTERM_ZAPL_, dbcboxFzapl_, dbJakPlaci_, dbeNUPOFAK_, edDataFaKor_,
             edRokMcVat_, btnVTresc_, bJPK_})
        w->setEnabled(flag);
    bGTU_->setEnabled(flag && !model_->purchase());
    // isHidden is used because this also runs from the constructor, when the window is not on the
    // screen yet and isVisible would be false for the field.
    if (!edDataPOP_->isHidden()) edDataPOP_->setEnabled(flag);
    dbeNR_DOK_->setEnabled(flag && model_->InternalNumberMethod != 1);
}

// Opens a shown document for correction. When the model refuses to begin, the window stays
// read-only as it was.
void TfmWprFaktura::btnPoprawClick() {
    if (!model_->BeginCorrection()) return;
    Button4_->setEnabled(true);
    grid_->setReadOnly(false);
    WylaczButony(true);
    btnKonto_->setEnabled(true);
    dbeLPREJ_->setEnabled(true);
    // Without the contractor's settlement account in the decree the contractor is entered again.
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    // The contractor's account stands in the decree row whose POLE_REJ is the settlement field: on
    // the credit side for a purchase, on the debit side for a sale. The first such row decides; if
    // there is none, the account stays empty, just as when the row has no account.
    const QString field = model_->SettlementField();
    const QString side = model_->purchase() ? QStringLiteral("KONTO_MA") : QStringLiteral("KONTO_WN");
    QString account;
    for (rows.first(); !rows.eof(); rows.next())
        if (rows.value(QStringLiteral("POLE_REJ")).toString().trimmed() == field) {
            account = rows.value(side).toString().trimmed();
            break;
        }
    // The search has moved the current row of the shared data set, which the grid follows, so it
    // is put back to the start.
    rows.first();
    if (account.isEmpty()) DBeKod_->setFocus();
}

// Collects the fields into the header just before the save, the reverse of showHeader. What is not
// copied here, such as the kind, the bank account and the VAT month, is given to InvoiceSave
// separately by btnZapamietajClick.
void TfmWprFaktura::takeHeader() {
    entry::InvoiceHeader& h = model_->header;
    h.set(QStringLiteral("KOD"), DBeKod_->text());
    h.set(QStringLiteral("NUMFAK"), dbeNUMFAK_->text());
    h.set(QStringLiteral("NR_PZ"), dbeNR_PZ_->text());
    h.set(QStringLiteral("TRESC"), dbeTRESC_->text());
    h.set(QStringLiteral("NR_DOK"), dbeNR_DOK_->text());
    h.set(QStringLiteral("KTO_POTW"), edKtoPotw_->text());
    h.set(QStringLiteral("NUMPOFAK"), dbeNUPOFAK_->text());
    h.set(QStringLiteral("DATA_FAKTURY"), edDataFaktury_->date());
    h.set(QStringLiteral("DATA_WPLYWU"), edDataWplywu_->date());
    h.set(QStringLiteral("DATA_WPISU"), edDataWpisu_->date());
    h.set(QStringLiteral("DATA_POP"), edDataPOP_->date());
    h.set(QStringLiteral("TERM_ZAPL"), edTERM_ZAPL_->date());
    h.set(QStringLiteral("DATA_FAKOR"), edDataFaKor_->date());
    h.set(QStringLiteral("SPLIT"), cbSplit_->isChecked() ? 1 : 0);
    takeExtras();
    h.set(QStringLiteral("JAKPLACI"), dbJakPlaci_->text().trimmed());
    // An invoice without a payment form gets the one kept for the contractor. This has to come
    // after the field has been copied, or an empty field would overwrite it.
    if (h.text(QStringLiteral("JAKPLACI")).trimmed().isEmpty())
        h.set(QStringLiteral("JAKPLACI"), model_->contractor.jakPlaci);
    // A status not chosen in the box stays the one the invoice has.
    if (cbStatus_->currentIndex() >= 0)
        h.set(QStringLiteral("STATUS"), entry::StatusCodeOf(cbStatus_->currentText()));
    // Where remarks are not stored their box is hidden, so the header's text is left alone.
    if (core::StoresInvoiceRemarks()) h.set(QStringLiteral("TEKST"), MemoUwagi_->toPlainText());
    model_->purchaseDate = edDataZakupu_->date();
}

// Saves the document and prepares the window for what follows. The number is checked first, then
// the open row is posted and the fields are taken into the header. InvoiceSave gets the remaining
// values and a set of callbacks for its checks and questions, so the save itself opens no window
// directly. The outcome decides whether the fields stay, are proposed again or are cleared.
void TfmWprFaktura::btnZapamietajClick() {
    entry::InvoiceEntry& m = *model_;
    if (!entry::InvoiceEntry::CheckInvoiceNumberFits(dbeNUMFAK_->text())) {
        dbeNUMFAK_->setFocus();
        return;
    }
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    // A row still being edited is posted first, so that the last amount typed is among the rows
    // RowsOf takes.
    if (rows.state() != data::DataSet::State::Browse) rows.post();
    takeHeader();
    save::InvoiceSave s(core::dmBazaFB(), core::dmZapis(), m);
    s.kindText = cbxFV_->currentText();
    s.kindItem = cbxFV_->currentIndex();
    s.rows = save::RowsOf(rows);
    s.bankAccountText = cbKonta_->currentText();
    s.nip = lbNip_->text();
    // The mask's point alone is no month: the register month is the active one.
    s.vatMonth = edRokMcVat_->text() == u"." ? QString() : edRokMcVat_->text();
    s.vatStatusText = statuVat_->text();
    s.checkAccounts = [&rows] { return !entry::CheckAllDecreeAccounts(rows); };
    s.checkBalance = [&m] { return m.CheckDecreeBalance(false); };
    // The save runs in the same thread as the window, so without processing events the label would
    // not be repainted until the end.
    s.showStep = [this](const QString& text) {
        lbInfoZapis_->setText(text);
        core::interaction().processEvents();
    };
    s.dialogs.chooseCashRegister = [] { return ui::ChooseRegister(QStringLiteral("K")); };
    // The dialog talks through the globals: the proposed amount goes in before it opens, and the
    // amount and date are read after it closes. A zero amount is reported as no payment, which is
    // also what the cancel button leaves.
    s.dialogs.cashPayment = [](int, core::Money& amount, QDate& date) {
        core::Globals& g = core::g();
        g.PaidAtEntryAmount = amount;
        ShowCashAmountDialog();
        amount = g.PaidAtEntryAmount;
        date = g.PaidAtEntryDate;
        return !amount.isZero();
    };
    // Answers 0 when there are no own banks or none was picked. The list lives just for this
    // question, so the number is read from it before it is closed.
    s.dialogs.chooseBank = [] {
        data::OwnedList list(core::dmBazaFB().IBDatabaseZORV());
        save::OpenOwnBanks(list);
        data::DataSet& banks = list.dataSet();
        if (banks.isEmpty() || !ui::PickRecord(banks, QStringLiteral("Z którego banku przelew ?"))) return 0;
        return static_cast<int>(banks.value(QStringLiteral("NR")).toInt());
    };
    s.dialogs.pickRecord = [](data::DataSet& list, const QString& caption) {
        return ui::PickRecord(list, caption);
    };
    const save::SaveResult r = s.Save();
    // A stopped save leaves the typed data in place for the user to correct, and the last step
    // stays on the label.
    if (r.outcome == save::SaveResult::Stopped) return;
    lbInfoZapis_->clear();
    if (r.outcome == save::SaveResult::Saved) clearMarksAfterSave();
    // After a new invoice the window stays open for the next one. The save decides whether the
    // header is kept as a proposal or reset; a correction goes through neither branch.
    if (r.outcome == save::SaveResult::Saved && m.mode == entry::InvoiceEntry::NewInvoice) {
        if (r.keepHeader) {
            // The data of this invoice proposed for the next one.
            showHeader();
        } else {
            // The header cleared for the next document.
            const QString description = m.header.text(QStringLiteral("TRESC"));
            m.ResetHeaderForNewInvoice(QDateTime::currentDateTime());
            // The description was taken aside before the reset and is put back where the
            // installation wants it carried over.
            if (core::KeepsDescriptionForNextInvoice()) m.header.set(QStringLiteral("TRESC"), description);
            dbeNR_DOK_->clear();
            statuVat_->clear();
            // No contractor code is -1, so the next contractor typed counts as a different one and
            // gets the first account of its own list, even if it is the same contractor again.
            bankBoxCode_ = -1;
            showHeader();
            showContractor();
        }
    }
    // A call from the cash report is for one document, so the window closes after it and neither
    // the list nor the focus is dealt with.
    if (core::g().CallerContext == 10) {
        close();
        return;
    }
    // The register list shows the document written.
    if (TfmViewRejZak* list = TfmViewRejZak::instance()) list->OpenQueryRejZaka(r.package);
    // The correction is written, so the button waits until btnPoprawClick begins another one.
    if (!m.IsNewInvoice) btnZapamietaj_->setEnabled(false);
    if (m.mode == entry::InvoiceEntry::Correcting)
        grid_->view()->setFocus();
    else
        DBeKod_->setFocus();
}

// Enter on the amount. A changed row makes the rows after it be recalculated, an unchanged one
// just its own pair. Typing in row 3 leaves typedRow_ at 3 and the data set in browse state, so
// the following rows are recalculated; Enter again without typing finds -1 and recalculates the
// pair.
void TfmWprFaktura::CommitRow() {
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    if (rows.recNo() < 0) return;
    const int row = rows.recNo();
    // Enter has already written an open cell editor's amount into the row.
    const bool typed = typedRow_ == row;
    // Used up at once, so a later Enter in the same row does not count as typing again.
    typedRow_ = -1;
    if (rows.state() != data::DataSet::State::Browse || typed) {
        if (rows.state() != data::DataSet::State::Browse) rows.post();
        model_->RecalculateFollowingRows(row);
    } else {
        model_->RecalculateRowPair(row);
    }
    grid_->view()->setFocus();
}

// The last step of the second entry method, reached from PanelAccountEnter once both accounts are
// in the row. An empty amount is written as zero, and the rows after this one are recalculated
// from it.
void TfmWprFaktura::ApplyEditPanel() {
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    if (rows.recNo() < 0) return;
    rows.edit();
    rows.setValue(QStringLiteral("KWOTA"), edKwota_->value().value_or(core::Money()));
    rows.post();
    model_->RecalculateFollowingRows(rows.recNo());
    PanelEdycja_->hide();
    grid_->view()->setFocus();
}

// PaymentDueDate is not given the contractor as an argument, so the code typed goes into the
// header first. The present due date is passed along with the other dates.
void TfmWprFaktura::SetPaymentDueDate() {
    model_->header.set(QStringLiteral("KOD"), DBeKod_->text());
    edTERM_ZAPL_->setDate(model_->PaymentDueDate(cbxFV_->currentText(), edDataFaktury_->date(),
                                                 edDataWplywu_->date(), edDataZakupu_->date(),
                                                 edTERM_ZAPL_->date()));
}

void TfmWprFaktura::FormActivate() {
    // One activation can be skipped on request; the flag is cleared here so that the next one
    // works as usual.
    if (model_->SkipActivation) {
        model_->SkipActivation = false;
        return;
    }
    core::Globals& g = core::g();
    // Other windows may have switched the active register in the meantime. Both globals are set
    // back to the register this document was opened for, since the lookups and the save work with
    // them.
    g.ActiveRegister = edRej_->text();
    g.RegisterKind = model_->RegisterKindCopy;
    // A contractor chosen in another window arrives as a code in the globals. It is cleared once
    // taken, or the next activation would put it over a code typed later.
    if (g.ChosenContractorCode != 0) {
        DBeKod_->setText(QString::number(g.ChosenContractorCode));
        model_->header.set(QStringLiteral("KOD"), DBeKod_->text());
        g.ChosenContractorCode = 0;
        DBeKod_->setFocus();
    } else if (g.ChoiceContext == u"FA_REJESTRACJA") {
        DBeKod_->setFocus();
    } else if (!model_->IsNewInvoice && !CheckBox1_->isChecked()) {
        grid_->view()->setFocus();
    }
}

void TfmWprFaktura::closeEvent(QCloseEvent* e) {
    // Forgotten now because the deletion comes a moment later, through the event loop. Until then
    // the holder would still offer a window that is closing.
    theTfmWprFaktura().forget(this);
    QWidget::closeEvent(e);
}

// Routes the keys and focus changes of the watched fields. True means the key was dealt with here;
// false leaves it to the widget. The fields with keys of their own come first, and what remains is
// the chain that moves Enter from one field to the next.
bool TfmWprFaktura::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick && (o == edDataWpisu_ || o == edDataPOP_)) {
        edDataWpisuDblClick();
        return true;
    }
    // Focus changes are watched but passed on. They show the key hints next to a field while it
    // has the focus, and leaving the contractor or the grid runs their checks.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        const bool in = e->type() == QEvent::FocusIn;
        if (o == DBeKod_) {
            Lb5Kartod_->setVisible(in);
            if (!in) DBeKodExit();
        } else if (o == dbeTRESC_) {
            lbF2_->setVisible(in);
        } else if (o == edKOntoWn_ || o == EdKontoMa_) {
            LbF5_->setVisible(in);
        } else if (o == grid_->view() && !in) {
            // The grid's own cell editors and popups keep the focus within the grid.
            QWidget* now = QApplication::focusWidget();
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
                !(now && grid_->isAncestorOf(now)))
                dbgRzVatExit();
        }
        return QWidget::eventFilter(o, e);
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* ke = static_cast<QKeyEvent*>(e);
    const int key = ke->key();
    const bool sales = !model_->purchase();
    if (o == DBeKod_) {
        if (isEnter(key)) {
            ContractorEntered();
            return true;
        }
        if (key == Qt::Key_F5) {
            masterdata::FindContractor(DBeKod_->text(), QStringLiteral("2"));
            return true;
        }
    }
    if (o == dbeTRESC_ && key == Qt::Key_F2) {
        CostTextByF2();
        return true;
    }
    if (o == dbeTRESC_ && key == Qt::Key_Down && ke->modifiers() == Qt::AltModifier) {
        CostTextFromDictionary(false);
        return true;
    }
    if (o == edKOntoWn_ || o == EdKontoMa_) {
        if (isEnter(key)) {
            PanelAccountEnter(o == EdKontoMa_);
            return true;
        }
        if (key == Qt::Key_F5) {
            PanelAccountSuggest(static_cast<QLineEdit*>(o));
            return true;
        }
        if (key == Qt::Key_Escape) {
            PanelEdycja_->hide();
            grid_->view()->setFocus();
            return true;
        }
        return false;
    }
    if (o == grid_->view()) {
        const int column = grid_->selectedIndex();
        // The account columns are taken before the rest, so Enter and F5 there mean the account
        // whichever entry method is on. A document merely shown does not resolve accounts.
        if ((column == 2 || column == 3) && model_->mode != entry::InvoiceEntry::Shown) {
            if (isEnter(key)) {
                GridAccountEnter(column);
                return true;
            }
            if (key == Qt::Key_F5) {
                GridAccountSuggest(column);
                return true;
            }
        }
        data::DataSet& rows = core::dmFBDane().TblRzVat();
        // Extra lines keep the grid's own keys from here on: no panel, no CommitRow and no cost
        // type choice.
        if (rows.recNo() >= 0 && rows.value(QStringLiteral("KOL_REJ")).toInt() == entry::ExtraLineColumn)
            return false;
        // A row being edited is not left with Up, Down or Tab, because that would pass by the
        // recalculation CommitRow does on Enter.
        if (rows.state() != data::DataSet::State::Browse &&
            (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab))
            return true;
        const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
        // With the second method a digit or Enter opens the panel instead of the cell. The pair is
        // recalculated first, so the panel shows the current amount. The digit itself is consumed,
        // not carried into the amount. On a shown document the panel stays closed.
        if (DataEntryMethod() == 2 && (isEnter(key) || digit)) {
            model_->RecalculateRowPair(rows.recNo());
            if (model_->mode != entry::InvoiceEntry::Shown) {
                edKwota_->setValue(rows.value(QStringLiteral("KWOTA")).toMoney());
                PanelEdycja_->show();
                edKwota_->setFocus();
            }
            return true;
        }
        if (isEnter(key) && grid_->selectedIndex() == 1) {
            CommitRow();
            return true;
        }
        if (isEnter(key) && column >= 4 && column <= 6 && core::UsesExtraCostTypes() &&
            model_->mode != entry::InvoiceEntry::Shown) {
            // Columns 4, 5 and 6 become 0, 1 and 2, the numbering OpenCostTypeDictionary uses as
            // well.
            ChooseCostType(column - 4);
            return true;
        }
        if (key == Qt::Key_F2 && core::UsesExtraCostTypes() && model_->mode != entry::InvoiceEntry::Shown) {
            model_->ChooseCostContractor(rows);
            ShowCostContractorName();
            grid_->view()->setFocus();
            return true;
        }
        return false;
    }
    if (o == edKwota_) {
        if (isEnter(key)) {
            // The amount is not written yet. The accounts of the row are loaded for confirming,
            // and the row changes when the credit account is accepted. Escape in the panel before
            // that leaves the row as it was.
            data::DataSet& rows = core::dmFBDane().TblRzVat();
            edKOntoWn_->setText(rows.value(QStringLiteral("KONTO_WN")).toString().trimmed());
            EdKontoMa_->setText(rows.value(QStringLiteral("KONTO_MA")).toString().trimmed());
            edKOntoWn_->setFocus();
            return true;
        }
        if (key == Qt::Key_Escape) {
            PanelEdycja_->hide();
            grid_->view()->setFocus();
            return true;
        }
        return false;
    }
    if (!isEnter(key)) return QWidget::eventFilter(o, e);
    // From here on just Enter is left. Fields that need more than a move call their method and
    // return. The dates depend on the register: for a purchase the receipt date leads to the
    // purchase date, for a sale straight on; both pass through the POP date where it is in use and
    // end at the invoice number.
    QWidget* next = nullptr;
    if (o == edDataWpisu_)
        next = DBeKod_;
    else if (o == cbxFV_)
        next = edDataFaktury_;
    else if (o == edDataFaktury_) {
        // A new invoice takes the invoice date as its purchase date, which can still be changed. A
        // correction keeps the date it has.
        if (model_->IsNewInvoice) edDataZakupu_->setDate(edDataFaktury_->date());
        next = edDataWplywu_;
    } else if (o == edDataWplywu_)
        next = !sales ? static_cast<QWidget*>(edDataZakupu_)
                      : (model_->HandlesPopDate ? static_cast<QWidget*>(edDataPOP_) : dbeNUMFAK_);
    else if (o == edDataZakupu_)
        next = model_->HandlesPopDate ? static_cast<QWidget*>(edDataPOP_) : dbeNUMFAK_;
    else if (o == edDataPOP_)
        next = dbeNUMFAK_;
    else if (o == dbeNUMFAK_) {
        dbeNUMFAKKeyDown();
        return true;
    } else if (o == dbeNR_PZ_)
        next = edTERM_ZAPL_;
    else if (o == edTERM_ZAPL_)
        next = dbcboxFzapl_;
    else if (o == dbcboxFzapl_) {
        dbcboxFzaplEnter();
        return true;
    } else if (o == dbJakPlaci_) {
        dbJakPlaciEnter();
        return true;
    } else if (o == dbeNUPOFAK_)
        next = edDataFaKor_;
    else if (o == edDataFaKor_)
        next = dbeTRESC_;
    else if (o == dbeTRESC_) {
        dbeTRESCKeyDown();
        return true;
    } else if (o == dbeNR_DOK_) {
        // Where the installation asks who confirmed the invoice, that field comes before the grid;
        // elsewhere it is passed over.
        if (core::AsksInvoiceConfirmer()) {
            next = edKtoPotw_;
        } else {
            grid_->setSelectedIndex(1);
            next = grid_->view();
        }
    } else if (o == edKtoPotw_) {
        edKtoPotwKeyDown();
        return true;
    } else if (o == CBJakiMC_) {
        CBJakiMCKeyDown();
        return true;
    }
    if (!next) return QWidget::eventFilter(o, e);
    // The due date follows the dates when they are left (the exits of the dates).
    next->setFocus();
    return true;
}

// Enter in the invoice number. A number too long for the register keeps the focus. Otherwise the
// focus moves on at once, and the duplicate check, where the installation wants it, may bring it
// back.
void TfmWprFaktura::dbeNUMFAKKeyDown() {
    if (!entry::InvoiceEntry::CheckInvoiceNumberFits(dbeNUMFAK_->text())) {
        dbeNUMFAK_->setFocus();
        return;
    }
    const bool receiptNext = core::ReceiptNumberAfterInvoiceNumber() || core::IsAgriProcessingProfile();
    (receiptNext ? static_cast<QWidget*>(dbeNR_PZ_) : edTERM_ZAPL_)->setFocus();
    if (!core::ChecksDuplicateOnInvoiceNumberEnter()) return;
    entry::InvoiceEntry& m = *model_;
    const QString kod = DBeKod_->text().trimmed();
    // A text that is not a number gives 0, and the check is then left out along with that for
    // one-off contractors.
    m.InvoiceContractorCode = kod.toInt();
    // The check's own limits: a new invoice of a known contractor, not a shop's till sale.
    if (!m.IsNewInvoice || m.InvoiceContractorCode <= 0) return;
    if (core::UsesShopContractorFlag() && !m.purchase() &&
        entry::IsShopContractor(core::dmBazaFB().IBDatabaseZORV(), m.InvoiceContractorCode))
        return;
    // The check works on the model, so the contractor, the number and the invoice date are put
    // into the header first. The full takeHeader waits for the save, as the later fields may still
    // be empty.
    m.header.set(QStringLiteral("KOD"), DBeKod_->text());
    m.header.set(QStringLiteral("NUMFAK"), dbeNUMFAK_->text());
    m.header.set(QStringLiteral("DATA_FAKTURY"), edDataFaktury_->date());
    save::InvoiceSave check(core::dmBazaFB(), core::dmZapis(), m);
    check.kindText = cbxFV_->currentText();
    if (!check.CheckDuplicateInvoice()) dbeNUMFAK_->setFocus();
}

// An internal number typed by hand is asked for next. When it is given by a method, Enter goes on
// to the grid, with a stop at the month box if that is in use.
void TfmWprFaktura::dbeTRESCKeyDown() {
    if (model_->InternalNumberMethod <= 0) {
        dbeNR_DOK_->setFocus();
        return;
    }
    grid_->setSelectedIndex(1);
    if (!CBJakiMC_->isHidden()) {
        const QDate receipt = edDataWplywu_->date();
        // The question makes sense just for a receipt date outside the active month. With March
        // active and a purchase received on 2 April, the box reads "Do rej.zak w m-cu: 4" and gets
        // the focus; a date in March hides it.
        if (!core::IsDateInActiveMonth(receipt)) {
            CBJakiMC_->setText((model_->purchase() ? QStringLiteral("Do rej.zak w m-cu: ")
                                                   : QStringLiteral("Do rej.sprz w m-cu: ")) +
                               QString::number(receipt.month()));
            CBJakiMC_->setFocus();
            return;
        }
        CBJakiMC_->hide();
    }
    grid_->view()->setFocus();
}

void TfmWprFaktura::edKtoPotwKeyDown() {
    grid_->view()->setFocus();
}

void TfmWprFaktura::CBJakiMCKeyDown() {
    grid_->setSelectedIndex(1);
    grid_->view()->setFocus();
}

void TfmWprFaktura::edDataWpisuDblClick() {
    edDataWplywu_->setFocus();
}

void TfmWprFaktura::showKind() {
    // Refilling the box would run cbxFVChange with its first entry and overwrite the correction
    // kind the model has just set. With the signal blocked, the group of the corrected invoice has
    // to be switched here.
    const QSignalBlocker block(cbxFV_);
    cbxFV_->clear();
    cbxFV_->addItems(model_->kindItems);
    cbxFV_->setCurrentIndex(model_->kindItem);
    GroupBox1_->setVisible(model_->InvoiceCorrectionKind == 2);
}

void TfmWprFaktura::focusAfterContractor(entry::ContractorFocus focus) {
    (focus == entry::ContractorFocus::KindBox ? static_cast<QWidget*>(cbxFV_) : DBeKod_)->setFocus();
}

// Enter in the contractor field. The model interprets the text and may open a search, so the code
// is read back from the header rather than kept as typed. The answer tells where the focus goes
// next: to the kind box or back to the contractor.
void TfmWprFaktura::ContractorEntered() {
    const entry::ContractorFocus focus = model_->EnterContractor(DBeKod_->text());
    DBeKod_->setText(model_->header.text(QStringLiteral("KOD")).trimmed());
    const QString kod = DBeKod_->text();
    // Code 0 is the one-off contractor, whose data stand in the invoice header itself. They are
    // copied into the contractor shown; Gdynia and Polna 5 give the address "Gdynia  ul.Polna 5".
    if (kod == u"0") {
        model_->contractor.name = model_->header.text(QStringLiteral("NAZWA1")).trimmed();
        model_->contractor.address = model_->header.text(QStringLiteral("MIASTO")).trimmed() +
                                     QStringLiteral("  ul.") +
                                     model_->header.text(QStringLiteral("ULICA")).trimmed();
        model_->contractor.nip = model_->header.text(QStringLiteral("NIP")).trimmed();
    }
    showContractor();
    showKind();
    cbSplit_->setChecked(model_->contractor.split);
    // Only a contractor taken into the invoice (not one a search found) marks it.
    if (model_->InvoiceContractorCode > 0 && QString::number(model_->InvoiceContractorCode) == kod)
        eJPK_->setText(
            entry::RelatedPartyMarks(eJPK_->text(), !model_->purchase(), model_->contractor.related));
    showPaymentForm();
    focusAfterContractor(focus);
}

// Records whose accounts the box now holds, so that DBeKodExit can tell a return to the same
// contractor from a change.
void TfmWprFaktura::fillBankAccounts(int code) {
    bankBoxCode_ = code;
    cbKonta_->clear();
    const QStringList accounts = model_->LoadContractorBankAccounts(code);
    cbKonta_->addItems(accounts);
    if (!accounts.isEmpty()) cbKonta_->setCurrentIndex(0);
}

// Runs when the contractor field loses the focus, thus also after ContractorEntered has moved it.
// It reads the contractor, prepares its settlement account and refills the bank box.
void TfmWprFaktura::DBeKodExit() {
    const QString text = DBeKod_->text().trimmed();
    // A text with other characters, such as a leading plus for a NIP search, is not a code yet and
    // is left for Enter to resolve.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); })) return;
    const int code = text.toInt();
    if (code != 0) {
        model_->ReadContractor(code);
        showContractor();
        cbSplit_->setChecked(model_->contractor.split);
        eJPK_->setText(
            entry::RelatedPartyMarks(eJPK_->text(), !model_->purchase(), model_->contractor.related));
    }
    model_->InicjujKontoKontrahenta(code);
    // The same contractor keeps the account the invoice names; another one offers its first.
    const bool sameContractor = code == bankBoxCode_;
    // Read before the box is refilled, which clears it. Leaving the field with 120 when the box
    // already belongs to 120 keeps the account; changing 120 to 121 offers the first account of
    // 121.
    const QString kept = cbKonta_->currentText();
    fillBankAccounts(code);
    if (sameContractor && !kept.trimmed().isEmpty()) cbKonta_->setCurrentText(kept);
}

void TfmWprFaktura::BitBtn2Click() {
    const int code = DBeKod_->text().trimmed().toInt();
    const QString answer =
        model_->CheckWhiteList(cbKonta_->currentText().trimmed(), lbNip_->text().trimmed(), code);
    if (!answer.isEmpty()) core::interaction().message(answer);
    // The check can add accounts to the contractor, so the list is loaded again and dropped down
    // for the user to choose from.
    fillBankAccounts(code);
    cbKonta_->showPopup();
}

bool TfmWprFaktura::btnSprBilansClick() {
    btnSprBilans_->setProperty("Tag", 1);
    const bool ok = model_->CheckDecreeBalance(true);
    btnSprBilans_->setProperty("Tag", 0);
    return ok;
}

// Enter in an account field of the panel, with credit telling which of the two. The text may come
// back changed and replaces what was typed. An account not accepted keeps the focus, an accepted
// debit account leads to the credit one, and an accepted credit account writes the row.
void TfmWprFaktura::PanelAccountEnter(bool credit) {
    QLineEdit* field = credit ? EdKontoMa_ : edKOntoWn_;
    const PanelAccount answer = EnterPanelAccount(field->text(), credit);
    field->setText(answer.text);
    // An accepted account without a name clears the caption, while a refused one without a name
    // leaves the earlier caption standing.
    if (!answer.name.isEmpty() || answer.accepted) lbNazwaKonta_->setText(answer.name);
    if (!answer.accepted) {
        field->setFocus();
        return;
    }
    if (!credit) {
        EdKontoMa_->setFocus();
        return;
    }
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    if (rows.recNo() >= 0) {
        rows.edit();
        // Both accounts are posted before ApplyEditPanel writes the amount, so the recalculation
        // it starts finds them in the row.
        rows.setValue(QStringLiteral("KONTO_WN"), edKOntoWn_->text());
        rows.setValue(QStringLiteral("KONTO_MA"), EdKontoMa_->text());
        rows.post();
    }
    ApplyEditPanel();
}

// The suggestion is just put into the field; Enter still has to pass it through PanelAccountEnter
// before it gets into the row.
void TfmWprFaktura::PanelAccountSuggest(QLineEdit* field) {
    const QString answer = SuggestDecreeAccount(field->text());
    field->setText(answer);
    lbNazwaKonta_->setText(core::AccountNameOrEmpty(answer));
    field->setFocus();
}

void TfmWprFaktura::GridAccountEnter(int column) {
    // The flag is held over both steps, because moving the cursor back to the column would
    // otherwise resolve the account a second time through the grid's selection handler.
    resolvingAccount_ = true;
    ResolveGridAccount(core::dmFBDane().TblRzVat(), column);
    grid_->setSelectedIndex(column);
    resolvingAccount_ = false;
    grid_->view()->setFocus();
}

void TfmWprFaktura::GridAccountSuggest(int column) {
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    if (rows.recNo() < 0) return;
    // An open edit is posted first, so that the suggestion starts from what was typed and not from
    // the value before it.
    if (rows.state() != data::DataSet::State::Browse) rows.post();
    const QString field = column == 2 ? QStringLiteral("KONTO_WN") : QStringLiteral("KONTO_MA");
    const QString answer = SuggestDecreeAccount(rows.value(field).toString().trimmed());
    rows.edit();
    rows.setValue(field, answer);
    rows.post();
}

// Checks the accounts of the current row when the focus leaves the grid for another part of the
// window. With the data set closed or empty there is no row to check.
void TfmWprFaktura::dbgRzVatExit() {
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    if (!rows.active() || rows.recNo() < 0) return;
    entry::CheckDecreeRowAccounts(rows, grid_->selectedIndex());
}

// The text picked and its template number go to the model, and the field then shows what the
// header holds. Cancelling changes nothing; in both cases the focus goes on to the grid.
void TfmWprFaktura::CostTextByF2() {
    data::DataSet& texts = model_->OpenCostTexts();
    if (ui::PickRecord(texts, QStringLiteral("Wybór treści kosztu"))) {
        model_->CostTextChosen(texts.value(QStringLiteral("TRESC")).toString(),
                               static_cast<int>(texts.value(QStringLiteral("ID_SZABLON")).toInt()));
        dbeTRESC_->setText(model_->header.text(QStringLiteral("TRESC")));
    }
    grid_->view()->setFocus();
}

// The dictionary window is driven through globals: the table name goes in, and the chosen text
// comes back in ExportFileName. It is emptied beforehand, so an empty value afterwards means
// nothing was chosen, and again at the end so the text is not taken for something else. The button
// asks for the template as well, Alt and Down for the text alone.
void TfmWprFaktura::CostTextFromDictionary(bool withTemplate) {
    core::Globals& g = core::g();
    g.DictionaryTable = QStringLiteral("SLFVTRESC");
    g.ExportFileName.clear();
    // Zeroed before the choice, so that a number found afterwards comes from the dictionary and
    // not from earlier use.
    if (withTemplate) g.SharedNumber = 0;
    masterdata::TfmWykazGRupAso::Run();
    if (!g.ExportFileName.isEmpty()) {
        if (withTemplate && g.SharedNumber != 0) model_->SwitchToTextTemplate();
        model_->header.set(QStringLiteral("TRESC"), g.ExportFileName);
        dbeTRESC_->setText(g.ExportFileName);
        dbeTRESC_->setFocus();
    }
    g.ExportFileName.clear();
}

// The argument indexes the table names directly, so it has to be 0, 1 or 2, as the pop-up menu
// passes it.
void TfmWprFaktura::OpenCostTypeDictionary(int which) {
    core::Globals& g = core::g();
    static const char* const tables[3] = {"SLOW_ROKO", "SLOW_ROKO1", "SLOW_ROKO2"};
    g.DictionaryTable = QLatin1String(tables[which]);
    if (which == 1) g.InfoMessage = QStringLiteral("Słownik dla ROKO1");
    if (which == 2) g.InfoMessage = QStringLiteral("Słownik dla ROKO2");
    masterdata::TfmWykazGRupAso::Run();
}

void TfmWprFaktura::Zapamitajwsowniku1Click() {
    model_->RememberCostText(dbeTRESC_->text());
}

void TfmWprFaktura::Button4Click() {
    model_->SubstituteTemplateAccounts();
}

void TfmWprFaktura::ShowCostContractorName() {
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    // Without an open data set, a current row or the field RO_KO2 the code is 0. The tests stand
    // in this order because the value may be read just when all three hold.
    const int code = rows.active() && rows.recNo() >= 0 && rows.fieldIndex(QStringLiteral("RO_KO2")) >= 0
                         ? static_cast<int>(rows.value(QStringLiteral("RO_KO2")).toInt())
                         : 0;
    lbRoKO2_->setText(model_->CostContractorName(code));
}

} // namespace registers
