// The text rules of statement files without a database: file keys, fields
// split outside quotes, the split-payment VAT amount and the rules that read
// a contractor code or an invoice number out of a title.
#include "bank/statements/StatementText.h"

#include <gtest/gtest.h>

namespace banktest {
namespace {

using namespace bank::statements;

// The key is cut from the end of the file name, with a length set by type and mode: 12 characters
// for Elixir, 30 for Elixir under direct booking, 25 for the MT940 and text layouts here. The
// second MT940 type drops the extension and adds DB. An unknown type such as 7 gives an empty key.
TEST(StatementText, FileKeysServeTheLookUpAndTheReaderAlike) {
    const QString path = QStringLiteral("/dane/wyciagi/2024/Elixir_wyciag_PKO_2024_03_15.txt");
    struct Case {
        int type;
        bool direct;
        const char* key;
    } cases[] = {
        {ElixirFile, false, "24_03_15.txt"},
        {ElixirFile, true, "ixir_wyciag_PKO_2024_03_15.txt"},
        {Mt940File, false, "wyciag_PKO_2024_03_15.txt"},
        {Mt940SecondFile, false, "2024_03_15DB"},
        {TextLayoutFile, false, "wyciag_PKO_2024_03_15.txt"},
        {UnreadLayoutFile, true, "wyciag_PKO_2024_03_15.txt"},
        {7, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatementFileKey(c.type, path, c.direct), QString::fromLatin1(c.key)) << c.type << c.direct;
    // Windows separators and quotes of a path handed over.
    EXPECT_EQ(StatementFileKey(Mt940File, QStringLiteral("\"C:\\BANK\\MT940_0315.sta\""), false),
              QStringLiteral("MT940_0315.sta"));
}

// Quotes and apostrophes stay in the fields; removing them is left to a later step. An empty field
// in the middle is kept, but the one after a closing separator is not, so a;b; gives two fields,
// and an empty line gives none.
TEST(StatementText, FieldsSplitOutsideQuotes) {
    struct Case {
        const char* line;
        QChar separator;
        QStringList fields;
    } cases[] = {
        {"111,\"a,b\",,c", u',', {"111", "\"a,b\"", "", "c"}},
        {"a;b;", u';', {"a", "b"}},
        {"\"x;y\";'z'", u';', {"\"x;y\"", "'z'"}},
        {"", u',', {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitQuotedFields(QString::fromUtf8(c.line), c.separator), c.fields) << c.line;
}

// The amount is in grosze and may have leading zeros: 0012345 is 123.45. The side is compared as a
// whole field, so 1110 is skipped and not taken for 111, while a real 111 line with month 13 is
// Bad.
TEST(StatementText, ElixirLineFields) {
    const LineRead r = ReadElixirLine(QStringLiteral(
        "222,20240305,0012345,1,0,\"PL 61 1090 1014 0000 0712 1981 2874\",\"\",\"JAN|KOWALSKI\",\"\",0,0,"
        "\"FV 1/24, ZAPŁATA|CZĘŚĆ\",\"\""));
    ASSERT_EQ(r.kind, LineRead::Kind::Operation);
    EXPECT_EQ(r.line.side, QStringLiteral("222"));
    EXPECT_EQ(r.line.date, QDate(2024, 3, 5));
    EXPECT_EQ(r.line.amount, core::Money::fromCents(12345));
    EXPECT_EQ(r.line.account, QStringLiteral("61109010140000071219812874"));
    EXPECT_EQ(r.line.name, QStringLiteral("JANKOWALSKI"));
    EXPECT_EQ(r.line.title, QStringLiteral("FV 1/24, ZAPŁATACZĘŚĆ"));
    EXPECT_EQ(ReadElixirLine(QStringLiteral("1110,20240305,1")).kind, LineRead::Kind::Skipped);
    EXPECT_EQ(ReadElixirLine(QStringLiteral("111,20241305,1")).kind, LineRead::Kind::Bad);
}

// A /VAT/ tag and a readable amount are reported separately, so ABC is present without an amount.
// One decimal digit means tenths: 1234,5 is 1234.50, or 123450 grosze, and 100 without a comma is
// 10000.
TEST(StatementText, SplitPaymentVatAmount) {
    struct Case {
        const char* title;
        bool present;
        std::optional<qint64> cents;
    } cases[] = {
        {"/VAT/23,45/IDC/1234567890/INV/FV1/TXT/X", true, 2345},
        {"/VAT/1234,5/IDC/1", true, 123450},
        {"/VAT/100/IDC/1", true, 10000},
        {"/VAT/ABC/IDC/1", true, std::nullopt},
        {"ZAPŁATA FV 1", false, std::nullopt},
    };
    for (const Case& c : cases) {
        const VatPart v = SplitPaymentVat(QString::fromUtf8(c.title));
        EXPECT_EQ(v.present, c.present) << c.title;
        EXPECT_EQ(v.amount.has_value(), c.cents.has_value()) << c.title;
        // Both sides are checked before they are dereferenced, because the expectation above
        // reports a mismatch but lets the loop go on.
        if (v.amount && c.cents) {
            EXPECT_EQ(*v.amount, core::Money::fromCents(*c.cents)) << c.title;
        }
    }
}

TEST(StatementText, CodesAndInvoiceNumbersInTitles) {
    // KOD must open the title, with or without DOSTAWCY, and a result of 0 means no code. Blanks
    // between digits are passed over, but only a limited stretch is read: 1 2 3 4 gives 123.
    struct CodeCase {
        const char* title;
        int code;
    } codes[] = {{"KOD DOSTAWCY 00123 FV", 123},
                 {"KOD DOSTAWCY 1 2 3 4", 123},
                 {"KOD 45 ZA", 45},
                 {"KOD ABCDE", 0},
                 {"ZAPŁATA KOD 12", 0},
                 {"KOD", 0}};
    for (const CodeCase& c : codes)
        EXPECT_EQ(ContractorCodeInTitle(QString::fromUtf8(c.title)), c.code) << c.title;

    // Hyphens, slashes and blanks inside the number are dropped, and a K before F0 is kept. When a
    // title holds two numbers, the earlier one is returned.
    struct NumberCase {
        const char* title;
        const char* number;
    } numbers[] = {
        {"za F0-123/456 789", "F0123456789"},
        {"za KF0 123/456-789X i F0111111111", "KF0123456789X"},
        {"f0123456789", ""}, // letter case counts
        {"F0123", "F0123"},
        {"brak", ""},
    };
    for (const NumberCase& c : numbers)
        EXPECT_EQ(InvoiceNumberInTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.number)) << c.title;

    // The number may also fit without its first letter or without its letters altogether, so
    // V12342024 and 12342024 both match FV/12-34/2024. Zeros count: 0001/24 is looked for as
    // 000124. An empty number must not fit, though an empty text can be found in any title.
    struct FitCase {
        const char* number;
        const char* title;
        bool fits;
    } fits[] = {
        {"FV/12-34/2024", "FV 12/34-2024", true},
        {"FV/12-34/2024", "V12342024", true},
        {"FV/12-34/2024", "za 12342024", true},
        {"KF/0001/24", "korekta 000124", true},
        {"FŁ/1", "FL1", true}, // Polish letters made plain
        {"", "", false},
        {"FV 1", "FV1", false}, // an inner blank stays in the number
    };
    // The title goes through NormalisedTitle first, which removes its blanks and separators. That
    // is why FV 1, keeping its blank, cannot be found in FV1.
    for (const FitCase& c : fits)
        EXPECT_EQ(InvoiceFitsTitle(QString::fromUtf8(c.number), NormalisedTitle(QString::fromUtf8(c.title))),
                  c.fits)
            << c.number << " in " << c.title;
}

} // namespace
} // namespace banktest
