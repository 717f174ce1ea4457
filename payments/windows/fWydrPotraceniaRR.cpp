/*
 * Collects the choices for a deduction printout and shows the result in a preview. PrintDeductions
 * works in stages: it settles the registers, copies the controls and fund settings into one
 * request, has that request checked, reads the lines and their suppliers, optionally narrows both
 * to chosen suppliers, and builds the report. The active register is shared through core::g(), so
 * a pick made here changes it for other windows too. Two of the checkboxes are restored from
 * global parameters when the window is built and written back when it closes.
 */
#include "payments/windows/fWydrPotraceniaRR.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "payments/deductions/DeductionPrintout.h"
#include "payments/deductions/FundDeduction.h"
#include "platform/data/DataSet.h"
#include "platform/report/PrintPort.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/MainFrame.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/windows/fEdytorRTF.h"
#include "ui/fNewWybZlisty.h"
#include "ui/fWyborRekordu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace payments {

namespace {

// The constructor reads the saved checkboxes from this section and closeEvent writes them to it,
// so both sides must keep using the same one.
const QString kSection = QStringLiteral("POTRACENIA");

core::SingleWindow<TfmWydrPotraceniaRR>& theTfmWydrPotraceniaRR() {
    static core::SingleWindow<TfmWydrPotraceniaRR> w;
    return w;
}

// def is handed to the parameter store as the default, so each caller chooses its own starting
// state for a flag.
bool readFlag(const QString& name, bool def) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(name, kSection, def, core::KindBoolean, v);
    return v.toBool();
}

} // namespace

TfmWydrPotraceniaRR* TfmWydrPotraceniaRR::instance() {
    return theTfmWydrPotraceniaRR().instance();
}

void TfmWydrPotraceniaRR::Pokaz() {
    theTfmWydrPotraceniaRR().show([] { return new TfmWydrPotraceniaRR; });
}

