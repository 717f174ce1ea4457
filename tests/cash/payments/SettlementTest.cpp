// The settlement a saved report line writes for the invoice it pays: the own
// row's first payment, further payment rows, the sign by side, the currency
// columns, the payment reference, and the sales block lifted.

#include "tests/cash/payments/InvoicePaymentFixture.h"

#include "cash/reports/dRaportKasa.h"
#include "core/globals/Globals.h"

#include <functional>

namespace cashtest {

using cash::TdmRap1Poz;

// Saves report lines that pay an invoice and reads the ZAPLATY rows back as text, to see what one
// settlement changed. A test inserts its invoices first, then has the fixture's choose fill the
// contractor's list and take the row, then pay fills in the amounts and saves. The table-driven
// tests empty the tables and messages they depend on before a case, because the closing queries
// have no WHERE. The reference test calls its method directly, and the failure test sets the
// chosen invoice by hand so that the save has no list to work from.
TEST_F(InvoicePaymentTest, WorkedSettlements) {
    // The invoices step runs before the line step, as the list is filled from rows already in the
    // table. Columns become the SELECT list, and one expected text is one row with its values
    // joined by a bar.
    struct Case {
        const char* name;
        std::function<void()> invoices;
        std::function<void(TdmRap1Poz&)> line;
        QString columns;
        QStringList rows;
    };
    const QString plain = QStringLiteral("NUMFAK, WARTOSC, ZAPLATA, DOW_ZAPL, NR_KASY, WCZYTANO");
    const Case cases[] = {
        {"a receipt for a sale updates its own row",
         [&] { invoice(2, "FS/1", 1, "300"); },
         [&](TdmRap1Poz& e) {
             // The own row has ZAPLATA 0, so the payment goes into that row and no second one
             // appears. The report number " 12/2024 " set by pay loses its blanks in the reference
             // 3-12/2024.
             choose(e, "FS/1");
             pay(e, "KP", "100", "0");
         },
         plain,
         {"FS/1|300.00|100.00|3-12/2024|3|0"}},
        {"a second receipt inserts a payment row",
         [&] { invoice(2, "FS/1", 1, "300", "100"); },
         [&](TdmRap1Poz& e) {
             // The own row already holds 100, so it stays as it was, with no reference and
             // register 0. The added row has WARTOSC 0.00, so the two rows still sum to an invoice
             // of 300.00, now with 300.00 paid.
             choose(e, "FS/1");
             pay(e, "KP", "200", "0");
         },
         plain,
         {"FS/1|300.00|100.00||0|0", "FS/1|0.00|200.00|3-12/2024|3|0"}},
        {"a payment against a sale is a refund",
         [&] { invoice(2, "FS/1", 1, "300"); },
         [&](TdmRap1Poz& e) {
             // On side 2 receipts count as plus and payments as minus, so paying out 50 stores
             // -50.00.
             choose(e, "FS/1");
             pay(e, "KW", "0", "50");
         },
         plain,
         {"FS/1|300.00|-50.00|3-12/2024|3|0"}},
        {"a payment of a purchase",
         [&] { invoice(1, "FZ/1", 1, "1000"); },
         [&](TdmRap1Poz& e) {
             // On side 1 the sign turns round: the payment of 1000 is stored as plus 1000.00 and
             // equals the invoice value.
             choose(e, "FZ/1");
             pay(e, "KW", "0", "1000");
         },
         plain,
         {"FZ/1|1000.00|1000.00|3-12/2024|3|0"}},
        {"a receipt for a purchase correction",
         [&] { invoice(1, "KZ/1", 1, "-200"); },
         [&](TdmRap1Poz& e) {
             // A receipt on side 1 counts as minus, so 200 received becomes -200.00, which settles
             // the negative value of -200.00 in full.
             choose(e, "KZ/1");
             pay(e, "KP", "200", "0");
         },
         plain,
         {"KZ/1|-200.00|-200.00|3-12/2024|3|0"}},
        {"a currency payment of a purchase",
         [&] {
             // These names are not among the fixture's standard columns, so invoice appends them
             // to the INSERT instead of replacing a value.
             invoice(1, "FZ/2", 1, "430", "0", {"WART_WALUTA=100", "KURS=4.2500", "SYM_WAL='EUR'"});
         },
         [&](TdmRap1Poz& e) {
             e.F.inCurrency = true;
             e.F.currencySymbol = QStringLiteral("EUR");
             // The digits 43000 with four decimal places, that is 4.3000, read back below as 4.30.
             e.F.rate = core::Decimal(43000, 4);
             choose(e, "FZ/2");
             e.F.paymentInCurrency = money("100");
             // 100 EUR is 430.00 at the payment rate of 4.30 and 425.00 at the invoice rate of
             // 4.25, which leaves 5.00. The test enters the difference and both its accounts
             // itself.
             e.F.difference = money("5");
             e.F.differenceDebitAccount = QStringLiteral("750");
             e.F.differenceCreditAccount = QStringLiteral("201-5");
             pay(e, "KW", "0", "430");
         },
         QStringLiteral("ZAPLATA, ZAPLATA_WALUTA, KURS_ZAPLATA, ROZNICA_KURS"),
         {"430.00|100.00|4.30|5.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The query below reads the whole table, so rows of the case before would show up in this
        // one's result.
        run("DELETE FROM ZAPLATY");
        // pay expects an empty message list, so a message left over from an earlier case would
        // fail this one.
        ui().clear();
        c.invoices();
        TdmRap1Poz& e = entry();
        c.line(e);
        // Key order puts the own row first and a payment row inserted later after it, which is the
        // order the expected rows rely on.
        EXPECT_EQ(
            rowsOf(QStringLiteral("SELECT ") + c.columns + QStringLiteral(" FROM ZAPLATY ORDER BY KLUCZ")),
            c.rows);
    }
}

TEST_F(InvoicePaymentTest, TheOwnRowStampsOfAFirstPayment) {
    invoice(2, "FS/1", 1, "300");
    TdmRap1Poz& e = entry();
    choose(e, "FS/1");
    pay(e, "KP", "100", "0");
    // The package number is read from the entry after the save, so the test does not fix its
    // value. A payment without currency leaves the amount in currency, the rate and the difference
    // at 0.00.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT DATA_ZAPL, NR_PACZKI2, KONTO, ZAPLATA_WALUTA, KURS_ZAPLATA, "
                                    "ROZNICA_KURS, KOMP_ZAPL FROM ZAPLATY")),
              QStringList{QStringLiteral("10.03|%1|201-5|0.00|0.00|0.00|1").arg(e.Package)});
}

