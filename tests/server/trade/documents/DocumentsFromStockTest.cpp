// Sales documents made from stock documents by the server: invoices from
// delivery notes, receipts, copies, the valuation of notes from their
// invoice and invoices from warehouse transfers.
#include "core/params/InstallationProfile.h"
#include "server/trade/TradeDocumentTexts.h"
#include "tests/server/trade/documents/StockDocumentFixture.h"

using stockdocs::StockDocumentTest;

namespace {

// Checks the server procedures that turn stock documents into sales documents. Each test writes
// its notes or transfers with the fixture's header() and line(), runs a stored procedure, and then
// reads back the register, line, settlement and history rows it left. The creating procedures
// answer with the new package number and the line count joined by a bar, so tests split that text
// and pass the package on to of(), which puts it into the next query. Expected rows are compared
// as whole strings, so the column order of a query and of its expected text must change together.
class DocumentsFromStock : public StockDocumentTest {
protected:
    // P_CREATEWZNAFA: note package, invoice number, method, package to write into.
    QString invoice(int note, const QString& number, int method = 0,
                    const QString& into = QStringLiteral("0")) {
        // Each arg() fills the lowest placeholder still open, so the chain has to follow the
        // parameter order. The number and the date go in together as %3 and %4. The date has no
        // quotes in the pattern because march() brings its own, while the number and the period
        // are quoted here.
        return call(QStringLiteral("P_CREATEWZNAFA"),
                    QStringLiteral("'%1', %2, '%3', %4, '1899-12-30', 5, %5, %6")
                        .arg(period())
                        .arg(note)
                        .arg(number, march(10))
                        .arg(method)
                        .arg(into));
    }
    // The server's message of a call that must be refused.
    QString refusal(const std::function<void()>& fn) {
        // Running the call without an exception yields "<accepted>", which contains none of the
        // expected messages. A call that wrongly succeeds therefore fails the check on the text
        // instead of passing unnoticed.
        try {
            fn();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("<accepted>");
    }
    // Every {P} in the text is replaced, so a UNION can name the package more than once. The
    // replacement works on a copy because replace() changes the string in place and callers reuse
    // the same query for several packages.
    QStringList of(const QString& sql, const QString& package) {
        return rows(QString(sql).replace(QStringLiteral("{P}"), package));
    }
};

// {Y} is filled by the test, because the line table has the year in its name, and {P} later by
// of(). The casts fix two decimals and TRIM drops padding, so the joined values can be compared as
// text.
const char* const kInvoiceLines =
    "SELECT TRIM(ASORT), CAST(ILOSC AS NUMERIC(12,2)), CAST(WARTOSC AS NUMERIC(12,2)), "
    "CAST(WART_BRUTTO AS NUMERIC(12,2)), TRIM(NR_DOK), TRIM(NUMFAK), ROBR, RF, KOMPUTER, TRIM(JM), "
    "TRIM(GRUPA_AS), LP FROM MAGA{Y} WHERE NR_PACZKI = {P} ORDER BY LP, ASORT";

// Follows invoice() through its method values: 0 copies the note's lines, 5 writes the headers
// without lines and 22 only adds a link. Every case uses its own note and invoice number, so the
// counts by number are not disturbed by the cases before.
TEST_F(DocumentsFromStock, InvoiceFromOneNote) {
    const QString y = year();
    const QString lines = QString::fromLatin1(kInvoiceLines).replace(QStringLiteral("{Y}"), y);
    // The header agrees with the lines that will be invoiced: 25 + 20 = 45 net and 30.75 + 24.60 =
    // 55.35 gross. The deposit of 1.50 is not part of either sum, which matters for the settlement
    // row below.
    header(1001, QStringLiteral("WZ/1"), QStringLiteral("WARTOSC=55.35;NETTO=45;PODATEK=10.35;KAUCJA=1.50"));
    line(1001, QStringLiteral("NUMFAK='WZ/1';ILOSC=10;CENA_NETTO=2.5;WARTOSC=25;WART_BRUTTO=30.75;LP=1"));
    // The empty line sits between two real ones on purpose. The copies are expected with LP 1 and
    // 3, which shows that a skipped line leaves a gap and the rest are not renumbered.
    line(1001, QStringLiteral("NUMFAK='WZ/1';ASORT='B1';ILOSC=0;LP=2"));
    line(1001,
         QStringLiteral("NUMFAK='WZ/1';ASORT='B1';ILOSC=4;CENA_NETTO=5;WARTOSC=20;WART_BRUTTO=24.6;LP=3"));
    const QStringList made = invoice(1001, QStringLiteral("FV/1")).split(u'|');
    ASSERT_EQ(made.value(1), QStringLiteral("2")) << "lines of quantity 0 are left out";
    const QString p = made.value(0);
    // NR_DOK of a new line holds the note's number and NUMFAK the invoice's.
    EXPECT_EQ(of(lines, p), (QStringList{"A1|10.00|25.00|30.75|WZ/1|FV/1|2|4|441|kg|G1|1",
                                         "B1|4.00|20.00|24.60|WZ/1|FV/1|2|4|441|szt|G2|3"}));
    // The invoice date 10.03 is the one passed to the call, while DATA_DWP stays at 06.03. An
    // invoice consolidated from several notes, in the next test, gets the call's date in both
    // places.
    EXPECT_EQ(
        of(QStringLiteral("SELECT ROBR, RF, FV, REJ, LP_REJ, KOD, TRIM(NUMFAK), CAST(WARTOSC AS "
                          "NUMERIC(12,2)), CAST(NETTO AS NUMERIC(12,2)), KOMPUTER, DATA_FAKTURY, DATA_DWP "
                          "FROM REJSPRZ WHERE NR_PACZKI = {P}"),
           p),
        QStringList{QStringLiteral("2|4|1|5|1|100|FV/1|55.35|45.00|441|10.03.%1|06.03.%1").arg(y)});
    // The link row describes the note and not the invoice: its number, its own date 05.03, its
    // package and its gross value. Only the NR_PACZKI it is found by belongs to the invoice.
    EXPECT_EQ(
        of(QStringLiteral("SELECT TRIM(NR_WZ), DATA_WZ, PACZKA_WZ, CAST(WARTOSC AS NUMERIC(12,2)), ROBR "
                          "FROM NR_WZFA WHERE NR_PACZKI = {P}"),
           p),
        QStringList{QStringLiteral("WZ/1|05.03.%1|1001|55.35|2").arg(y)});
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NUMPOFAK), WCZYTANO FROM REJSPRZ WHERE NR_PACZKI = 1001")),
              QStringList{QStringLiteral("FV/1|0")});
    // DISTINCT must leave a single value, so the line of quantity 0 has to carry the invoice
    // number too, although it was not copied.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT TRIM(NUMPOFAK) FROM ") + maga() +
                   QStringLiteral(" WHERE NR_PACZKI = 1001")),
              QStringList{QStringLiteral("FV/1")});
    EXPECT_EQ(count(QStringLiteral("HISTFA WHERE NUMFAK = 'FV/1' AND KOD = 100 AND KOMPUTER = 441")),
              QStringLiteral("1"));
    // The new item is open: nothing paid, and a payment date of 30.12.1899, the zero date. The
    // deposit is kept in its own column, so WARTOSC remains 55.35 and does not become 56.85.
    EXPECT_EQ(of(QStringLiteral("SELECT KOD, KOD2, ROBR, TRIM(NUMFAK), CAST(WARTOSC AS NUMERIC(12,2)), "
                                "CAST(KAUCJA AS NUMERIC(12,2)), CAST(ZAPLATA AS NUMERIC(12,2)), DATA_ZAPL, "
                                "DATA_DWP, KOMPUTER FROM ZAPLATY WHERE NR_PACZKI = {P}"),
                 p),
              QStringList{QStringLiteral("100|0|2|FV/1|55.35|1.50|0.00|30.12.1899|06.03.%1|441").arg(y)});

    // A buyer with a payer: the item is the payer's.
    header(1002, QStringLiteral("WZ/2"), QStringLiteral("KOD=200"));
    line(1002, QStringLiteral("NUMFAK='WZ/2';KOD=200"));
    // KOD takes the payer, 15, and KOD2 keeps the buyer, 200. For the buyer without a payer above,
    // the same columns read 100 and 0.
    const QString paid = invoice(1002, QStringLiteral("FV/2")).section(u'|', 0, 0);
    EXPECT_EQ(of(QStringLiteral("SELECT KOD, KOD2 FROM ZAPLATY WHERE NR_PACZKI = {P}"), paid),
              QStringList{QStringLiteral("15|200")});
    // Another register position in the same register and class.
    EXPECT_EQ(of(QStringLiteral("SELECT LP_REJ FROM REJSPRZ WHERE NR_PACZKI = {P}"), paid), QStringList{"2"});

    // A negative quantity refuses the whole invoice.
    header(1003, QStringLiteral("WZ/3"));
    // A valid line comes before the negative one, so an invoice written line by line would already
    // have started when the refusal comes. The two counts below prove that nothing of it stays.
    line(1003, QStringLiteral("NUMFAK='WZ/3';ILOSC=2;LP=1"));
    line(1003, QStringLiteral("NUMFAK='WZ/3';ILOSC=-1;LP=2"));
    EXPECT_TRUE(refusal([&] {
                    invoice(1003, QStringLiteral("FV/3"));
                }).contains(QStringLiteral("W fakurze stwierdzono pozycje ILOSC<0!")));
    // count() takes the text that follows FROM, so the table name from maga() and the condition
    // are simply joined.
    EXPECT_EQ(count(maga() + QStringLiteral(" WHERE NUMFAK = 'FV/3'")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("REJSPRZ WHERE NUMFAK = 'FV/3'")), QStringLiteral("0"));

    // Another method value: header, history row and item copied from the note, no lines.
    header(1004, QStringLiteral("WZ/4"), QStringLiteral("WARTOSC=12.30;NETTO=10;PODATEK=2.30"));
    line(1004, QStringLiteral("NUMFAK='WZ/4'"));
    const QStringList other = invoice(1004, QStringLiteral("FV/4"), 5).split(u'|');
    EXPECT_EQ(other.value(1), QStringLiteral("0"));
    EXPECT_EQ(count(maga() + QStringLiteral(" WHERE NR_PACZKI = ") + other.value(0)), QStringLiteral("0"));
    // UNION ALL keeps the three equal amounts as three rows. A plain UNION would merge them into
    // one and hide a table that has no row.
    EXPECT_EQ(of(QStringLiteral(
                     "SELECT CAST(WARTOSC AS NUMERIC(12,2)) FROM REJSPRZ WHERE NR_PACZKI = {P} UNION ALL "
                     "SELECT CAST(WARTOSC AS NUMERIC(12,2)) FROM HISTFA WHERE NUMFAK = 'FV/4' UNION ALL "
                     "SELECT CAST(WARTOSC AS NUMERIC(12,2)) FROM ZAPLATY WHERE NR_PACZKI = {P}"),
                 other.value(0)),
              (QStringList{"12.30", "12.30", "12.30"}));
    // No link to the note is written for this method value, unlike method 0.
    EXPECT_EQ(count(QStringLiteral("NR_WZFA WHERE NR_PACZKI = ") + other.value(0)), QStringLiteral("0"));

    // Method 22 links one more note to an invoice package and writes nothing else.
    header(1005, QStringLiteral("WZ/5"), QStringLiteral("DATA_FAKTURY=") + march(7));
    line(1005, QStringLiteral("NUMFAK='WZ/5'"));
    // The arguments change places for this method: the first package is the invoice's, 7000, and
    // the last one is the note's, 1005. No header is written for 7000, so the link does not depend
    // on one. Both results are null because no document is made.
    EXPECT_EQ(invoice(7000, QStringLiteral("FV/9"), 22, QStringLiteral("1005")),
              QStringLiteral("<null>|<null>"));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT TRIM(NR_WZ), DATA_WZ, PACZKA_WZ, CAST(WARTOSC AS NUMERIC(12,2)), ROBR "
                            "FROM NR_WZFA WHERE NR_PACZKI = 7000")),
        QStringList{QStringLiteral("WZ/5|07.03.%1|1005|0.00|2").arg(y)});
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NUMPOFAK), WCZYTANO FROM REJSPRZ WHERE NR_PACZKI = 1005")),
              QStringList{QStringLiteral("FV/9|0")});
    // AND binds tighter than OR, so this counts lines numbered FV/9 in any package, and lines
    // pointing to FV/9 outside the note. The note's own lines may point to the invoice and are
    // left out of the count.
    EXPECT_EQ(
        count(maga() + QStringLiteral(" WHERE NUMFAK = 'FV/9' OR NUMPOFAK = 'FV/9' AND NR_PACZKI <> 1005")),
        QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("REJSPRZ WHERE NUMFAK = 'FV/9'")), QStringLiteral("0"));
}

