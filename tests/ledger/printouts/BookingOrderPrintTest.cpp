// The booking-order printout: its landscape layout against a reviewed text,
// dropped number columns, the sums per synthetic account gathered in the
// temporary database, an empty document and the invoice decrees opened by
// name.
#include "ledger/printouts/BookingOrderPrint.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Statements.h"
#include "platform/report/Render.h"
#include "tests/ledger/printouts/PrintoutsFixture.h"
#include "tests/support/DataTestSupport.h"

#include <gtest/gtest.h>

namespace ledgertest {
namespace {

using ledger::printouts::BookingOrderRequest;

// Prints booking orders from lines posted to the test ledger and checks the pages and the sums
// behind them. document() builds a request that tests may adjust, and print() hands it to
// PrintBookingOrder with the data module and the temporary database. Two tests call
// LoadBookingOrder directly to look at the loaded figures or the page geometry, and two others go
// through opener arguments. Subtotals are gathered in the work table TEMP_WPK11, which successive
// prints share, so its content must not carry over from one to the next.
class BookingOrderPrint : public PrintoutsTest {
protected:
    void SetUp() override {
        PrintoutsTest::SetUp();
        // 201-1 and 201-2 fall under the synthetic account 201 and 402-1 under 402. The subtotal
        // tests rely on this three-character prefix.
        account(QStringLiteral("201-1"), QStringLiteral("Odbiorca Alfa"));
        account(QStringLiteral("201-2"), QStringLiteral("Odbiorca Beta"));
        account(QStringLiteral("402-1"), QStringLiteral("Usługi obce"));
    }

    BookingOrderRequest document(const QString& number) {
        BookingOrderRequest r;
        // A table name cannot be a bound parameter, so the year is put into the text. The other
        // values are bound by name, and the names in r.params must match the placeholders here.
        r.sql = {
            QStringLiteral("SELECT * "), QStringLiteral("FROM FK_") + year,
            QStringLiteral("WHERE ROKMC=:ROKMC AND REJ=:NrRej and (NR_DOWODU=:mDowod) and (Typ_fk=:typ )"),
            QStringLiteral(" ORDER BY LP_REJ")};
        r.params = {{QStringLiteral("ROKMC"), period()},
                    {QStringLiteral("NrRej"), 7},
                    {QStringLiteral("mDowod"), number},
                    {QStringLiteral("typ"), QStringLiteral("1")}};
        r.signatureLines = {QStringLiteral(" "), QStringLiteral(" "),
                            QStringLiteral("Osoba księgująca .................."),
                            QStringLiteral("Jan Księgowy")};
        return r;
    }

    bool print(const BookingOrderRequest& r) { return ledger::printouts::PrintBookingOrder(dm(), *temp_, r); }

