/*
 * Turns an entry's rates, currency amount and FIFO totals into PLN differences and the accounts
 * they are posted between. EntryStateOf, ReadInvoiceItems and ContractorEuStatus gather the input,
 * and the computations work on their arguments alone, without touching the database. A computation
 * picks its rates, forms the difference, zeroes it on the exempt register, and then derives the
 * sign and the placement. Contractor differences may pass through ClosingCorrection on the way.
 * Zeroing comes before the choice of account because the sign of the value can decide that
 * account.
 */
#include "bank/currency/ExchangeDifferences.h"

#include "platform/db/Statements.h"

namespace bank {

namespace {

// The same numbers stand in ROBR of ZAPLATY, where ReadInvoiceItems binds the side as a filter.
constexpr int kSales = 2;
constexpr int kPurchase = 1;
// The register whose differences the option leaves at 0.
constexpr int kSpecialRegister = 34;

// Both the option and the register number must match; with the option off this register is
// computed like the others.
bool noDifferences(const EntryState& e, const CurrencyOptions& o) {
    return o.noDifferencesOnRegister34 && e.registerNo == kSpecialRegister;
}

} // namespace

QString ChooseDifferenceAccount(const CurrencyOptions& options, Turnover turnover, const Decimal& deciding,
                                const DifferenceAccounts& accounts) {
    // Zero counts as positive here, while the placement functions group it with the negative
    // values. A zero difference can therefore name the positive account and still be placed like a
    // negative one.
    if (options.differenceAccounts)
        return deciding >= Decimal() ? accounts.PositiveDifferenceAccount
                                     : accounts.NegativeDifferenceAccount;
    return turnover == Turnover::Outflow ? accounts.PaymentDifferenceAccount
                                         : accounts.ReceiptDifferenceAccount;
}

PlacementRow PlacementRowFor(const CurrencyOptions& options, int side) {
    // Separate accounts take precedence over the side. Without them, a side other than sales,
    // including 0 for no invoice, is handled as a purchase.
    if (options.differenceAccounts) return PlacementRow::SeparateAccounts;
    return side == kSales ? PlacementRow::Sales : PlacementRow::PurchaseOrOther;
}

Placement PlaceContractorDifference(PlacementRow row, const Decimal& deciding, const QString& entryAccount,
                                    const QString& differenceAccount) {
    // Sales mirror the other two rows. A deciding value of 5 credits the entry's account for sales
    // and debits it for purchases; 0 or -5 does the reverse.
    const bool above = deciding > Decimal();
    const bool entryDebited = row == PlacementRow::Sales ? !above : above;
    return entryDebited ? Placement{entryAccount, differenceAccount}
                        : Placement{differenceAccount, entryAccount};
}

Placement PlaceBankDifference(const Decimal& difference, const QString& ledgerAccount,
                              const QString& differenceAccount) {
    // A gain debits the register's account and a loss credits it. Zero would fall into the second
    // case, but the callers place a bank difference when it is not zero.
    return difference > Decimal() ? Placement{ledgerAccount, differenceAccount}
                                  : Placement{differenceAccount, ledgerAccount};
}

// ---- the closing correction ----

Decimal ClosingCorrection(const ClosingInput& in, const CurrencyOptions& options, const Decimal& xd,
                          const Decimal& pd, const Decimal& d) {
    const InvoiceItems& s = in.items;
    const Exact x(xd), p(pd), value(s.value), paid(s.paid), w(s.currencyValue), z(s.currencyPaid);
    // The uncorrected difference is the starting value, so it comes back, brought to the amount
    // scale, when none of the conditions below holds.
    Exact result(d);
    // Status 3 has rules of its own and returns inside this block, so the general rules further
    // down do not apply to it even when nothing was corrected.
    if (in.contractor >= 1 && in.euStatus == 3) {
        // Intra-community: the invoice's own PLN value settles it, when this payment is its whole currency.
        if (R2(w) == R2(x)) {
            if (options.euDifferenceFromInvoiceValue) {
                // An invoice worth 4300.00 and paid whole with 4250.00 gives 50.00. A last rate of
                // zero, which is also what an invoice without valued items has, leaves the
                // difference as it was.
                if (s.lastRate != Decimal()) result = value - p;
            } else if (s.lastRate != Decimal() && s.lastNetto != Decimal()) {
                result = Exact(s.lastNetto) - p;
            }
        }
        return result.toDecimal(AmountScale);
    }
    // Applies when earlier payments and this one add up to the invoice's currency. With 1000 in
    // currency, 600 paid before for 2580.00 and 400 now for 1700.00, a value of 4300.00 leaves
    // 4300 - (2580 + 1700) = 20.00. A typed invoice must also have this payment's PLN equal to its
    // value.
    if (R2(w) == R2(z + x) && (!in.typedInvoice || R2(p) == value)) result = value - (paid + p);
    const bool correctionAgainstTurnover = (in.side == kPurchase && in.turnover == Turnover::Inflow) ||
                                           (in.side == kSales && in.turnover == Turnover::Outflow);
    // A correction invoice has a negative value and its money flows the other way, so currency is
    // compared without sign and this payment is subtracted from what was paid. For value -430.00,
    // currency -100, nothing paid before and 425.00 received for 100, the result is -430 - (0 -
    // 425) = -5.00. It replaces the result of the rule above.
    if (value.sign() < 0 && correctionAgainstTurnover && R2(w.abs()) == R2((x + z).abs()))
        result = value - (paid - p);
    return result.toDecimal(AmountScale);
}

InvoiceItems ReadInvoiceItems(fb::Database& db, fb::Transaction& tr, int contractor, int side,
                              const QDate& date, const QString& invoiceNumber) {
    fb::Query q(db, tr);
    // The order by key matters because the last valued row supplies the net amount and rate.
    // Adding 0 to the key makes it an expression, which keeps Firebird from using the key's index
    // for the sort.
    q.setSql(QStringLiteral("SELECT WARTOSC, ZAPLATA, ROZNICA_KURS, WART_WALUTA, ZAPLATA_WALUTA, NETTO, KURS "
                            "FROM ZAPLATY WHERE KOD = :K AND ROBR = :S AND DATA_FAKTURY = :D AND NUMFAK = :N "
                            "ORDER BY KLUCZ + 0"));
    q.setParam(QStringLiteral("K"), contractor);
    q.setParam(QStringLiteral("S"), side);
    q.setParam(QStringLiteral("D"), date);
    q.setParam(QStringLiteral("N"), invoiceNumber);
    // Null columns add nothing to the sums.
    const auto dec = [&q](int i) { return q.field(i).isNull() ? Exact() : Exact(q.field(i).toDecimal()); };
    Exact value, paid, w, z;
    InvoiceItems items;
    for (q.open(); !q.eof(); q.next()) {
        value += dec(0);
        // The exchange difference counts as paid, since it settles part of the PLN value: a
        // payment of 425.00 with a difference of 5.00 covers 430.00.
        paid += dec(1) + dec(2);
        w += dec(3);
        z += dec(4);
        // Rows without a value, such as pure payments, must not overwrite the net amount and rate
        // of the invoice itself.
        if (!dec(0).isZero()) {
            items.lastNetto = dec(5).toDecimal(AmountScale);
            items.lastRate = dec(6).toDecimal(RateScale);
        }
    }
    q.close();
    // Rounding waits until the sums are complete, so errors of single rows cannot add up.
    items.value = AsAmount(value);
    items.paid = AsAmount(paid);
    items.currencyValue = AsAmount(w);
    items.currencyPaid = AsAmount(z);
    return items;
}

int ContractorEuStatus(fb::Database& db, fb::Transaction& tr, int contractor) {
    const auto row = fb::readRow(db, tr, QStringLiteral("SELECT STATUS_UE FROM KARTOD WHERE KOD = :K"),
                                 {{QStringLiteral("K"), contractor}});
    // An unknown contractor gets 0, which keeps ClosingCorrection on its general rules.
    return row ? static_cast<int>((*row)[0].toInt()) : 0;
}

EntryState EntryStateOf(const BankRow& r, bool newEntry, int invoiceSide) {
    EntryState e;
    // A ROBR other than the outflow value is taken as an inflow. The flags below are set by
    // exactly 1.
    e.turnover = r.ROBR == static_cast<int>(Turnover::Outflow) ? Turnover::Outflow : Turnover::Inflow;
    e.newEntry = newEntry;
    e.N = r.KURS_NBP;
    e.B = r.KURS_BANKU;
    e.F = r.KURS_FA;
    e.x = r.WART_WALUTA;
    e.pln = r.WART_PLN;
    e.contractor = r.KOD;
    // A record without a contractor gives the text "0" here, which is what ComputeEntryDifference
    // compares with to recognise such an entry.
    e.contractorCode = QString::number(r.KOD);
    e.advance = r.PP == 1;
    e.bankCharge = r.OB == 1;
    e.conversion = r.PW == 1;
    e.registerNo = r.REJ;
    e.account = r.KONTO;
    e.invoiceSide = invoiceSide;
    return e;
}

// ---- one chosen invoice ----

InvoiceRowDifference ComputeInvoiceDifference(const EntryState& e, int side, const Decimal& Fd,
                                              const Decimal& xd, const FifoTotals& fifo,
                                              const CurrencyOptions& o, const DifferenceAccounts& accounts,
                                              const ClosingInput& closing) {
    const bool outflow = e.turnover == Turnover::Outflow;
    const Exact avg(fifo.FifoAverageRate7), F(Fd), x(xd);
    Exact N(e.N), B(e.B);
    // Money leaving the account was bought at the tranche rates, so for a bank charge or under
    // FIFO rates the average replaces both rates of the entry. The replaced rates are returned in
    // the result.
    if (outflow && (e.bankCharge || o.fifoRates)) N = B = avg;
    Exact P = side == kSales ? N : B;
    // V is the rate at which the payment is expressed in PLN: the FIFO average for an outflow, the
    // bank rate for an inflow, and the NBP rate for both under separate accounts.
    Exact V = outflow ? avg : B;
    if (o.differenceAccounts) V = N;
    const Exact pln = R2(x * V);
    Exact D;
    if (o.differenceAccounts) {
        P = N;
        D = R2(x * (F - N));
        D = ClosingCorrection(closing, o, xd, AsAmount(pln), AsAmount(D));
    } else {
        D = R2(x * (F - P));
        if (!o.skipsClosingDifference) D = ClosingCorrection(closing, o, xd, AsAmount(pln), AsAmount(D));
        // For an outflow this replaces the value above, closing correction included, by the
        // invoice's worth less the cost of the tranches. With F 4.30, average 4.25 and x 100 it
        // gives 430.00 - 425.00 = 5.00.
        if (outflow) {
            P = avg;
            D = R2(x * F) - x * avg;
        }
    }
    D = R2(D);
    // Comes after the closing correction, which could otherwise bring a difference back.
    if (noDifferences(e, o)) D = Exact();

    InvoiceRowDifference r;
    r.N = N.toDecimal(AverageScale);
    r.B = B.toDecimal(AverageScale);
    r.ROZNICA_KURS = AsAmount(D);
    r.ZNAK = D.sign() < 0 ? 1 : 0;
    r.ZPL_KURS = P.toDecimal(AverageScale);
    r.ZPL_WAL = xd;
    r.ZPL_PLN = AsAmount(pln);
    // Under separate accounts an inflow is decided by N - F, the opposite direction to its
    // difference. With N 4.20, F 4.30 and x 100 the difference is 10.00, but the deciding value is
    // -0.10, so the negative account is chosen and debited.
    const Decimal deciding =
        o.differenceAccounts && !outflow ? (N - F).toDecimal(AverageScale) : r.ROZNICA_KURS;
    const Placement place =
        PlaceContractorDifference(PlacementRowFor(o, side), deciding, e.account,
                                  ChooseDifferenceAccount(o, e.turnover, deciding, accounts));
    r.KONTO_WNRK = place.debit;
    r.KONTO_MARK = place.credit;
    return r;
}

// ---- the entry itself ----

EntryDifference ComputeEntryDifference(const EntryState& e, const FifoTotals& fifo, const CurrencyOptions& o,
                                       const DifferenceAccounts& accounts, const ClosingInput& closing) {
    const bool outflow = e.turnover == Turnover::Outflow;
    // The FIFO cost enters the contractor difference for new outflows; a stored outflow is
    // measured against the rates it already carries.
    const bool newOutflow = e.newEntry && outflow;
    const Exact avg(fifo.FifoAverageRate7), paidPln(fifo.FifoPaidPln), F(e.F), x(e.x);
    Exact N(e.N), B(e.B);
    // This looks at the field's text, so an empty field is not the same as "0" here.
    const bool withoutContractor = e.contractorCode.trimmed() == QLatin1String("0");
    // The average replaces the rates unless the entry is a conversion, has no rate at all, or
    // lacks a contractor while the option keeps such rates.
    if (newOutflow && !e.conversion && (e.bankCharge || o.fifoRates) && (!N.isZero() || !B.isZero()) &&
        !(o.keepsRatesWithoutContractor && withoutContractor))
        N = B = avg;

    // Optional members that stay empty tell the caller to leave the field alone, so values are
    // assigned below just where a rule sets them.
    EntryDifference r;
    const bool zeroed = noDifferences(e, o);

    // The contractor difference.
    if (e.contractor > 0) {
        Exact P;
        int side;
        // An advance has no invoice to take a rate or side from. The invoice rate stands on both
        // sides of the comparison, which makes the plain difference zero, and the side follows
        // from the turnover.
        if (e.advance) {
            P = F;
            side = outflow ? kPurchase : kSales;
        } else {
            side = e.invoiceSide;
            P = side == kSales ? N : B;
        }
        Exact D;
        if (o.differenceAccounts) {
            P = N;
            // Both products are rounded before the subtraction, so the difference agrees with PLN
            // amounts that were rounded one by one.
            D = R2(F * x) - R2(N * x);
            D = ClosingCorrection(closing, o, e.x, e.pln, AsAmount(D));
        } else {
            D = R2(x * (F - P));
            if (!o.skipsClosingDifference) D = ClosingCorrection(closing, o, e.x, e.pln, AsAmount(D));
            // What the tranches really cost takes the place of a rate comparison, and of the
            // closing correction with it: F 4.30, x 100 and a cost of 425.00 give 5.00.
            if (newOutflow) D = R2(F * x) - paidPln;
        }
        D = zeroed ? Exact() : R2(D);
        // A plus sign is not reported; the sign stays empty for zero and positive values.
        if (D.sign() < 0) r.contractorSign = u'-';
        r.ROZNICA_KURS = AsAmount(D);
        const Decimal deciding =
            o.differenceAccounts && !outflow ? (N - F).toDecimal(AverageScale) : *r.ROZNICA_KURS;
        const Placement place =
            PlaceContractorDifference(PlacementRowFor(o, side), deciding, e.account,
                                      ChooseDifferenceAccount(o, e.turnover, deciding, accounts));
        r.KONTO_WNRK = place.debit;
        r.KONTO_MARK = place.credit;
    } else if (newOutflow) {
        // Without a contractor there is no invoice rate, so the NBP value is set against the
        // tranche cost. A missing NBP rate gives zero instead of the whole cost as a loss.
        Exact D = N.isZero() ? Exact() : R2(N * x) - paidPln;
        D = R2(D);
        // A conversion keeps its difference here when fixed conversion accounts are on; otherwise
        // it is dropped before sign and accounts are derived.
        if (!o.fixedConversionAccounts && (e.conversion || N.isZero())) D = Exact();
        if (zeroed) D = Exact();
        if (D.sign() < 0) r.contractorSign = u'-';
        const Decimal d = AsAmount(D);
        Placement place;
        if (o.differenceAccounts) {
            r.ROZNICA_KURS = d;
            place = PlaceContractorDifference(PlacementRow::SeparateAccounts, d, e.account,
                                              ChooseDifferenceAccount(o, e.turnover, d, accounts));
        } else {
            // A conversion stores 0 as its contractor difference, although the accounts below are
            // still placed by the computed value.
            r.ROZNICA_KURS = e.conversion ? Decimal(0, AmountScale) : d;
            place = PlaceContractorDifference(PlacementRow::Sales, d, e.account,
                                              accounts.PaymentDifferenceAccount);
        }
        r.KONTO_WNRK = place.debit;
        r.KONTO_MARK = place.credit;
    }

    // The bank difference.
    if (!outflow) {
        // For an inflow the bank's rate is set against the NBP rate: B 4.20, N 4.25 and x 100 give
        // -5.00, which credits the register's account. A zero result leaves amount, sign and
        // accounts unset.
        Exact D = R2(R2(B * x) - R2(N * x));
        if (zeroed) D = Exact();
        if (!D.isZero()) {
            if (D.sign() < 0) r.bankSign = u'-';
            r.ROZNICA_BKURS = AsAmount(D);
            const Placement place =
                PlaceBankDifference(*r.ROZNICA_BKURS, accounts.RegisterLedgerAccount,
                                    ChooseDifferenceAccount(o, e.turnover, *r.ROZNICA_BKURS, accounts));
            r.KONTO_WNBRK = place.debit;
            r.KONTO_MABRK = place.credit;
        }
    } else {
        Exact D;
        // FIFO rates turn the subtraction round: a cost of 425.00 against a bank value of 420.00
        // is 5.00 with them and -5.00 without. Without a bank rate the difference stays zero.
        if (!B.isZero()) D = o.fifoRates ? paidPln - R2(B * x) : R2(B * x) - paidPln;
        D = R2(D);
        // With a contractor under FIFO rates the bank difference is dropped; for a new outflow the
        // contractor difference above is already measured against the tranche cost.
        if (o.fifoRates && e.contractor > 0) D = Exact();
        if (zeroed) D = Exact();
        if (!e.conversion) {
            if (D.sign() < 0) r.bankSign = u'-';
        } else {
            // A conversion reports its sign reversed and sets it for zero as well, unlike other
            // outflows, which report a minus or nothing.
            r.bankSign = D.sign() >= 0 ? u'-' : u'+';
        }
        if (!D.isZero()) {
            const Decimal d = AsAmount(D);
            r.ROZNICA_BKURS = d;
            if (e.conversion && o.fixedConversionAccounts) {
                const QString cash = QString::fromLatin1(ConversionCashAccount);
                const QString settlement = QString::fromLatin1(ConversionSettlementAccount);
                // The fixed pair is swapped by sign: a positive difference debits the cash account
                // and credits the settlement account, a negative one the reverse.
                r.KONTO_WNBRK = d > Decimal() ? cash : settlement;
                r.KONTO_MABRK = d > Decimal() ? settlement : cash;
                r.focusBankDifference = true;
            } else {
                const Placement place = PlaceBankDifference(
                    d, accounts.RegisterLedgerAccount, ChooseDifferenceAccount(o, e.turnover, d, accounts));
                r.KONTO_WNBRK = place.debit;
                r.KONTO_MABRK = place.credit;
            }
        }
    }
    if (zeroed) {
        // Nothing of this register is a difference: none is left from an earlier computation either.
        r.ROZNICA_KURS = Decimal(0, AmountScale);
        r.ROZNICA_BKURS = Decimal(0, AmountScale);
        r.KONTO_WNBRK.clear();
        r.KONTO_MABRK.clear();
    }
    // The rates go back as they were used, so the caller sees the FIFO average where it replaced
    // the entry's own.
    r.N = N.toDecimal(AverageScale);
    r.B = B.toDecimal(AverageScale);
    return r;
}

// Follows the bank part of ComputeEntryDifference for entries with chosen invoices, but without
// its special treatment of conversions and without replacing the rates.
BankDifference ComputeBankDifference(const EntryState& e, const FifoTotals& fifo, const CurrencyOptions& o,
                                     const DifferenceAccounts& accounts) {
    const bool outflow = e.turnover == Turnover::Outflow;
    const Exact N(e.N), B(e.B), x(e.x), paidPln(fifo.FifoPaidPln);
    BankDifference r;
    r.DifferenceAccount = outflow ? accounts.PaymentDifferenceAccount : accounts.ReceiptDifferenceAccount;
    Exact D;
    // Without a bank rate there is nothing to compare, and the result is zero for both turnovers.
    if (!B.isZero()) {
        if (!outflow)
            D = R2(R2(B * x) - R2(N * x));
        else if (o.fifoRates)
            D = e.contractor > 0 ? Exact() : R2(paidPln - R2(B * x));
        else
            D = R2(R2(B * x) - paidPln);
    }
    if (noDifferences(e, o)) D = Exact();
    r.difference = AsAmount(D);
    // Under separate accounts the choice needs the final sign, so it waits until the difference
    // has been zeroed and rounded and then overrides the account set by turnover.
    if (o.differenceAccounts)
        r.DifferenceAccount = ChooseDifferenceAccount(o, e.turnover, r.difference, accounts);
    if (D.sign() < 0) r.bankSign = u'-';
    // A zero difference is still reported in difference, while the register amount and its
    // accounts stay empty.
    if (!D.isZero()) {
        r.ROZNICA_BKURS = r.difference;
        const Placement place =
            PlaceBankDifference(r.difference, accounts.RegisterLedgerAccount, r.DifferenceAccount);
        r.KONTO_WNBRK = place.debit;
        r.KONTO_MABRK = place.credit;
    }
    return r;
}

} // namespace bank
