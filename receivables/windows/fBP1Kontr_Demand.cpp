// The payment demand of the balance window: its panel of options, the
// templates' editors, the pick list of overdue invoices and the printout.

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "printing/PdfService.h"
#include "printing/windows/fEdytorRTF.h"
#include "printing/windows/fPodglad.h"
#include "receivables/PrintoutSupport.h"
#include "receivables/contractor/DemandPrintout.h"
#include "receivables/interest/dNotyOdsetkowe.h"
#include "receivables/windows/fBP1Kontr.h"
#include "ui/fNewWybZlisty.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace receivables {

namespace {

// These names are used twice: btnWezwClick() reads the values under them into the panel and
// BitBtn13Click() writes them back. A changed string on one side would make the panel open with
// its default instead of what was last printed.
const QString kSection = QStringLiteral("Windykacje");
const QString kTitle = QStringLiteral("TYTUL_WEZWANIA");
const QString kDaysOff = QStringLiteral("Brac dni wolne");
const QString kInterest1 = QStringLiteral("TYTULODS1_WEZWANIA");
const QString kInterest2 = QStringLiteral("TYTULODS2_WEZWANIA");

// Reads a global text from the demand section; def goes along to the store, so each caller states
// its own wording for a parameter that has no value yet.
QString readText(const QString& name, const QString& def) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(name, kSection, def, core::KindString, v);
    return v.toString();
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption, bool on) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(on);
    return c;
}

QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The first day of invoices taken into a demand, shared with the interest notes.
QDate firstInvoiceDate() {
    // The date held by the interest notes module wins over the stored parameter, but the module is
    // asked only when it exists, and its answer may be empty. In both other cases the stored value
    // is read below.
    if (hasDmNotyOdsetkowe())
        if (std::optional<QDate> d = dmNotyOdsetkowe().InvoiceStartDate()) return *d;
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("DataPoczatkowaFaktur"),
                                       QStringLiteral("NotyOdsetkowe"), QDate::currentDate().addDays(-1000),
                                       core::KindDate, v);
    // A stored value that does not convert to a date is treated like a missing one: the first day
    // becomes the day 1000 days before today, so the request gets a valid date.
    return v.toDate().isValid() ? v.toDate() : QDate::currentDate().addDays(-1000);
}

} // namespace

