// Reading both JPK layouts into the lines of "ImpJpk.CSV".
#include "tests/vat/jpk/JpkTestFiles.h"
#include "vat/jpk/JpkFile.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using vat::jpk::CsvFile;
using vat::jpk::ReadJpk;

// Replaces {YEAR} in the data files. The dates expected below and the inline headers spell out
// 2026, so all of them must change together.
constexpr int kYear = 2026;

// Runs each layout through the reader and the CSV writer and compares the result byte for byte,
// line ends included. The registers 5 and 6 passed to CsvFile must be those in the reference
// files.
TEST(JpkReading, BothLayoutsGiveTheReviewedIntermediateFile) {
    for (const char* name : {"nowy", "stary"}) {
        SCOPED_TRACE(name);
        const QByteArray xml = vattest::jpkFile(QString::fromLatin1(name) + QStringLiteral(".xml"), kYear);
        const QByteArray expected =
            vattest::jpkReference(QString::fromLatin1(name) + QStringLiteral(".csv"), kYear);
        // jpkFixture returns an empty array when a file can't be opened, so these two checks tell
        // missing test data from a reading error.
        ASSERT_FALSE(xml.isEmpty());
        ASSERT_FALSE(expected.isEmpty()) << "the reviewed reference is missing";
        const auto reading = ReadJpk(xml);
        EXPECT_TRUE(reading.errors.isEmpty()) << reading.errors.join(u'\n').toStdString();
        EXPECT_EQ(CsvFile(reading.rows, 5, 6), expected);
    }
}

// The newer header gives year and month as numbers. The older one gives a date range, which is
// kept as text while year stays 0.
TEST(JpkReading, HeaderGivesThePeriodOfEitherLayout) {
    const auto newer = ReadJpk(vattest::jpkFile(QStringLiteral("nowy.xml"), kYear));
    EXPECT_EQ(newer.year, kYear);
    EXPECT_EQ(newer.month, 5);
    const auto older = ReadJpk(vattest::jpkFile(QStringLiteral("stary.xml"), kYear));
    EXPECT_EQ(older.year, 0);
    EXPECT_EQ(older.fromText, QStringLiteral("2026-05-01"));
    EXPECT_EQ(older.toText, QStringLiteral("2026-05-31"));
}

// The newer layout has no namespace prefix, and its rows sit inside Ewidencja.
QByteArray newerFile(const QByteArray& rows) {
    return "<JPK><Naglowek><Rok>2026</Rok><Miesiac>5</Miesiac></Naglowek><Ewidencja>" + rows +
           "</Ewidencja></JPK>";
}

// Rows of the older layout stand directly under the root, and the caller must write the tns prefix
// on their elements.
QByteArray olderFile(const QByteArray& rows) {
    return "<tns:JPK xmlns:tns=\"x\"><tns:Naglowek><tns:DataOd>2026-05-01</tns:DataOd></tns:Naglowek>" +
           rows + "</tns:JPK>";
}

// What one file's rows give, field by field, as "field=value" of the row asked for.
struct Case {
    // The row is a zero-based index into the rows read. The field is a plain function pointer, so
    // the lambdas in the table can't capture anything.
    const char* what;
    QByteArray file;
    int row;
    QString (*field)(const vat::jpk::JpkRow&);
    QString expected;
};

