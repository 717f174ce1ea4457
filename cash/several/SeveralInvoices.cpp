// The list of a contractor's invoices that one report line pays: its sums,
// spreading a total over it, the prepayment row that takes the rest, rows
// added by number, compensation notes and new invoices typed into it, and
// the payment box of a row. The list is an in-memory table: rows keep the
// order in which they were filled and added.

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "cash/lines/SettlementAmounts.h"
#include "cash/lines/dRap1Poz.h"
#include "cash/reports/dRaportKasa.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/lookups/AccountMasks.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/writer/DocNumbering.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/db/ValueOf.h"

namespace cash {

namespace {

// KLUCZYK of the blank row that follows a prepayment row.
constexpr int kBlankAfterPrepayment = 123000;

using amounts::decimal;
using amounts::four;
using amounts::kScale;

// Sums in this file are kept as whole ten-thousandths in 64-bit integers (12.5 is 125000), so
// adding and subtracting rows is exact. This turns such a count into money at the very end.
core::Money moneySeveralInvoices(std::int64_t tenThousandths) {
    return core::Money::fromDecimal(decimal(tenThousandths));
}

// An amount in the general text form ("100", "12.5").
QString generalSeveralInvoices(std::int64_t tenThousandths) {
    QString t = decimal(tenThousandths).toString();
    // Zeros are cut only behind a decimal point; without this test "100" would shrink to "1". With
    // it "12.5000" becomes "12.5", and "100.0000" first becomes "100." and then loses the point as
    // well.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    // The point is swapped for the configured separator last, because the trimming above looks for
    // '.'.
    return t.replace(u'.', core::formatSettings().DecimalSeparator);
}

QString textSeveralInvoices(const char* s) {
    return QString::fromUtf8(s);
}

// The list can hold a blank row waiting for a new document. Having no invoice number is what tells
// such a row from one that can take money.
bool hasNumber(const data::DataSet& list) {
    return !list.value(QStringLiteral("NUMFAK")).toString().trimmed().isEmpty();
}

} // namespace

// Adds up the rows by direction and leaves the cursor where it was, so it can be called after any
// change to the list. On the sales side (ROBR 2) a positive WPLATA is a receipt, on other sides it
// is a payment, and a negative amount changes direction. Sales 100, sales -20 and purchase 30 give
// receipts 100, payments 50 and a total of 50.
void TdmRap1Poz::RecalcSeveralInvoicesTotals() {
    data::DataSet& list = Invoices();
    if (!list.active()) return;
    const int current = list.recNo();
    list.disableControls();
    std::int64_t currency = 0;
    std::int64_t receipts = 0;
    std::int64_t payments = 0;
    int count = 0;
    for (int i = 0; list.moveTo(i); ++i) {
        // Currency is summed with its sign and before the test for a zero WPLATA, so a row with a
        // currency amount alone still counts here.
        currency += four(list.value(QStringLiteral("ZAPLATA_WALUTA")));
        const std::int64_t w = four(list.value(QStringLiteral("WPLATA")));
        if (w == 0) continue;
        ++count;
        if (fb::intValue(list.value(QStringLiteral("ROBR"))) == 2)
            (w >= 0 ? receipts : payments) += std::abs(w);
        else
            (w >= 0 ? payments : receipts) += std::abs(w);
    }
    SeveralCurrencyTotal = moneySeveralInvoices(currency);
    SeveralReceipts = moneySeveralInvoices(receipts);
    SeveralPayments = moneySeveralInvoices(payments);
    SeveralTotal = moneySeveralInvoices(std::abs(receipts - payments));
    // The number of rows with a payment travels in the list's tag. The save reads it from there to
    // decide whether the line gets a sum row, so the tag is valid only right after this method has
    // run.
    list.setTag(count);
    // The walk has run past the last row. Going back is skipped when there was no current row to
    // begin with.
    if (current >= 0) list.moveTo(current);
    list.enableControls();
}

// Gives one more than the highest KLUCZYK in the list: 1 for an empty list, and 123001 once the
// blank row behind a prepayment is there. The walk moves the cursor and does not restore it, so
// callers must take the key before they append or edit a row.
int TdmRap1Poz::nextListKey() {
    data::DataSet& list = Invoices();
    int highest = 0;
    for (int i = 0; list.moveTo(i); ++i)
        highest = std::max(highest, fb::intValue(list.value(QStringLiteral("KLUCZYK"))));
    return highest + 1;
}

// Wraps append and post around the caller's assignments. The fill function should only set values:
// moving the cursor or posting inside it would disturb the row being added. The new row stays
// current afterwards.
void TdmRap1Poz::appendListRow(const std::function<void(data::DataSet&)>& fill) {
    data::DataSet& list = Invoices();
    list.append();
    list.setValue(QStringLiteral("KOMPUTER"), core::g().SessionNumber);
    fill(list);
    list.post();
}

// Draws the next number for a prepayment document. The month comes from the line's operation date
// but the year from the active year, which also names the counter: active year 2024 uses
// "NRPP2024".
QString TdmRap1Poz::NextPrepaymentNumber() {
    const QString activeYear = core::GetActiveYear();
    core::TDaneLicznika& r = core::DocNumberRequest();
    // The request is a shared object reached by reference, so it is reset first; otherwise fields
    // left from an earlier numbering would stay in it.
    r = core::TDaneLicznika{};
    r.RDOK = QStringLiteral("PP");
    r.REJ = Register;
    r.MC = F.operationDate.month();
    r.ROK = activeYear.toInt();
    r.TYP = QStringLiteral("PP");
    r.TYPLICZ = QStringLiteral("R");
    r.MAG.clear();
    fb::Transaction& tr = dane_.IBTRFK();
    // Outside a save the number is a unit of work of its own.
    const bool own = !tr.active();
    try {
        QString number = dane_.NextDocumentNumberInDataModule(
            QStringLiteral("NRPP") + activeYear, core::DefaultNumberPattern(QStringLiteral("PP")));
        if (own) tr.commit();
        return number;
    } catch (...) {
        // Only a transaction begun for this number is rolled back here. When a save is already
        // running, the number belongs to it and the exception leaves the decision to the save.
        if (own && tr.active()) tr.rollback();
        throw;
    }
}

// Turns the last row of the list into the prepayment and appends a fresh blank row behind it. The
// last row is expected to be the blank one, as its number, amounts, side, dates and account are
// overwritten.
void TdmRap1Poz::AppendPrepaymentRow(int side, const QString& account, core::Money amount) {
    data::DataSet& list = Invoices();
    list.last();
    // The number is drawn before the row goes into edit mode, so an exception from the numbering
    // leaves the list unchanged.
    const QString number = NextPrepaymentNumber();
    const int lp = fb::intValue(list.value(QStringLiteral("LP")));
    list.edit();
    list.setValue(QStringLiteral("NUMFAK"), number);
    // A prepayment has no invoice behind it: value, earlier payments and remainder are zero and
    // only WPLATA carries money.
    list.setValue(QStringLiteral("WARTOSC"), core::Money());
    list.setValue(QStringLiteral("WPLATA"), amount);
    list.setValue(QStringLiteral("ZAPLATA"), core::Money());
    list.setValue(QStringLiteral("ROZNICA"), core::Money());
    list.setValue(QStringLiteral("ROBR"), side);
    list.setValue(QStringLiteral("KOD"), core::StrToIntSafe(F.contractor.trimmed()));
    list.setValue(QStringLiteral("DATA_FAKTURY"), F.operationDate);
    list.setValue(QStringLiteral("DATA_WPLYWU"), F.operationDate);
    // "#PP" is how the other methods know the row: DistributePayment removes it before a new
    // spread, and the save writes it as a payment row of its own instead of settling an invoice.
    list.setValue(QStringLiteral("RODZAJ"), QStringLiteral("#PP"));
    list.setValue(QStringLiteral("KONTO"), account);
    list.post();
    const int prepaymentRow = list.recNo();
    // LP was read before the edit, so the blank row follows directly on the prepayment: LP 7 is
    // followed by LP 8.
    appendListRow([lp](data::DataSet& ds) {
        ds.setValue(QStringLiteral("LP"), lp + 1);
        ds.setValue(QStringLiteral("KOLEJNOSC"), 99);
        ds.setValue(QStringLiteral("KLUCZYK"), kBlankAfterPrepayment);
    });
    // Appending left the cursor on the blank row; the user should stand on the prepayment. The
    // recalculation below keeps that position.
    list.moveTo(prepaymentRow);
    RecalcSeveralInvoicesTotals();
}

// Spreads a total over the rows in list order, each taking at most its ROZNICA, and offers a
// prepayment for what is left. With 250 to spread and remainders of 100, 120 and 80 the rows get
// 100, 120 and 30. A zero amount or a closed list changes nothing, not even earlier assignments.
void TdmRap1Poz::DistributePayment(core::Money amount) {
    data::DataSet& list = Invoices();
    if (amount.isZero() || !list.active()) return;
    list.disableControls();
    // A former prepayment goes before anything is assigned.
    list.first();
    // After a removal the following row is taken to be current, so the loop goes on without
    // moving; stepping forward there would skip a row. Rows that stay have WPLATA cleared, so that
    // the second pass starts from zero.
    while (list.recNo() >= 0 && !list.eof()) {
        if (list.value(QStringLiteral("RODZAJ")).toString().trimmed() == u"#PP") {
            list.remove();
            continue;
        }
        list.edit();
        list.setValue(QStringLiteral("WPLATA"), core::Money());
        list.post();
        if (!list.moveTo(list.recNo() + 1)) break;
    }
    std::int64_t rest = four(amount);
    // The pass stops as soon as nothing is left. Later rows keep the zero WPLATA of the first pass
    // and their payment date is not touched.
    for (int i = 0; rest != 0 && list.moveTo(i); ++i) {
        list.edit();
        if (hasNumber(list)) {
            const std::int64_t remaining = four(list.value(QStringLiteral("ROZNICA")));
            // A row with a negative remainder falls into the second branch and enlarges the rest:
            // with 100 to spread, a row of -50 gets -50 and leaves 150 for the rows after it.
            if (remaining >= rest) {
                list.setValue(QStringLiteral("WPLATA"), decimal(rest));
                rest = 0;
            } else {
                list.setValue(QStringLiteral("WPLATA"), decimal(remaining));
                rest -= remaining;
            }
        }
        list.setValue(QStringLiteral("DATA_ZAPLATY"), F.operationDate);
        list.post();
    }
    // The controls are released before the question below, so the user answers it with the new
    // amounts and sums in view.
    list.enableControls();
    RecalcSeveralInvoicesTotals();
    // The rest is tested at two decimal places, so a leftover such as 0.0040, which is no payable
    // amount, does not raise the question.
    if (decimal(rest).rescaled(2).unscaled() != 0 &&
        core::interaction().confirm(
            textSeveralInvoices("Zabrakło faktur.Czy chcesz dokonac przedpłaty na kwotę:") +
            generalSeveralInvoices(rest) + QStringLiteral(" ?"))) {
        // The prepayment follows the first row of the list in side and account. If that row has no
        // side, the document symbol decides: "KP" gives the sales side (2), anything else the
        // purchase side (1).
        list.first();
        int side = fb::intValue(list.value(QStringLiteral("ROBR")));
        if (side == 0) side = F.symbol.trimmed() == u"KP" ? 2 : 1;
        AppendPrepaymentRow(side, list.value(QStringLiteral("KONTO")).toString().trimmed(),
                            moneySeveralInvoices(rest));
    }
}

// Loads the contractor's invoices with the default selection. The page flags and the line kind are
// set first, and the result says whether the list could be opened.
bool TdmRap1Poz::BtnF3Click() {
    const int contractor = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
    PrepaymentMark = false;
    SingleLinePage = false;
    LineKind = LineSeveralInvoices;
    ZapakujFakturyKontrahenta(contractor);
    RecalcSeveralInvoicesTotals();
    return Invoices().active();
}

// Loads the list with a different selection from BtnF3Click. Without a contractor it returns
// before any state is changed.
bool TdmRap1Poz::BtnF6Click() {
    const int contractor = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
    if (contractor == 0) return false;
    core::g().ChosenContractorCode = contractor;
    LineKind = LineSeveralInvoices;
    ZapakujFakturyKontrahenta(contractor, {}, 1, {}, 2);
    SingleLinePage = false;
    RecalcSeveralInvoicesTotals();
    return true;
}

// The currency flag has to be set before the list is loaded, and it stays set even when BtnF6Click
// refuses. From then on the payment box reads and writes the currency columns of a row.
bool TdmRap1Poz::BtnF8Click() {
    SeveralInCurrency = true;
    return BtnF6Click();
}

// Lets the user pick one of the contractor's transfers dated on or after the operation date, then
// loads the invoices that transfer covers. False means no contractor, no picker, no such transfer
// or no choice made; the line kind and page flags have been changed by then all the same.
bool TdmRap1Poz::BtnF5Click() {
    const int contractor = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
    PrepaymentMark = false;
    SingleLinePage = false;
    LineKind = LineSeveralInvoices;
    if (contractor == 0 || !PickRecord) return false;
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    data::DataSet transfers;
    transfers.setDatabase(&db, &tr);
    transfers.setSql(
        QStringLiteral("Select NPRZEL,DATATRAN,KWOTA from PRZELEWY where KOD=:KOD AND DATATRAN>=:D1 "
                       "ORDER BY DATATRAN"));
    transfers.setParam(QStringLiteral("KOD"), contractor);
    transfers.setParam(QStringLiteral("D1"), F.operationDate);
    transfers.open();
    if (transfers.isEmpty() || !PickRecord(transfers, textSeveralInvoices("Który przelew zaksięgować ?")))
        return false;
    // The number is copied out of the picked row before the query and its read transaction are
    // closed; the loading that follows no longer depends on either.
    const QString number = transfers.value(QStringLiteral("NPRZEL")).toString();
    transfers.close();
    tr.end();
    LoadTransferInvoices(number);
    return true;
}

// Fills the list from one transfer and gives an account to the rows that came without one. The
// settlement account is worked out at the first row that needs it on either side and then reused,
// so the X/Y dialog does not come up again for each invoice.
void TdmRap1Poz::LoadTransferInvoices(const QString& transferNumber) {
    const int contractor = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
    ZapakujFakturyKontrahenta(contractor, transferNumber, 3, {}, 1);
    data::DataSet& list = Invoices();
    QString purchase;
    QString sales;
    QString last;
    // An account template with "X" or "Y" is completed once, in the X/Y dialog.
    const auto resolved = [this](QString account) {
        if ((account.contains(u'X') || account.contains(u'Y')) && Dialogs.xy) {
            QString y;
            account = Dialogs.xy(account, y);
            // A plain "Y" is the placeholder itself, not an answer, so it is not remembered.
            if (!y.isEmpty() && y != u"Y") RememberedY = y;
        }
        return account;
    };
    list.disableControls();
    for (int i = 0; list.moveTo(i); ++i) {
        if (!list.value(QStringLiteral("KONTO")).toString().trimmed().isEmpty()) continue;
        const int side = fb::intValue(list.value(QStringLiteral("ROBR")));
        QString account;
        if (side == 1) {
            if (purchase.isEmpty()) purchase = resolved(core::ContractorSettlementAccount(1, contractor));
            account = purchase;
        } else if (side == 2) {
            if (sales.isEmpty()) sales = resolved(core::ContractorSettlementAccount(2, contractor));
            account = sales;
        } else {
            // A row on neither side takes the account given to the previous row filled here. Rows
            // that already had an account were skipped above and do not count as the previous one;
            // if none was filled yet, the account stays empty.
            account = last;
        }
        last = account;
        list.edit();
        list.setValue(QStringLiteral("KONTO"), account);
        list.post();
    }
    list.enableControls();
    list.first();
    RecalcSeveralInvoicesTotals();
}

// Readies the rows of an outgoing transfer: one account for the whole list, replacing what the
// rows had. TransferAccount comes first, and the contractor's purchase settlement account is used
// when it is empty. For other line kinds nothing happens.
void TdmRap1Poz::PrepareTransferRows() {
    data::DataSet& list = Invoices();
    if (LineKind != LineTransferOut || !list.active()) return;
    const int contractor = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
    QString account = TransferAccount();
    if (account.isEmpty()) account = core::ContractorSettlementAccount(1, contractor);
    // A remembered Y completes the template without asking; without one the "Y" stays, and
    // PaymentBoxOk will not accept the account until it is replaced.
    if (account.contains(u'Y') && !RememberedY.isEmpty()) account.replace(u'Y', RememberedY);
    list.disableControls();
    for (int i = 0; list.moveTo(i); ++i) {
        list.edit();
        list.setValue(QStringLiteral("KONTO"), account);
        // Here the transfer's own amount is what should be paid, so it becomes the remainder.
        // PaymentBoxFor then proposes it, and DistributePayment uses it as the row's limit.
        list.setValue(QStringLiteral("ROZNICA"), list.value(QStringLiteral("ZAPLATA")));
        list.post();
    }
    list.enableControls();
    list.first();
}

// Looks for a number among the rows, ignoring blanks at both ends, and puts the cursor back. A hit
// also shows the user a message, so callers need no message of their own and should not use this
// as a silent test. Only the number is compared, not the side or the date.
bool TdmRap1Poz::IsInvoiceInList(const QString& number) {
    data::DataSet& list = Invoices();
    if (!list.active()) return false;
    const int current = list.recNo();
    list.disableControls();
    bool found = false;
    for (int i = 0; !found && list.moveTo(i); ++i)
        found = list.value(QStringLiteral("NUMFAK")).toString().trimmed() == number.trimmed();
    if (current >= 0) list.moveTo(current);
    list.enableControls();
    if (found) core::interaction().message(textSeveralInvoices("TA FAKTURA BYŁA JUŻ WYBRANA DO ZAPŁATY !!"));
    return found;
}

// Finds a row by any part of its number and moves the list to it. Typing "12" matches both "112"
// and "12/A", and the lowest number in text order wins. The row is looked up in TEMP_KILKAFA for
// this session and then located in the list by LP.
bool TdmRap1Poz::FindInvoiceRow(const QString& typed) {
    const QString t = typed.trimmed();
    data::DataSet& list = Invoices();
    if (t.isEmpty() || !list.active()) return false;
    // The pattern is bound, never pasted into the statement.
    const auto row = fb::readRow(
        dm_.IBDatabaseZORV(),
        QStringLiteral("SELECT LP, NUMFAK FROM TEMP_KILKAFA WHERE KOMPUTER=:PKOMP AND "
                       "NUMFAK LIKE :WZOR ORDER BY 2"),
        {{QStringLiteral("PKOMP"), core::g().SessionNumber}, {QStringLiteral("WZOR"), u'%' + t + u'%'}});
    if (!row || fb::intValue(row->at(0)) <= 0) return false;
    return list.locate(QStringLiteral("LP"), {row->at(0)});
}

// Returns 1 for purchase, 2 for sales and 0 when the user cancels or types anything else, so
// callers treat 0 as giving up. The proposed answer follows the symbol: "KP" suggests sales.
int TdmRap1Poz::AskNoteSide(const QString& caption) {
    const QString proposed = F.symbol.trimmed() == u"KP" ? QStringLiteral("2") : QStringLiteral("1");
    const auto answer =
        core::interaction().inputBox(caption, textSeveralInvoices("1:Zakupu 2:Sprzedaży"), proposed);
    if (!answer) return 0;
    const QString a = answer->trimmed();
    if (a == u"1") return 1;
    if (a == u"2") return 2;
    return 0;
}

// Makes the whole report line a compensation note, without touching the invoice list. A cancelled
// question leaves the line as it was.
bool TdmRap1Poz::CompensationNoteForLine() {
    const int side = AskNoteSide(textSeveralInvoices("Nota potrąceniowa dotyczy "));
    if (side == 0) return false;
    const int contractor = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
    ChosenInvoice.ROBR = side;
    F.account = core::ContractorSettlementAccount(side, contractor);
    ChosenInvoice.KONTO = F.account;
    LineKind = LineCompensationNote;
    // Amounts entered for the former kind of line must not carry over into the note, in either
    // currency.
    F.receipt = F.payment = F.receiptInCurrency = F.paymentInCurrency = core::Money();
    F.text = QStringLiteral("Nota:") + ContractorName;
    return true;
}

// Adds a note as a new list row after asking for its side and number. Line fields and list are
// changed only after the last question is answered, so cancelling at any point leaves them alone.
bool TdmRap1Poz::AddCompensationNoteRow(const QString& proposed, bool askFirst) {
    if (askFirst &&
        !core::interaction().confirm(textSeveralInvoices(" Czy chcesz załozyć notę potrąceniową ?")))
        return false;
    const int side = AskNoteSide(textSeveralInvoices("Nota potrąceniowa dotyczy "));
    if (side == 0) return false;
    const auto number = core::interaction().inputBox(textSeveralInvoices("Numer noty ?"),
                                                     textSeveralInvoices("Numer noty "), proposed);
    if (!number) return false;
    const int contractor = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
    F.invoiceNumber = *number;
    ChosenInvoice.KONTO = core::ContractorSettlementAccount(side, contractor);
    F.account = ChosenInvoice.KONTO;
    F.text = QStringLiteral("Nota:") + ContractorName;
    // Taken before the append: nextListKey walks through the list and would move the cursor off
    // the new row if it were called inside the fill function.
    const int key = nextListKey();
    appendListRow([&](data::DataSet& ds) {
        ds.setValue(QStringLiteral("KLUCZYK"), key);
        ds.setValue(QStringLiteral("LP"), key);
        ds.setValue(QStringLiteral("KOLEJNOSC"), key);
        ds.setValue(QStringLiteral("NUMFAK"), *number);
        ds.setValue(QStringLiteral("WARTOSC"), core::Money());
        ds.setValue(QStringLiteral("ZAPLATA"), core::Money());
        ds.setValue(QStringLiteral("ROZNICA"), core::Money());
        ds.setValue(QStringLiteral("WPLATA"), core::Money());
        ds.setValue(QStringLiteral("ROBR"), side);
        ds.setValue(QStringLiteral("KOD"), contractor);
        ds.setValue(QStringLiteral("DATA_FAKTURY"), F.operationDate);
        ds.setValue(QStringLiteral("DATA_WPLYWU"), F.operationDate);
        // Notes share the "#PP" mark with prepayments and so take the same path in the save.
        // TONOTA 1 tells them apart there and selects the "Nota:" text and a different FANO.
        ds.setValue(QStringLiteral("RODZAJ"), QStringLiteral("#PP"));
        ds.setValue(QStringLiteral("KLUCZ_ZAPL"), 0);
        ds.setValue(QStringLiteral("TONOTA"), 1);
        ds.setValue(QStringLiteral("KONTO"), ChosenInvoice.KONTO);
    });
    lastFailedSearch_.clear();
    RecalcSeveralInvoicesTotals();
    return true;
}

// Finds one invoice by number and adds it to the list as a row without a payment yet. Several hits
// go to a selection dialog, no hit leads to the offer of a compensation note, and a settled
// invoice needs a confirmed refund. Refusals keep the typed text in lastFailedSearch_, which mode
// 4 later proposes as the number of a note.
bool TdmRap1Poz::Wybierz2FaktureDoZaplaty(int mode, const QString& typed) {
    const int contractor = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
    if (contractor == 0) return false;
    if (mode == 4) return AddCompensationNoteRow(lastFailedSearch_, true);
    ChosenInvoice.clear();
    LineKind = LineSeveralInvoices;
    const QString search = typed.trimmed();
    fb::Database& db = dm_.IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    data::DataSet rows;
    rows.setDatabase(&db, &tr);
    const auto query = [&](int method) {
        rows.close();
        rows.setSql(QStringLiteral("Select * from P_DAJNRFAKTURY(:PKOD,:PNUMFAK,:PMETODA) Where ROBR<>3 "
                                   "Order by DATA_FAKTURY,NUMFAK"));
        rows.setParam(QStringLiteral("PKOD"), contractor);
        rows.setParam(QStringLiteral("PNUMFAK"), search);
        rows.setParam(QStringLiteral("PMETODA"), method);
        rows.open();
        rows.fetchAll();
    };
    // Settled invoices are searched at once only if they are being shown. Otherwise the first
    // query leaves them out, and a second one with method 2 runs only when the first finds
    // nothing.
    query(ShowSettled ? 2 : 1);
    if (rows.isEmpty()) {
        bool refund = false;
        if (!ShowSettled) {
            query(2);
            // Only a balance that is zero at two decimal places counts as settled. A hit with any
            // other balance does not become a refund and goes on to the question about a note.
            if (!rows.isEmpty() &&
                decimal(four(rows.value(QStringLiteral("SALDO")))).rescaled(2).unscaled() == 0) {
                if (!core::interaction().confirm(textSeveralInvoices(
                        "UWAGA!!\nFaktura jest już uregulowna.\nCzy chcesz dokonać zwrotu zapłaty"))) {
                    lastFailedSearch_ = search;
                    return false;
                }
                refund = true;
            }
        }
        if (!refund) {
            lastFailedSearch_ = search;
            if (!core::interaction().confirm(
                    QStringLiteral("Nie ma faktury  nr ") + search +
                    textSeveralInvoices("\n Czy chcesz załozyć notę potrąceniową ?")))
                return false;
            // The user has just agreed to a note, so the method is told not to ask that first
            // question again.
            return AddCompensationNoteRow(search, false);
        }
    }
    rows.first();
    F.invoiceNumber = rows.value(QStringLiteral("NUMFAK")).toString().trimmed();
    // Read from the first hit, before the dialog can move the cursor. It serves as the fallback
    // when the row finally chosen has no account; number and side are read again after the choice.
    const QString invoiceAccount = rows.value(QStringLiteral("KONTO")).toString().trimmed();
    if (rows.recordCount() > 1 && (!Dialogs.searchRows || !Dialogs.searchRows(rows))) {
        lastFailedSearch_ = search;
        return false;
    }
    const QString number = rows.value(QStringLiteral("NUMFAK")).toString().trimmed();
    const int side = fb::intValue(rows.value(QStringLiteral("ROBR")));
    // Approval is tested first, so the message about an invoice already in the list appears only
    // for one that may be paid.
    if (!IsInvoiceApprovedForPayment(
            contractor, side, fb::zeroDateIfNull(rows.value(QStringLiteral("DATA_FAKTURY"))), number) ||
        IsInvoiceInList(number)) {
        lastFailedSearch_ = search;
        return false;
    }
    F.invoiceNumber = number;
    const int key = nextListKey();
    const int reg = fb::intValue(rows.value(QStringLiteral("REJ")));
    const std::int64_t value = four(rows.value(QStringLiteral("WARTOSC")));
    const std::int64_t paid = four(rows.value(QStringLiteral("ZAPLATA")));
    const QString rowAccount = rows.value(QStringLiteral("KONTO")).toString().trimmed();
    appendListRow([&](data::DataSet& ds) {
        ds.setValue(QStringLiteral("WPLATA"), core::Money());
        ds.setValue(QStringLiteral("KLUCZYK"), key);
        ds.setValue(QStringLiteral("LP"), key);
        ds.setValue(QStringLiteral("KOLEJNOSC"), key);
        ds.setValue(QStringLiteral("KOD_GMINA"), 0);
        ds.setValue(QStringLiteral("REJ"), reg);
        ds.setValue(QStringLiteral("KOD"), contractor);
        ds.setValue(QStringLiteral("DATA_FAKTURY"), rows.value(QStringLiteral("DATA_FAKTURY")));
        ds.setValue(QStringLiteral("TERM_ZAPL"), rows.value(QStringLiteral("TERM_ZAPL")));
        ds.setValue(QStringLiteral("NUMFAK"), rows.value(QStringLiteral("NUMFAK")));
        ds.setValue(QStringLiteral("NUMPOFAK"), rows.value(QStringLiteral("NUMPOFAK")));
        ds.setValue(QStringLiteral("ROBR"), side);
        ds.setValue(QStringLiteral("WARTOSC"), decimal(value));
        ds.setValue(QStringLiteral("ZAPLATA"), decimal(paid));
        // The remainder is computed here rather than read: value 1000 with 400 paid leaves 600. A
        // settled invoice taken for a refund gets 0.
        ds.setValue(QStringLiteral("ROZNICA"), decimal(value - paid));
        ds.setValue(QStringLiteral("WART_WALUTA"), core::Money());
        ds.setValue(QStringLiteral("ZAPLATA_WALUTA"), core::Money());
        ds.setValue(QStringLiteral("ROZNICA_WALUTA"), core::Money());
        ds.setValue(QStringLiteral("KURS"), core::Money());
        ds.setValue(QStringLiteral("RODZAJ"), side == 1   ? QStringLiteral("ZAKUP")
                                              : side == 2 ? QStringLiteral("SPRZ")
                                                          : QStringLiteral("TRANS"));
        ds.setValue(QStringLiteral("TONOTA"), 0);
        ds.setValue(QStringLiteral("KONTO"), !rowAccount.isEmpty() ? rowAccount : invoiceAccount);
        ds.setValue(QStringLiteral("NR_PACZKI"), rows.value(QStringLiteral("NR_PACZKI")));
        ds.setValue(QStringLiteral("KLUCZ_ZAPL"), rows.value(QStringLiteral("KLUCZ_ZAPL")));
        ds.setValue(QStringLiteral("FV"), 1);
        ds.setValue(QStringLiteral("JAKPLACI"), 1);
        ds.setValue(QStringLiteral("FANO"), 0);
        ds.setValue(QStringLiteral("STATUS"), QString());
        ds.setValue(QStringLiteral("NR_NOTY"), QString());
        ds.setValue(QStringLiteral("SYM_WAL"), QString());
        ds.setValue(QStringLiteral("DATA_ZAPL"), rows.value(QStringLiteral("DATA_ZAPL")));
        ds.setValue(QStringLiteral("NAZWAREJ"), core::RegisterName(reg));
    });
    // The query stays open until the row is posted, because the fill function still reads dates,
    // numbers and package from it.
    rows.close();
    tr.end();
    InvoicesTotal = core::Money();
    lastFailedSearch_.clear();
    data::DataSet& list = Invoices();
    // TakeListRow works on the current row, so the cursor is put on the new one by its key first.
    list.locate(QStringLiteral("KLUCZYK"), {key});
    TakeListRow();
    RecalcSeveralInvoicesTotals();
    return true;
}

// Gives the payment box its starting values for the current row. An amount already entered is
// shown again; otherwise the full remainder is proposed, so a row with WPLATA 0 and ROZNICA 600
// opens with 600.
TdmRap1Poz::PaymentBox TdmRap1Poz::PaymentBoxFor() {
    data::DataSet& list = Invoices();
    PaymentBox box;
    box.account = list.value(QStringLiteral("KONTO")).toString().trimmed();
    if (SeveralInCurrency) {
        const std::int64_t paid = four(list.value(QStringLiteral("ZAPLATA_WALUTA")));
        // In currency the starting point is the amount already entered, or the invoice's whole
        // currency value when that is zero.
        box.amount =
            moneySeveralInvoices(paid != 0 ? paid : four(list.value(QStringLiteral("WART_WALUTA"))) - paid);
    } else {
        const std::int64_t w = four(list.value(QStringLiteral("WPLATA")));
        box.amount = moneySeveralInvoices(w != 0 ? w : four(list.value(QStringLiteral("ROZNICA"))));
    }
    const QDate d = fb::zeroDateIfNull(list.value(QStringLiteral("DATA_ZAPLATY")));
    // A missing payment date arrives as the zero date and is replaced by the line's operation
    // date.
    box.date = d == core::ZeroDate() ? F.operationDate : d;
    return box;
}

// Returns the longest entry of PARAG_KONTA that the account starts with: for 40105 and the entries
// 40 and 401 it is 401. The result is empty outside a paragraph register, for an empty account,
// and for one that already contains a dash.
QString TdmRap1Poz::ParagraphPartOf(const QString& account) {
    const QString typed = account.trimmed();
    if (!reports_.ParagraphRegister || typed.isEmpty() || typed.contains(u'-')) return {};
    QString part;
    for (const fb::Value& v :
         fb::readColumn(dm_.IBDatabaseZORV(), QStringLiteral("select KONTO from PARAG_KONTA")))
        if (const QString k = v.toString().trimmed();
            !k.isEmpty() && typed.startsWith(k) && k.size() > part.size())
            part = k;
    return part;
}

// Checks the account and writes the box into the current row. An account with a template letter
// left in it, or with an empty segment ("--"), is refused before the row is touched, so the box
// can stay open.
bool TdmRap1Poz::PaymentBoxOk(const PaymentBox& box) {
    if (box.account.contains(u'X') || box.account.contains(u'Y') ||
        box.account.contains(QStringLiteral("--"))) {
        core::interaction().message(textSeveralInvoices("Nieprawidłowo wpisane konto !!"));
        return false;
    }
    data::DataSet& list = Invoices();
    list.edit();
    if (SeveralInCurrency) {
        const core::Decimal rate = F.rate.rescaled(kScale);
        list.setValue(QStringLiteral("ZAPLATA_WALUTA"), box.amount);
        list.setValue(QStringLiteral("KURS_ZAPLATA"), rate);
        // Both factors are in ten-thousandths, so the product is divided by 10000 to get back to
        // that scale; it is formed in 128 bits because it could overflow 64. For 100.50 at 4.3215:
        // 1005000 * 43215 / 10000 = 4343107.5, rounded to 4343108, which is 434.3108 and is stored
        // as 434.31.
        list.setValue(QStringLiteral("ZAPLATA"),
                      core::Decimal(core::divRoundHalfAway(
                                        static_cast<__int128>(four(box.amount)) * rate.unscaled(), 10000),
                                    kScale)
                          .rescaled(2));
    }
    list.setValue(QStringLiteral("WPLATA"), box.amount);
    list.setValue(QStringLiteral("KONTO"), box.account);
    list.setValue(QStringLiteral("DATA_ZAPLATY"), box.date);
    list.post();
    RecalcSeveralInvoicesTotals();
    return true;
}

// Proposes an account only for an empty field. The contractor code must be a number; a blank or
// textual code leaves the field as it is. The side comes from the current row of the list.
QString TdmRap1Poz::PaymentBoxAccountProposal(const QString& current) {
    if (!current.trimmed().isEmpty()) return current;
    bool numeric = false;
    const int contractor = F.contractor.trimmed().toInt(&numeric);
    if (!numeric) return current;
    const int side = fb::intValue(Invoices().value(QStringLiteral("ROBR")));
    return WithRememberedY(core::ContractorSettlementAccount(side, contractor));
}

// Judges the account as the user leaves the field and may replace it by a completed one. Refused
// means it cannot stand, Accepted that it is a usable settlement account, and Checked that it is
// some other account that went through the account check.
TdmRap1Poz::BoxAccount TdmRap1Poz::PaymentBoxAccountEnter(QString& account) {
    const QString typed = account;
    const auto malformed = [](const QString& a) {
        return a.contains(QStringLiteral("--")) || a.contains(u'X') || a.contains(u'Y');
    };
    QString a = typed.trimmed();
    if (!a.contains(QStringLiteral("--")) && malformed(a) && Dialogs.xy) {
        QString y;
        a = Dialogs.xy(a, y).trimmed();
        if (!y.isEmpty() && y != u"Y") RememberedY = y;
    }
    // Tested a second time because the dialog may be absent or may have returned an account that
    // still has X or Y. The text is then handed back exactly as typed.
    if (malformed(a)) {
        core::interaction().message(textSeveralInvoices("Nieprawidłowo wpisane konto !!"));
        account = typed;
        return BoxAccount::Refused;
    }
    const QString head = a.left(2);
    const bool settlement =
        head == core::ReceivablesAccountTemplate().left(2) || head == core::PayablesAccountTemplate().left(2);
    // A settlement account is recognised by its first two characters. If it already has a name, it
    // is known and the account check is not called.
    if (settlement && !core::AccountName(a).trimmed().isEmpty()) {
        account = a;
        return BoxAccount::Accepted;
    }
    const QString checked = Dialogs.checkAccount ? Dialogs.checkAccount(a).trimmed() : a;
    // For other accounts an empty result of the check does not block the user: the account stays
    // as entered. For settlement accounts, below, the same empty result is a refusal.
    if (!settlement) {
        account = checked.isEmpty() ? a : checked;
        return BoxAccount::Checked;
    }
    if (checked.isEmpty()) {
        account = a;
        return BoxAccount::Refused;
    }
    account = checked;
    return BoxAccount::Accepted;
}

// Offers the documents that can be started in the current blank row. A note is written into that
// row at once; for an invoice the row is left alone and the caller is told to go on with its
// input.
TdmRap1Poz::NewDocument TdmRap1Poz::NewDocumentInBlankRow() {
    const int answer = core::interaction().choice(
        textSeveralInvoices("Twój wybór ? "), textSeveralInvoices("Jaki dokument chcesz utworzyć ?"),
        {textSeveralInvoices("&Rezygnacja"), textSeveralInvoices("Nota potrąc.&ZAKUP"),
         textSeveralInvoices("Nota potrąc.&SPRZEDAŻ"), textSeveralInvoices("&Faktura ")},
        0);
    if (answer == 3) return NewDocument::NewInvoiceGroup;
    if (answer != 1 && answer != 2) return NewDocument::None;
    const auto number = core::interaction().inputBox(textSeveralInvoices("Numer noty ?"),
                                                     textSeveralInvoices("Numer noty "), QString());
    if (!number) return NewDocument::None;
    const int contractor = static_cast<int>(core::StrToIntSafe(F.contractor.trimmed()));
    data::DataSet& list = Invoices();
    list.edit();
    list.setValue(QStringLiteral("NUMFAK"), *number);
    list.setValue(QStringLiteral("WARTOSC"), core::Money());
    list.setValue(QStringLiteral("ZAPLATA"), core::Money());
    list.setValue(QStringLiteral("ROZNICA"), core::Money());
    // The position of the chosen answer is used directly as the side, 1 for purchase and 2 for
    // sales, so the order of the options above must not change.
    list.setValue(QStringLiteral("ROBR"), answer);
    list.setValue(QStringLiteral("KOD"), contractor);
    list.setValue(QStringLiteral("DATA_FAKTURY"), F.operationDate);
    list.setValue(QStringLiteral("DATA_WPLYWU"), F.operationDate);
    list.setValue(QStringLiteral("TONOTA"), 1);
    list.setValue(QStringLiteral("RODZAJ"), QStringLiteral("#PP"));
    list.setValue(QStringLiteral("KONTO"), core::ContractorSettlementAccount(answer, contractor));
    list.post();
    RecalcSeveralInvoicesTotals();
    return NewDocument::Note;
}

// Stores a typed-in invoice in the current row once the user confirms. A zero value is refused
// without a question, and in both cases the row is untouched.
bool TdmRap1Poz::StoreNewInvoiceRow(const QString& number, const QDate& issued, const QDate& received,
                                    core::Money value, int side) {
    if (value.isZero()) return false;
    if (!core::interaction().confirm(textSeveralInvoices("Zapamietać fakturę"))) return false;
    data::DataSet& list = Invoices();
    list.edit();
    list.setValue(QStringLiteral("NUMFAK"), number);
    list.setValue(QStringLiteral("WARTOSC"), value);
    list.setValue(QStringLiteral("ZAPLATA"), core::Money());
    // Nothing has been paid on a new invoice, so the whole value remains and can be used by
    // DistributePayment and the payment box.
    list.setValue(QStringLiteral("ROZNICA"), value);
    list.setValue(QStringLiteral("ROBR"), side);
    list.setValue(QStringLiteral("KOD"), core::StrToIntSafe(F.contractor.trimmed()));
    list.setValue(QStringLiteral("DATA_FAKTURY"), issued);
    list.setValue(QStringLiteral("DATA_WPLYWU"), received);
    // The "#" marks an invoice that is not in ZAPLATY yet. The save sees it, inserts the invoice
    // first and pays it afterwards; "ZAKUP" and "SPRZ" without the mark are paid only.
    list.setValue(QStringLiteral("RODZAJ"), side == 1 ? QStringLiteral("#ZAKUP") : QStringLiteral("#SPRZ"));
    list.post();
    RecalcSeveralInvoicesTotals();
    return true;
}

} // namespace cash