// Works in two steps that must come in this order. Method 2 collects lines of several notes in one
// working package, then method 1 merges that package by item into a new invoice package and
// empties the first.
TEST_F(DocumentsFromStock, GatheredNotesAreMergedIntoOneInvoice) {
    const QString lines = QString::fromLatin1(kInvoiceLines).replace(QStringLiteral("{Y}"), year());
    header(1101, QStringLiteral("WZ/11"));
    line(1101, QStringLiteral("NUMFAK='WZ/11';ILOSC=3;CENA=2;CENA_UPUST=2;CENA_NETTO=2;LP=1"));
    line(1101, QStringLiteral("NUMFAK='WZ/11';ASORT='B1';ILOSC=1;CENA=5;CENA_UPUST=5;CENA_NETTO=5;LP=2"));
    header(1102, QStringLiteral("WZ/12"));
    line(1102, QStringLiteral("NUMFAK='WZ/12';ILOSC=2;CENA=2;CENA_UPUST=2;CENA_NETTO=2;LP=1"));
    // An item priced gross, without a product card, sorts last among the groups.
    line(1102, QStringLiteral("NUMFAK='WZ/12';ASORT='Z1';ILOSC=1;CZYZVAT=1;CENA=12.3;CENA_UPUST=12.3;"
                              "CENA_NETTO=10;CENA_BRUTTO=12.3;LP=2"));

    // Called with package 0, method 2 opens a new working package and returns its number. That
    // number has to be handed to each later call that belongs to the same invoice.
    const QString gathered = invoice(1101, QStringLiteral("FV/10"), 2).section(u'|', 0, 0);
    // The same package comes back, and the count is 2, the lines added by this call. The package
    // itself holds 4 by then, as the next check shows.
    EXPECT_EQ(invoice(1102, QStringLiteral("FV/10"), 2, gathered), gathered + QStringLiteral("|2"));
    EXPECT_EQ(count(maga() + QStringLiteral(" WHERE NR_PACZKI = ") + gathered), QStringLiteral("4"));
    // Gathering leaves the sales register alone; the header appears only with method 1.
    EXPECT_EQ(count(QStringLiteral("REJSPRZ WHERE NUMFAK = 'FV/10'")), QStringLiteral("0"));

    // The first argument must be a note that has a header, which is what the refusal at the end of
    // this test relies on. The last one is the working package.
    const QStringList made = invoice(1101, QStringLiteral("FV/10"), 1, gathered).split(u'|');
    ASSERT_EQ(made.value(1), QStringLiteral("3"));
    EXPECT_NE(made.value(0), gathered);
    // A1 is merged from both notes: 3 + 2 = 5 pieces at 2.00 give 10.00 net and 12.30 gross, and
    // its NR_DOK names WZ/12. Unlike a direct copy, merged lines are numbered anew from 1.
    EXPECT_EQ(of(lines, made.value(0)), (QStringList{"A1|5.00|10.00|12.30|WZ/12|FV/10|2|4|441|kg|G1|1",
                                                     "B1|1.00|5.00|6.15|WZ/11|FV/10|2|4|441|szt|G2|2",
                                                     "Z1|1.00|10.00|12.30|WZ/12|FV/10|2|4|441|||3"}));
    // The last group is priced gross: the tax comes out of the gross total.
    EXPECT_EQ(
        of(QStringLiteral("SELECT CAST(WARTOSC AS NUMERIC(12,2)), CAST(NETTO AS NUMERIC(12,2)), "
                          "CAST(PODATEK AS NUMERIC(12,2)), CAST(WAR_23 AS NUMERIC(12,2)), CAST(VAT_23 AS "
                          "NUMERIC(12,2)), DATA_DWP FROM REJSPRZ WHERE NR_PACZKI = {P}"),
           made.value(0)),
        QStringList{QStringLiteral("27.30|22.20|5.10|22.20|5.10|10.03.") + year()});
    // The working lines are gone after the merge, so the same goods are not left standing in two
    // packages.
    EXPECT_EQ(count(maga() + QStringLiteral(" WHERE NR_PACZKI = ") + gathered), QStringLiteral("0"));

    // Consolidating without the note's header changes nothing.
    header(1103, QStringLiteral("WZ/13"));
    line(1103, QStringLiteral("NUMFAK='WZ/13'"));
    const QString kept = invoice(1103, QStringLiteral("FV/11"), 2).section(u'|', 0, 0);
    // Package 9999 has no header in the register. The refusal must leave the gathered line in
    // place, so that the merge can still be made with a proper note.
    EXPECT_TRUE(refusal([&] {
                    invoice(9999, QStringLiteral("FV/11"), 1, kept);
                }).contains(QStringLiteral("Niepoprawne dane!")));
    EXPECT_EQ(count(maga() + QStringLiteral(" WHERE NR_PACZKI = ") + kept), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("REJSPRZ WHERE NUMFAK = 'FV/11'")), QStringLiteral("0"));
}