TEST(JpkReading, RowFields) {
    // These are two halves of one row: the cases put their own elements between them, and the
    // second half adds an amount and closes the row.
    const QByteArray sale = "<SprzedazWiersz><LpSprzedazy>1</LpSprzedazy>";
    const QByteArray end = "<K_19>1.00</K_19></SprzedazWiersz>";
    // Several cases guard against matching on part of a name: "PROWIZJA" contains "RO", and B_SPV
    // is the beginning of B_SPV_DOSTAWA. GTU numbers are padded to two digits, and each code or
    // mark is followed by a comma, the last one too. Absent K_10 and K_16 read as "0", while an
    // absent K_17 stays empty. The semicolon in "Firma;X" is dropped while reading, not turned
    // into a blank.
    const Case cases[] = {
        {"GTU_1 and GTU_12 give 01 and 12", newerFile(sale + "<GTU_1>1</GTU_1><GTU_12>1</GTU_12>" + end), 0,
         [](const vat::jpk::JpkRow& r) { return r.gtu; }, QStringLiteral("01,12,")},
        {"the country code leads the contractor number",
         newerFile(sale +
                   "<KodKrajuNadaniaTIN>DE</KodKrajuNadaniaTIN><NrKontrahenta>123456789</NrKontrahenta>" +
                   end),
         0, [](const vat::jpk::JpkRow& r) { return r.contractor; }, QStringLiteral("DE123456789")},
        {"a row without DataSprzedazy keeps no date of the row before",
         newerFile(sale + "<DataSprzedazy>2026-05-02</DataSprzedazy>" + end + sale + end), 1,
         [](const vat::jpk::JpkRow& r) { return r.secondDate; }, QString()},
        {"B_MPV_PROWIZJA is no RO", newerFile(sale + "<B_MPV_PROWIZJA>1</B_MPV_PROWIZJA>" + end), 0,
         [](const vat::jpk::JpkRow& r) { return r.marks; }, QString()},
        {"TypDokumentu RO followed by TP",
         newerFile(sale + "<TypDokumentu>RO</TypDokumentu><TP>1</TP>" + end), 0,
         [](const vat::jpk::JpkRow& r) { return r.marks; }, QStringLiteral("RO,TP,")},
        {"B_SPV_DOSTAWA is its own mark only", newerFile(sale + "<B_SPV_DOSTAWA>1</B_SPV_DOSTAWA>" + end), 0,
         [](const vat::jpk::JpkRow& r) { return r.marks; }, QStringLiteral("B_SPV_DOSTAWA,")},
        {"B_SPV_PROWIZJA is no B_SPV", newerFile(sale + "<B_SPV_PROWIZJA>1</B_SPV_PROWIZJA>" + end), 0,
         [](const vat::jpk::JpkRow& r) { return r.marks; }, QStringLiteral("B_SPV_PROWIZJA,")},
        {"K_10 to K_16 are 0 when absent", newerFile(sale + end), 0,
         [](const vat::jpk::JpkRow& r) { return r.k[10] + u'|' + r.k[16] + u'|' + r.k[17]; },
         QStringLiteral("0|0|")},
        {"an older-layout name and address as plain text",
         olderFile("<tns:SprzedazWiersz><tns:LpSprzedazy>1</tns:LpSprzedazy>"
                   "<tns:NazwaKontrahenta>Firma;X</tns:NazwaKontrahenta>"
                   "<tns:AdresKontrahenta>Kraków 30-001 Rynek 1</tns:AdresKontrahenta>"
                   "<tns:K_19>1.00</tns:K_19></tns:SprzedazWiersz>"),
         0, [](const vat::jpk::JpkRow& r) { return r.name + u'|' + r.address; },
         QStringLiteral("FirmaX|Kraków 30-001 Rynek 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reading = ReadJpk(c.file);
        // Guards the index below; a missing row ends the whole test, so later cases aren't run.
        ASSERT_GT(static_cast<int>(reading.rows.size()), c.row);
        EXPECT_EQ(c.field(reading.rows[static_cast<size_t>(c.row)]), c.expected);
    }
}

// The older sale has a document number but no K value and is dropped, which leaves only the
// purchase, kind "Z". The newer purchase has no K value either, yet it is kept.
TEST(JpkReading, OlderRowsWithoutKValuesAreNotWrittenNewerOnesAre) {
    const auto older = ReadJpk(olderFile("<tns:SprzedazWiersz><tns:LpSprzedazy>1</tns:LpSprzedazy>"
                                         "<tns:DowodSprzedazy>A</tns:DowodSprzedazy></tns:SprzedazWiersz>"
                                         "<tns:ZakupWiersz><tns:LpZakupu>1</tns:LpZakupu>"
                                         "<tns:K_45>5.00</tns:K_45></tns:ZakupWiersz>"));
    ASSERT_EQ(older.rows.size(), 1u);
    EXPECT_EQ(older.rows[0].kind, QStringLiteral("Z"));
    const auto newer = ReadJpk(newerFile("<ZakupWiersz><LpZakupu>1</LpZakupu></ZakupWiersz>"));
    ASSERT_EQ(newer.rows.size(), 1u);
}

// A file of the wrong kind is refused by its name, not read as an empty register.
TEST(JpkReading, OtherKindsAreRefusedByName) {
    // Builds an otherwise valid older-layout file whose form code is the given kind, so that only
    // the code and the body differ between cases.
    const auto jpkOf = [](const char* kind, const char* body) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tns:JPK xmlns:tns=\"urn:x\">"
                          "<tns:Naglowek><tns:KodFormularza kodSystemowy=\"X\">") +
               kind + "</tns:KodFormularza><tns:DataOd>2026-05-01</tns:DataOd></tns:Naglowek>" + body +
               "</tns:JPK>";
    };
    // Two of the bodies carry a K_19 amount, so the refusal can't come merely from a lack of K
    // values.
    const struct {
        const char* what;
        QByteArray file;
        const char* kind;
    } cases[] = {
        {"invoices",
         jpkOf("JPK_FA", "<tns:Faktura><tns:P_2A>F/1</tns:P_2A><tns:K_19>1.00</tns:K_19></tns:Faktura>"),
         "JPK_FA"},
        {"books",
         jpkOf("JPK_KR", "<tns:Dziennik><tns:LpZapisuDziennika>1</tns:LpZapisuDziennika></tns:Dziennik>"),
         "JPK_KR"},
        {"bank statement", jpkOf("JPK_WB", "<tns:WyciagWiersz><tns:K_19>5</tns:K_19></tns:WyciagWiersz>"),
         "JPK_WB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reading = ReadJpk(c.file);
        EXPECT_EQ(
            reading.refusal,
            QStringLiteral("Plik jest plikiem %1, a wczytywane są tylko ewidencje VAT (JPK_VAT, JPK_V7M, "
                           "JPK_V7K); nic nie wczytano.")
                .arg(QLatin1String(c.kind)));
        // The header does hold a DataOd, so an empty fromText shows that a refused file leaves no
        // period behind either.
        EXPECT_TRUE(reading.rows.empty());
        EXPECT_TRUE(reading.fromText.isEmpty());
    }
    // Without a JPK root there is no form code to quote, so the message names the root element
    // instead.
    EXPECT_EQ(ReadJpk("<Faktura><Fa><P_2>F/1</P_2></Fa></Faktura>").refusal,
              QStringLiteral("Plik nie jest plikiem JPK (dokument Faktura); nic nie wczytano."));
    // Both VAT layouts, and a header without a form code, are read as before.
    for (const char* name : {"nowy.xml", "stary.xml"})
        EXPECT_EQ(ReadJpk(vattest::jpkFile(QString::fromLatin1(name), kYear)).refusal, QString()) << name;
    // The text to remove must match what jpkOf writes exactly, attribute included. Otherwise the
    // form code would stay in and this would only test an ordinary JPK_VAT file.
    EXPECT_EQ(ReadJpk(jpkOf("JPK_VAT", "")
                          .replace("<tns:KodFormularza kodSystemowy=\"X\">JPK_VAT</tns:KodFormularza>", ""))
                  .refusal,
              QString());
}

// Each offending character becomes one blank, so the CR LF pair in the document leaves two:
// "A;B\r\nC" turns into "A B  C".
TEST(JpkReading, SeparatorsAndLineBreaksInTextsBecomeBlanks) {
    vat::jpk::JpkRow row;
    row.clear();
    row.kind = QStringLiteral("S");
    row.document = QStringLiteral("A;B\r\nC");
    row.name = QStringLiteral("N;1");
    const QString line = vat::jpk::CsvLine(row, 1, 2);
    // A line has 53 fields and therefore 52 semicolons; one left over from a text would give 54
    // and shift the columns after it.
    EXPECT_EQ(line.split(u';').size(), 53);
    EXPECT_EQ(line.split(u';').at(5), QStringLiteral("A B  C"));
    EXPECT_EQ(line.split(u';').at(3), QStringLiteral("N 1"));
}

// K_x has no valid number after the prefix. The sale holding it is lost, but the purchase section
// is still read, so one bad element doesn't empty the whole file.
TEST(JpkReading, BadKNumberSkipsTheRestOfItsSectionOnly) {
    const auto reading = ReadJpk(olderFile("<tns:SprzedazWiersz><tns:LpSprzedazy>1</tns:LpSprzedazy>"
                                           "<tns:K_x>1</tns:K_x></tns:SprzedazWiersz>"
                                           "<tns:ZakupWiersz><tns:LpZakupu>1</tns:LpZakupu>"
                                           "<tns:K_45>5.00</tns:K_45></tns:ZakupWiersz>"));
    // One failure adds two entries, the class name first and the message second.
    ASSERT_EQ(reading.errors.size(), 2);
    EXPECT_TRUE(reading.errors[0].startsWith(QStringLiteral("Exception class name = ")));
    EXPECT_TRUE(reading.errors[1].startsWith(QStringLiteral("Exception message = ")));
    ASSERT_EQ(reading.rows.size(), 1u);
    EXPECT_EQ(reading.rows[0].kind, QStringLiteral("Z"));
}

} // namespace