// Creates the panel hidden and with fixed starting ticks; the texts, the date and the days-off
// choice are filled in by btnWezwClick() each time it is shown. The pointers set here have no
// initial value in the class, so this has to run before anything uses the panel or its fields.
void TfmBP1Kontr::buildDemandPanel() {
    panelWezwanie_ = new QGroupBox(this);
    panelWezwanie_->setObjectName(QStringLiteral("PanelWezwanie"));
    auto* l = new QGridLayout(panelWezwanie_);
    l->addWidget(new QLabel(QStringLiteral("Uwzględnić faktury o terminie zapłaty do "), panelWezwanie_), 0,
                 0);
    edDataAnalizy_ = new widgets::DateEdit(panelWezwanie_);
    edDataAnalizy_->setObjectName(QStringLiteral("edDataAnalizy"));
    l->addWidget(edDataAnalizy_, 0, 1);
    cbWolne_ = check(panelWezwanie_, "cbWolne", QStringLiteral("Przesunąć o dni wolne "), true);
    l->addWidget(cbWolne_, 1, 0, 1, 2);
    edTytul_ = edit(panelWezwanie_, "edTytul");
    l->addWidget(edTytul_, 2, 0, 1, 2);
    cb1_ = check(panelWezwanie_, "CB1", QStringLiteral("Czy liczyć też ewentualne odsetki"), false);
    l->addWidget(cb1_, 3, 0, 1, 2);
    auto* interestBox = new QGroupBox(QStringLiteral(" Opis odsetek "), panelWezwanie_);
    interestBox->setObjectName(QStringLiteral("GroupBoxOdsetki"));
    auto* il = new QGridLayout(interestBox);
    edQrl1_ = edit(interestBox, "edQrl1");
    edQrl2_ = edit(interestBox, "edQrl2");
    il->addWidget(edQrl1_, 0, 0);
    il->addWidget(edQrl2_, 1, 0);
    // The toggled signal comes only when the tick changes, so the box is hidden by hand to agree
    // with the unticked cb1_; from then on it follows the tick.
    interestBox->hide();
    connect(cb1_, &QCheckBox::toggled, interestBox, &QWidget::setVisible);
    l->addWidget(interestBox, 4, 0, 1, 2);
    cbKompensuj_ =
        check(panelWezwanie_, "cbKompensuj", QStringLiteral("Kompensować faktury korektami"), false);
    l->addWidget(cbKompensuj_, 5, 0, 1, 2);
    cbListaFa_ =
        check(panelWezwanie_, "cbListaFa", QStringLiteral("Przed wydrukiem pokazać listę faktur"), true);
    l->addWidget(cbListaFa_, 6, 0, 1, 2);
    const std::pair<const char*, int> editors[] = {{"&1 Edycja nagłówka", contractor::kDemandHeaderTemplate},
                                                   {"&2 Edycja stopki", contractor::kDemandFooterTemplate},
                                                   {"&3 Edycja stempla", contractor::kDemandStampTemplate}};
    int col = 0;
    auto* row = new QGridLayout;
    for (const auto& [caption, number] : editors) {
        auto* b = widgets::button(panelWezwanie_, QString::fromUtf8(caption),
                                  QStringLiteral("btnTemplate%1").arg(number));
        // The number is copied into the lambda because the loop variable refers to a local array
        // that is gone by the time the button is clicked. TfmEdytorRTF::Pokaz() takes no argument,
        // so the number is passed through g().TemplateNumber, set first.
        connect(b, &QPushButton::clicked, this, [n = number] {
            core::g().TemplateNumber = n;
            ui::TfmEdytorRTF::Pokaz();
        });
        row->addWidget(b, 0, col++);
    }
    auto* print = widgets::button(panelWezwanie_, QStringLiteral("Wydruk"), "BitBtn13");
    auto* hide = widgets::button(panelWezwanie_, QStringLiteral("Zamknij okno"), "btnZamknijWezwanie");
    row->addWidget(print, 1, 0);
    row->addWidget(hide, 1, 1);
    l->addLayout(row, 7, 0, 1, 2);
    connect(print, &QPushButton::clicked, this, &TfmBP1Kontr::BitBtn13Click);
    // Closing only hides the panel and stores nothing; texts changed without printing are replaced
    // by the stored ones at the next btnWezwClick().
    connect(hide, &QPushButton::clicked, panelWezwanie_, &QWidget::hide);
    panelWezwanie_->hide();
}

// Shows the panel with the stored title, interest headings and days-off choice, and with today as
// the limit date. The ticks for interest, set-off and the invoice list are not touched, so they
// stay as the user left them while the window is open.
void TfmBP1Kontr::btnWezwClick() {
    QVariant v;
    core::ParamStore().ReadGlobalValue(kDaysOff, kSection, true, core::KindBoolean, v);
    cbWolne_->setChecked(v.toBool());
    // Moving the due dates is the administrator's choice.
    cbWolne_->setEnabled(core::g().IsAdministrator);
    edTytul_->setText(readText(kTitle, QStringLiteral("W E Z W A N I E  DO Z A P Ł A T Y")));
    edQrl1_->setText(readText(kInterest1, QStringLiteral("EWENTUALNE")));
    edQrl2_->setText(readText(kInterest2, QStringLiteral("ODSETKI")));
    panelWezwanie_->show();
    edDataAnalizy_->setDate(QDate::currentDate());
    edDataAnalizy_->setFocus();
}

// The choices are stored before the printout is tried, so they are kept even when there turn out
// to be no overdue invoices or the pick list is cancelled. The date and the other three ticks are
// not stored.
void TfmBP1Kontr::BitBtn13Click() {
    core::TParam& p = core::ParamStore();
    p.WriteGlobalValue(kTitle, kSection, edTytul_->text(), core::KindString);
    p.WriteGlobalValue(kDaysOff, kSection, cbWolne_->isChecked(), core::KindBoolean);
    p.WriteGlobalValue(kInterest1, kSection, edQrl1_->text(), core::KindString);
    p.WriteGlobalValue(kInterest2, kSection, edQrl2_->text(), core::KindString);
    PrintDemand();
}