TEST_F(InvoicePaymentTest, InsertedPaymentRows) {
    // setUp runs on emptied tables before the invoice is inserted, and afterChoice runs between
    // the choice and the save. In the inserted text {Y} stands for the test's year.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<void(TdmRap1Poz&)> afterChoice;
        QString columns;
        QString inserted;
    };
    // The expected texts describe the second row only. Apart from the amounts, the first case
    // shows values repeated from the own row, such as package 77 and side 2. The two FZAPL cases
    // differ in SZ: with 7 the invoice's JAKPLACI 4 becomes 1, with 2 it stays 4.
    const Case cases[] = {
        {"an own row paid one grosz takes a new row", [] {}, [](TdmRap1Poz&) {},
         QStringLiteral("WARTOSC, ZAPLATA, NUMFAK, KOD, ROBR, REJ, NR_PACZKI, ROKMC, WSK_ARCH, WCZYTANO"),
         QStringLiteral("0.00|100.00|FS/1|5|2|1|77|{Y}.03|0|0")},
        {"a card register", [] {}, [](TdmRap1Poz& e) { e.reports().Special = QStringLiteral("K"); },
         QStringLiteral("DOW_ZAPL"), QStringLiteral("KARTA PL")},
        {"a payment method settled by card",
         [&] { run("INSERT INTO FZAPL (JAKPLACI, OPIS, SZ) VALUES (4, 'Karta', 7)"); }, [](TdmRap1Poz&) {},
         QStringLiteral("JAKPLACI"), QStringLiteral("1")},
        {"another payment method is kept",
         [&] { run("INSERT INTO FZAPL (JAKPLACI, OPIS, SZ) VALUES (4, 'Przelew', 2)"); }, [](TdmRap1Poz&) {},
         QStringLiteral("JAKPLACI"), QStringLiteral("4")},
        {"the own row's import mark and texts are copied", [] {}, [](TdmRap1Poz&) {},
         QStringLiteral("IMPORTMK, NUMPOFAK, TRESC, NRKPKW"), QStringLiteral("MK1|FS/0|Towar|KP/0001")},
        {"a list filled without packages", [] {},
         [](TdmRap1Poz& e) {
             // The list as a filling without NR_PACZKI leaves it.
             data::DataSet& list = e.Invoices();
             // A copy of the list's current row without the package column. The payment row then
             // gets 9876 instead of the own row's 77.
             data::DataSet copy;
             for (int i = 0; i < list.fieldCount(); ++i) {
                 const data::Field& f = list.field(i);
                 if (f.name.compare(QStringLiteral("NR_PACZKI"), Qt::CaseInsensitive) != 0)
                     copy.addFieldDef(f.name, f.kind, f.size, f.scale);
             }
             // The field definitions have to be complete before the set is opened and takes a row.
             copy.open();
             copy.append();
             // Values are fetched by name, because after the dropped column the same index means
             // different fields in the two sets.
             for (int i = 0; i < copy.fieldCount(); ++i)
                 copy.setValue(i, list.value(copy.field(i).name));
             copy.post();
             list.close();
             list.loadFrom(copy);
             // Puts the reloaded list back on its only row, so that the save finds the invoice
             // there.
             list.first();
         },
         QStringLiteral("NR_PACZKI"), QStringLiteral("9876")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("DELETE FROM ZAPLATY");
        // Two cases insert JAKPLACI 4 with a different SZ, so a row left behind would compete with
        // the new one.
        run("DELETE FROM FZAPL");
        run("DELETE FROM LICZNIKDOK");
        ui().clear();
        c.setUp();
        // One grosz already paid is enough to make the own row count as used, which forces the
        // inserted row that every case here looks at.
        invoice(2, "FS/1", 1, "300", "0.01",
                {"JAKPLACI=4", "IMPORTMK='MK1'", "NUMPOFAK='FS/0'", "TRESC='Towar'"});
        TdmRap1Poz& e = entry();
        // Undoes the "K" of the card register case, which would otherwise turn later references
        // into KARTA PL.
        e.reports().Special.clear();
        choose(e, "FS/1");
        c.afterChoice(e);
        pay(e, "KP", "100", "0");
        const QStringList rows =
            rowsOf(QStringLiteral("SELECT ") + c.columns + QStringLiteral(" FROM ZAPLATY ORDER BY KLUCZ"));
        // Stops the test before rows.at(1), which is out of range when no second row was written.
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows.at(1), QString(c.inserted).replace(QStringLiteral("{Y}"), year));
    }
}

