#include "registers/windows/fWprFaktura.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/users/dDM.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "registers/entry/InvoiceKinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace registers {

namespace {

core::SingleWindow<TfmWprFaktura>& theWindow() {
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

TfmWprFaktura::TfmWprFaktura(int mode, QWidget* parent)
    : QWidget(parent), model_(std::make_unique<entry::InvoiceEntry>(core::dmBazaFB().IBDatabaseZORV())) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("WPROWADZANIE FAKTUR DO REJESTRU"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    edRej_ = new QLineEdit(this);
    edRej_->setReadOnly(true);
    lbNazwaRej_ = new QLabel(this);
    edDataWpisu_ = new widgets::DateEdit(this);
    BitBtn1_ = widgets::button(this, QStringLiteral("&Wyjście"), "BitBtn1");
    top->addWidget(edRej_);
    top->addWidget(lbNazwaRej_, 1);
    top->addWidget(new QLabel(QStringLiteral("Data księgowania do FK"), this));
    top->addWidget(edDataWpisu_);
    top->addWidget(BitBtn1_);
    root->addLayout(top);

    auto* form = new QFormLayout;
    DBeKod_ = new QLineEdit(this);
    DBeKod_->setToolTip(QStringLiteral("Jesli cyfry poprzedzimy znakiem + to szukamy po NIP"));
    lbNazwa_ = new QLabel(this);
    lbAdres_ = new QLabel(this);
    lbNip_ = new QLabel(this);
    form->addRow(QStringLiteral("Kontrahent"), DBeKod_);
    form->addRow(QString(), lbNazwa_);
    form->addRow(QString(), lbAdres_);
    form->addRow(QStringLiteral("NIP"), lbNip_);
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
    GroupBox1_ = new QGroupBox(QStringLiteral("Dane faktury korygowanej"), this);
    auto* corrected = new QFormLayout(GroupBox1_);
    dbeNUPOFAK_ = new QLineEdit(GroupBox1_);
    edDataFaKor_ = new widgets::DateEdit(GroupBox1_);
    corrected->addRow(QStringLiteral("Numer faktury"), dbeNUPOFAK_);
    corrected->addRow(QStringLiteral("Data faktury"), edDataFaKor_);
    form->addRow(GroupBox1_);
    dbeTRESC_ = new QLineEdit(this);
    dbeNR_DOK_ = new QLineEdit(this);
    form->addRow(QStringLiteral("Tresc operacji"), dbeTRESC_);
    form->addRow(QStringLiteral("Nr wewn."), dbeNR_DOK_);
    root->addLayout(form);

    lbInfoDekrety_ = new QLabel(this);
    root->addWidget(lbInfoDekrety_);
    grid_ = new widgets::DBGrid(this);
    grid_->setDataSet(&core::dmFBDane().TblRzVat());
    grid_->setColumns(
        {widgets::GridColumn(QStringLiteral("OPIS")), widgets::GridColumn(QStringLiteral("KWOTA")),
         widgets::GridColumn(QStringLiteral("KONTO_WN")), widgets::GridColumn(QStringLiteral("KONTO_MA")),
         widgets::GridColumn(QStringLiteral("RO_KO"), QStringLiteral("RK")),
         widgets::GridColumn(QStringLiteral("TRESC"), QStringLiteral("Tresc"))});
    grid_->view()->installEventFilter(this);
    root->addWidget(grid_, 1);

    PanelEdycja_ = new QWidget(this);
    auto* panel = new QHBoxLayout(PanelEdycja_);
    edKwota_ = new widgets::CurrencyEdit(PanelEdycja_);
    edKwota_->setObjectName(QStringLiteral("edKwota"));
    edKwota_->installEventFilter(this);
    panel->addWidget(new QLabel(QStringLiteral("Kwota"), PanelEdycja_));
    panel->addWidget(edKwota_);
    PanelEdycja_->hide();
    root->addWidget(PanelEdycja_);

    auto* buttons = new QHBoxLayout;
    btnZapamietaj_ = widgets::button(this, QStringLiteral("&Zapamiętaj"), "btnZapamietaj");
    btnPopraw_ = widgets::button(this, QStringLiteral("&Popraw      "), "btnPopraw");
    cb50_ = new QCheckBox(QStringLiteral("50% vat bezp. 50% bez potr."), this);
    CheckBox1_ = new QCheckBox(QStringLiteral("Inna metoda\r\nwprowadzania danych"), this);
    buttons->addWidget(btnZapamietaj_);
    buttons->addWidget(btnPopraw_);
    buttons->addWidget(cb50_);
    buttons->addWidget(CheckBox1_);
    root->addLayout(buttons);

    for (QWidget* w : std::initializer_list<QWidget*>{
             edDataWpisu_, DBeKod_, cbxFV_, edDataFaktury_, edDataWplywu_, edDataZakupu_, edDataPOP_,
             dbeNUMFAK_, dbeNR_PZ_, edTERM_ZAPL_, edDataFaKor_, dbeTRESC_, dbeNR_DOK_})
        w->installEventFilter(this);
    connect(BitBtn1_, &QPushButton::clicked, this, &QWidget::close);
    connect(btnPopraw_, &QPushButton::clicked, this, &TfmWprFaktura::btnPoprawClick);
    connect(CheckBox1_, &QCheckBox::clicked, this,
            [this](bool on) { entry::InvoiceEntry::StoreDataEntryMethod(on ? 2 : 1); });
    connect(cbxFV_, &QComboBox::currentIndexChanged, this, &TfmWprFaktura::cbxFVChange);
    connect(cb50_, &QCheckBox::toggled, this, [this](bool on) { model_->decree.halfDeductible = on; });

    FormShow(mode);
}

TfmWprFaktura::~TfmWprFaktura() {
    theWindow().forget(this);
}

TfmWprFaktura* TfmWprFaktura::pokaz(int mode) {
    if (TfmWprFaktura* w = theWindow().raised()) return w;
    return theWindow().open(new TfmWprFaktura(mode));
}

TfmWprFaktura* TfmWprFaktura::instance() {
    return theWindow().instance();
}

int TfmWprFaktura::DataEntryMethod() const {
    return CheckBox1_->isChecked() ? 2 : 1;
}

void TfmWprFaktura::FormShow(int mode) {
    core::Globals& g = core::g();
    entry::InvoiceEntry& m = *model_;
    m.ReadSettings();
    dbeNUMFAK_->setMaxLength(20);
    edDataWpisu_->setDate(QDate::currentDate());
    const bool sales = !m.purchase();
    edDataZakupu_->setVisible(!sales);
    edDataPOP_->setVisible(m.HandlesPopDate);
    CheckBox1_->setChecked(entry::InvoiceEntry::StoredDataEntryMethod() == 2);
    cbxFV_->clear();
    cbxFV_->addItems(m.kindItems);
    cbxFV_->setCurrentIndex(-1);
    edRej_->setText(g.ActiveRegister.trimmed());
    lbNazwaRej_->setText(core::RegisterName(g.ActiveRegister.trimmed().toInt()));
    const QDateTime now = QDateTime::currentDateTime();
    if (mode == 0) {
        m.ResetHeaderForNewInvoice(now);
        WylaczButony(true);
        btnPopraw_->hide();
        grid_->setReadOnly(false);
        if (g.CallerContext == 10) {
            m.FillFromCashReport(now);
            cbxFV_->setCurrentIndex(entry::KindItemFor(m.contractor.vat, 0));
            showHeader();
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
        cbxFV_->clear();
        cbxFV_->addItems(m.kindItems);
        cbxFV_->setCurrentIndex(m.kindItem);
        lbInfoDekrety_->setText(m.decreeInfo);
        showHeader();
        showContractor();
        WylaczButony(false);
        grid_->setReadOnly(true);
        btnPopraw_->show();
    }
    GroupBox1_->setVisible(m.InvoiceCorrectionKind == 2);
    entry::InvoiceEntry::InstallAmountText(core::dmFBDane().TblRzVat());
    grid_->setSelectedIndex(1);
}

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
}

void TfmWprFaktura::showContractor() {
    lbNazwa_->setText(model_->contractor.name);
    lbAdres_->setText(model_->contractor.address);
    lbNip_->setText(model_->contractor.nip);
}

void TfmWprFaktura::cbxFVChange() {
    model_->InvoiceCorrectionKind = entry::CorrectionKindOf(cbxFV_->currentText());
    GroupBox1_->setVisible(model_->InvoiceCorrectionKind == 2);
}

void TfmWprFaktura::WylaczButony(bool flag) {
    for (QWidget* w : std::initializer_list<QWidget*>{btnZapamietaj_, cbxFV_, DBeKod_, edDataWplywu_,
                                                      edDataFaktury_, edDataZakupu_, dbeTRESC_, dbeNUMFAK_,
                                                      dbeNR_PZ_, edTERM_ZAPL_, dbeNUPOFAK_, edDataFaKor_})
        w->setEnabled(flag);
    if (!edDataPOP_->isHidden()) edDataPOP_->setEnabled(flag);
    dbeNR_DOK_->setEnabled(flag && model_->InternalNumberMethod != 1);
}

void TfmWprFaktura::btnPoprawClick() {
    if (!model_->BeginCorrection()) return;
    grid_->setReadOnly(false);
    WylaczButony(true);
    core::dmFBDane().TblRzVat().first();
}

void TfmWprFaktura::CommitRow() {
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    if (rows.recNo() < 0) return;
    const int row = rows.recNo();
    if (rows.state() != data::DataSet::State::Browse) {
        rows.post();
        model_->RecalculateFollowingRows(row);
    } else {
        model_->RecalculateRowPair(row);
    }
    grid_->setFocus();
}

void TfmWprFaktura::ApplyEditPanel() {
    data::DataSet& rows = core::dmFBDane().TblRzVat();
    if (rows.recNo() < 0) return;
    rows.edit();
    rows.setValue(QStringLiteral("KWOTA"), edKwota_->value().value_or(core::Money()));
    rows.post();
    model_->RecalculateFollowingRows(rows.recNo());
    PanelEdycja_->hide();
    grid_->setFocus();
}

void TfmWprFaktura::SetPaymentDueDate() {
    model_->header.set(QStringLiteral("KOD"), DBeKod_->text());
    edTERM_ZAPL_->setDate(model_->PaymentDueDate(cbxFV_->currentText(), edDataFaktury_->date(),
                                                 edDataWplywu_->date(), edDataZakupu_->date(),
                                                 edTERM_ZAPL_->date()));
}

void TfmWprFaktura::FormActivate() {
    if (model_->SkipActivation) {
        model_->SkipActivation = false;
        return;
    }
    core::Globals& g = core::g();
    g.ActiveRegister = edRej_->text();
    g.RegisterKind = model_->RegisterKindCopy;
    if (g.ChosenContractorCode != 0) {
        DBeKod_->setText(QString::number(g.ChosenContractorCode));
        model_->header.set(QStringLiteral("KOD"), DBeKod_->text());
        g.ChosenContractorCode = 0;
        DBeKod_->setFocus();
    } else if (g.ChoiceContext == u"FA_REJESTRACJA") {
        DBeKod_->setFocus();
    } else if (!model_->IsNewInvoice && !CheckBox1_->isChecked()) {
        grid_->setFocus();
    }
}

void TfmWprFaktura::closeEvent(QCloseEvent* e) {
    theWindow().forget(this);
    QWidget::closeEvent(e);
}

bool TfmWprFaktura::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool sales = !model_->purchase();
    if (o == grid_->view()) {
        data::DataSet& rows = core::dmFBDane().TblRzVat();
        if (rows.recNo() >= 0 && rows.value(QStringLiteral("KOL_REJ")).toInt() == entry::ExtraLineColumn)
            return false;
        if (rows.state() != data::DataSet::State::Browse &&
            (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab))
            return true;
        const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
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
        return false;
    }
    if (o == edKwota_) {
        if (isEnter(key)) {
            ApplyEditPanel();
            return true;
        }
        if (key == Qt::Key_Escape) {
            PanelEdycja_->hide();
            grid_->setFocus();
            return true;
        }
        return false;
    }
    if (!isEnter(key)) return QWidget::eventFilter(o, e);
    QWidget* next = nullptr;
    if (o == edDataWpisu_)
        next = DBeKod_;
    else if (o == DBeKod_)
        next = cbxFV_;
    else if (o == cbxFV_)
        next = edDataFaktury_;
    else if (o == edDataFaktury_) {
        if (model_->IsNewInvoice) edDataZakupu_->setDate(edDataFaktury_->date());
        next = edDataWplywu_;
    } else if (o == edDataWplywu_)
        next = !sales ? static_cast<QWidget*>(edDataZakupu_)
                      : (model_->HandlesPopDate ? static_cast<QWidget*>(edDataPOP_) : dbeNUMFAK_);
    else if (o == edDataZakupu_)
        next = model_->HandlesPopDate ? static_cast<QWidget*>(edDataPOP_) : dbeNUMFAK_;
    else if (o == edDataPOP_)
        next = dbeNUMFAK_;
    else if (o == dbeNUMFAK_)
        next = edTERM_ZAPL_;
    else if (o == dbeNR_PZ_)
        next = edTERM_ZAPL_;
    else if (o == edTERM_ZAPL_)
        next = model_->InvoiceCorrectionKind == 2 ? static_cast<QWidget*>(dbeNUPOFAK_) : dbeTRESC_;
    else if (o == edDataFaKor_)
        next = dbeTRESC_;
    else if (o == dbeTRESC_)
        next = dbeNR_DOK_;
    else if (o == dbeNR_DOK_) {
        grid_->setSelectedIndex(1);
        next = grid_;
    }
    if (!next) return QWidget::eventFilter(o, e);
    if (model_->IsNewInvoice && (o == edDataFaktury_ || o == edDataWplywu_ || o == edDataZakupu_))
        SetPaymentDueDate();
    next->setFocus();
    return true;
}

} // namespace registers
