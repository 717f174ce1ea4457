// "Wybór &Faktur" of the issuing window: the payee's open invoices, the
// choice, and the amount, VAT and title that the choice gives the transfer.
#include "transfers/data/dPrzelewy.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "transfers/data/InvoiceAllocation.h"
#include "transfers/data/TransferTitle.h"

namespace transfers {

namespace {

// Builds the column list that both lists of the choice are read with. The deduction columns go in
// only when promotion fund deductions are used, and POTRACENIE1 and POTRACENIE2 only in the
// two-fund case, so code that reads them by name must check the same settings first.
QString choiceColumns() {
    QString c =
        QStringLiteral("KWOTA,KWOTA_VAT,TERM_ZAPL,DOZAPLATY,NUMFAK,DATA,WARTOSC,NETTO,PODATEK,ZAPLATA");
    if (core::UsesPromotionFundDeductions()) c += QStringLiteral(",POTRACENIE");
    c += QStringLiteral(
        ",TRESC,KONTO_BANK,KOD,ROBR,FV,DATA_WPLYWU,DATA_ZAKUPU,KLUCZYK,KOMPUTER,STATUS,REJ,FANO,"
        "NPRZEL,WYBOR,SPLIT");
    if (core::UsesPromotionFundDeductions())
        c += core::UsesTwoFundDeductions()
                 ? QStringLiteral(",CZY_POTR,JUZ_POTRAC,RO_POTRAC,POTRACENIE1,POTRACENIE2,KONTO,ZPACZKA")
                 : QStringLiteral(",CZY_POTR,JUZ_POTRAC,RO_POTRAC,KONTO,ZPACZKA");
    return c;
}

// Gives the text after ORDER BY. The user is asked only where transfer specifications are used;
// otherwise the due date order is returned at once. The answer is a zero-based index, so "&3"
// gives 2 and "DATA,NUMFAK", and an index outside the list falls back to the first order.
QString invoiceOrder() {
    if (!core::UsesTransferSpecifications()) return QStringLiteral("TERM_ZAPL,DATA,NUMFAK");
    static const QStringList orders = {QStringLiteral("TERM_ZAPL,DATA,NUMFAK"), QStringLiteral("NUMFAK"),
                                       QStringLiteral("DATA,NUMFAK"), QStringLiteral("WARTOSC")};
    const int i =
        core::interaction().choice(QString(), QStringLiteral("Jak posortować faktury ?"),
                                   {QStringLiteral("&1 TERM_ZAPL+DATA"), QStringLiteral("&2 Nr faktury"),
                                    QStringLiteral("&3 DATA+NrFaktury"), QStringLiteral("&4 Wartość")},
                                   0);
    return orders.value(i, orders.front());
}

} // namespace

// Fills the two lists for the payee of the issued row, lets the chooser window work on them and
// hands an accepted choice to writeTitleFromChoice. Every early return leaves applied false and
// the issued row as it was.
void TdmPrzelewy::ChooseTransferInvoices(InvoiceChoice& choice) {
    choice.applied = false;
    data::DataSet& t = *issued_;
    if (!t.active() || t.isEmpty()) return;
    const int kod = static_cast<int>(t.value(QStringLiteral("KOD")).toInt());
    if (kod == 0) return;

    // Reset before the question, so that a consent given for an earlier payee does not carry over
    // to this one.
    InactiveContractorAccepted = false;
    const auto card = fb::readRow(db_, QStringLiteral("Select NIEAKTYWNY, NAZWA from KARTOD where KOD=:KOD"),
                                  {{QStringLiteral("KOD"), kod}});
    if (card && card->at(0).toInt() == 1) {
        const QString question = QStringLiteral("Kontrahent:") + QString::number(kod) + u' ' +
                                 card->at(1).toString() + u'\n' +
                                 QStringLiteral("Jest nieaktywny!.Czy dalej chcesz wystawić przelew ?");
        if (!core::interaction().confirm(question)) return;
        InactiveContractorAccepted = true;
    }

    // The session number ties the working rows to this session: the procedure receives it as
    // PKOMP, and both selects below read only the rows whose KOMPUTER equals it.
    const int session = core::g().SessionNumber;
    try {
        // This has to run before the selects on TEMP_FAPRZEL1 below. On an error the text is shown
        // and neither list is reopened.
        fb::execute(db_, QStringLiteral("EXECUTE PROCEDURE P_FAPRZEL1KOD(:PKOD, :PROBR, :PKOMP, :JAKIE_SZ)"),
                    {{QStringLiteral("PKOD"), kod},
                     {QStringLiteral("PROBR"), choice.mode == 2 ? 2 : 0},
                     {QStringLiteral("PKOMP"), session},
                     {QStringLiteral("JAKIE_SZ"), choice.transferPaymentOnly ? 2 : 0}});
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return;
    }

    const QString base = QStringLiteral("Select ") + choiceColumns() +
                         QStringLiteral(" from TEMP_FAPRZEL1 Where KOMPUTER=:KOMPUTER");
    const fb::Params own{{QStringLiteral("KOMPUTER"), session}};
    // Mode 2 shifts the roles of ROBR: its main list takes ROBR 2 and its deductions ROBR 3. In
    // the other modes the main list takes ROBR 1 and 3, and the deductions are ROBR 2. Only those
    // other modes can ask for a sort order.
    if (choice.mode == 2)
        OpenInvoiceSelection(base + QStringLiteral(" AND ROBR=2 ORDER BY TERM_ZAPL,DATA"), own);
    else
        OpenInvoiceSelection(base + QStringLiteral(" AND (ROBR=1 OR ROBR=3) ORDER BY ") + invoiceOrder(),
                             own);
    invoices_->first();
    // An empty list gives key 0. The test for a key below 1 comes only after the deduction list is
    // opened, so both lists are already open when the message about no invoices appears.
    const qint64 firstKey = invoices_->isEmpty() ? 0 : invoices_->value(QStringLiteral("KLUCZYK")).toInt();
    OpenDeductionInvoices(base + (choice.mode == 2 ? QStringLiteral(" AND ROBR=3 ORDER BY TERM_ZAPL")
                                                   : QStringLiteral(" AND ROBR=2 ORDER BY TERM_ZAPL DESC")),
                          own);
    if (firstKey < 1) {
        core::interaction().message(QStringLiteral("Kontrahent nie ma faktur do zapłaty "),
                                    QStringLiteral("Brak faktur"));
        return;
    }

    core::Globals& gl = core::g();
    // EditedLineKey and PickResult are the chooser's way of answering, so old values must be
    // cleared first. Only key 9 means accepted; with no chooser installed the key stays 0 and the
    // method ends without touching the issued row.
    gl.EditedLineKey = 0;
    gl.PickResult.clear();
    gl.SplitPaymentText = choice.split ? QStringLiteral("SPLIT PAYMENT") : QString();
    gl.ChosenContractorCode = kod;
    if (InvoiceChooser()) InvoiceChooser()();
    if (gl.EditedLineKey != 9) return;

    // PickResult is the account picked in the chooser. It is accepted only if BENEF or BENEF_KD
    // holds it for this same payee, and the bank data is posted on its own before the title is
    // written.
    if (!gl.PickResult.isEmpty()) {
        try {
            const auto row =
                fb::readRow(db_,
                            QStringLiteral("select KONTO, NAZWABANKU, NR_BANKU from BENEF where KOD=:KOD "
                                           "and KONTO=:KONTO union all "
                                           "select KONTO, NAZWABANKU, NR_BANKU from BENEF_KD where KOD=:KOD "
                                           "and KONTO=:KONTO order by 1"),
                            {{QStringLiteral("KOD"), kod}, {QStringLiteral("KONTO"), gl.PickResult}});
            if (row) {
                choice.accountBox = row->at(0).toString();
                t.edit();
                t.setValue(QStringLiteral("BANK_W"), row->at(1));
                t.setValue(QStringLiteral("KONTO_W"), row->at(0));
                t.setValue(QStringLiteral("NR_BANKU"), row->at(2));
                t.post();
            }
        } catch (const fb::Error&) {
            // An account that cannot be found changes nothing.
        }
    }
    writeTitleFromChoice(choice, kod);
}

// Gathers the rows with an amount from both lists into one request, lets BuildTransferTitle work
// out title, amount and VAT, and writes them to the issued row in a single edit. The request must
// be complete before the build, because the title depends on all chosen invoices together.
void TdmPrzelewy::writeTitleFromChoice(InvoiceChoice& choice, int kod) {
    TitleRequest rq;
    rq.code = kod;
    rq.prefix = TitlePrefix(kod);
    rq.suffix = DateSuffixRule::Current();
    rq.forms = TitleForms::Current();
    if (offsets_->active()) {
        for (offsets_->first(); !offsets_->eof(); offsets_->next()) {
            // Amounts are summed as whole units in a qint64, which keeps the zero test and the
            // total exact. A row with amount 0 is not part of the choice.
            const qint64 amount = Units(offsets_->value(QStringLiteral("KWOTA")));
            if (amount == 0) continue;
            rq.offsetNumbers << offsets_->value(QStringLiteral("NUMFAK")).toString().trimmed();
            rq.offsetTotal += amount;
        }
        offsets_->first();
    }
    bool asked = false;
    for (invoices_->first(); !invoices_->eof(); invoices_->next()) {
        const qint64 amount = Units(invoices_->value(QStringLiteral("KWOTA")));
        if (amount == 0) continue;
        TitleInvoice inv;
        inv.number = invoices_->value(QStringLiteral("NUMFAK")).toString();
        inv.fv = static_cast<int>(invoices_->value(QStringLiteral("FV")).toInt());
        inv.receiptDate = invoices_->value(QStringLiteral("DATA_WPLYWU")).toDate();
        inv.invoiceDate = invoices_->value(QStringLiteral("DATA")).toDate();
        inv.purchaseDate = invoices_->value(QStringLiteral("DATA_ZAKUPU")).toDate();
        inv.amount = amount;
        inv.vat = Units(invoices_->value(QStringLiteral("KWOTA_VAT")));
        // The question comes up only while split payment is not set; a yes sets it, so later
        // invoices no longer ask. The answer changes choice.split alone: the VAT of the invoice
        // goes into the request either way.
        if (inv.vat != 0 && !choice.split && !asked) {
            const QString q = QStringLiteral("Przy wyborze faktur wpisano też KWOTĘ VAT.") + u'\n' +
                              QStringLiteral("Czy zaznaczyć ,że bedzie to przelew SPLIT PAYMENT ?");
            if (core::interaction().confirm(q)) {
                choice.split = true;
                asked = true;
            }
        }
        rq.invoices << inv;
    }
    invoices_->first();
    // With or without split payment the title is the one the rules give after
    // the last invoice, cut into lines that fit the title columns.
    const TitleResult title = BuildTransferTitle(rq);
    data::DataSet& t = *issued_;
    t.edit();
    // All four columns, TYTULEM1 to TYTULEM4, are written each time, so no line of an earlier
    // title remains below a shorter new one.
    for (int i = 0; i < 4; ++i)
        t.setValue(QStringLiteral("TYTULEM%1").arg(i + 1),
                   title.lines[static_cast<size_t>(i)].left(kTitleLineWidth));
    t.setValue(QStringLiteral("KWOTA"), FromUnits(title.amount));
    t.setValue(QStringLiteral("KWOTA_VAT"), FromUnits(title.vat));
    t.post();
    // The type text is replaced only when the title rules ask for 110; otherwise the caller's type
    // stays.
    if (title.typeSetTo110) choice.typeText = QStringLiteral("110");
    choice.applied = true;
}

} // namespace transfers