TEST_F(InvoicePaymentTest, AListRowWithoutItsKeyFindsTheOwnRowByNumberContractorAndDate) {
    invoice(2, "FS/1", 1, "300");
    // Same number and contractor but another date, so only the date can tell the two invoices
    // apart.
    invoice(2, "FS/1", 2, "50");
    TdmRap1Poz& e = entry();
    choose(e, "FS/1");
    data::DataSet& list = e.Invoices();
    // locate matches on the number alone, so this confirms that it stopped at the invoice of the
    // 1st before the key is taken away.
    ASSERT_EQ(list.value(QStringLiteral("DATA_FAKTURY")).toDate(), day(1));
    list.edit();
    // With key 0 the save must search for the own row. The 100.00 has to land on the row of
    // 300.00, while that of 50.00 stays unpaid.
    list.setValue(QStringLiteral("KLUCZ_ZAPL"), 0);
    list.post();
    pay(e, "KP", "100", "0");
    EXPECT_EQ(settlementRows(), (QStringList{"FS/1|300.00|100.00|3-12/2024|3|0", "FS/1|50.00|0.00||0|0"}));
}

TEST_F(InvoicePaymentTest, PaymentReference) {
    struct Case {
        const char* report;
        const char* special;
        const char* reference;
    };
    // The trimmed report number follows "3-" and the whole is cut to 20 characters: two for the
    // prefix and 18 of the 24 digits. With Special "K" the report number plays no part.
    const Case cases[] = {
        {" 12/2024 ", "", "3-12/2024"},
        {"123456789012345678901234", "", "3-123456789012345678"},
        {"12/2024", "K", "KARTA PL"},
    };
    TdmRap1Poz& e = entry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        e.F.reportNumber = QString::fromLatin1(c.report);
        e.reports().Special = QString::fromLatin1(c.special);
        EXPECT_EQ(e.UstalDowodZaplaty(), QString::fromLatin1(c.reference));
    }
}