// Runs the same note under both values of one setting. The setting decides only the header's
// amounts; the line and the settlement row are expected to be equal in both runs.
TEST_F(DocumentsFromStock, CurrencyNoteAtTheRateOrAtItsOwnAmounts) {
    // The note's own 440 differs on purpose from its currency value at the rate, 100 x 4.5 = 450.
    // With equal amounts the two settings could not be told apart.
    const QString note = QStringLiteral("KOD=300;STATUS_UE=1;RC=1;KURS=4.5;WART_WALUTA=100;NETTO_WALUTA=100;"
                                        "VAT_WALUTA=0;WARTOSC=440;NETTO=440;PODATEK=0;SYM_WAL='EUR'");
    // The same gap is built into the line: its stored net price is 44, while 10 in currency at 4.5
    // gives 45.
    const QString item =
        QStringLiteral("KOD=300;ILOSC=10;STATUS_UE=1;RC=1;KURS=4.5;CENA_WALUTA=10;CENA_WAL=10;"
                       "CENA_NETTO=44;WARTOSC=440;STAWKA_VAT=0;KOD_VAT='NP'");
    // The parameter row is inserted once, because the loop only updates it and an UPDATE without a
    // row would change nothing.
    exec(QStringLiteral("INSERT INTO PARAMETRY (LOKALIZACJA, SEKCJA, NAZWA, PINTEGER) "
                        "VALUES ('GLOBAL', 'SPRZEDAZ', 'OGOLEM_WART_WGKURS', 1)"));
    // Package and number differ per case, so the second run cannot read rows written by the first.
    struct Case {
        int setting;
        int package;
        const char* number;
        const char* header;
    };
    // WARTOSC|NETTO of the header, then the line, then the item's currency values
    const Case cases[] = {{1, 1201, "FV/21", "450.00|450.00"}, {0, 1202, "FV/22", "440.00|440.00"}};
    for (const Case& c : cases) {
        // The setting has to be in place before invoice() runs, as the procedure is expected to
        // follow its current value without being created again.
        exec(QStringLiteral("UPDATE PARAMETRY SET PINTEGER = %1 WHERE NAZWA = 'OGOLEM_WART_WGKURS'")
                 .arg(c.setting));
        header(c.package, QStringLiteral("WZ/%1").arg(c.package), note);
        line(c.package, item + QStringLiteral(";NUMFAK='WZ/%1'").arg(c.package));
        const QString p = invoice(c.package, QString::fromLatin1(c.number)).section(u'|', 0, 0);
        EXPECT_EQ(
            of(QStringLiteral("SELECT CAST(WARTOSC AS NUMERIC(12,2)), CAST(NETTO AS NUMERIC(12,2)) FROM "
                              "REJSPRZ WHERE NR_PACZKI = {P}"),
               p),
            QStringList{QString::fromLatin1(c.header)})
            << c.setting;
        // The line is converted under either setting: 10 x 4.5 = 45.00 for the price and 45.00 x
        // 10 = 450.00 for the value, not the note's 44 and 440.
        EXPECT_EQ(
            of(QStringLiteral("SELECT CAST(CENA_NETTO AS NUMERIC(12,2)), CAST(WARTOSC AS NUMERIC(12,2)) "
                              "FROM ") +
                   maga() + QStringLiteral(" WHERE NR_PACZKI = {P}"),
               p),
            QStringList{QStringLiteral("45.00|450.00")})
            << c.setting;
        // The settlement row keeps the amount in currency together with the rate and the symbol,
        // and the header's setting does not touch it. The streamed setting names the failing case.
        EXPECT_EQ(of(QStringLiteral("SELECT CAST(WART_WALUTA AS NUMERIC(12,2)), CAST(KURS AS NUMERIC(12,2)), "
                                    "SYM_WAL FROM ZAPLATY WHERE NR_PACZKI = {P}"),
                     p),
                  QStringList{QStringLiteral("100.00|4.50|EUR")})
            << c.setting;
    }
}

