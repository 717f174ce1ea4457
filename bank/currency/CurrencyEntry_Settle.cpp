// The payments a currency entry writes to the settlement items of the
// invoices it pays, in the writer's transaction.
#include "bank/currency/CurrencyEntry.h"

#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/dZapis.h"
#include "platform/db/Statements.h"

#include <QDateTime>

namespace bank {

namespace {

// Rounded to four places with halves away from zero before binding, so 12.34565 is written as
// 12.3457. A value too large for the scaled 64-bit integer throws in toDecimal, so it is never
// written truncated.
fb::Value amount(const Exact& v) {
    return fb::Value(AsAmount(v));
}
fb::Value rate(const Decimal& v) {
    return fb::Value(AsRate(Exact(v)));
}

// The advance item of an advance payment: no invoice yet, nothing else settled.
void insertAdvance(core::TdmZapis& zapis, const CurrencyEntry& e, int side, const Decimal& paymentRate) {
    const BankRow& r = e.record;
    const QDate zero = core::ZeroDate();
    // An advance may have no invoice date. The zero date then stands in, and since :DF appears
    // four times in the statement the same value also fills the receipt and due date columns.
    const fb::Value invoiceDate = r.DATA_FAKTURY.isValid() ? fb::Value(r.DATA_FAKTURY) : fb::Value(zero);
    core::Save& save = core::Save::running(zapis);
    // The invoice values are written as 0 and only the payment columns carry money. REJ fills both
    // REJ and NR_KASY, and one rate fills both KURS and KURS_ZAPLATA, which agrees with the fixed
    // exchange difference of 0.
    fb::execute(
        save.database(), save.transaction(),
        QStringLiteral(
            "INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD, KOD2, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, "
            "DATA_WPLYWU, DATA_DWP, TERM_ZAPL, DATA_WPISU, WARTOSC, NETTO, PODATEK, ZAPLATA, "
            "DATA_ZAPL, DOW_ZAPL, NR_KASY, NR_PACZKI2, KONTO, KOMPUTER, JAKPLACI, FV, FANO, "
            "WART_WALUTA, KURS, KURS_ZAPLATA, SYM_WAL, ROZNICA_KURS, ZAPLATA_WALUTA, WSK_ARCH, STATUS, "
            "D_PRZEL, D_KASY, DO_KASY, DO_PRZEL, TRASA) VALUES (:NR_PACZKI, :ROKMC, :REJ, :KOD, 0, "
            ":ROBR, :NUMFAK, '', :DF, :DF, :DF, :DF, CURRENT_TIMESTAMP, 0, 0, 0, :ZAPLATA, :DATA_ZAPL, "
            ":DOW_ZAPL, :REJ, 0, '', :KOMPUTER, 1, 1, 5, 0, :KURS, :KURS, :SYM_WAL, 0, :ZAPLATA_WALUTA, "
            "0, '', :D0, :D0, 'X', '', 0)"),
        {{QStringLiteral("NR_PACZKI"), r.NR_PACZKI},
         {QStringLiteral("ROKMC"), core::ActivePeriod()},
         {QStringLiteral("REJ"), r.REJ},
         {QStringLiteral("KOD"), r.KOD},
         {QStringLiteral("ROBR"), side},
         {QStringLiteral("NUMFAK"), r.NR_FAKTURY},
         {QStringLiteral("DF"), invoiceDate},
         {QStringLiteral("ZAPLATA"), amount(Exact(r.WART_PLN))},
         {QStringLiteral("DATA_ZAPL"), r.DATA},
         {QStringLiteral("DOW_ZAPL"), r.NR_DOWODU},
         {QStringLiteral("KOMPUTER"), core::ParamStore().StationNumber},
         {QStringLiteral("KURS"), rate(paymentRate)},
         {QStringLiteral("SYM_WAL"), r.SYM_WAL},
         {QStringLiteral("ZAPLATA_WALUTA"), amount(Exact(r.WART_WALUTA))},
         {QStringLiteral("D0"), zero}});
}

// Reads the invoice's items inside the running save, so payments that SettleInvoice wrote earlier
// in the same save are already among them. The side comes from the invoice row but the turnover
// from the entry; in a refund the two point in opposite directions.
ClosingInput closingFor(core::TdmZapis& zapis, const CurrencyEntry& e, int side,
                        const InvoiceChoiceRow& row) {
    ClosingInput c;
    core::Save& save = core::Save::running(zapis);
    c.items = ReadInvoiceItems(save.database(), save.transaction(), e.record.KOD, side, row.DATA_FAKTURY,
                               row.NR_FAKTURY);
    c.contractor = e.record.KOD;
    c.euStatus = ContractorEuStatus(save.database(), save.transaction(), e.record.KOD);
    c.side = side;
    c.turnover = e.outflow() ? Turnover::Outflow : Turnover::Inflow;
    return c;
}

// Updates only the row in memory. SettleInvoice later receives ZPL_KURS and ROZNICA_KURS from it;
// the account fields and ZNAK are not written to ZAPLATY here.
void applyDifference(InvoiceChoiceRow& row, const InvoiceRowDifference& d) {
    row.ZPL_KURS = d.ZPL_KURS;
    row.ZPL_WAL = d.ZPL_WAL;
    row.ZPL_PLN = d.ZPL_PLN;
    row.ROZNICA_KURS = d.ROZNICA_KURS;
    row.KONTO_WNRK = d.KONTO_WNRK;
    row.KONTO_MARK = d.KONTO_MARK;
    row.ZNAK = d.ZNAK;
}

} // namespace

// Puts one payment on an invoice through its item with the lowest ZAPLATA. If that item is unpaid,
// it takes the payment itself; otherwise a new item is copied from it. With a single item at 0, a
// payment of 100 updates it to 100, and a later payment of 50 adds a second item of 50.
void SettleInvoice(core::TdmZapis& zapis, const CurrencyEntry& entry, int contractor, int side,
                   const Decimal& paymentRate, const Decimal& difference, const Decimal& pln,
                   const Decimal& currency, int sign, const QString& invoiceNumber,
                   const QDate& invoiceDate) {
    core::Save& save = core::Save::running(zapis);
    fb::Database& db = save.database();
    fb::Transaction& tr = save.transaction();
    const auto first =
        fb::readRow(db, tr,
                    QStringLiteral("SELECT KLUCZ, ZAPLATA FROM ZAPLATY WHERE KOD=:KOD AND ROBR=:ROBR AND "
                                   "DATA_FAKTURY=:DATA_FAKTURY AND NUMFAK=:NUMFAK ORDER BY ZAPLATA"),
                    {{QStringLiteral("KOD"), contractor},
                     {QStringLiteral("ROBR"), side},
                     {QStringLiteral("DATA_FAKTURY"), invoiceDate},
                     {QStringLiteral("NUMFAK"), invoiceNumber}});
    // No item matches contractor, side, date and number, so nothing is written and the caller gets
    // no signal.
    if (!first) return;
    const BankRow& r = entry.record;
    // The sign turns both payment amounts but not the exchange difference: with -1, a PLN value of
    // 430 is stored as -430.0000 while ROZNICA_KURS keeps the sign it came with.
    const Exact s = Exact::fromInt(sign);
    const fb::Params payment{{QStringLiteral("KLUCZ"), first->at(0)},
                             {QStringLiteral("ZAPLATA"), amount(Exact(pln) * s)},
                             {QStringLiteral("ZAPLATA_WALUTA"), amount(Exact(currency) * s)},
                             {QStringLiteral("KURS_ZAPLATA"), rate(paymentRate)},
                             {QStringLiteral("ROZNICA_KURS"), amount(Exact(difference))},
                             {QStringLiteral("DATA_ZAPL"), r.DATA},
                             {QStringLiteral("DOW_ZAPL"), r.NR_DOWODU},
                             {QStringLiteral("NR_KASY"), r.REJ},
                             {QStringLiteral("NR_PACZKI2"), r.NR_PACZKI}};
    // NULL counts as unpaid, just like zero; a negative payment counts as paid.
    const bool paid = !first->at(1).isNull() && first->at(1).toDecimal() != Decimal();
    if (paid) {
        // KOD and D0 are added to a copy because only the INSERT has these placeholders; the
        // UPDATE binds the plain list.
        fb::Params params = payment;
        params.append({QStringLiteral("KOD"), contractor});
        params.append({QStringLiteral("D0"), core::ZeroDate()});
        // The copy keeps the invoice's identity, dates and KURS, but its value columns are 0, so
        // summing the items still counts the invoice value once while the payments add up.
        fb::execute(
            db, tr,
            QStringLiteral(
                "INSERT INTO ZAPLATY (NR_PACZKI, ROKMC, REJ, KOD2, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, "
                "DATA_WPLYWU, TERM_ZAPL, KOMPUTER, JAKPLACI, FV, FANO, KURS, SYM_WAL, KOD, DATA_WPISU, "
                "WARTOSC, NETTO, PODATEK, WART_WALUTA, ZAPLATA, ZAPLATA_WALUTA, KURS_ZAPLATA, ROZNICA_KURS, "
                "DATA_ZAPL, DOW_ZAPL, NR_KASY, NR_PACZKI2, DO_KASY, D_KASY, D_PRZEL, DO_PRZEL, WSK_ARCH) "
                "SELECT NR_PACZKI, ROKMC, REJ, KOD2, ROBR, NUMFAK, NUMPOFAK, DATA_FAKTURY, DATA_WPLYWU, "
                "TERM_ZAPL, KOMPUTER, JAKPLACI, FV, FANO, KURS, SYM_WAL, :KOD, CURRENT_TIMESTAMP, 0, 0, 0, "
                "0, "
                ":ZAPLATA, :ZAPLATA_WALUTA, :KURS_ZAPLATA, :ROZNICA_KURS, :DATA_ZAPL, :DOW_ZAPL, :NR_KASY, "
                ":NR_PACZKI2, 'X', :D0, :D0, '', 0 FROM ZAPLATY WHERE KLUCZ=:KLUCZ"),
            params);
    } else {
        fb::execute(
            db, tr,
            QStringLiteral("UPDATE ZAPLATY SET ZAPLATA=:ZAPLATA, ZAPLATA_WALUTA=:ZAPLATA_WALUTA, "
                           "KURS_ZAPLATA=:KURS_ZAPLATA, ROZNICA_KURS=:ROZNICA_KURS, DOW_ZAPL=:DOW_ZAPL, "
                           "DATA_ZAPL=:DATA_ZAPL, NR_KASY=:NR_KASY, NR_PACZKI2=:NR_PACZKI2, WCZYTANO=0 "
                           "WHERE KLUCZ=:KLUCZ"),
            payment);
    }
}

// Must run inside a save, since the helpers take the running one from the writer. An advance gets
// its own item; otherwise marked corrections are settled first, because their totals enlarge the
// payment of the main invoice.
void SettleEntryInvoices(core::TdmZapis& zapis, CurrencyEntry& e, const CurrencyOptions& options) {
    BankRow& r = e.record;
    if (r.KOD == 0) return;
    const bool outflow = e.outflow();
    Decimal paymentRate = outflow ? r.KURS_BANKU : r.KURS_NBP;
    int side = outflow ? 1 : 2;
    if (r.PP == 1) {
        insertAdvance(zapis, e, side, paymentRate);
        e.SelectionConfirmed = false;
        return;
    }
    if (!e.SelectionConfirmed || e.marked.empty()) return;
    // The side of the current invoice, when there is one, replaces the default taken from the
    // entry's direction, and the refund test below relies on it.
    if (e.currentInvoice >= 0 && e.currentInvoice < static_cast<int>(e.invoices.size()))
        side = e.invoices[static_cast<size_t>(e.currentInvoice)].ROBR;
    Exact markedValue, markedBalance;
    for (int i : e.marked) {
        markedValue += Exact(e.invoices.at(static_cast<size_t>(i)).WART_WALUTA);
        markedBalance += Exact(e.invoices.at(static_cast<size_t>(i)).SALDO_WALUTA);
    }
    int sign = 1;
    const bool refund = (side == 1 && !outflow) || (side == 2 && outflow);
    // An inflow against a side 1 invoice is a refund and is stored negative. The exception is a
    // marked set whose values cancel out while its balance is below zero: values 100 and -100 with
    // a balance of -20 keep the sign at 1.
    if (refund && (!markedValue.isZero() || markedBalance >= Exact())) sign = -1;

    const EntryState state = EntryStateOf(r, e.newEntry, e.InvoiceSide);
    // Corrections first, each returned to a tranche.
    Exact correctionCurrency, correctionPln;
    for (int i : e.marked) {
        InvoiceChoiceRow& row = e.invoices.at(static_cast<size_t>(i));
        // Negative invoices belong to this pass and positive ones to the next; a marked invoice of
        // value zero is settled by neither.
        if (!(row.WART_WALUTA < Decimal())) continue;
        e.MainInvoiceNumber = row.NR_FAKTURY;
        const Exact x(row.SALDO_WALUTA);
        for (Tranche& t : e.tranches) {
            // The first tranche that passes takes the whole amount. With SUMA_WALUTA 100,
            // WART_WALUTA 100 and a balance of -30, 100 < 130 holds, so the sum becomes 130 and
            // the tranche's bank rate is taken over.
            if (Exact(t.SUMA_WALUTA) < x.abs() + Exact(t.WART_WALUTA)) {
                t.SUMA_WALUTA = AsAmount(Exact(t.SUMA_WALUTA) + x.abs());
                paymentRate = t.KURS_BANKU;
                break;
            }
        }
        applyDifference(row,
                        ComputeInvoiceDifference(state, row.ROBR, row.KURS_FA, AsAmount(x), e.fifo, options,
                                                 e.accounts, closingFor(zapis, e, row.ROBR, row)));
        // Difference accounts put the NBP rate first, then an outflow uses the FIFO average. An
        // inflow without such accounts keeps the tranche rate, or the earlier rate if no tranche
        // took the amount.
        if (options.differenceAccounts)
            paymentRate = r.KURS_NBP;
        else if (outflow)
            paymentRate = e.fifo.FifoAverageRate7;
        // The result keeps the sign of the balance: -30 at 4.2567 is -127.701, rounded to -127.70.
        const Exact pln = R2(x * Exact(paymentRate));
        correctionCurrency += x;
        correctionPln += pln;
        SettleInvoice(zapis, e, r.KOD, row.ROBR, row.ZPL_KURS, row.ROZNICA_KURS, AsAmount(pln), AsAmount(x),
                      sign, row.NR_FAKTURY, row.DATA_FAKTURY);
    }
    // Then the main invoice, with what the corrections took back.
    const Exact x = correctionCurrency.abs() + Exact(r.WART_WALUTA);
    // Corrections of -200 together with an entry of 800 pay 1000 on the main invoice; the PLN side
    // is added up the same way.
    const Exact pln = correctionPln.abs() + Exact(r.WART_PLN);
    for (int i : e.marked) {
        InvoiceChoiceRow& row = e.invoices.at(static_cast<size_t>(i));
        if (!(row.WART_WALUTA > Decimal())) continue;
        e.MainInvoiceNumber = row.NR_FAKTURY;
        applyDifference(row,
                        ComputeInvoiceDifference(state, row.ROBR, row.KURS_FA, AsAmount(x), e.fifo, options,
                                                 e.accounts, closingFor(zapis, e, row.ROBR, row)));
        // With a single marked invoice the entry itself says everything: the rate is PLN over
        // currency to six places, so 4321.00 over 1000 gives 4.321000, and the difference and
        // accounts come from the entry.
        if (e.marked.size() == 1) {
            row.ZPL_KURS = Exact::quotient(pln, x, RateScale).toDecimal(RateScale);
            row.ZPL_WAL = AsAmount(x);
            row.ZPL_PLN = AsAmount(pln);
            row.ROZNICA_KURS = r.ROZNICA_KURS;
            row.KONTO_WNRK = r.KONTO_WNRK;
            row.KONTO_MARK = r.KONTO_MARK;
        }
        SettleInvoice(zapis, e, r.KOD, row.ROBR, row.ZPL_KURS, row.ROZNICA_KURS, AsAmount(pln), AsAmount(x),
                      sign, row.NR_FAKTURY, row.DATA_FAKTURY);
        // The whole amount went to the first positive invoice, so a further one must not be paid
        // with it again.
        break;
    }
}

} // namespace bank