TEST_F(InvoicePaymentTest, APaidSaleLiftsItsSalesBlock) {
    struct Case {
        const char* value;
        const char* status;
    };
    // Paid 300.00: nothing left, a balance that rounds to nothing, one grosz left.
    const Case cases[] = {{"300", "2|10.03"}, {"300.004", "2|10.03"}, {"300.01", "1|null"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        run("DELETE FROM ZAPLATY");
        // Each case inserts its block under key 1 again and expects exactly one row back.
        run("DELETE FROM BLOKADY");
        ui().clear();
        invoice(2, "FS/1", 1, c.value);
        // The block carries the invoice's contractor, date and number. Status 1 is the state
        // before payment; a lifted block reads 2 with the payment day as DATA_ZDJECIA.
        run(y("INSERT INTO BLOKADY (KLUCZ, KOD, DATA_FAKTURY, NR_FAKTURY, STATUS) VALUES (1, 5, '{Y}-03-01', "
              "'FS/1', 1)"));
        TdmRap1Poz& e = entry();
        choose(e, "FS/1");
        pay(e, "KP", "300", "0");
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT STATUS, DATA_ZDJECIA FROM BLOKADY")), QStringList{c.status});
    }
}

TEST_F(InvoicePaymentTest, AFailedSettlementSavesNothingOfTheLine) {
    invoice(2, "FS/1", 1, "300");
    TdmRap1Poz& e = entry();
    // The invoice chosen, but its list never filled.
    e.ChosenInvoice.KLUCZYK = 1;
    // These fields stand in for what choose would take from a list row. pay is not used either, as
    // it expects the save to succeed.
    e.ChosenInvoice.ROBR = 2;
    e.ChosenInvoice.NUMFAK = QStringLiteral("FS/1");
    e.F.contractor = QStringLiteral("5");
    e.F.invoiceNumber = QStringLiteral("FS/1");
    e.F.symbol = QStringLiteral("KP");
    e.F.receipt = money("100");
    e.F.account = QStringLiteral("201-5");
    // The outcome is judged by the message and the tables below, not by the returned value.
    e.ValidateAndSave();
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Zapis przerwany (Z)")});
    // The ledger must be empty as well: the line and its settlement are saved together or not at
    // all.
    EXPECT_EQ(ledgerRows(), QStringList());
    EXPECT_EQ(settlementRows(), QStringList{"FS/1|300.00|0.00||0|0"});
    EXPECT_EQ(core::g().FormCommand, QStringLiteral("BYLROLLBACK"));
}

} // namespace cashtest