    // The document balances: a debit of 1230.00 against credits of 230.00 and 1000.00. Per
    // synthetic account that is 1230.00 and 230.00 on 201, and 0.00 and 1000.00 on 402, the
    // figures the work table test expects. The third line has neither invoice nor internal number,
    // so those cells are empty.
    void typicalDocument() {
        line({.position = 1,
              .account = "201-1",
              .debit = "1230.00",
              .document = "PK/5",
              .invoice = "FV/12",
              .text = "Przeksięgowanie należności",
              .internal = "W/1"});
        line({.position = 2,
              .account = "201-2",
              .credit = "230.00",
              .document = "PK/5",
              .invoice = "FV/13",
              .text = "Kompensata",
              .internal = "W/2"});
        line({.position = 3,
              .account = "402-1",
              .credit = "1000.00",
              .document = "PK/5",
              .text = "Koszt usług obcych za maj"});
    }
};

TEST_F(BookingOrderPrint, BookingOrderMatchesItsReference) {
    typicalDocument();
    // Belongs to another document, which gives the NR_DOWODU condition a row to leave out.
    line({.position = 4, .account = "201-1", .debit = "5.00", .document = "PK/6"});
    ASSERT_TRUE(print(document(QStringLiteral("PK/5")))) << ui().messages().join('\n').toStdString();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(last().title, QStringLiteral("TfmQRWydrPK"));
    EXPECT_EQ(last().orientations.front(), QPageLayout::Landscape);
    EXPECT_TRUE(matches(last(), QStringLiteral("booking-order.txt")));
}

// Prepares the pages itself instead of reading a captured print, because the column check needs
// the rectangles of the page items.
TEST_F(BookingOrderPrint, DroppedNumberColumnsGiveTheirPlaceToTheTextOnAPortraitPage) {
    typicalDocument();
    BookingOrderRequest r = document(QStringLiteral("PK/5"));
    r.invoiceColumn = false;
    r.internalColumn = false;
    const auto data = ledger::printouts::LoadBookingOrder(dm(), *temp_, r);
    ledger::printouts::TfmQRWydrPK layout(r, data);
    const std::vector<report::Page> pages = report::preparePages(layout.layout());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].orientation, QPageLayout::Portrait);
    const QStringList texts = pages[0].texts();
    EXPECT_FALSE(texts.contains(QStringLiteral("NR FAKTURY")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Nr wewn.dok")));
    EXPECT_FALSE(texts.contains(QStringLiteral("FV/12")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Kompensata")));
    // The text column starts right after the credit column.
    qreal creditRight = 0, textLeft = 0;
    for (const report::PageItem& it : pages[0].items) {
        if (it.text == QStringLiteral("KWOTA MA")) creditRight = it.rect.right();
        if (it.text == QStringLiteral("Treść operacji")) textLeft = it.rect.left();
    }
    // Both edges start at 0. A missing "KWOTA MA" heading stops the test here, and a missing
    // "Treść operacji" leaves textLeft at 0, which fails the next comparison.
    ASSERT_GT(creditRight, 0);
    EXPECT_GT(textLeft, creditRight);
    // A gap below 3 mm leaves no room for a dropped column between credit and text.
    EXPECT_LT(textLeft, creditRight + report::mm(3));
}

TEST_F(BookingOrderPrint, OpenerMapWithTheWideAccountOptionKeepsTheLandscapePage) {
    typicalDocument();
    const BookingOrderRequest typed = document(QStringLiteral("PK/5"));
    QVariantMap params;
    // QVariantMap sorts its keys, so the parameters come back as NrRej, ROKMC, mDowod, typ and not
    // in the order of document(); they have to be matched by name. Integers stay integers and
    // other values travel as strings.
    for (const auto& [name, value] : typed.params)
        params.insert(name, value.type() == fb::Value::Type::Int ? QVariant(value.toInt())
                                                                 : QVariant(value.toString()));
    // Neither a title nor an internalColumn entry is given. The checks below therefore also cover
    // the defaults: the usual heading, and an internal number column that still prints "W/2".
    const QVariantMap args{{QStringLiteral("sql"), typed.sql},
                           {QStringLiteral("params"), params},
                           {QStringLiteral("invoiceColumn"), false},
                           {QStringLiteral("signature"), typed.signatureLines}};
    // The option has to be set while the request is built, because wideAccount keeps its value
    // from then on. Clearing the override before the first check means a failed ASSERT, which
    // leaves the test at once, cannot pass it on to later tests.
    core::setProfileOption(QStringLiteral("UsesWideAccountColumnInBookingOrder"), true);
    const BookingOrderRequest r = ledger::printouts::BookingOrderRequestFromArgs({args});
    core::clearProfileOverrides();
    EXPECT_TRUE(r.wideAccount);
    EXPECT_EQ(r.title, QStringLiteral("POLECENIE KSIĘGOWANIA"));
    ASSERT_TRUE(print(r)) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(last().orientations.front(), QPageLayout::Landscape);
    const QStringList texts = last().pages.join(u'\n').split(u'\n');
    EXPECT_FALSE(texts.contains(QStringLiteral("NR FAKTURY")));
    EXPECT_TRUE(texts.contains(QStringLiteral("W/2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Jan Księgowy")));
}

// The debit of 100.10 on 201-1 meets credits of 60.05 on 201-2 and 40.05 on 201-1. Both analytic
// accounts collapse into 201, so its one subtotal is 100.10 on each side, or 10010 cents, the same
// as the document totals.
TEST_F(BookingOrderPrint, LinesOfOneSyntheticAccountGiveOneSubtotalEqualToTheTotals) {
    line({.position = 1, .account = "201-1", .debit = "100.10", .document = "PK/7"});
    line({.position = 2, .account = "201-2", .credit = "60.05", .document = "PK/7"});
    line({.position = 3, .account = "201-1", .credit = "40.05", .document = "PK/7"});
    const BookingOrderRequest r = document(QStringLiteral("PK/7"));
    const auto data = ledger::printouts::LoadBookingOrder(dm(), *temp_, r);
    ASSERT_EQ(data.subtotals.size(), 1);
    EXPECT_EQ(data.subtotals[0].account, QStringLiteral("201"));
    EXPECT_EQ(data.subtotals[0].debit, data.debit);
    EXPECT_EQ(data.subtotals[0].credit, data.credit);
    EXPECT_EQ(data.debit, core::Money::fromCents(10010));
    EXPECT_EQ(data.credit, core::Money::fromCents(10010));

    ASSERT_TRUE(print(r));
    const QString page = last().pages.join(u'\n');
    EXPECT_EQ(page.count(QStringLiteral("W tym suma konta: ")), 1);
    // The spaces are part of the expectation: the subtotal is one string with padded amounts, so a
    // changed column width fails here.
    EXPECT_TRUE(page.contains(QStringLiteral("W tym suma konta: 201         100.10      100.10")))
        << page.toStdString();
}

// No line has the number BRAK, yet printing still succeeds and gives one page.
TEST_F(BookingOrderPrint, EmptyDocumentPrintsTitleHeadersAndZeroTotals) {
    ASSERT_TRUE(print(document(QStringLiteral("BRAK"))));
    ASSERT_EQ(last().pages.size(), 1);
    const QStringList texts = last().pages[0].split(u'\n');
    for (const char* t :
         {"POLECENIE KSIĘGOWANIA", "LP", "KONTO", "NAZWA KONTA", "KWOTA WN", "KWOTA MA", "NR FAKTURY",
          "Nr wewn.dok", "Treść operacji", "RAZEM", "Rejestr: 7 Polecenia księgowania"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // The two zeros are the debit and credit totals. They are whole strings in the list, so an
    // amount such as "10.00" would not be counted.
    EXPECT_EQ(texts.count(QStringLiteral("0.00")), 2);
    EXPECT_FALSE(last().pages[0].contains(QStringLiteral("W tym suma konta")));
}

TEST_F(BookingOrderPrint, EveryPrintStartsTheSubtotalsFromAnEmptyWorkTable) {
    typicalDocument();
    // A row a broken print could have left behind.
    temp_->PrepareTempTable(QStringLiteral("TEMP_WPK11"), [] {
        // Three characters are enough for KONTO because the table holds synthetic accounts only.
        // The lambda is called on the spot to supply the definition as an argument.
        schema::TDefinicjaTabeli t;
        t.AddField(QStringLiteral("KONTO"), schema::ftString, 3, 0);
        t.AddField(QStringLiteral("KWOTA_WN"), schema::ftCurrency, 0, 0);
        t.AddField(QStringLiteral("KWOTA_MA"), schema::ftCurrency, 0, 0);
        return t;
    }());
    // If this row survived, account 201 would print 2 229.00 and 1 229.00 instead of 1 230.00 and
    // 230.00.
    fb::execute(temp_->IBDatabaseTemp(), QStringLiteral("INSERT INTO TEMP_WPK11 VALUES ('201', 999, 999)"));
    ASSERT_TRUE(print(document(QStringLiteral("PK/5"))));
    // The second print meets the rows of the first. Without a fresh start its sums for 201 would
    // double to 2 460.00 and 460.00, and the two prints would differ.
    ASSERT_TRUE(print(document(QStringLiteral("PK/5"))));
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].pages, printed[1].pages);
    const QString page = printed[1].pages.join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("W tym suma konta: 201       1 230.00      230.00")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("W tym suma konta: 402           0.00    1 000.00")));
    // The rows of the last print stay in the table, once per account, so the work table can be
    // read after printing. Amounts come back here without the thousands space used on the page.
    EXPECT_EQ(datatest::queryRows(
                  temp_->IBDatabaseTemp(),
                  QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA FROM TEMP_WPK11 ORDER BY KONTO")),
              (QStringList{QStringLiteral("201|1230.00|230.00"), QStringLiteral("402|0.00|1000.00")}));
}

// Lines are chosen by package, not by document number: the two lines of package 55 form the
// printout, and the line of package 56 is there to be left out.
TEST_F(BookingOrderPrint, InvoicePackageOpenedByNamePrintsItsDecrees) {
    line({.position = 4,
          .account = "201-1",
          .debit = "123.00",
          .document = "R/1",
          .package = 55,
          .invoice = "FZ/9/05",
          .text = "Zakup materiałów",
          .internal = "PZ/3"});
    line({.position = 5,
          .account = "402-1",
          .credit = "123.00",
          .document = "R/1",
          .package = 55,
          .invoice = "FZ/9/05",
          .text = "Zakup materiałów",
          .internal = "PZ/3"});
    line({.position = 6, .account = "402-1", .credit = "7.00", .document = "R/2", .package = 56});
    // Set before the window opens, since the command accompanies the positional arguments below
    // and goes with the decree variant, which has its own title and a portrait page.
    core::g().FormCommand = QStringLiteral("WPKPODFAKTURA");
    // The arguments are positional: the query pieces, the period, the package number and the
    // signature lines. ORDER BY 1,3 sorts by REJ and then KONTO, not by LP_REJ, so 201-1 comes
    // before 402-1.
    ASSERT_TRUE(core::OpenMenuWindow(
        QStringLiteral("TfmQRWydrPK"),
        {QStringList{QStringLiteral("SELECT REJ,LP_REJ,KONTO,NUMFAK,DATA_FAKTURY,DATA_WPLYWU,NR_DOK,KWOTA_WN,"
                                    "KWOTA_MA,TRESC"),
                     QStringLiteral("FROM FK_") + year,
                     QStringLiteral("WHERE ROKMC=:ROKMC AND NR_PACZKI=:PACZKA"),
                     QStringLiteral(" ORDER BY 1,3")},
         period(), 55,
         QStringList{QStringLiteral(" "), QStringLiteral(" "),
                     QStringLiteral("Osoba księgująca .................."),
                     QStringLiteral("Jan Księgowy")}}));
    ASSERT_EQ(printed.size(), 1u) << ui().messages().join('\n').toStdString();
    EXPECT_EQ(last().title, QStringLiteral("DEKRETY DO FAKTURY"));
    EXPECT_EQ(last().orientations.front(), QPageLayout::Portrait);
    EXPECT_TRUE(matches(last(), QStringLiteral("invoice-decrees.txt")));
}

} // namespace
} // namespace ledgertest
