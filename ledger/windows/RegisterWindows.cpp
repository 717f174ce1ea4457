/*
 * Connects menu names to the code that opens each ledger window or printout, and fills the hooks
 * through which other modules ask for a dialog. RegisterWindows is the entry point and calls the
 * two helpers for printouts and browser extensions. Nothing opens during registration: a lambda
 * runs when its name or hook is called, and those that need the data modules fetch them then.
 * Arguments arrive as a list that may be empty, so lambdas that read one themselves check for it
 * or use a default.
 */
#include "ledger/windows/RegisterWindows.h"

#include "core/db/dBazaFB.h"
#include "core/menu/MenuWindows.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dZapis.h"
#include "ledger/browser/RegisterMaintenance.h"
#include "ledger/dAutoKsiegowanie.h"
#include "ledger/notes/OtherSystemNotes.h"
#include "ledger/printouts/AccountingNotePrint.h"
#include "ledger/printouts/BookingOrderPrint.h"
#include "ledger/windows/fAktMc.h"
#include "ledger/windows/fAuTestFk.h"
#include "ledger/windows/fAutoDef.h"
#include "ledger/windows/fAutoFK.h"
#include "ledger/windows/fCzytajInneNoty.h"
#include "ledger/windows/fDekrety5.h"
#include "ledger/windows/fDoczytajNote.h"
#include "ledger/windows/fDokKs.h"
#include "ledger/windows/fDokNieBil.h"
#include "ledger/windows/fEndMca.h"
#include "ledger/windows/fKontoParagraf.h"
#include "ledger/windows/fKsAuto.h"
#include "ledger/windows/fPTN.h"
#include "ledger/windows/fRmkKart.h"
#include "ledger/windows/fVRejDFk.h"
#include "ledger/windows/fVRejDFkBilans.h"
#include "ledger/windows/fVRejDFkNrDowodu.h"
#include "ledger/windows/fWprBo.h"
#include "ledger/windows/fWprPk.h"
#include "ledger/windows/fWydrRejNota.h"
#include "ledger/windows/fXY.h"
#include "ui/fNewWybZlisty.h"