TfmWydrPotraceniaRR::TfmWydrPotraceniaRR()
    : choices_(std::make_unique<deductions::PrintChoices>(core::dmBazaFB().IBDatabaseZORV())) {
    setObjectName(QStringLiteral("fmWydrPotraceniaRR"));
    setWindowTitle(QStringLiteral("Wydruk potrąceń"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    btnRejestr_ = widgets::button(this, QStringLiteral("0"), "btnRejestr");
    btnRejestr_->setToolTip(QStringLiteral("Zmiana rejestru"));
    lbRejestr_ = new QLabel(this);
    lbRejestr_->setObjectName(QStringLiteral("lbRejestr"));
    cbKilkuRej_ = new QCheckBox(QStringLiteral("Z kilku rejestrów"), this);
    cbKilkuRej_->setObjectName(QStringLiteral("cbKilkuRej"));
    top->addWidget(btnRejestr_);
    top->addWidget(lbRejestr_, 1);
    top->addWidget(cbKilkuRej_);
    root->addLayout(top);

    auto* funds = new QGridLayout;
    const core::TParamWejProg& texts = core::g().InputParams;
    // Funds are numbered from 1 in widget names and grid rows but from 0 in the arrays and
    // descriptions: fund 3 is cbFund3, stored at index 2.
    for (int f = 1; f <= 3; ++f) {
        const auto i = static_cast<size_t>(f - 1);
        cbFund_[i] =
            new QCheckBox(QStringLiteral("Potrącenie na ") + texts.FundDescription.value(f - 1), this);
        cbFund_[i]->setObjectName(QStringLiteral("cbFund%1").arg(f));
        btnCover_[i] =
            widgets::button(this, QStringLiteral("Strona tytułowa"), QStringLiteral("btnCover%1").arg(f));
        funds->addWidget(cbFund_[i], f, 0);
        funds->addWidget(btnCover_[i], f, 1);
        // Cover pages use consecutive template numbers, 25, 26 and 27 for funds 1, 2 and 3.
        const int templateNo = 24 + f;
        // templateNo is captured by value because the loop variable is gone by the time the button
        // is clicked. The number must be stored before Pokaz, which takes no argument to carry it.
        connect(btnCover_[i], &QPushButton::clicked, this, [templateNo] {
            core::g().TemplateNumber = templateNo;
            ui::TfmEdytorRTF::Pokaz();
        });
    }
    // The third fund's widgets are created in any case and merely hidden, so PrintDeductions can
    // read three checkboxes without a special case. The constructor leaves this one unticked.
    const bool third = core::UsesFundDeductionCoverPage();
    cbFund_[2]->setVisible(third);
    btnCover_[2]->setVisible(third);
    root->addLayout(funds);
    cbNowaStr_ = new QCheckBox(QStringLiteral("Tabelka z fakturami od nowej strony"), this);
    cbNowaStr_->setObjectName(QStringLiteral("cbNowaStr"));
    root->addWidget(cbNowaStr_);

    rgKontrahenci_ =
        widgets::radioBox(this, QStringLiteral("Kontrahenci"), "rgKontrahenci",
                          {QStringLiteral("Wszyscy"), QStringLiteral("Wybrani z tabeli")}, 0, Qt::Horizontal);
    root->addWidget(widgets::boxOf(rgKontrahenci_));

    auto* form = new QFormLayout;
    edOd_ = new widgets::DateEdit(this);
    edOd_->setObjectName(QStringLiteral("edOd"));
    edDo_ = new widgets::DateEdit(this);
    edDo_->setObjectName(QStringLiteral("edDo"));
    auto* period = new QHBoxLayout;
    period->addWidget(edOd_);
    period->addWidget(edDo_);
    form->addRow(QStringLiteral("Za jaki okres"), period);
    root->addLayout(form);
    // PrintDeductions casts the checked index to DeductionPrintRequest::DateBy, so the captions
    // must follow the order of that enum.
    rgWgDaty_ = widgets::radioBox(
        this, QStringLiteral("Wg jakiej daty"), "rgWgDaty",
        {QStringLiteral("Data zakupu"), QStringLiteral("Data faktury"), QStringLiteral("Data wpływu")}, 0,
        Qt::Horizontal);
    root->addWidget(widgets::boxOf(rgWgDaty_));
    cbTermin_ = new QCheckBox(QStringLiteral("Uwzględnić termin zapłaty"), this);
    cbTermin_->setObjectName(QStringLiteral("cbTermin"));
    edTerminOd_ = new widgets::DateEdit(this);
    edTerminOd_->setObjectName(QStringLiteral("edTerminOd"));
    edTerminDo_ = new widgets::DateEdit(this);
    edTerminDo_->setObjectName(QStringLiteral("edTerminDo"));
    auto* due = new QHBoxLayout;
    due->addWidget(cbTermin_);
    due->addWidget(edTerminOd_);
    due->addWidget(edTerminDo_);
    root->addLayout(due);
    // Index 0 sets the request's letters flag, so the client printout has to remain the first
    // choice.
    rgJakiWydruk_ = widgets::radioBox(
        this, QStringLiteral("Jaki wydruk"), "rgJakiWydruk",
        {QStringLiteral("Wydruk dla klienta"), QStringLiteral("Wydruk zbiorczy")}, 0, Qt::Horizontal);
    root->addWidget(widgets::boxOf(rgJakiWydruk_));
    auto* printForm = new QFormLayout;
    edDataWydruku_ = new widgets::DateEdit(this);
    edDataWydruku_->setObjectName(QStringLiteral("edDataWydruku"));
    printForm->addRow(QStringLiteral("Data wydruku"), edDataWydruku_);
    root->addLayout(printForm);

    auto* btnWydruk = widgets::button(this, QStringLiteral("Wydruk"), "btnWydruk");
    auto* btnWyjscie = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    root->addLayout(widgets::buttonRow({btnWydruk, btnWyjscie}));
    connect(btnRejestr_, &QPushButton::clicked, this, &TfmWydrPotraceniaRR::PickDeductionRegister);
    connect(btnWydruk, &QPushButton::clicked, this, &TfmWydrPotraceniaRR::PrintDeductions);
    connect(btnWyjscie, &QPushButton::clicked, this, &QWidget::close);

    // As the window was left last time, and the active month.
    cbKilkuRej_->setChecked(readFlag(QStringLiteral("WydrukZKilkuRej"), false));
    // Starts ticked when no value has been saved, unlike the several-registers box above, which
    // starts clear.
    cbNowaStr_->setChecked(readFlag(QStringLiteral("FakturyOdNowejStr"), true));
    // Takes over the register already active in the program. With none chosen, the button keeps
    // its "0" and the name stays blank.
    const int reg = core::g().ActiveRegister.trimmed().toInt();
    if (reg > 0) {
        btnRejestr_->setText(QString::number(reg));
        lbRejestr_->setText(core::RegisterName(reg));
    }
    const QString month = core::g().ActiveMonth;
    // The month text is two month digits and then the year: "112024" gives 2024-11-01, and the
    // line below makes the last day 2024-11-30.
    const QDate first(month.mid(2, 4).toInt(), month.left(2).toInt(), 1);
    const QDate last = first.isValid() ? first.addMonths(1).addDays(-1) : QDate();
    // The invoice period and the due-date period start out as the same month; they are separate
    // fields and can be changed independently.
    for (widgets::DateEdit* e : {edOd_, edTerminOd_})
        e->setDate(first);
    for (widgets::DateEdit* e : {edDo_, edTerminDo_})
        e->setDate(last);
    edDataWydruku_->setDate(QDate::currentDate());
    // Where deductions are split over funds, the first two are ticked in advance; otherwise the
    // user has to tick a fund, since a request with none prints nothing.
    if (core::UsesTwoFundDeductions()) {
        cbFund_[0]->setChecked(true);
        cbFund_[1]->setChecked(true);
    }
}

// The deleter of choices_ needs the full PrintChoices type, which the includes of this file
// provide.
TfmWydrPotraceniaRR::~TfmWydrPotraceniaRR() = default;

// Cancelling or an empty list leaves the register and its label untouched. Nothing is reloaded
// here because invoice data is first read when printing.
void TfmWydrPotraceniaRR::PickDeductionRegister() {
    try {
        data::DataSet& list = choices_->OpenDeductionRegisters();
        if (!ui::PickRecord(list, QStringLiteral("Jaki rejestr wybierasz ?")) || list.eof()) return;
        const int reg = static_cast<int>(list.value(QStringLiteral("REJ")).toInt());
        core::g().ActiveRegister = QString::number(reg);
        btnRejestr_->setText(QString::number(reg));
        lbRejestr_->setText(core::RegisterName(reg));
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

// Each cancelled dialog or empty selection ends the method with no report. One try block covers
// all stages, so a database error at any of them gives a message and other exceptions go on to the
// caller.
void TfmWydrPotraceniaRR::PrintDeductions() {
    core::Interaction& say = core::interaction();
    core::TdmBazaFB& dm = core::dmBazaFB();
    deductions::DeductionPrintRequest r;
    try {
        if (cbKilkuRej_->isChecked()) {
            data::DataSet& list = choices_->OpenRegisters();
            // The lookup field and the cleared ChosenValues are shared state that has to be ready
            // before the dialog runs; without the clearing, values from an earlier selection could
            // be read as part of this one.
            core::g().LookupField = QStringLiteral("REJ");
            dm.ChosenValues.clear();
            ui::TfmNewWybZlisty dialog(list, this, QStringLiteral("Dokonaj wyboru rejestrów"));
            if (say.execModal(dialog) != QDialog::Accepted) return;
            for (const QString& v : dm.ChosenValues)
                r.registers << v.trimmed().toInt();
            if (r.registers.isEmpty()) return;
        } else {
            // With no active register the list stays empty and the request still goes on to
            // CheckPrintRequest, unlike the several-registers branch, which stops on an empty
            // choice.
            const int reg = core::g().ActiveRegister.trimmed().toInt();
            if (reg > 0) r.registers << reg;
        }
        r.twoFunds = core::UsesTwoFundDeductions();
        for (int f = 0; f < 3; ++f)
            r.funds[static_cast<size_t>(f)] = cbFund_[static_cast<size_t>(f)]->isChecked();
        r.dateBy = static_cast<deductions::DeductionPrintRequest::DateBy>(widgets::checkedIndex(rgWgDaty_));
        r.from = edOd_->date();
        r.to = edDo_->date();
        // The due dates below are copied even when the box is clear; this flag records whether the
        // user asked for them.
        r.byDueDate = cbTermin_->isChecked();
        r.dueFrom = edTerminOd_->date();
        r.dueTo = edTerminDo_->date();
        r.letters = widgets::checkedIndex(rgJakiWydruk_) == 0;
        r.tableOnNewPage = cbNowaStr_->isChecked();
        r.formNumber = deductions::RequiresBookedInvoice();
        // The date is the one chosen in the window, combined with the time at which the printout
        // is started.
        r.printDate = QDateTime(edDataWydruku_->date(), QTime::currentTime());
        r.companyName = core::ParamStore().CompanyName();
        // Percentages and digits are loaded again for each printout, so settings changed while the
        // window is open are picked up.
        const deductions::FundSettings settings = deductions::FundSettings::Load();
        r.percent = settings.percent;
        r.digits = settings.digits;
        r.fundDescriptions = core::g().InputParams.FundDescription;

        // An empty text means the request is accepted; any other text is the reason shown to the
        // user, and no deduction lines have been read yet.
        const QString refusal = deductions::CheckPrintRequest(r);
        if (!refusal.isEmpty()) {
            say.message(refusal);
            return;
        }
        if (!r.funds[0] && !r.funds[1] && !r.funds[2]) return;
        fb::Database& db = dm.IBDatabaseZORV();
        std::vector<deductions::DeductionLine> lines;
        {
            // The inner block ends the wait cursor's life as soon as the lines are read, before
            // the supplier dialog can open.
            core::WaitCursor wait;
            lines = deductions::ReadDeductionLines(db, r);
        }
        // Suppliers are looked up from the codes found in the lines, so the selection offers just
        // those who have something to print.
        QList<deductions::Supplier> suppliers =
            deductions::ReadSuppliers(db, deductions::SupplierCodes(lines));
        if (widgets::checkedIndex(rgKontrahenci_) == 1) {
            data::DataSet& list = choices_->FillSuppliers(suppliers);
            core::g().LookupField = QStringLiteral("KOD");
            dm.ChosenValues.clear();
            ui::TfmNewWybZlisty dialog(list, this, QStringLiteral("Dokonaj wyboru kontrahentów"));
            if (say.execModal(dialog) != QDialog::Accepted) return;
            QList<int> chosen;
            for (const QString& v : dm.ChosenValues)
                chosen << v.trimmed().toInt();
            if (chosen.isEmpty()) return;
            // Lines and suppliers are cut down by the same codes so that they still match in the
            // report. With lines for suppliers 5, 5 and 8 and only 8 chosen, one line and one
            // supplier remain.
            std::erase_if(lines, [&](const deductions::DeductionLine& l) { return !chosen.contains(l.kod); });
            suppliers.removeIf([&](const deductions::Supplier& s) { return !chosen.contains(s.kod); });
        }
        // The letter template depends on the ticked funds and not on the supplier, so it is worked
        // out once and reused by the callback for each letter.
        const int templateNo = deductions::LetterTemplate(r.funds);
        auto report =
            deductions::MakeDeductionReport(r, lines, suppliers, [&](const deductions::Supplier& s) {
                return deductions::LetterHtml(dm, templateNo, s, r);
            });
        report::showPreview(*report);
    } catch (const std::exception& e) {
        if (!core::IsDatabaseError(e)) throw;
        say.message(core::ErrorText(e), QString(), core::MsgIcon::Error);
    }
}

void TfmWydrPotraceniaRR::closeEvent(QCloseEvent* e) {
    core::TParam& p = core::ParamStore();
    // The presence test must come first: it keeps dmBazaFB() from being called when there is no
    // data module. Without a connection the window still closes, and the checkbox states are not
    // saved.
    if (core::hasDmBazaFB() && core::dmBazaFB().connected()) {
        p.WriteGlobalValue(QStringLiteral("WydrukZKilkuRej"), kSection, cbKilkuRej_->isChecked(),
                           core::KindBoolean);
        p.WriteGlobalValue(QStringLiteral("FakturyOdNowejStr"), kSection, cbNowaStr_->isChecked(),
                           core::KindBoolean);
    }
    theTfmWydrPotraceniaRR().forget(this);
    QWidget::closeEvent(e);
}

} // namespace payments