// Works in three steps joined by the session number: the procedure is run for the request, the
// pick list may narrow its invoices, and the remaining rows are opened for the letter. Each step
// can end the method early, and nothing is previewed then.
void TfmBP1Kontr::PrintDemand() {
    const contractor::ContractorInfo& k = balance_.contractor();
    // The preview mails the demand to the contractor until this window closes.
    printing::pdfState().PreviewContextText = k.email.trimmed();
    fb::Database& db = balance_.database();
    const int session = core::g().SessionNumber;
    contractor::DemandRequest r;
    r.kod = k.kod;
    // An empty or invalid date counts as today. The same r.date later goes into the letter, so the
    // printed date agrees with the one the invoices were selected by.
    r.date = edDataAnalizy_->date().isValid() ? edDataAnalizy_->date() : QDate::currentDate();
    r.firstInvoice = firstInvoiceDate();
    r.session = session;
    r.compensate = cbKompensuj_->isChecked();
    r.moveDaysOff = cbWolne_->isChecked();
    r.currency = currencyView();
    // Whatever happens, the panel is hidden at the end.
    struct HidePanel {
        QWidget* w;
        ~HidePanel() { w->hide(); }
    } hidePanel{panelWezwanie_};
    try {
        // The cursor lives only inside the try block, so it is gone before an error message or the
        // pick list waits for the user.
        core::WaitCursor wait;
        contractor::RunDemandProcedure(db, r);
    } catch (const std::exception& e) {
        // Only database errors are turned into a message; anything else is passed on to the
        // caller, and the panel is hidden on that way too.
        if (!core::IsDatabaseError(e)) throw;
        core::interaction().message(core::ErrorText(e));
        return;
    }
    QList<int> chosen;
    if (cbListaFa_->isChecked()) {
        data::OwnedList list(db);
        contractor::OpenDemandList(list, session, cb1_->isChecked());
        if (list.dataSet().isEmpty()) {
            core::interaction().message(QStringLiteral("Brak faktur przeterminowanych"));
            return;
        }
        // ChosenValues is shared by the pick lists of the program, so it is emptied first;
        // otherwise keys left by an earlier choice could be taken for invoices.
        core::dmBazaFB().ChosenValues.clear();
        if (!ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Faktury do wezwania"),
                                 QStringLiteral("KLUCZ")))
            return;
        for (const QString& key : core::dmBazaFB().ChosenValues)
            chosen << key.toInt();
        list.close();
        // An empty list must not go further: OpenDemandRows() gets an empty list also when the
        // pick list is switched off, and could not tell "nothing marked" from "not asked".
        if (chosen.isEmpty()) return;
    }
    data::OwnedList rows(db);
    contractor::OpenDemandRows(rows, session, chosen);
    if (rows.dataSet().isEmpty()) {
        core::interaction().message(QStringLiteral("Brak faktur przeterminowanych"));
        return;
    }
    contractor::DemandLetter letter;
    letter.date = r.date;
    letter.title = edTytul_->text();
    letter.withInterest = cb1_->isChecked();
    letter.interestHeading1 = edQrl1_->text();
    letter.interestHeading2 = edQrl2_->text();
    letter.currency = r.currency;
    letter.currencySymbol = k.symWal;
    letter.marksNoPrefix = core::MarksNoPrefixAsInterest();
    letter.addressee = k;
    // ContractorAddressLines() is given no contractor, only the two lines to fill, so the code has
    // to be in the globals before the call. It stays there afterwards.
    core::g().ChosenContractorCode = k.kod;
    core::ContractorAddressLines(letter.streetLine, letter.townLine);
    letter.headerHtml = TemplateHtml(db, contractor::kDemandHeaderTemplate);
    letter.footerHtml = TemplateHtml(db, contractor::kDemandFooterTemplate);
    letter.stampHtml = TemplateHtml(db, contractor::kDemandStampTemplate);
    // The rows must still be open here, as the report is built from their data set; they are
    // closed before the preview starts.
    contractor::TfmQrWezwania report(rows.dataSet(), letter);
    rows.close();
    printing::TfmPodglad::Pokaz(report);
}

} // namespace receivables