namespace ledger {

namespace {

// The booking-order printout, the register note dialog (the document of a
// note as its first argument) and the formal note of a document.
void RegisterPrintouts() {
    core::RegisterMenuWindow(QStringLiteral("TfmQRWydrPK"), [](const QVariantList& args) {
        printouts::PrintBookingOrder(core::dmBazaFB(), schema::dmBazaFBTemp(),
                                     printouts::BookingOrderRequestFromArgs(args));
    });
    core::RegisterMenuWindow(QStringLiteral("TfmWydrRejNota"), [](const QVariantList& args) {
        // The result of pokaz is tested for null before use. The document number enters the
        // dialog's context after pokaz has returned; without an argument the context keeps what it
        // has.
        TfmWydrRejNota* w = TfmWydrRejNota::pokaz();
        if (w && !args.isEmpty()) w->printouts().context.documentNumber = args[0].toString();
    });
    core::RegisterMenuWindow(QStringLiteral("TfmQrWydrNotaKS"), [](const QVariantList& args) {
        // The context is taken afresh on each call, so the note follows the month and register
        // active at that moment; an argument replaces only the document number.
        printouts::RegisterNoteContext c = printouts::RegisterNoteContext::Current();
        if (!args.isEmpty()) c.documentNumber = args[0].toString();
        printouts::PrintContractorNote(core::dmBazaFB(), c);
    });
}

// The register browser's batch operations, the opening-balance window and the
// register by document number.
void RegisterBrowserExtensions() {
    RegisterBrowserOperations& ops = TfmVRejDFk::Operations();
    // The inner callback borrows the browser by reference, so the window has to outlive the
    // renumbering. CurrentKey is read when the callback runs, not when renumbering starts.
    ops.renumber = [](TfmVRejDFk& w) {
        browser::RenumberRegister(core::dmBazaFB(), core::dmZapis(),
                                  [&w] { w.LoadLines(w.browser().CurrentKey()); });
    };
    ops.compensate = [](TfmVRejDFk&) {
        browser::CompensateOpeningBalance(core::dmBazaFB(), core::dmZapis());
    };
    ops.balance = [](TfmVRejDFk& w) { TfmVRejDFkBilans::of(w).BalanceReport(); };
    core::RegisterMenuWindow(QStringLiteral("TfmWprBo"), [](const QVariantList&) { TfmWprBo::pokaz(); });
    // The default of 1 applies only when the argument is missing: a list holding 3 opens register
    // 3, an empty one register 1, and text that is no number gives 0.
    core::RegisterMenuWindow(QStringLiteral("ShowLedgerRegisterByNumber"), [](const QVariantList& args) {
        ShowLedgerRegisterByNumber(args.value(0, 1).toInt());
    });
}

} // namespace

void RegisterWindows() {
    // Assigning through the accessor installs the dialog as a hook: the calling module is passed
    // in and gets the result of Run back.
    TdmAutoKsiegowanie::Class5Dialog() = [](TdmAutoKsiegowanie& module) { return TFmDekrety5::Run(module); };
    core::RegisterMenuWindow(QStringLiteral("EnterLedgerDocument"),
                             [](const QVariantList&) { EnterLedgerDocument(); });
    core::RegisterMenuWindow(QStringLiteral("ShowLedgerRegister"),
                             [](const QVariantList& args) { ShowLedgerRegister(args.value(0, 1).toInt()); });
    // Without an argument value(0) is an invalid QVariant, which toString turns into an empty
    // string for the window.
    core::RegisterMenuWindow(QStringLiteral("TfmDokNieBil"),
                             [](const QVariantList& args) { TfmDokNieBil::pokaz(args.value(0).toString()); });
    core::RegisterMenuWindow(QStringLiteral("TfmXY"), [](const QVariantList&) { TfmXY::Run(); });
    core::RegisterMenuWindow(QStringLiteral("TfmDokKs"), [](const QVariantList&) { TfmDokKs::pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmEndMca"), [](const QVariantList&) { TfmEndMca::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAktMc"), [](const QVariantList&) { TfmAktMc::Run(); });
    RegisterPrintouts();
    RegisterBrowserExtensions();
    core::RegisterMenuWindow(QStringLiteral("TfmAutoDef"),
                             [](const QVariantList& args) { TfmAutoDef::pokaz(args.value(0).toString()); });
    core::RegisterMenuWindow(QStringLiteral("TfmKsAuto"), [](const QVariantList&) { TfmKsAuto::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAuTestFk"),
                             [](const QVariantList&) { TfmAuTestFk::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmKontoParagraf"),
                             [](const QVariantList&) { TfmKontoParagraf::Run(); });
    core::RegisterMenuWindow(QStringLiteral("TfmAutoFK"),
                             [](const QVariantList&) { TfmAutoFK::ShowModalOnce(); });
    core::RegisterMenuWindow(QStringLiteral("TfmDoczytajNote"),
                             [](const QVariantList&) { TfmDoczytajNote::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmRmkKart"), [](const QVariantList&) { TfmRmkKart::Pokaz(); });
    core::RegisterMenuWindow(QStringLiteral("TfmCzytajInneNoty"),
                             [](const QVariantList&) { TfmCzytajInneNoty::Pokaz(); });
    notes::RereadQuestion() = [](const QString& question) { return AskQuestion(question); };
    TdmAutoKsiegowanie::RegisterChoice() = [](data::DataSet& list, QList<int>& chosen) {
        // The picked REJ values are read from this list, which is shared through the data module.
        // It is emptied first so that an earlier choice made elsewhere is not counted again.
        QStringList& values = core::dmBazaFB().ChosenValues;
        values.clear();
        // Giving up returns before chosen is touched, so the caller's list stays as it was.
        if (!ui::ChooseManyUnder(list, QStringLiteral("Dokonaj wyboru rejestrów"), QStringLiteral("REJ")))
            return false;
        // Numbers are appended to chosen, which is not cleared here: the values " 3" and "12" add
        // 3 and 12 behind whatever it already held.
        for (const QString& v : values)
            chosen << v.trimmed().toInt();
        return true;
    };
}

} // namespace ledger