// The receipt procedure leaves out unusable lines where the invoice procedure would refuse the
// document. It also marks its rows in its own way: the register row has the receipt's number,
// while history and settlement use the note's.
TEST_F(DocumentsFromStock, ReceiptFromNotePricedFromTheCustomersList) {
    const QString y = year();
    header(1301, QStringLiteral("WZ/31"), QStringLiteral("NR_ZAMOW='ZAM/7'"));
    line(1301, QStringLiteral("NUMFAK='WZ/31';NR_ZAMOW='ZAM/7';ILOSC=10;LP=1"));
    line(1301, QStringLiteral("NUMFAK='WZ/31';ASORT='B1';ILOSC=0;LP=2"));
    // A negative quantity is only skipped here. Of the four lines A1 and Q9 remain, hence the
    // count of 2.
    line(1301, QStringLiteral("NUMFAK='WZ/31';ASORT='B1';ILOSC=-2;LP=3"));
    // An item without a product card: nothing of the line before is taken over.
    line(1301, QStringLiteral("NUMFAK='WZ/31';NR_ZAMOW='ZAM/7';ASORT='Q9';ILOSC=1;LP=4"));
    const QStringList made = call(QStringLiteral("P_CREATE_PAR_WZ"),
                                  QStringLiteral("'%1', 1301, 'PAR/1', %2, 5, 100").arg(period(), march(10)))
                                 .split(u'|');
    ASSERT_EQ(made.value(1), QStringLiteral("2"));
    const QString p = made.value(0);
    // The list price of 12.30 is gross, so the line is computed downwards: 10 x 12.30 = 123.00, of
    // which 123.00 x 23 / 123 = 23.00 is tax and 100.00 net. Q9 must show zero prices and an empty
    // unit and group, as values kept from the line before would appear here. NUMPOFAK points to
    // the note and NR_DOK to the order.
    EXPECT_EQ(of(QStringLiteral(
                     "SELECT TRIM(ASORT), CAST(ILOSC AS NUMERIC(12,2)), CAST(CENA_BRUTTO AS "
                     "NUMERIC(12,2)), CAST(WART_BRUTTO AS NUMERIC(12,2)), CAST(WARTOSC AS NUMERIC(12,2)), "
                     "CAST(PODATEK AS NUMERIC(12,2)), CAST(CENA_NETTO AS NUMERIC(12,2)), TRIM(KIERUNEK), "
                     "TRIM(RODZ_DOK), TRIM(NUMPOFAK), TRIM(NR_DOK), TRIM(JM), TRIM(GRUPA_AS), RF, FV, "
                     "CZYZVAT FROM ") +
                     maga() + QStringLiteral(" WHERE NR_PACZKI = {P} ORDER BY LP"),
                 p),
              (QStringList{"A1|10.00|12.30|123.00|100.00|23.00|10.00|PAE|PAR|WZ/31|ZAM/7|kg|G1|8|3|1",
                           "Q9|1.00|0.00|0.00|0.00|0.00|0.00|PAE|PAR|WZ/31|ZAM/7|||8|3|1"}));
    // The register row has the note's date 05.03, although the call passes 10.03. Its ROBR is 8,
    // against the 2 of the settlement row checked next.
    EXPECT_EQ(
        of(QStringLiteral(
               "SELECT ROBR, RF, FV, TRIM(NUMFAK), TRIM(NUMPOFAK), KOD, CAST(WARTOSC AS "
               "NUMERIC(12,2)), CAST(NETTO AS NUMERIC(12,2)), CAST(PODATEK AS NUMERIC(12,2)), "
               "CAST(VAT_23 AS NUMERIC(12,2)), LP_REJ, DATA_FAKTURY FROM REJSPRZ WHERE NR_PACZKI = "
               "{P}"),
           p),
        QStringList{QStringLiteral("8|8|3|PAR/1|WZ/31|100|123.00|100.00|23.00|23.00|1|05.03.%1").arg(y)});
    // The item carries the note's number, date and contractor, with class 2.
    EXPECT_EQ(of(QStringLiteral("SELECT KOD, KOD2, ROBR, TRIM(NUMFAK), DATA_FAKTURY, CAST(WARTOSC AS "
                                "NUMERIC(12,2)), FV FROM ZAPLATY WHERE NR_PACZKI = {P}"),
                 p),
              QStringList{QStringLiteral("100|0|2|WZ/31|05.03.%1|123.00|3").arg(y)});
    EXPECT_EQ(count(QStringLiteral("HISTFA WHERE NUMFAK = 'WZ/31' AND KOD = 100")), QStringLiteral("1"));
    // UNION removes duplicates, so one row means that the note's header and all its lines, the
    // skipped ones included, point to the same receipt.
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NUMPOFAK) FROM REJSPRZ WHERE NR_PACZKI = 1301 UNION "
                                  "SELECT TRIM(NUMPOFAK) FROM ") +
                   maga() + QStringLiteral(" WHERE NR_PACZKI = 1301")),
              QStringList{QStringLiteral("PAR/1")});

    // A note without a line to sell makes no receipt.
    header(1302, QStringLiteral("WZ/32"));
    line(1302, QStringLiteral("NUMFAK='WZ/32';ILOSC=0"));
    // Package 0 and count 0 are the answer for nothing made, without an exception. The counts that
    // follow make sure that no header, back reference, history row or settlement row was written
    // either.
    EXPECT_EQ(call(QStringLiteral("P_CREATE_PAR_WZ"),
                   QStringLiteral("'%1', 1302, 'PAR/2', %2, 5, 100").arg(period(), march(10))),
              QStringLiteral("0|0"));
    EXPECT_EQ(count(QStringLiteral("REJSPRZ WHERE NUMFAK = 'PAR/2' OR NUMPOFAK = 'PAR/2'")),
              QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("HISTFA WHERE NUMFAK = 'WZ/32'")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("ZAPLATY WHERE NUMFAK = 'WZ/32'")), QStringLiteral("0"));
}

