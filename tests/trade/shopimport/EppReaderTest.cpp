// The EDI++ reader: the field splitter, the records of a file's lines, the
// documents and customers read from them, and the plain mode's rewrite.
#include "trade/shopimport/EppReader.h"
#include "base/types/DateText.h"

#include <gtest/gtest.h>

namespace epptest {
using namespace trade::shopimport;
namespace {

struct SplitCase {
    const char* name;
    const char* text;
    QStringList fields;
};

TEST(EppFields, SplitAsTheExportWritesThem) {
    // A quote closes a field only when a comma or the end follows it. In the last case a space
    // follows, so the quote is kept as text and the field becomes abc, a quote and a space.
    const SplitCase cases[] = {
        {"a doubled quote inside a quoted field", R"("A""B",x)", {"A\"B", "x"}},
        {"a name ending in a doubled quote", R"("Sklep ""Ala""",2)", {"Sklep \"Ala\"", "2"}},
        {"an empty quoted field keeps the numbering", R"(1,"",3)", {"1", "", "3"}},
        {"two commas give an empty field", "1,,3", {"1", "", "3"}},
        {"an empty last field adds nothing", "1,2,", {"1", "2"}},
        {"a quoted field with commas", R"("a,b",c)", {"a,b", "c"}},
        {"an unclosed quoted field runs to the end", R"(1,"abc" )", {"1", "abc\" "}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitEppFields(QString::fromUtf8(c.text)), c.fields) << c.name;
}

TEST(EppRecords, LinesBecomeRecords) {
    // The opening line yields no record, and reading ends at GRUPYKONTRAHENTOW, so the PA line
    // after it is lost. Lines are trimmed before they are stored.
    const QStringList lines = {
        "[INFO]",      "[NAGLOWEK]",        "",         "  \"FS\",1,2  ", "ciag dalszy",
        "[ZAWARTOSC]", "GRUPYKONTRAHENTOW", "\"PA\",1",
    };
    const std::vector<EppRecord> r = EppRecords(lines);
    // The line "ciag dalszy" appears twice: appended to the FS record before it and as a record of
    // its own. That makes four records, numbered from 1.
    ASSERT_EQ(r.size(), 4U);
    EXPECT_EQ(r[0].tresc, "[NAGLOWEK]"); // the empty line and the header are no continuation
    EXPECT_EQ(r[1].tresc, "\"FS\",1,2ciag dalszy");
    EXPECT_EQ(r[2].tresc, "ciag dalszy");
    EXPECT_EQ(r[3].tresc, "[ZAWARTOSC]");
    EXPECT_EQ(r[3].lp, 4);

    // Text is stored in pieces of at most 250 characters, so 600 become 250 + 250 + 100, and
    // text() has to join them without loss.
    const QString longLine = QString(600, u'x');
    const std::vector<EppRecord> pieces = EppRecords({"[INFO]", longLine});
    ASSERT_EQ(pieces.size(), 1U);
    EXPECT_EQ(pieces[0].tresc.size(), 250);
    EXPECT_EQ(pieces[0].tresc1.size(), 250);
    EXPECT_EQ(pieces[0].tresc2.size(), 100);
    EXPECT_EQ(pieces[0].text(), longLine);
}

// A header line of an invoice-like document: the fields the reader takes,
// the others empty.
QString header(const QString& kind, const QString& nip = QStringLiteral("1234567890"),
               const QString& issued = QStringLiteral("20250310000000")) {
    // Positions count from 0. The unused fields stay empty but keep their commas, since the reader
    // finds every value by its position.
    QStringList f(60);
    f[0] = u'"' + kind + u'"';
    f[4] = QStringLiteral("\"FS 1/2025\"");
    f[6] = QStringLiteral("\"DOK/7\"");
    f[11] = QStringLiteral("\"ODB1\"");
    f[12] = QStringLiteral("\"Odbiorca\"");
    f[13] = QStringLiteral("\"Odbiorca Sp. z o.o.\"");
    f[14] = QStringLiteral("\"Kraków\"");
    f[15] = QStringLiteral("\"30-001\"");
    f[16] = QStringLiteral("\"Długa 1\"");
    f[17] = u'"' + nip + u'"';
    f[21] = issued;
    f[22] = QStringLiteral("20250311000000");
    f[27] = QStringLiteral("100.00");
    // Quoted because its decimal comma would otherwise split the field and shift every later one.
    f[28] = QStringLiteral("\"23,00\"");
    f[29] = QStringLiteral("123.00");
    f[34] = QStringLiteral("20250324000000");
    f[36] = QStringLiteral("123.00");
    f[48] = QStringLiteral("\"Uwagi\"");
    return f.join(u',');
}

// Gives three records plus one for each VAT line, which is what the section numbers in the
// Invoices test count on.
QStringList document(const QString& kind, const QStringList& vatLines, const QString& nip = "1234567890",
                     const QString& issued = "20250310000000") {
    return QStringList{"[NAGLOWEK]", header(kind, nip, issued), "[ZAWARTOSC]"} + vatLines;
}

QString cashLine(const QString& kind, const QString& number, const QString& value) {
    // The value sits in field 41, so 42 fields is the shortest line that still holds it.
    QStringList f(42);
    f[0] = u'"' + kind + u'"';
    f[3] = u'"' + number + u'"';
    f[4] = QStringLiteral("20250312000000");
    f[36] = QStringLiteral("\"Wpłata\"");
    f[41] = value;
    return f.join(u',');
}

// The receipt customer is given twice: as a number, which becomes NKOD of receipts, and as text,
// which is compared with the codes of listed customers. Cash reading stays at its default, off.
EppSettings settings() {
    EppSettings s;
    s.purchaseRegister = 301;
    s.salesRegister = 201;
    s.cashRegister = 101;
    s.receiptCustomer = 5007;
    s.receiptCodeText = QStringLiteral("5007");
    return s;
}

EppContents read(const QStringList& body, const EppSettings& s = settings()) {
    return ReadEpp(EppRecords(QStringList{"[INFO]"} + body), s);
}

TEST(EppReading, Invoices) {
    const QStringList body = document("FS", {R"("23",23.0,100.00,23.00)"}) +
                             document("FS", {R"("8",8.0,50.00,4.00)", R"("zw",0,10.00,0)"});
    QList<int> sections;
    const EppContents c = ReadEpp(EppRecords(QStringList{"[INFO]"} + body), settings(),
                                  [&sections](int lp) { sections << lp; });
    // The callback receives the record number of each document's header. The first document takes
    // records 1 to 4, so the second starts at 5.
    EXPECT_EQ(sections, (QList<int>{1, 5}));
    ASSERT_EQ(c.documents.size(), 2U);
    const ShopDocument& first = c.documents[0];
    EXPECT_EQ(first.TYP, "FS");
    EXPECT_EQ(first.NUMFAK, "FS 1/2025");
    EXPECT_EQ(first.NRDOK, "DOK/7");
    EXPECT_EQ(first.OLDKOD, "ODB1");
    // Taken from field 13, the long name, and not from field 12.
    EXPECT_EQ(first.NAZWA, "Odbiorca Sp. z o.o.");
    EXPECT_EQ(first.MIASTO, "Kraków");
    EXPECT_EQ(first.ROBR, 2);
    EXPECT_EQ(first.FANO, 0);
    EXPECT_EQ(first.FV, 1);
    EXPECT_EQ(first.JAKPLACI, 2);
    EXPECT_EQ(first.REJ, 201);
    EXPECT_EQ(first.WSK, 7);
    EXPECT_EQ(first.DATA, QDate(2025, 3, 10));
    EXPECT_EQ(first.DATADWP, QDate(2025, 3, 11));
    EXPECT_EQ(first.TERM_ZAPL, QDate(2025, 3, 24));
    // Counted from the issue date: 10 to 24 March is 14 days. From the date in DATADWP it would be
    // 13.
    EXPECT_EQ(first.TERM_ZAP, 14);
    EXPECT_EQ(first.PODATEK, core::Money::fromCents(2300)); // "," as the decimal point
    EXPECT_EQ(first.WARTOSC, core::Money::fromCents(12300));
    // In a VAT line the third field is the net amount and the fourth the tax; the first field
    // selects the pair of columns they go to.
    EXPECT_EQ(first.WAR_23, core::Money::fromCents(10000));
    EXPECT_EQ(first.VAT_23, core::Money::fromCents(2300));
    EXPECT_EQ(first.TRESC, "Uwagi");
    // Rates start from zero for every document.
    const ShopDocument& second = c.documents[1];
    EXPECT_TRUE(second.WAR_23.isZero());
    EXPECT_TRUE(second.VAT_23.isZero());
    EXPECT_EQ(second.WAR_08, core::Money::fromCents(5000));
    EXPECT_EQ(second.VAT_08, core::Money::fromCents(400));
    EXPECT_EQ(second.WAR_ZW, core::Money::fromCents(1000));
}

TEST(EppReading, KindsOfDocuments) {
    struct Case {
        const char* kind;
        int robr, fano, fv, jakplaci, nkod, rej;
        const char* numfak;
        const char* nrdok;
    } const cases[] = {
        {"PA", 2, 0, 3, 1, 5007, 201, "DOK/7", ""},        {"FR", 1, 0, 1, 2, 0, 301, "DOK/7", ""},
        {"FZ", 1, 0, 1, 2, 0, 301, "FS 1/2025", "DOK/7"},  {"KFZ", 1, 2, 1, 2, 0, 301, "FS 1/2025", "DOK/7"},
        {"KFS", 2, 2, 1, 2, 0, 201, "FS 1/2025", "DOK/7"},
    };
    for (const Case& k : cases) {
        const EppContents c = read(document(k.kind, {R"("23",23,100,23)"}));
        ASSERT_EQ(c.documents.size(), 1U) << k.kind;
        const ShopDocument& d = c.documents[0];
        EXPECT_EQ(d.ROBR, k.robr) << k.kind;
        EXPECT_EQ(d.FANO, k.fano) << k.kind;
        EXPECT_EQ(d.FV, k.fv) << k.kind;
        EXPECT_EQ(d.JAKPLACI, k.jakplaci) << k.kind;
        EXPECT_EQ(d.NKOD, k.nkod) << k.kind;
        EXPECT_EQ(d.REJ, k.rej) << k.kind;
        EXPECT_EQ(d.NUMFAK, k.numfak) << k.kind;
        EXPECT_EQ(d.NRDOK, k.nrdok) << k.kind;
        // Purchases also carry the net amount of 100.00 here, while for sales it stays zero.
        EXPECT_EQ(d.WAR_POTR_BEZPO, k.robr == 1 ? core::Money::fromCents(10000) : core::Money()) << k.kind;
    }
}

TEST(EppReading, TaxNumbers) {
    struct Case {
        const char* written;
        const char* read;
    } const cases[] = {
        {"123-456-78-90", "1234567890"}, // thirteen characters lose their dashes
        {"12-3456789", "12-3456789"},    // ten keep them
        {"", "BRAK"},
    };
    for (const Case& k : cases) {
        // A document without VAT lines is still read, so the header alone is enough to test the
        // tax number.
        const EppContents c = read(document("FS", {}, k.written));
        ASSERT_EQ(c.documents.size(), 1U);
        EXPECT_EQ(c.documents[0].NIP, k.read) << k.written;
    }
}

TEST(EppReading, CashAndBankDocuments) {
    // These documents consist of a header only; no [ZAWARTOSC] section is needed to complete them.
    const QStringList body = {"[NAGLOWEK]", cashLine("KP", "KP 1", "100.00"), "[NAGLOWEK]",
                              cashLine("BP", "BP 1", "30.00")};
    const EppContents without = read(body);
    ASSERT_EQ(without.documents.size(), 1U); // "KASA" not checked: bank documents only
    EXPECT_EQ(without.documents[0].TYP, "BP");
    EXPECT_EQ(without.documents[0].ROBR, 3);

    EppSettings s = settings();
    s.readCash = true;
    const EppContents with = read(body, s);
    ASSERT_EQ(with.documents.size(), 2U);
    const ShopDocument& kp = with.documents[0];
    EXPECT_EQ(kp.NUMFAK, "KP 1");
    // The date in text form, which the booking of cash days uses as the document number.
    EXPECT_EQ(kp.SKROT, "12.03.2025");
    EXPECT_EQ(kp.DATA, QDate(2025, 3, 12));
    EXPECT_EQ(kp.WARTOSC, core::Money::fromCents(10000));
    EXPECT_EQ(kp.TRESC, "Wpłata");
    EXPECT_EQ(kp.REJ, 101);

    // A line too short for its value is named and skipped.
    const EppContents shortLine = read({"[NAGLOWEK]", "\"BP\",1,2"});
    EXPECT_TRUE(shortLine.documents.empty());
    // The line has three fields and the value would be the forty-second. The skipped document
    // leaves one message and does not stop the reading.
    EXPECT_EQ(shortLine.messages.size(), 1);
}

TEST(EppReading, ListedCustomers) {
    QStringList first(30);
    first[0] = "0";
    first[1] = "\"KL1\"";
    first[2] = "\"Klient\"";
    first[3] = "\"Klient Jeden\"";
    first[4] = "\"Gdańsk\"";
    first[5] = "\"80-001\"";
    first[6] = "\"Morska 2\"";
    // Thirteen characters with dashes, so the same rule applies as for the tax numbers of
    // documents.
    first[7] = "\"583-00-11-222\"";
    first[9] = "\"58\"";
    first[10] = "\"1234567\"";
    first[25] = "\"Bank\"";
    first[26] = "\"PL61109010140000071219812874\"";
    // Differs from the first customer only in its code, which equals receiptCodeText, so the code
    // alone is the reason it is left out.
    QStringList receipt = first;
    receipt[1] = "\"5007\"";
    const EppContents c =
        read({"[NAGLOWEK]", "\"KONTRAHENCI\"", "[ZAWARTOSC]", first.join(u','), receipt.join(u','),
              "[NAGLOWEK]", "GRUPYKONTRAHENTOW", "[ZAWARTOSC]", first.join(u',')});
    // The first customer is listed again after the groups; a second entry here would mean that the
    // reading went on past them.
    ASSERT_EQ(c.customers.size(), 1U); // not the receipt code, nothing after the groups
    const ShopCustomer& k = c.customers[0];
    EXPECT_EQ(k.OLDKOD, "KL1");
    EXPECT_EQ(k.NAZWA, "Klient Jeden");
    EXPECT_EQ(k.K_POCZTY, "80-001");
    EXPECT_EQ(k.NIP, "5830011222");
    // The area code in field 9 and the number in field 10 are joined without a separator.
    EXPECT_EQ(k.TELEFON, "581234567");
    EXPECT_EQ(k.KKONTO, "PL61109010140000071219812874");
}

TEST(EppReading, AHeaderWithoutADateStopsTheReading) {
    // The empty date is the only difference from a document that reads normally. The exception
    // means that the caller gets no partial contents.
    EXPECT_THROW(read(document("FS", {R"("23",23,100,23)"}, "1234567890", "")), core::ConversionError);
}

// Amounts are read exactly, never through a double: a number no amount can
// hold stops the reading instead of coming back with its sign changed.
TEST(EppReading, AmountsAreExactDecimals) {
    struct Case {
        const char* text;
        qint64 cents;
    };
    const Case cases[] = {
        {"1 234,56", 123456},
        {"-0.01", -1},
        {"92233720368547758.07", 9223372036854775807LL}, // the largest amount in cents
        {"0.125", 13},                                   // halves away from zero
        {"abc", 0},                                      // no number: 0, as ever
        {"", 0},
        {"12,3.4", 0},
        {"1e400", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trade::shopimport::ShopAmount(QString::fromUtf8(c.text)), core::Money::fromCents(c.cents))
            << c.text;
    // The first is one cent above the largest amount accepted in the table, the second lies far
    // below the negative limit.
    for (const char* huge : {"92233720368547758.08", "-99999999999999999999"})
        EXPECT_THROW(trade::shopimport::ShopAmount(QString::fromLatin1(huge)), core::ConversionError) << huge;
    // The same limit holds for an amount inside a VAT line: the error passes through ReadEpp and
    // is not turned into a zero.
    EXPECT_THROW(read(document("FS", {R"("23",23,99999999999999999999,23)"})), core::ConversionError);
}

TEST(EppPlainMode, HeaderLinesAreJoined) {
    const QStringList written = PlainModeLines(
        {"[INFO]", "  [NAGLOWEK]  ", "\"FS\",1,", "2,3,", "4", "", "[ZAWARTOSC]", "\"23\",1", "x"});
    // A line taken into the one before it stays a line of its own when it took one itself.
    EXPECT_EQ(written, (QStringList{"[INFO]", "[NAGLOWEK]", "\"FS\",1,2,3,4", "2,3,4", "[ZAWARTOSC]",
                                    "\"23\",1", "x"}));
}

} // namespace
} // namespace epptest
