// The checks of the settlement diagnostics, each over a table of invoices
// and lines of which some must be listed and the others not.
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "payments/diagnostics/SettlementDiagnostics.h"
#include "platform/data/DataSet.h"
#include "tests/payments/diagnostics/DiagnosticsFixture.h"

namespace diagnosticstest {
namespace {

using namespace payments::diagnostics;

class Checks : public DiagnosticsTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    // Shared by the checks called within one test. Each call must replace the rows, since the
    // later expectations list only their own.
    data::DataSet result;
};

// With the default options a ledger line counts as paid when an item agrees in number, amount, day
// and register. Values left out come from the defaults, so each line stands for the one point its
// comment names.
TEST_F(Checks, CashLinesWithoutAMatchingPaymentAreListed) {
    line({.numfak = "FV/1", .ma = "100"});           // no payment at all
    line({.rej = 12, .numfak = "FV/N"});             // a register without "K"
    line({.kod = 0, .numfak = "FV/0", .ma = "10"});  // no contractor
    line({.numfak = "FV/W1", .ma = "10", .wsk = 1}); // WSK 1 never reported
    line({.numfak = "FV/W3", .ma = "11", .wsk = 3}); // WSK 3 is
    line({.numfak = "FV/2", .ma = "50"});            // paid with the opposite sign
    // The sign is left out of the comparison: -50 settles the 50, and the line is not listed.
    item({.numfak = "FV/2", .value = "50", .paid = "-50", .kasa = 10, .paidDay = 10});
    line({.numfak = "FV/3", .ma = "60"}); // paid into another register
    item({.numfak = "FV/3", .value = "60", .paid = "60", .kasa = 11, .paidDay = 10});
    line({.numfak = "FV/4", .ma = "70"}); // paid without a register
    // An item without a register is not held against the line, unlike the item of FV/3, whose
    // register 11 contradicts the line's 10.
    item({.numfak = "FV/4", .value = "70", .paid = "70", .kasa = 0, .paidDay = 10});
    line({.numfak = "FV/5", .ma = "80"}); // paid on another day
    item({.numfak = "FV/5", .value = "80", .paid = "80", .kasa = 10, .paidDay = 11});
    line({.numfak = "FV/6", .ma = "90"}); // another amount
    item({.numfak = "FV/6", .value = "90", .paid = "89.99", .kasa = 10, .paidDay = 10});
    line({.rej = 11, .numfak = "FV/B", .wn = "5", .konto = "202"}); // a bank register ("KB")
    line({.numfak = "FV/K", .ma = "12", .konto = "300"});           // not a settlement account

    QStringList shown;
    CashOptions o;
    // The callback goes on appending during the later runs, so shown has to be compared before the
    // next one starts.
    o.status = [&](const QString& s) { shown << s; };
    CheckCashPayments(db(), result, o);
    // WSK is a value of the result, not of the line: FV/W3 goes in with 3 and comes out with 0.
    // PACZKAFK is the 77 that the fixture writes as NR_PACZKI.
    const QStringList fields{"NR_KASY", "KOD", "NUMFAK", "KWOTA_WN", "KWOTA_MA", "WSK", "OPIS", "PACZKAFK"};
    EXPECT_EQ(rowsOf(result, fields), (QStringList{"10|501|FV/1|0.00|100.00|0|BRAK W ZAPLATACH|77",
                                                   "10|501|FV/W3|0.00|11.00|0|BRAK W ZAPLATACH|77",
                                                   "10|501|FV/3|0.00|60.00|0|BRAK W ZAPLATACH|77",
                                                   "10|501|FV/5|0.00|80.00|0|BRAK W ZAPLATACH|77",
                                                   "10|501|FV/6|0.00|90.00|0|BRAK W ZAPLATACH|77",
                                                   "11|501|FV/B|5.00|0.00|0|BRAK W ZAPLATACH|77"}));
    // Two texts for each register visited, in the order of their numbers. Register 12, whose type
    // has no "K", is not among them.
    EXPECT_EQ(shown, (QStringList{"10  Kasa", "Sprawdzanie ", "11  Bank", "Sprawdzanie "}));

    // Matched by the trimmed number without the register, with or without the payment day.
    o.flexible = true;
    // FV/3 and FV/5 drop out because register and day no longer count. FV/6 stays, as 89.99 is
    // still not 90.00.
    CheckCashPayments(db(), result, o);
    EXPECT_EQ(rowsOf(result, {"NUMFAK"}), (QStringList{"FV/1", "FV/W3", "FV/6", "FV/B"}));
    // Brings back FV/5 alone, paid on the 11th instead of the 10th.
    o.alsoPaymentDate = true;
    CheckCashPayments(db(), result, o);
    EXPECT_EQ(rowsOf(result, {"NUMFAK"}), (QStringList{"FV/1", "FV/W3", "FV/5", "FV/6", "FV/B"}));
}

// The check works in both directions: invoices whose items are missing or sum to zero get WSK 1,
// items that no register invoice accounts for get WSK 2. Rows of February appear on neither side.
TEST_F(Checks, MissingInvoicesAreListedOnBothSides) {
    sale({.packet = 1, .numfak = "S/1", .value = "100"}); // no item
    sale({.packet = 2, .numfak = "S/2", .value = "100"}); // items summing to 0
    item({.numfak = "S/2", .value = "100", .packet = 2});
    // 100 and -100 cancel out, so the invoice counts as having no item although two rows exist.
    item({.numfak = "S/2", .value = "-100", .packet = 2});
    sale({.packet = 3, .numfak = "S/3", .value = "100"}); // settled
    item({.numfak = "S/3", .value = "100", .packet = 3});
    sale({.packet = 4, .numfak = "S/4", .value = "10", .fv = 3});        // a receipt
    sale({.packet = 5, .numfak = "S/5", .value = "10", .fv = 9});        // internal
    sale({.packet = 6, .numfak = "S/6", .value = "10", .robr = 9});      // not collected
    sale({.packet = 7, .numfak = "S/7", .value = "10", .anul = 1});      // cancelled
    sale({.packet = 8, .numfak = "S/8", .value = "10", .platnik = 503}); // held by its payer
    // The item stands under the payer 503, with the buyer 501 in KOD2. A search under the buyer's
    // KOD alone would list S/8 as missing.
    item({.kod = 503, .numfak = "S/8", .value = "10", .packet = 8, .kod2 = 501});
    sale({.packet = 9, .numfak = "S/9", .value = "10", .month = 2});  // another month
    item({.kod = 502, .numfak = "X/1", .value = "40", .packet = 10}); // no register invoice
    item({.kod = 502, .numfak = "X/2", .value = "0", .packet = 11});  // a zero item
    item({.kod = 502, .numfak = "X/3", .value = "40", .packet = 12, .month = 2});
    // An item of kind 1 belongs to the purchases: the "S" check leaves it out and the "Z" check at
    // the end lists it.
    item({.kod = 502, .robr = 1, .numfak = "X/4", .value = "40", .packet = 13});

    const QStringList fields{"KOD", "PLATNIK", "NUMFAK", "WARTOSC", "OPIS", "WSK", "NR_PACZKI"};
    CheckMissingInvoices(db(), result, QStringLiteral("S"), {});
    EXPECT_EQ(rowsOf(result, fields),
              (QStringList{"501|0|S/1|100.00|BRAK W ZAPLATACH|1|1", "501|0|S/2|100.00|BRAK W ZAPLATACH|1|2",
                           "502|502|X/1|40.00|BRAK W REJESTRACH|2|10"}));
    // The table holds the same rows, committed.
    EXPECT_EQ(read(QStringLiteral("SELECT NUMFAK FROM TEMP_DIAG5 ORDER BY NUMFAK")),
              (QStringList{"S/1", "S/2", "X/1"}));

    CollectionSettings all;
    // Receipts and internal sales are now expected to have items, which adds S/4 and S/5. The
    // invoice of kind 9 and the cancelled one stay out under both settings.
    all.receipts = all.internalSales = true;
    CheckMissingInvoices(db(), result, QStringLiteral("S"), all);
    EXPECT_EQ(rowsOf(result, {"NUMFAK"}), (QStringList{"S/1", "S/2", "S/4", "S/5", "X/1"}));

    // Purchases: a row of kind 1 with RF 1 is never collected.
    purchase({.packet = 20, .rej = 20, .numfak = "Z/1", .value = "10", .robr = 1, .rf = 1});
    // Set up like Z/1 but without RF 1, so its listing shows that RF is what keeps Z/1 out.
    purchase({.packet = 21, .rej = 20, .numfak = "Z/2", .value = "10", .robr = 1});
    CheckMissingInvoices(db(), result, QStringLiteral("Z"), {});
    EXPECT_EQ(rowsOf(result, {"NUMFAK", "OPIS"}),
              (QStringList{"Z/2|BRAK W ZAPLATACH", "X/4|BRAK W REJESTRACH"}));
}

TEST_F(Checks, DuplicatedItemsAreListedWithTheirWholePaymentDocument) {
    const QString document = QStringLiteral("BANK/2024/000123/ODDZ-POLUDNIE/XY");
    // The check must return all 33 characters. The assertion keeps the text from being shortened
    // to one that a narrower column could also hold.
    ASSERT_EQ(document.size(), 33);
    purchase({.packet = 30, .rej = 20, .numfak = "Z/5", .value = "100", .robr = 1});
    item({.robr = 1, .numfak = "Z/5", .value = "100", .packet = 30, .rej = 20});
    // This item has packet 31 and the first one 30, so the pair is recognised by the invoice
    // number and not by NR_PACZKI.
    item({.robr = 1,
          .numfak = "Z/5",
          .value = "100",
          .paid = "100",
          .packet = 31,
          .rej = 20,
          .kasa = 11,
          .paidDay = 5,
          .document = document});
    purchase({.packet = 32, .rej = 20, .numfak = "Z/6", .value = "100", .robr = 1}); // one non-zero item
    item({.robr = 1, .numfak = "Z/6", .value = "100", .packet = 32, .rej = 20});
    // An item of zero does not count as a second one, so Z/6 is no duplicate.
    item({.robr = 1, .numfak = "Z/6", .value = "0", .packet = 33, .rej = 20});
    purchase({.packet = 34, .rej = 20, .numfak = "Z/7", .value = "100", .robr = 1, .month = 1});
    item({.robr = 1, .numfak = "Z/7", .value = "100", .packet = 34, .rej = 20, .month = 1});
    item({.robr = 1, .numfak = "Z/7", .value = "100", .packet = 35, .rej = 20, .month = 1});

    const QStringList fields{"NUMFAK", "NR_PACZKI", "WARTOSC", "ZAPLATA", "DOW_ZAPL", "NR_KASY"};
    CheckDuplicateInvoices(db(), result, QStringLiteral("Z"), period(3), period(3), {});
    EXPECT_EQ(rowsOf(result, fields),
              (QStringList{"Z/5|30|100.00|0.00||0", "Z/5|31|100.00|100.00|" + document + "|11"}));
    // Z/7 of January comes before Z/5 of March, so the earlier month leads although its number is
    // the higher one.
    CheckDuplicateInvoices(db(), result, QStringLiteral("Z"), period(1), period(3), {});
    EXPECT_EQ(rowsOf(result, {"NUMFAK"}), (QStringList{"Z/7", "Z/7", "Z/5", "Z/5"}));
    // A start after the end gives nothing.
    CheckDuplicateInvoices(db(), result, QStringLiteral("Z"), period(3), period(1), {});
    EXPECT_EQ(rowsOf(result, {"NUMFAK"}), QStringList());
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM TEMP_DIAG66")), QStringList{"0"});
}

TEST_F(Checks, ValuesOfRegisterAndItemAreCompared) {
    sale({.packet = 40, .numfak = "S/10", .value = "100"}); // another value
    item({.numfak = "S/10", .value = "90", .packet = 40});
    // A missing item counts as value 0. Here 0 equals 0 and nothing is listed, while the 50 of
    // S/12 differs from 0 and is.
    sale({.packet = 41, .numfak = "S/11", .value = "0"});  // value 0 without an item
    sale({.packet = 42, .numfak = "S/12", .value = "50"}); // a value without an item
    sale({.packet = 43, .numfak = "S/13", .value = "70"}); // equal
    item({.numfak = "S/13", .value = "70", .packet = 43});
    sale({.packet = 44, .numfak = "S/14", .value = "10", .fv = 3});   // a receipt
    // The item below keeps the default kind. If the kinds had to be identical, S/15 would be
    // listed as 10.00 against 0.00.
    sale({.packet = 45, .numfak = "S/15", .value = "10", .robr = 8}); // kind 8 settled as 2
    item({.numfak = "S/15", .value = "10", .packet = 45});

    const QStringList fields{"NUMFAK", "WART_REJ", "WART_WIND", "NR_PACZKI"};
    CheckInvoiceValues(db(), result, QStringLiteral("S"), {});
    EXPECT_EQ(rowsOf(result, fields), (QStringList{"S/10|100.00|90.00|40", "S/12|50.00|0.00|42"}));
    CheckInvoiceValues(db(), result, QStringLiteral("X"), {});
    EXPECT_EQ(rowsOf(result, fields), QStringList());
}

// An item is listed when its KOD is not the payer that the register invoice calls for. Without an
// item or without a payer there is nothing to compare.
TEST_F(Checks, ItemsHeldByAnotherThanThePayerAreListed) {
    sale({.packet = 50, .numfak = "S/20", .value = "10", .platnik = 503}); // held by the buyer
    item({.numfak = "S/20", .value = "10", .packet = 50});
    sale({.packet = 51, .numfak = "S/21", .value = "10", .platnik = 503}); // no item
    sale({.packet = 52, .numfak = "S/22", .value = "10", .platnik = 503}); // held by the payer
    item({.kod = 503, .numfak = "S/22", .value = "10", .packet = 52});
    sale({.packet = 53, .numfak = "S/23", .value = "10"}); // no payer
    item({.kod = 502, .numfak = "S/23", .value = "10", .packet = 53});
    // The item's second contractor pays for others: the register's KOD2 is expected.
    contractor(504, 1);
    // PLATNIK alone would call for 503 and the item of 502 would be listed. Contractor 504 in the
    // item's KOD2 makes 502 the right holder.
    sale({.packet = 54, .numfak = "S/24", .value = "10", .platnik = 503, .kod2 = 502});
    item({.kod = 502, .numfak = "S/24", .value = "10", .packet = 54, .kod2 = 504});

    CheckPayers(db(), result, {});
    EXPECT_EQ(
        rowsOf(result, {"NUMFAK", "KOD", "PLATNIK", "KOD_WIND", "KOD2_WIND", "OPIS", "WSK", "NR_PACZKI"}),
        QStringList{"S/20|501|503|501|0|ZLY PLATNIK|1|50"});
}

} // namespace
} // namespace diagnosticstest