// The last argument of the procedure chooses what is copied: 0 a whole document, 1 only its
// settlement rows. Whether a copied document also gets a settlement row depends on a profile
// option that is built into the procedure.
TEST_F(DocumentsFromStock, CopiesOfDocumentsAndOfSettlementRows) {
    const QString y = year();
    // The payment term is set to 30.03 so that a term simply carried over would show. The copy is
    // expected to have 20.03, ten days after its own date.
    header(1401, QStringLiteral("FV/40"), QStringLiteral("ROBR=2;LP_REJ=7;TERM_ZAPL=") + march(30));
    line(1401, QStringLiteral("NUMFAK='FV/40';ROBR=2;LP=1"));
    line(1401, QStringLiteral("NUMFAK='FV/40';ROBR=2;ASORT='B1';LP=2"));
    // The fifth placeholder is the mode. The package defaults to the source document, so a test
    // names only the number and the mode.
    const auto copy = [&](const QString& number, int ww, int package = 1401) {
        return call(QStringLiteral("P_KOPIUJ_DOK"), QStringLiteral("'%1', %2, '%3', %4, 5, 100, %5")
                                                        .arg(period())
                                                        .arg(package)
                                                        .arg(number, march(10))
                                                        .arg(ww));
    };
    const QString first = copy(QStringLiteral("FV/41"), 0).section(u'|', 0, 0);
    // QStringList(2, text) is a list of two equal rows, one for each line of the source.
    EXPECT_EQ(of(QStringLiteral("SELECT TRIM(NUMFAK), TERM_ZAPL, DATA_FAKTURY, KOD, REJ FROM ") + maga() +
                     QStringLiteral(" WHERE NR_PACZKI = {P}"),
                 first),
              QStringList(2, QStringLiteral("FV/41|20.03.%1|10.03.%1|100|5").arg(y)));
    // The register position 7 is carried over as it stands, where an invoice made from a note gets
    // the next one.
    EXPECT_EQ(
        of(QStringLiteral("SELECT TRIM(NUMFAK), LP_REJ, KOD, REJ, TERM_ZAPL, DATA_DWP FROM REJSPRZ WHERE "
                          "NR_PACZKI = {P}"),
           first),
        QStringList{QStringLiteral("FV/41|7|100|5|20.03.%1|10.03.%1").arg(y)});
    EXPECT_EQ(count(QStringLiteral("HISTFA WHERE NUMFAK = 'FV/41'")), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("ZAPLATY WHERE NR_PACZKI = ") + first), QStringLiteral("0"));

    core::setProfileOption(QStringLiteral("SettlesCopiedDocuments"), true);
    // The option takes part in the text of the procedure, so it must be set first and the
    // procedure submitted again. Without that the database would go on running the version that
    // writes no settlement row.
    server::trade::Submit(dm(), server::trade::P_KOPIUJ_DOK(server::trade::Context::forYear(y)));
    // Errors of the submission show up as messages, so an empty list is needed before the new
    // behaviour can be tested.
    ASSERT_EQ(ui().messages(), QStringList());
    const QString settled = copy(QStringLiteral("FV/42"), 0).section(u'|', 0, 0);
    EXPECT_EQ(of(QStringLiteral("SELECT KOD, KOD2, TRIM(NUMFAK), CAST(ZAPLATA AS NUMERIC(12,2)), DATA_ZAPL, "
                                "KOMPUTER FROM ZAPLATY WHERE NR_PACZKI = {P}"),
                 settled),
              QStringList{QStringLiteral("100|0|FV/42|0.00|30.12.1899|441")});

    // Settlement rows, by package and by number.
    put(QStringLiteral("ZAPLATY"),
        {QStringLiteral("NR_PACZKI=1401"), QStringLiteral("ROKMC='") + period() + u'\'',
         QStringLiteral("REJ=5"), QStringLiteral("KOD=100"), QStringLiteral("KOD2=0"),
         QStringLiteral("ROBR=2"), QStringLiteral("NUMFAK='FV/40'"),
         QStringLiteral("DATA_FAKTURY=") + march(5), QStringLiteral("WARTOSC=100"),
         QStringLiteral("ZAPLATA=100"), QStringLiteral("DATA_ZAPL=") + march(8),
         QStringLiteral("KOMPUTER=441")},
        {});
    // With a package given, the settlement rows are found by it, and the number "X" plays no part.
    // Both results are null, as no document is made.
    EXPECT_EQ(copy(QStringLiteral("X"), 1), QStringLiteral("<null>|<null>"));
    // Package 0 switches the search to the number, so the call passes the row's own number, date
    // 05.03 and contractor.
    call(
        QStringLiteral("P_KOPIUJ_DOK"),
        QStringLiteral("'%1', 0, 'FV/40', %2, 5, 100, 1").arg(period(), QStringLiteral("'%1-03-05'").arg(y)));
    // Copies keep the value but not the payment: 0.00 paid and the zero date. The search by
    // package adds one row, marked 551. The search by number then finds two rows, the original and
    // that copy, and adds one for each, marked 552, which makes four in all.
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI, CAST(WARTOSC AS NUMERIC(12,2)), CAST(ZAPLATA AS "
                                  "NUMERIC(12,2)), DATA_ZAPL, KOMPUTER FROM ZAPLATY WHERE NUMFAK = 'FV/40' "
                                  "ORDER BY KLUCZ")),
              (QStringList{QStringLiteral("1401|100.00|100.00|08.03.%1|441").arg(y),
                           QStringLiteral("1401|100.00|0.00|30.12.1899|551"),
                           QStringLiteral("1401|100.00|0.00|30.12.1899|552"),
                           QStringLiteral("1401|100.00|0.00|30.12.1899|552")}));

    // Any other mode changes nothing.
    const QString everything =
        QStringLiteral("(SELECT COUNT(*) FROM ") + maga() +
        QStringLiteral(") || '|' || (SELECT COUNT(*) FROM REJSPRZ) || '|' || "
                       "(SELECT COUNT(*) FROM ZAPLATY) || '|' || (SELECT COUNT(*) FROM HISTFA)");
    // RDB$DATABASE always has exactly one row, so the four counts come back as a single text. It
    // is taken after the copies above, directly before the call under test.
    const QStringList before =
        rows(QStringLiteral("SELECT ") + everything + QStringLiteral(" FROM RDB$DATABASE"));
    copy(QStringLiteral("FV/43"), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT ") + everything + QStringLiteral(" FROM RDB$DATABASE")), before);
}

