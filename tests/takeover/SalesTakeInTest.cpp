// The take-in of the DOS program's sales invoices into the settlements: one
// row per invoice kept up to date, payers, invoices found by number alone,
// cancelled invoices, the row filter of the debt-collection settings, the
// days to pay of the DOS settlement file, and a register that fails.
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "takeover/exchange/DosSales.h"
#include "tests/takeover/ExchangeFixture.h"

#include <gtest/gtest.h>

namespace takeovertest {
namespace {

// Runs the take-in over small DOS files and compares the settlement table ZAPLATY as text rows
// joined by bars. A test writes a folder's invoices with salesFile, reads register 4 through
// readSales or the whole RunSalesTakeIn, and then queries the table. SetUp has to run first: it
// supplies register 4, folder B1 and an empty DOS settlement file, without which the read fails
// unless UsesSiblingTradeExchange is on. An empty pair of braces in salesFile stands for the
// default invoice, FS/1 of contractor 12 for 246.00; a named field replaces its default.
class SalesTakeIn : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        flagRegister(4, QStringLiteral("Sprzedaż DOS"), QStringLiteral("S"));
        listFolder(1, QStringLiteral("B1"));
        // The empty settlement file matters: it has no days to pay to offer, so the due date comes
        // from the invoice's side, but the file itself is there to be opened.
        dosSettlements(QStringLiteral("B1"), {});
    }
    // Reads register 4 alone, so rows written to another register need a query of their own. The
    // casts fix two decimals whatever scale the columns have, and KLUCZ as the second sort key
    // gives rows of the same invoice number a stable order.
    QStringList settlementRows() {
        return rows(
            QStringLiteral("SELECT NUMFAK, KOD, KOD2, ROBR, REJ, CAST(WARTOSC AS NUMERIC(15,2)), "
                           "CAST(NETTO AS NUMERIC(15,2)), CAST(PODATEK AS NUMERIC(15,2)), FV FROM ZAPLATY "
                           "WHERE REJ=4 ORDER BY NUMFAK, KLUCZ"));
    }
};

TEST_F(SalesTakeIn, KeepsOneSettlementRowPerInvoice) {
    // FS/2 has both a buyer and a payer. The payer 77 becomes KOD, the one who owes, and the buyer
    // 13 moves to KOD2; FS/1 has no payer, so contractor 12 stays in KOD and KOD2 is 0.
    salesFile(QStringLiteral("B1"), {{},
                                     {{"NUMFAK", "FS/2"}, {"KOD", "13"}, {"PLATNIK", "77"}},
                                     // Another register's invoice stays out.
                                     {{"NUMFAK", "FS/3"}, {"REJ", "5"}}});
    ASSERT_TRUE(readSales(4));
    EXPECT_EQ(settlementRows(), (QStringList{QStringLiteral("FS/1|12|0|2|4|246.00|200.00|46.00|1"),
                                             QStringLiteral("FS/2|77|13|2|4|246.00|200.00|46.00|1")}));
    // Follows the dates of FS/1: issued on 10.05, with 09.05 as its other date, and due on 24.05,
    // which is 14 days after issue. DATA_ZAPL shows 30.12.1899, the zero day of the Delphi
    // calendar, meaning that no payment date is set.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT ROKMC, DATA_FAKTURY, DATA_WPLYWU, DATA_DWP, TERM_ZAPL, TRASA, FANO, "
                            "JAKPLACI, KOMPUTER, NR_PACZKI, DATA_ZAPL FROM ZAPLATY WHERE NUMFAK='FS/1'")),
        QStringList{period(5) +
                    QStringLiteral("|10.05.%1|09.05.%1|09.05.%1|24.05.%1|2|1|2|3|0|30.12.1899").arg(year())});

    // Reading the same file a second time must leave what versions() reports for the table
    // unchanged, which asks for more than equal amounts in the selected columns.
    const QStringList before = versions(QStringLiteral("ZAPLATY"));
    ASSERT_TRUE(readSales(4));
    EXPECT_EQ(versions(QStringLiteral("ZAPLATY")), before);

    // The payer's invoice changes its amount: found under the payer and the buyer again.
    exec(QStringLiteral("INSERT INTO ZAPLATY (REJ, KOD, KOD2, NUMFAK, ROBR, WARTOSC, NETTO, PODATEK) "
                        "VALUES (4, 77, 13, 'FS/2', 2, 5, 4, 1)"));
    salesFile(QStringLiteral("B1"), {{},
                                     {{"NUMFAK", "FS/2"},
                                      {"KOD", "13"},
                                      {"PLATNIK", "77"},
                                      {"WARTOSC", "123.00"},
                                      {"BEZ_VATU", "100.00"},
                                      {"PODATEK", "23.00"}}});
    ASSERT_TRUE(readSales(4));
    // The invoice now has two rows. The first by KLUCZ takes the new 123.00 and the added one
    // drops from 5.00 to 0.00, so together they still make exactly one invoice amount.
    EXPECT_EQ(settlementRows(), (QStringList{QStringLiteral("FS/1|12|0|2|4|246.00|200.00|46.00|1"),
                                             QStringLiteral("FS/2|77|13|2|4|123.00|100.00|23.00|1"),
                                             QStringLiteral("FS/2|77|13|2|4|0.00|0.00|0.00|1")}));
}

