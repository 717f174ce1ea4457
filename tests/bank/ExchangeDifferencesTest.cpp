// Exchange differences of a currency entry: the worked examples, the
// placement of a difference between its accounts, the closing correction,
// the conversions under fixed accounts and the register without differences.

#include "bank/currency/ExchangeDifferences.h"
#include "tests/bank/BankTestValues.h"

#include <gtest/gtest.h>

namespace {

using bank::Placement;
using bank::Turnover;
using banktest::dec;

bank::DifferenceAccounts accounts() {
    bank::DifferenceAccounts a;
    a.RegisterLedgerAccount = QStringLiteral("131-EUR");
    a.ReceiptDifferenceAccount = QStringLiteral("750-01");
    a.PaymentDifferenceAccount = QStringLiteral("751-01");
    a.PositiveDifferenceAccount = QStringLiteral("750-PLUS");
    a.NegativeDifferenceAccount = QStringLiteral("751-MINUS");
    return a;
}

bank::CurrencyOptions withAccounts() {
    bank::CurrencyOptions o;
    o.differenceAccounts = true;
    return o;
}

bank::EntryState inflow(const char* x, const char* n, const char* b) {
    bank::EntryState e;
    e.turnover = Turnover::Inflow;
    e.x = dec(x);
    e.N = dec(n);
    e.B = dec(b);
    e.contractorCode = QStringLiteral("0");
    e.account = QStringLiteral("202-17");
    e.registerNo = 5;
    return e;
}

bank::EntryState outflow(const char* x, const char* n, const char* b) {
    bank::EntryState e = inflow(x, n, b);
    e.turnover = Turnover::Outflow;
    return e;
}

// The 120.00 payout of the March example: 518.00 PLN at an average of 4.3166667.
bank::FifoTotals march() {
    return {dec("120"), dec("518.00"), dec("4.3166667"), dec("4.3167")};
}

TEST(ExchangeDifferences, InflowWithoutContractorGivesTheBankDifferenceOnTheRegistersAccount) {
    const auto r =
        bank::ComputeEntryDifference(inflow("1000.00", "4.3000", "4.3125"), {}, {}, accounts(), {});
    ASSERT_TRUE(r.ROZNICA_BKURS.has_value());
    EXPECT_EQ(*r.ROZNICA_BKURS, dec("12.50"));
    EXPECT_EQ(r.KONTO_WNBRK, QStringLiteral("131-EUR"));
    EXPECT_EQ(r.KONTO_MABRK, QStringLiteral("750-01"));
    EXPECT_FALSE(r.bankSign.has_value());
    EXPECT_FALSE(r.ROZNICA_KURS.has_value()); // no contractor, no contractor difference on an inflow

    // The same from the account field, once invoices were chosen.
    const auto b = bank::ComputeBankDifference(inflow("1000.00", "4.3000", "4.3125"), {}, {}, accounts());
    EXPECT_EQ(b.ROZNICA_BKURS, std::optional<core::Decimal>(dec("12.50")));
    EXPECT_EQ(b.DifferenceAccount, QStringLiteral("750-01"));
    EXPECT_EQ(Placement({b.KONTO_WNBRK, b.KONTO_MABRK}), Placement({"131-EUR", "750-01"}));
}

TEST(ExchangeDifferences, PartPaymentOfASalesInvoiceAtAHigherInvoiceRate) {
    bank::EntryState e = inflow("500.00", "4.3000", "4.3000");
    e.contractor = 17;
    e.contractorCode = QStringLiteral("17");
    // The invoice is worth 2000.00 EUR, nothing paid yet: this payment does not complete it.
    bank::ClosingInput closing;
    closing.items = {dec("8800"), dec("0"), dec("2000"), dec("0"), dec("7154.47"), dec("4.4")};
    closing.contractor = 17;
    closing.side = 2;

    const auto plain =
        bank::ComputeInvoiceDifference(e, 2, dec("4.4000"), dec("500.00"), {}, {}, accounts(), closing);
    EXPECT_EQ(plain.ROZNICA_KURS, dec("50.00"));
    EXPECT_EQ(plain.ZNAK, 0);
    EXPECT_EQ(plain.ZPL_KURS, dec("4.3"));
    EXPECT_EQ(plain.ZPL_PLN, dec("2150.00"));
    EXPECT_EQ(Placement({plain.KONTO_WNRK, plain.KONTO_MARK}), Placement({"750-01", "202-17"}));

    // With accounts by sign the deciding value is N - F, negative here.
    const auto eda = bank::ComputeInvoiceDifference(e, 2, dec("4.4000"), dec("500.00"), {}, withAccounts(),
                                                    accounts(), closing);
    EXPECT_EQ(eda.ROZNICA_KURS, dec("50.00"));
    EXPECT_EQ(Placement({eda.KONTO_WNRK, eda.KONTO_MARK}), Placement({"751-MINUS", "202-17"}));

    // The entry's own difference gives the same, read from the entry's record.
    bank::BankRow record;
    record.ROBR = 1;
    record.KOD = 17;
    record.REJ = 5;
    record.KONTO = QStringLiteral("202-17");
    record.WART_WALUTA = dec("500");
    record.WART_PLN = dec("2150");
    record.KURS_NBP = dec("4.3");
    record.KURS_BANKU = dec("4.3");
    record.KURS_FA = dec("4.4");
    e = bank::EntryStateOf(record, true, 2);
    const auto entry = bank::ComputeEntryDifference(e, {}, {}, accounts(), closing);
    EXPECT_EQ(entry.ROZNICA_KURS, std::optional<core::Decimal>(dec("50.00")));
    EXPECT_EQ(Placement({entry.KONTO_WNRK, entry.KONTO_MARK}), Placement({"750-01", "202-17"}));
    const auto entryEda = bank::ComputeEntryDifference(e, {}, withAccounts(), accounts(), closing);
    EXPECT_EQ(entryEda.ROZNICA_KURS, std::optional<core::Decimal>(dec("50.00")));
    EXPECT_EQ(Placement({entryEda.KONTO_WNRK, entryEda.KONTO_MARK}), Placement({"751-MINUS", "202-17"}));
}

TEST(ExchangeDifferences, ClosingCorrectionSettlesTheInvoiceExactly) {
    // Worth 4300.00 PLN (1000 EUR), 500 EUR paid earlier with 2150.00 PLN and a difference of 5.00;
    // the other 500 EUR paid now with 2160.00 PLN.
    bank::ClosingInput in;
    in.items = {dec("4300.00"), dec("2155.00"), dec("1000"), dec("500"), dec("3495.93"), dec("4.3")};
    in.contractor = 17;
    in.side = 2;
    in.turnover = Turnover::Inflow;
    const bank::CurrencyOptions o;
    EXPECT_EQ(bank::ClosingCorrection(in, o, dec("500"), dec("2160.00"), dec("-50")), dec("-15.00"));

    struct Case {
        const char* name;
        bool typed;
        const char* x;
        const char* p;
        const char* expected;
    } cases[] = {
        {"a payment that does not complete the invoice keeps its difference", false, "400", "1720", "7.77"},
        {"a typed invoice completes only when the payment is its whole value", true, "500", "2160", "7.77"},
        {"a typed invoice paid with its whole value", true, "500", "4300", "-2155.00"},
    };
    for (const Case& c : cases) {
        in.typedInvoice = c.typed;
        EXPECT_EQ(bank::ClosingCorrection(in, o, dec(c.x), dec(c.p), dec("7.77")), dec(c.expected)) << c.name;
    }
}

TEST(ExchangeDifferences, ClosingCorrectionOfCorrectionAndIntraCommunityInvoices) {
    const bank::CurrencyOptions plain;
    bank::CurrencyOptions fromValue;
    fromValue.euDifferenceFromInvoiceValue = true;

    // A purchase correction of -100 EUR (-430.00 PLN) returned by an inflow of 100 EUR at 435.00 PLN.
    bank::ClosingInput corr;
    corr.items = {dec("-430.00"), dec("0"), dec("-100"), dec("0"), dec("-430.00"), dec("4.3")};
    corr.contractor = 3;
    corr.side = 1;
    corr.turnover = Turnover::Inflow;
    EXPECT_EQ(bank::ClosingCorrection(corr, plain, dec("100"), dec("435.00"), dec("0")), dec("5.00"));
    // The same correction on an outflow is no return: nothing applies.
    corr.turnover = Turnover::Outflow;
    EXPECT_EQ(bank::ClosingCorrection(corr, plain, dec("100"), dec("435.00"), dec("1")), dec("1"));

    // An intra-community contractor paying the whole invoice at once.
    bank::ClosingInput eu;
    eu.items = {dec("4300.00"), dec("0"), dec("1000"), dec("0"), dec("4290.00"), dec("4.29")};
    eu.contractor = 8;
    eu.euStatus = 3;
    eu.side = 2;
    EXPECT_EQ(bank::ClosingCorrection(eu, plain, dec("1000"), dec("4310.00"), dec("9")), dec("-20.00"));
    EXPECT_EQ(bank::ClosingCorrection(eu, fromValue, dec("1000"), dec("4310.00"), dec("9")), dec("-10.00"));
    // Only when this payment is the invoice's whole currency.
    EXPECT_EQ(bank::ClosingCorrection(eu, plain, dec("600"), dec("2586.00"), dec("9")), dec("9"));
    // Without an invoice rate nothing applies.
    eu.items.lastRate = dec("0");
    EXPECT_EQ(bank::ClosingCorrection(eu, fromValue, dec("1000"), dec("4310.00"), dec("9")), dec("9"));
}

TEST(ExchangeDifferences, BankChargeOutflowValuesAtTheFifoAverageFirst) {
    bank::EntryState e = outflow("120.00", "4.5000", "4.6000");
    e.bankCharge = true;
    const auto r = bank::ComputeEntryDifference(e, march(), {}, accounts(), {});
    EXPECT_EQ(r.N, dec("4.3166667"));
    EXPECT_EQ(r.B, dec("4.3166667"));
    // Both rates at the average: R2(120 x 4.3166667) - 518.00 = 0.00, no bank difference.
    EXPECT_FALSE(r.ROZNICA_BKURS.has_value());
    // Without a contractor the contractor difference is the same comparison, 0.
    EXPECT_EQ(r.ROZNICA_KURS, std::optional<core::Decimal>(dec("0")));

    // An invoice paid by the bank charge: valued and paid at the average.
    const auto inv =
        bank::ComputeInvoiceDifference(e, 1, dec("4.4"), dec("120"), march(), {}, accounts(), {});
    EXPECT_EQ(inv.N, dec("4.3166667"));
    EXPECT_EQ(inv.ZPL_KURS, dec("4.3166667"));
    EXPECT_EQ(inv.ZPL_PLN, dec("518.00"));
    // R2(120 x 4.4) - 120 x 4.3166667 = 528.00 - 518.000004
    EXPECT_EQ(inv.ROZNICA_KURS, dec("10.00"));
    EXPECT_EQ(Placement({inv.KONTO_WNRK, inv.KONTO_MARK}), Placement({"202-17", "751-01"}));
}

TEST(ExchangeDifferences, OutflowDifferencesAgainstTheFifoValue) {
    // 120 EUR out at N 4.35, B 4.36; the tranches hold them at 518.00.
    struct Case {
        const char* name;
        bool fifoRates;
        bool keepsRates;
        int contractor;
        const char* bank; // expected ROZNICA_BKURS, nullptr when none is set
        std::optional<QChar> sign;
    } cases[] = {
        {"bank rate above the tranches", false, false, 0, "5.20", std::nullopt},
        // FIFO rates put the average in place of both rates: nothing is left to differ.
        {"FIFO rates", true, false, 0, nullptr, std::nullopt},
        {"FIFO rates kept without contractor turn the sign", true, true, 0, "-5.20", u'-'},
        {"FIFO rates with a contractor", true, false, 9, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        bank::EntryState e = outflow("120.00", "4.35", "4.36");
        e.contractor = c.contractor;
        e.contractorCode = QString::number(c.contractor);
        e.invoiceSide = 1;
        e.F = dec("4.35");
        bank::CurrencyOptions o;
        o.fifoRates = c.fifoRates;
        o.keepsRatesWithoutContractor = c.keepsRates;
        const auto r = bank::ComputeEntryDifference(e, march(), o, accounts(), {});
        EXPECT_EQ(r.ROZNICA_BKURS, c.bank ? std::optional<core::Decimal>(dec(c.bank)) : std::nullopt)
            << c.name;
        EXPECT_EQ(r.bankSign, c.sign) << c.name;
    }
    // Without a contractor: R2(120 x 4.35) - 518.00 = 4.00 placed as on a sales invoice.
    const auto r =
        bank::ComputeEntryDifference(outflow("120.00", "4.35", "4.36"), march(), {}, accounts(), {});
    EXPECT_EQ(r.ROZNICA_KURS, std::optional<core::Decimal>(dec("4.00")));
    EXPECT_EQ(Placement({r.KONTO_WNRK, r.KONTO_MARK}), Placement({"751-01", "202-17"}));
    EXPECT_EQ(Placement({r.KONTO_WNBRK, r.KONTO_MABRK}), Placement({"131-EUR", "751-01"}));
}

TEST(ExchangeDifferences, PlacementTable) {
    struct Case {
        bank::PlacementRow row;
        const char* deciding;
        Placement expected;
    } cases[] = {
        {bank::PlacementRow::SeparateAccounts, "0.01", {"KONTO", "A"}},
        {bank::PlacementRow::SeparateAccounts, "0", {"A", "KONTO"}},
        {bank::PlacementRow::SeparateAccounts, "-0.01", {"A", "KONTO"}},
        {bank::PlacementRow::Sales, "0.01", {"A", "KONTO"}},
        {bank::PlacementRow::Sales, "0", {"KONTO", "A"}},
        {bank::PlacementRow::Sales, "-3", {"KONTO", "A"}},
        {bank::PlacementRow::PurchaseOrOther, "3", {"KONTO", "A"}},
        {bank::PlacementRow::PurchaseOrOther, "0", {"A", "KONTO"}},
        {bank::PlacementRow::PurchaseOrOther, "-3", {"A", "KONTO"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bank::PlaceContractorDifference(c.row, dec(c.deciding), "KONTO", "A"), c.expected)
            << static_cast<int>(c.row) << " " << c.deciding;

    EXPECT_EQ(bank::PlacementRowFor(withAccounts(), 2), bank::PlacementRow::SeparateAccounts);
    EXPECT_EQ(bank::PlacementRowFor({}, 2), bank::PlacementRow::Sales);
    EXPECT_EQ(bank::PlacementRowFor({}, 1), bank::PlacementRow::PurchaseOrOther);
    EXPECT_EQ(bank::PlacementRowFor({}, 0), bank::PlacementRow::PurchaseOrOther);

    EXPECT_EQ(bank::PlaceBankDifference(dec("0.01"), "L", "A"), Placement({"L", "A"}));
    EXPECT_EQ(bank::PlaceBankDifference(dec("0"), "L", "A"), Placement({"A", "L"}));
    EXPECT_EQ(bank::PlaceBankDifference(dec("-1"), "L", "A"), Placement({"A", "L"}));

    const auto a = accounts();
    EXPECT_EQ(bank::ChooseDifferenceAccount({}, Turnover::Outflow, dec("-1"), a), QStringLiteral("751-01"));
    EXPECT_EQ(bank::ChooseDifferenceAccount({}, Turnover::Inflow, dec("-1"), a), QStringLiteral("750-01"));
    EXPECT_EQ(bank::ChooseDifferenceAccount(withAccounts(), Turnover::Outflow, dec("0"), a),
              QStringLiteral("750-PLUS"));
    EXPECT_EQ(bank::ChooseDifferenceAccount(withAccounts(), Turnover::Inflow, dec("-0.01"), a),
              QStringLiteral("751-MINUS"));
}

TEST(ExchangeDifferences, ConversionsUnderFixedAccounts) {
    // A conversion of 120 EUR: B 4.36 gives +5.20 against the tranches, B 4.30 gives -2.00.
    struct Case {
        const char* name;
        bool fixedAccounts;
        const char* bankRate;
        const char* difference;
        Placement bankAccounts;
        QChar sign;
    } cases[] = {
        {"fixed accounts, above", true, "4.36", "5.20", {"132-100-000", "270-000-000"}, u'-'},
        {"fixed accounts, below", true, "4.30", "-2.00", {"270-000-000", "132-100-000"}, u'+'},
        {"usual accounts, above", false, "4.36", "5.20", {"131-EUR", "751-01"}, u'-'},
        {"usual accounts, below", false, "4.30", "-2.00", {"751-01", "131-EUR"}, u'+'},
    };
    for (const Case& c : cases) {
        bank::EntryState e = outflow("120.00", "4.35", c.bankRate);
        e.conversion = true;
        bank::CurrencyOptions o;
        o.fixedConversionAccounts = c.fixedAccounts;
        const auto r = bank::ComputeEntryDifference(e, march(), o, accounts(), {});
        EXPECT_EQ(r.ROZNICA_BKURS, std::optional<core::Decimal>(dec(c.difference))) << c.name;
        EXPECT_EQ(Placement({r.KONTO_WNBRK, r.KONTO_MABRK}), c.bankAccounts) << c.name;
        EXPECT_EQ(r.bankSign, std::optional<QChar>(c.sign)) << c.name;
        EXPECT_EQ(r.focusBankDifference, c.fixedAccounts) << c.name;
        // The contractor difference of a conversion is kept at 0 in the record.
        EXPECT_EQ(r.ROZNICA_KURS, std::optional<core::Decimal>(dec("0"))) << c.name;
    }
}

TEST(ExchangeDifferences, RegisterWithoutDifferencesGivesZeroEverywhere) {
    bank::CurrencyOptions o;
    o.noDifferencesOnRegister34 = true;
    bank::EntryState in = inflow("1000.00", "4.3000", "4.3125");
    in.registerNo = 34;
    in.contractor = 17;
    in.contractorCode = QStringLiteral("17");
    in.F = dec("4.4");
    in.invoiceSide = 2;
    const auto r = bank::ComputeEntryDifference(in, {}, o, accounts(), {});
    EXPECT_EQ(r.ROZNICA_KURS, std::optional<core::Decimal>(dec("0")));
    EXPECT_EQ(r.ROZNICA_BKURS, std::optional<core::Decimal>(dec("0")));
    EXPECT_EQ(bank::ComputeBankDifference(in, {}, o, accounts()).difference, dec("0"));
    EXPECT_EQ(
        bank::ComputeInvoiceDifference(in, 2, dec("4.4"), dec("1000"), {}, o, accounts(), {}).ROZNICA_KURS,
        dec("0"));
    bank::EntryState out = outflow("120.00", "4.35", "4.36");
    out.registerNo = 34;
    const auto r2 = bank::ComputeEntryDifference(out, march(), o, accounts(), {});
    EXPECT_EQ(r2.ROZNICA_KURS, std::optional<core::Decimal>(dec("0")));
    EXPECT_EQ(r2.ROZNICA_BKURS, std::optional<core::Decimal>(dec("0")));

    // Another register under the same option keeps its differences.
    in.registerNo = 35;
    EXPECT_EQ(bank::ComputeEntryDifference(in, {}, o, accounts(), {}).ROZNICA_BKURS,
              std::optional<core::Decimal>(dec("12.50")));
}

TEST(ExchangeDifferences, NegativeHalfGroszRoundsAwayFromZero) {
    // 1 EUR at N 4.305, B 4.300: R2(4.30) - R2(4.305) = 4.30 - 4.31 = -0.01 on an inflow.
    const auto r = bank::ComputeEntryDifference(inflow("1", "4.305", "4.300"), {}, {}, accounts(), {});
    EXPECT_EQ(r.ROZNICA_BKURS, std::optional<core::Decimal>(dec("-0.01")));
    EXPECT_EQ(r.bankSign, std::optional<QChar>(u'-'));
    EXPECT_EQ(Placement({r.KONTO_WNBRK, r.KONTO_MABRK}), Placement({"750-01", "131-EUR"}));
    // A difference of exactly -0.005: 0.5 EUR, invoice 4.30 against 4.31 on a purchase.
    bank::EntryState e = inflow("0.5", "4.31", "4.31");
    e.contractor = 4;
    e.contractorCode = QStringLiteral("4");
    const auto inv = bank::ComputeInvoiceDifference(e, 1, dec("4.30"), dec("0.5"), {}, {}, accounts(), {});
    EXPECT_EQ(inv.ROZNICA_KURS, dec("-0.01"));
    EXPECT_EQ(inv.ZNAK, 1);
}

} // namespace