// Only the invoice's package is passed to the procedure. It finds the notes by the invoice number
// in NUMPOFAK and by the contractor, carries the invoice's prices over to their lines and sums the
// header again.
TEST_F(DocumentsFromStock, NotesValuedFromTheirInvoice) {
    header(1501, QStringLiteral("FV/50"), QStringLiteral("ROBR=2"));
    line(1501,
         QStringLiteral("NUMFAK='FV/50';ROBR=2;CENA=2.5;CENA_UPUST=2.5;CENA_NETTO=2.5;CENA_BRUTTO=3.08"));
    // This item has a discount, 3.00 down to 2.50, so the valued note must also show a discount
    // amount: 10 x 0.50 = 5.00.
    line(1501, QStringLiteral("NUMFAK='FV/50';ROBR=2;ASORT='B1';CENA=3;CENA_UPUST=2.5;CENA_NETTO=2.5;"
                              "CENA_BRUTTO=3.08;PROCENT_UPUSTU=16.67;LP=2"));
    header(1502, QStringLiteral("WZ/51"), QStringLiteral("NUMPOFAK='FV/50';WARTOSC=1"));
    line(1502, QStringLiteral("FANO=90;ILOSC=10;WARTOSC=0;LP=1"));
    line(1502, QStringLiteral("FANO=90;ASORT='B1';ILOSC=10;WARTOSC=0;LP=2"));
    line(1502, QStringLiteral("ILOSC=5;WARTOSC=1.11;LP=3"));
    // An item the invoice does not sell: kept, and counted by its own VAT code.
    line(1502, QStringLiteral("FANO=90;ASORT='C1';WARTOSC=7;WART_BRUTTO=7.56;PODATEK=0.56;STAWKA_VAT=8;"
                              "KOD_VAT='08';LP=4"));
    // The note names the same invoice number but has another contractor, so a search by number
    // alone would change it.
    header(1503, QStringLiteral("WZ/52"), QStringLiteral("KOD=200;NUMPOFAK='FV/50';WARTOSC=9.99"));
    line(1503, QStringLiteral("KOD=200;FANO=90;ILOSC=10;WARTOSC=0"));

    exec(QStringLiteral("EXECUTE PROCEDURE P_WYCENAWZ_ZFA") + year() + QStringLiteral("(1501)"));
    const QString lines = QStringLiteral("SELECT TRIM(ASORT), CAST(CENA AS NUMERIC(12,2)), CAST(CENA_NETTO "
                                         "AS NUMERIC(12,2)), CAST(WARTOSC AS "
                                         "NUMERIC(12,2)), CAST(PODATEK AS NUMERIC(12,2)), CAST(WART_BRUTTO "
                                         "AS NUMERIC(12,2)), CAST(KWOTA_UPUSTU "
                                         "AS NUMERIC(12,2)) FROM %1 WHERE NR_PACZKI = {P} ORDER BY LP")
                              .arg(maga());
    // Ten pieces at 2.50 give 25.00 net, 5.75 tax and 30.75 gross. The gross comes from the value
    // and not from the rounded unit price, which would give 10 x 3.08 = 30.80.
    EXPECT_EQ(of(lines, QStringLiteral("1502")),
              (QStringList{"A1|2.50|2.50|25.00|5.75|30.75|0.00", "B1|3.00|2.50|25.00|5.75|30.75|5.00",
                           "A1|1.00|1.00|1.11|0.23|1.23|0.00", "C1|1.00|1.00|7.00|0.56|7.56|0.00"}));
    // The header adds the lines with FANO=90: 25 + 25 + 7 = 57.00 net, 5.75 + 5.75 + 0.56 = 12.06
    // tax and 69.06 gross. The sums are also split by VAT code, 50.00 under 23 and 7.00 under 08.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT CAST(WARTOSC AS NUMERIC(12,2)), CAST(NETTO AS NUMERIC(12,2)), "
                            "CAST(PODATEK AS NUMERIC(12,2)), CAST(KWOTA_UPUSTU AS NUMERIC(12,2)), "
                            "CAST(WAR_23 AS NUMERIC(12,2)), CAST(VAT_23 AS NUMERIC(12,2)), CAST(WAR_08 AS "
                            "NUMERIC(12,2)), CAST(VAT_08 AS NUMERIC(12,2)) FROM REJSPRZ WHERE NR_PACZKI = "
                            "1502")),
        QStringList{QStringLiteral("69.06|57.00|12.06|5.00|50.00|11.50|7.00|0.56")});
    // Another contractor's note under the same number is not touched.
    EXPECT_EQ(of(lines, QStringLiteral("1503")), QStringList{"A1|1.00|1.00|0.00|0.23|1.23|0.00"});
    EXPECT_EQ(
        rows(QStringLiteral("SELECT CAST(WARTOSC AS NUMERIC(12,2)) FROM REJSPRZ WHERE NR_PACZKI = 1503")),
        QStringList{"9.99"});
}