// Each case starts with one row for FS/1 owned by contractor 55, while the file brings FS/1 of
// contractor 12. Whether that row is taken over or a second one appears depends on the FV of the
// invoice and on the sibling option.
TEST_F(SalesTakeIn, AnInvoiceNumberIsFoundAsTheOptionsAndItsKindSay) {
    struct Case {
        const char* name;
        bool sibling;
        const char* fv;
        QStringList expected;
    };
    const Case cases[] = {
        // By number alone: the other contractor's row becomes this invoice's.
        {"number alone", false, "1", {QStringLiteral("FS/1|12|0|2|4|246.00|200.00|46.00|1")}},
        {"receipts by contractor and date",
         false,
         "3",
         {QStringLiteral("FS/1|12|0|2|4|246.00|200.00|46.00|3"),
          QStringLiteral("FS/1|55|0|2|4|10.00|8.00|2.00|1")}},
        {"with the trade program",
         true,
         "1",
         {QStringLiteral("FS/1|12|0|2|4|246.00|200.00|46.00|1"),
          QStringLiteral("FS/1|55|0|2|4|10.00|8.00|2.00|1")}},
    };
    for (const Case& c : cases) {
        // The cases share one database, so the rows of the previous case have to go before the
        // starting row is laid down again.
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        exec(QStringLiteral("INSERT INTO ZAPLATY (REJ, KOD, KOD2, NUMFAK, ROBR, WARTOSC, NETTO, PODATEK, FV) "
                            "VALUES (4, 55, 0, 'FS/1', 2, 10, 8, 2, 1)"));
        core::setProfileOption(QStringLiteral("UsesSiblingTradeExchange"), c.sibling);
        salesFile(QStringLiteral("B1"), {{{"FV", c.fv}}});
        ASSERT_TRUE(readSales(4)) << c.name;
        QStringList got = settlementRows();
        // Both rows carry the number FS/1, so settlementRows orders them by key, with the older
        // row of 55 first. Sorting on the second field as a number puts 12 before 55, as the
        // expected lists do.
        std::sort(got.begin(), got.end(), [](const QString& a, const QString& b) {
            return a.section(u'|', 1, 1).toInt() < b.section(u'|', 1, 1).toInt();
        });
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// Checks both sides of a cancellation: without a settlement row nothing is created, and with two
// rows for the invoice just the first one loses its amounts.
TEST_F(SalesTakeIn, ACancelledInvoiceEmptiesItsFirstRowOnly) {
    salesFile(QStringLiteral("B1"),
              {{{"ANUL", "1"}}, {{"NUMFAK", "FS/2"}, {"ANUL", "9"}}, {{"NUMFAK", "FS/3"}, {"ANUL", "5"}}});
    ASSERT_TRUE(readSales(4));
    // A cancelled invoice never brings a row; 9 is a valid one; other marks bring nothing.
    EXPECT_EQ(settlementRows(), QStringList{QStringLiteral("FS/2|12|0|2|4|246.00|200.00|46.00|1")});

    // A second row for the same contractor and number, with 5.00, 4.00 and 1.00, so that the next
    // read has to choose between two.
    exec(QStringLiteral("INSERT INTO ZAPLATY (REJ, KOD, KOD2, NUMFAK, ROBR, WARTOSC, NETTO, PODATEK, FV) "
                        "VALUES (4, 12, 0, 'FS/2', 2, 5, 4, 1, 1)"));
    salesFile(QStringLiteral("B1"), {{{"NUMFAK", "FS/2"}, {"ANUL", "1"}}});
    ASSERT_TRUE(readSales(4));
    // The row from the first read falls from 246.00 to 0.00 and the second keeps its 5.00. This
    // differs from a changed amount, where the further row is emptied too.
    EXPECT_EQ(settlementRows(), (QStringList{QStringLiteral("FS/2|12|0|2|4|0.00|0.00|0.00|1"),
                                             QStringLiteral("FS/2|12|0|2|4|5.00|4.00|1.00|1")}));
}

// The same five invoices are read under four settings, and the numbers that reach ZAPLATY show
// which kinds pass. WZ/1 with FV 4 and PA/2 with FV 1 and ROBR 9 are expected in none of the
// cases.
TEST_F(SalesTakeIn, TheDebtCollectionSettingsChooseTheRows) {
    struct Case {
        const char* name;
        bool internal;
        bool receipts;
        bool sibling;
        QStringList invoices;
    };
    // In the last case the sibling option outweighs both settings: FS/9 comes in although internal
    // ones are off, and PA/1 stays out although receipts are on.
    const Case cases[] = {
        {"defaults", false, false, false, {QStringLiteral("FS/1")}},
        {"internal ones", true, false, false, {QStringLiteral("FS/1"), QStringLiteral("FS/9")}},
        {"receipts", false, true, false, {QStringLiteral("FS/1"), QStringLiteral("PA/1")}},
        {"with the trade program", false, true, true, {QStringLiteral("FS/1"), QStringLiteral("FS/9")}},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        // Both settings are written for each case, false included, because a value left by the
        // case before would otherwise still apply.
        setGlobal(QStringLiteral("CzyWindykowacWewnetrznych"), QStringLiteral("Windykacje"), c.internal);
        setGlobal(QStringLiteral("CzyWindykowacParagony"), QStringLiteral("Windykacje"), c.receipts);
        core::setProfileOption(QStringLiteral("UsesSiblingTradeExchange"), c.sibling);
        salesFile(QStringLiteral("B1"), {{},
                                         {{"NUMFAK", "FS/9"}, {"FV", "9"}},
                                         {{"NUMFAK", "PA/1"}, {"FV", "3"}, {"ROBR", "9"}},
                                         {{"NUMFAK", "WZ/1"}, {"FV", "4"}},
                                         {{"NUMFAK", "PA/2"}, {"FV", "1"}, {"ROBR", "9"}}});
        ASSERT_TRUE(readSales(4)) << c.name;
        EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM ZAPLATY ORDER BY NUMFAK")), c.invoices) << c.name;
    }
}

// The due date is a start date plus a number of days. TermZaplSprzedaz picks the start, and the
// days come from the DOS settlement row when they are above zero.
TEST_F(SalesTakeIn, TheDueDateCountsTheDaysTheSettingsSay) {
    struct Case {
        const char* name;
        int term; // TermZaplSprzedaz
        const char* dosDays;
        QString expected;
    };
    const QString y = year();
    // From the issue date, 10.05 plus 30 days is 09.06; from the sale date, 09.05 plus 30 days is
    // 08.06. With 0 or -3 DOS days the result is 24.05, the same date an empty settlement file
    // gives. Value 2 selects neither start, so the zero date 30.12.1899 remains.
    const Case cases[] = {
        {"from issue, DOS days", 0, "30", QStringLiteral("09.06.") + y},
        {"from sale, DOS days", 1, "30", QStringLiteral("08.06.") + y},
        {"DOS days of zero", 0, "0", QStringLiteral("24.05.") + y},
        {"DOS days below zero", 0, "-3", QStringLiteral("24.05.") + y},
        {"no rule", 2, "30", QStringLiteral("30.12.1899")},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM ZAPLATY"));
        setGlobal(QStringLiteral("TermZaplSprzedaz"), QStringLiteral("FK"), c.term);
        // The number is in small letters here and in capitals in the sales file, so the match must
        // ignore case. If the row from 2000 were used instead, its 60 days would give 09.07.
        dosSettlements(QStringLiteral("B1"),
                       {{{"NUMFAK", "fs/1"}, {"TERM_ZAP", c.dosDays}},
                        // Another month's row of the same number is not the invoice's.
                        {{"NUMFAK", "FS/1"}, {"DATA", "20000110"}, {"TERM_ZAP", "60"}}});
        salesFile(QStringLiteral("B1"), {{}});
        ASSERT_TRUE(readSales(4)) << c.name;
        EXPECT_EQ(rows(QStringLiteral("SELECT TERM_ZAPL FROM ZAPLATY")), QStringList{c.expected}) << c.name;
    }
}

// Two registers are read in one run. Register 4 meets an unreadable amount in its second folder,
// B2, and register 6 has a sound invoice in B1, which shows that each register stands or falls as
// a whole.
TEST_F(SalesTakeIn, AFailedRegisterIsRolledBackAndTheNextOneRead) {
    flagRegister(6, QStringLiteral("Sprzedaż oddziału"), QStringLiteral("S"));
    listFolder(2, QStringLiteral("B2"));
    dosSettlements(QStringLiteral("B2"), {});
    salesFile(QStringLiteral("B1"), {{}, {{"NUMFAK", "FS/6"}, {"REJ", "6"}}});
    salesFile(QStringLiteral("B2"), {{{"NUMFAK", "FS/7"}, {"WARTOSC", "1x.00"}}});
    // A folder without the month's sales file has nothing to give, so it is no failure.
    listFolder(3, QStringLiteral("B3"));
    dosSettlements(QStringLiteral("B3"), {});

    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(
        takeover::exchange::RunSalesTakeIn(dm(), zapis(), [](const QStringList& items, QStringList& ticked) {
            // Ticks everything offered, so both registers are read in the same run.
            ticked = items;
            return true;
        }));
    // FS/1 in B1 was readable, yet it is gone as well: the bad FS/7 in B2 undoes what register 4
    // had already written from the earlier folder.
    EXPECT_TRUE(rows(QStringLiteral("SELECT NUMFAK FROM ZAPLATY WHERE REJ=4")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM ZAPLATY WHERE REJ=6")),
              QStringList{QStringLiteral("FS/6")});
    // The run still returns true and ends with "Doczytano". The failure shows just in the message
    // before it, which names the invoice, the contractor and the column.
    EXPECT_EQ(ui().messages(),
              (QStringList{QStringLiteral(
                               "Błąd w tabeli źródłowej: Doczytywanie anulowanie !\n(Faktura:FS/7  KOD:12)\n"
                               "Nieczytelna wartość w kolumnie WARTOSC"),
                           QStringLiteral("Doczytano")}));
}

// B2 has sales but no DOS settlement file. Without the sibling option that fails the register, and
// FS/1 from the complete folder B1 is not kept either.
TEST_F(SalesTakeIn, WithoutTheTradeProgramAFolderNeedsItsDosSettlements) {
    listFolder(2, QStringLiteral("B2"));
    salesFile(QStringLiteral("B1"), {{}});
    salesFile(QStringLiteral("B2"), {{{"NUMFAK", "FS/7"}}});
    EXPECT_FALSE(readSales(4));
    EXPECT_TRUE(rows(QStringLiteral("SELECT NUMFAK FROM ZAPLATY")).isEmpty());
    ASSERT_EQ(ui().messages().size(), 1);
    // The text names FS/1, an invoice of B1, although the folder lacking the file is B2. The check
    // stops at "Brak pliku " because a path follows that depends on where the test runs.
    EXPECT_TRUE(ui().messages().at(0).startsWith(QStringLiteral(
        "Błąd w tabeli źródłowej: Doczytywanie anulowanie !\n(Faktura:FS/1  KOD:12)\nBrak pliku ")))
        << ui().messages().at(0).toStdString();

    // The messages are cleared so that the final check sees those of the second read alone. With
    // the option on, the same two folders are read without the missing file being asked for.
    ui().clear();
    core::setProfileOption(QStringLiteral("UsesSiblingTradeExchange"), true);
    ASSERT_TRUE(readSales(4));
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM ZAPLATY ORDER BY NUMFAK")),
              (QStringList{QStringLiteral("FS/1"), QStringLiteral("FS/7")}));
    EXPECT_TRUE(ui().messages().isEmpty());
}

// The month is closed after the sales file is written, so a readable invoice is waiting and the
// closed month is the sole reason for the refusal.
TEST_F(SalesTakeIn, AClosedMonthIsLeftAsItWas) {
    salesFile(QStringLiteral("B1"), {{}});
    closeMonth(period(5));
    EXPECT_FALSE(readSales(4));
    EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
    EXPECT_TRUE(settlementRows().isEmpty());
}

} // namespace
} // namespace takeovertest
