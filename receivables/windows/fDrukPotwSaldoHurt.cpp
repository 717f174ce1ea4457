/*
 * Asks for a day, contractors, registers, payment forms and page layout, and prints balance
 * confirmations for them in bulk. Pokaz() runs the dialog modally, one at a time; the print button
 * turns the radio choices into one BulkRequest, opening further pick lists where a choice needs
 * them. The request yields items, the items yield headings, and both go with the templates into a
 * report for the preview. The pick lists hand their results over in the shared ChosenValues, so
 * each result is read before the next list is opened.
 */
#include "receivables/windows/fDrukPotwSaldoHurt.h"

#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/ErrorTexts.h"
#include "core/params/InstallationProfile.h"
#include "masterdata/windows/fWybKontrZListy.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NamedWidgets.h"
#include "printing/windows/fPodglad.h"
#include "receivables/PrintoutSupport.h"
#include "receivables/balance/DebtBalance.h"
#include "receivables/confirmations/BulkConfirmations.h"
#include "ui/fNewWybZlisty.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace receivables {

namespace {

bool& isOpen() {
    static bool open = false;
    return open;
}

} // namespace

TfmDrukPotwSaldoHurt::TfmDrukPotwSaldoHurt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmDrukPotwSaldoHurt"));
    setWindowTitle(QStringLiteral("Wydruk potwierdzenia salda"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Potwierdzenie salda na dzień"), this));
    edData_ = new widgets::DateEdit(this);
    edData_->setObjectName(QStringLiteral("edData"));
    edData_->setDate(QDate::currentDate());
    l->addWidget(edData_);
    // The button numbers follow the order of the captions, and btnWydrukClick() compares against
    // them: 0 all, 1 chosen from the table, 2 chosen groups. Reordering the captions of this or
    // the other radio boxes means changing those tests as well.
    rg2_ = widgets::radioBox(this, QStringLiteral("Wybór kontrahenta"), "RG2",
                             {QStringLiteral("Wszyscy kontrahenci"), QStringLiteral("Wybrani z tabeli"),
                              QStringLiteral("Wybrane grupy")},
                             0);
    l->addWidget(widgets::boxOf(rg2_));
    rg3_ = widgets::radioBox(this, QString(), "RG3",
                             {QStringLiteral("Wszystkie rejestry"), QStringLiteral("Wybrane z listy")}, 0);
    l->addWidget(widgets::boxOf(rg3_));
    cbTezrej0_ = widgets::checkBox(this, QStringLiteral("Też rejestr 0"), "cbTezrej0");
    l->addWidget(cbTezrej0_);
    rg1_ = widgets::radioBox(this, QStringLiteral("Jaki wydruk"), "RG1",
                             {QStringLiteral("Poziomy"), QStringLiteral("Pionowy")}, 1);
    l->addWidget(widgets::boxOf(rg1_));
    rgForma_ = widgets::radioBox(this, QStringLiteral("Forma zaplaty"), "rgForma",
                                 {QStringLiteral("Wszystkie"), QStringLiteral("Bez gotówki")}, 0);
    l->addWidget(widgets::boxOf(rgForma_));
    auto* buttons = new QHBoxLayout;
    auto* print = widgets::button(this, QStringLiteral("&Wydruk"), "btnWydruk");
    auto* exit = widgets::button(this, QStringLiteral("&Wyjscie"), "btnWyjscie");
    buttons->addWidget(print);
    buttons->addWidget(exit);
    l->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, &TfmDrukPotwSaldoHurt::btnWydrukClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

TfmDrukPotwSaldoHurt::~TfmDrukPotwSaldoHurt() = default;

// A second call while the dialog is open returns at once and opens nothing. The flag is reset by a
// destructor, so it is cleared also when an exception leaves execModal(); dlg is declared after
// the guard and is therefore destroyed before the flag is cleared.
void TfmDrukPotwSaldoHurt::Pokaz() {
    if (isOpen()) return;
    isOpen() = true;
    struct Closed {
        ~Closed() { isOpen() = false; }
    } closed;
    TfmDrukPotwSaldoHurt dlg;
    core::interaction().execModal(dlg);
}

// Collects the request, runs it and shows the preview. The dialog is not closed here, so after a
// message, a cancelled choice or a finished preview the user can change the settings and print
// again.
void TfmDrukPotwSaldoHurt::btnWydrukClick() {
    core::Interaction& ui = core::interaction();
    core::TdmBazaFB& dm = core::dmBazaFB();
    fb::Database& db = dm.IBDatabaseZORV();
    confirmations::BulkRequest r;
    r.date = edData_->date().isValid() ? edData_->date() : QDate::currentDate();
    r.side = 2;
    r.archive = false;
    r.groupByDocument = core::GroupsConfirmationByDocument();
    r.omitDocumentColumn = core::OmitsConfirmationDocumentColumn();
    try {
        // The list of payment forms is filled only for "Bez gotówki"; otherwise the request keeps
        // the value it was created with.
        if (rgForma_->checkedId() == 1) r.paymentForms = confirmations::NonCashPaymentForms(db);
        data::OwnedList list(db);
        // A cancelled register or group choice leaves that condition out.
        if (rg3_->checkedId() == 1) {
            OpenRegisterChoice(list, 1);
            if (ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru rejestrów"),
                                    QStringLiteral("REJ")))
                for (const auto& [rej, name] : ReadChosenRegisters(db, dm.ChosenValues))
                    r.registers << rej;
            // Register 0 has its own tick and is added after the marked ones: with 3 and 5 marked
            // and the box ticked the request holds 3, 5, 0. With all registers selected the tick
            // is not looked at.
            if (cbTezrej0_->isChecked()) r.registers << 0;
        }
        if (rg2_->checkedId() == 1) {
            r.contractors = confirmations::BulkRequest::Contractors::Chosen;
            ui::TfmWybKontrZListy chooser(this);
            // Unlike a cancelled register or group choice, cancelling here stops the printout,
            // since "chosen contractors" without a choice has no meaning.
            if (ui.execModal(chooser) != QDialog::Accepted) return;
            const QList<int> chosen = ReadChosenContractors(db, dm.ChosenValues);
            // The contractors read here only serve this test; the request itself carries just the
            // Chosen mark. A first code of 0 counts as no choice, the same as an empty list.
            if (chosen.isEmpty() || chosen.first() == 0) {
                ui.message(QStringLiteral("Nie wybrano kontrahentów"));
                return;
            }
        }
        if (rg2_->checkedId() == 2) {
            OpenGroupChoice(list);
            if (ui::ChooseManyUnder(list.dataSet(), QStringLiteral("Dokonaj wyboru grup kontrahentów"),
                                    QStringLiteral("GRUPA"))) {
                r.groups = ReadChosenGroups(db, dm.ChosenValues);
                // The request is switched to groups only when at least one was read, so it never
                // asks for groups with an empty list.
                if (!r.groups.isEmpty()) r.contractors = confirmations::BulkRequest::Contractors::Groups;
            }
        }
        // One list object serves the register choice and then the group choice, so it is closed
        // only after both.
        list.close();

        std::vector<confirmations::ConfirmationItem> items;
        std::vector<confirmations::ConfirmationHeading> headings;
        {
            core::WaitCursor wait;
            items = confirmations::RunBulkConfirmations(db, r);
            // The headings are read for the items just found, so this must follow the bulk run.
            // The wait cursor ends with the block, before the preview opens.
            headings = confirmations::ReadBulkHeadings(items, r.date);
        }
        confirmations::ConfirmationStyle style;
        style.bulk = true;
        style.layout = rg1_->checkedId() == 0 ? confirmations::ConfirmationLayout::Landscape
                                              : confirmations::ConfirmationLayout::Portrait;
        style.firstHeaderHtml = TemplateHtml(db, confirmations::FirstHeaderTemplate(0));
        style.secondHeaderHtml = TemplateHtml(db, confirmations::SecondHeaderTemplate(0));
        style.stampHtml = TemplateHtml(db, confirmations::kStampTemplate);
        confirmations::ConfirmationReport report(items, headings, style);
        printing::TfmPodglad::Pokaz(report);
    } catch (const data::DataError& e) {
        ui.message(e.text());
    } catch (const std::exception& e) {
        // Data errors are shown above with their own text; here only database errors become a
        // message, and any other exception goes on to the caller.
        if (!core::IsDatabaseError(e)) throw;
        ui.message(core::ErrorText(e));
    }
}

} // namespace receivables