TEST_F(DocumentsFromStock, InvoiceFromWarehouseTransfer) {
    // A transfer has its header in REJMAG and not in the sales register, so header() cannot be
    // used. Its lines still go to the common line table through line().
    const auto transfer = [&](int package, const QString& number) {
        exec(QStringLiteral(
                 "INSERT INTO REJMAG (NR_PACZKI, ROKMC, MAGAZYN, NUMFAK) VALUES (%1, '%2', 'M1', '%3')")
                 .arg(package)
                 .arg(period(), number));
    };
    transfer(1601, QStringLiteral("MM/1"));
    // The product card says 8 % where the transfer line says 23 %.
    line(1601, QStringLiteral("NUMFAK='MM/1';ILOSC=4;CENA=10;CENA_UPUST=10;CENA_NETTO=10;LP=1"));
    line(1601, QStringLiteral("NUMFAK='MM/1';ASORT='B1';ILOSC=0;LP=2"));
    // The quantity is valid here, so it is TYPP=1 that keeps the line out. Together with the empty
    // line before it, only one of three is invoiced.
    line(1601, QStringLiteral("NUMFAK='MM/1';ASORT='B1';ILOSC=2;TYPP=1;LP=3"));
    const QStringList made = call(QStringLiteral("P_CREATE_FW_Z_MM"),
                                  QStringLiteral("'%1', 1601, 'FW/1', %2, 100, 5").arg(period(), march(10)))
                                 .split(u'|');
    ASSERT_EQ(made.value(1), QStringLiteral("1"));
    const QString p = made.value(0);
    // The rate comes from the product card: 4 x 10 = 40.00 at 8 % gives 3.20 tax and 43.20 gross.
    // At the transfer line's 23 % the tax would be 9.20.
    EXPECT_EQ(
        of(QStringLiteral("SELECT TRIM(ASORT), TRIM(KOD_VAT), CAST(STAWKA_VAT AS NUMERIC(6,2)), CAST(WARTOSC "
                          "AS NUMERIC(12,2)), CAST(PODATEK AS NUMERIC(12,2)), CAST(WART_BRUTTO AS "
                          "NUMERIC(12,2)), KOMPUTER, TRIM(NR_DOK), KOD, RF FROM ") +
               maga() + QStringLiteral(" WHERE NR_PACZKI = {P}"),
           p),
        QStringList{QStringLiteral("A1|08|8.00|40.00|3.20|43.20|443|MM/1|100|4")});
    EXPECT_EQ(of(QStringLiteral("SELECT CAST(WAR_08 AS NUMERIC(12,2)), CAST(VAT_08 AS NUMERIC(12,2)), "
                                "CAST(WARTOSC AS NUMERIC(12,2)), CAST(NETTO AS NUMERIC(12,2)), KOMPUTER, "
                                "TRIM(NUMPOFAK), ROBR, RF FROM REJSPRZ WHERE NR_PACZKI = {P}"),
                 p),
              QStringList{QStringLiteral("40.00|3.20|43.20|40.00|443|MM/1|2|4")});
    // The transfer is tied to the invoice by number and by package, in columns of its own header.
    EXPECT_EQ(rows(QStringLiteral("SELECT TRIM(NR_DOK), NR_PACZKI3 FROM REJMAG WHERE NR_PACZKI = 1601")),
              QStringList{QStringLiteral("FW/1|") + p});
    EXPECT_EQ(count(QStringLiteral("ZAPLATY WHERE NR_PACZKI = ") + p), QStringLiteral("0"));
    // The history row has 441 in KOMPUTER, while the header and the line of the same invoice have
    // 443.
    EXPECT_EQ(rows(QStringLiteral("SELECT KOMPUTER FROM HISTFA WHERE NUMFAK = 'FW/1'")), QStringList{"441"});

    // A currency transfer: the header is the currency sums at the rate.
    transfer(1602, QStringLiteral("MM/2"));
    // Both lines share this beginning. It ends with a semicolon so that further column values can
    // be joined directly.
    const QString currency = QStringLiteral("NUMFAK='MM/2';KOD=300;STATUS_UE=1;RC=1;KURS=4;VAT_WALUTA=0;");
    line(1602,
         currency + QStringLiteral("ILOSC=2;CENA_WALUTA=5;CENA_WAL=5;WART_WALUTA=10;NETTO_WALUTA=10;LP=1"));
    line(1602, currency + QStringLiteral(
                              "ILOSC=1;CENA_WALUTA=2.5;CENA_WAL=2.5;WART_WALUTA=2.5;NETTO_WALUTA=2.5;LP=2"));
    const QString eu = call(QStringLiteral("P_CREATE_FW_Z_MM"),
                            QStringLiteral("'%1', 1602, 'FW/2', %2, 300, 5").arg(period(), march(10)))
                           .section(u'|', 0, 0);
    // The currency values add up to 10 + 2.50 = 12.50, and at the rate of 4 the header is 50.00
    // with no tax. The register position is 2 because FW/1 already took the first.
    EXPECT_EQ(
        of(QStringLiteral("SELECT CAST(WARTOSC AS NUMERIC(12,2)), CAST(NETTO AS NUMERIC(12,2)), "
                          "CAST(PODATEK AS NUMERIC(12,2)), CAST(WART_WALUTA AS NUMERIC(12,2)), CAST(KURS AS "
                          "NUMERIC(12,2)), LP_REJ FROM REJSPRZ WHERE NR_PACZKI = {P}"),
           eu),
        QStringList{QStringLiteral("50.00|50.00|0.00|12.50|4.00|2")});
}

} // namespace
