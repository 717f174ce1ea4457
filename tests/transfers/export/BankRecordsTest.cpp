// The lines of the bank files, byte for byte, written out by hand from the
// layouts the banks read.

#include "transfers/export/BankRecords.h"
#include "core/params/InstallationProfile.h"
#include "tests/transfers/export/RecordFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace transfers::bankexport;

using records::money;
using records::text;

// The issue date of 10 October differs from the 14 October in settings(), so the 20241014 expected
// in the records can come from the settings and not from the row.
TransferRow baseRow() {
    TransferRow r = records::commonRow();
    r.issued = QDate(2024, 10, 10);
    return r;
}

// The default account is typed in groups with blanks. Its digits 3 to 10, 10201026, are the sort
// code that the records carry as their fourth field. A test passes another account to change the
// sending bank.
OwnBank ownBank(const QString& account = QStringLiteral("11 1020 1026 0000 1902 0123 4567")) {
    return records::commonOwnBank(account);
}

// The date field and today are the same fixed day, so the results do not depend on the clock.
// ExecutionDateAndAmount moves the date field away from today to check how the two are compared.
RecordSettings settings() {
    RecordSettings s = records::commonSettings();
    s.companyNip = QStringLiteral("5260001234");
    s.dateField = QDate(2024, 10, 14);
    s.today = QDate(2024, 10, 14);
    return s;
}

// The forty-character title of the split-payment cases.
const QString kLongTitle = QStringLiteral("Zapłata za fakturę numer FV/2024/10/0001");

// Cleaning replaces one character by one character: the quote, comma, colon, semicolon and
// backslash turn into a blank, while the slash stays because titles such as /VAT/ and FV/10/2024
// need it.
TEST(CleanBankText, BlanksSeparatorsAndStripsPolishLetters) {
    // The keep member is the second argument of CleanBankText. True leaves the Polish letters, but
    // separators are blanked all the same: the colon in "Łódź: ul." gives two blanks in a row.
    struct Case {
        QString in, out;
        bool keep;
    };
    const Case cases[] = {
        {QStringLiteral("a\"b,c:d;e\\f/g"), QStringLiteral("a b c d e f/g"), false},
        {QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("Zazolc gesla jazn"), false},
        {QStringLiteral("ĄĆĘŁŃÓŚŹŻ"), QStringLiteral("ACELNOSZZ"), false},
        {QStringLiteral("Łódź: ul. Ściegiennego"), QStringLiteral("Łódź  ul. Ściegiennego"), true},
        {QStringLiteral(""), QStringLiteral(""), false},
    };
    for (const Case& c : cases) {
        const QString out = CleanBankText(c.in, c.keep);
        EXPECT_EQ(out, c.out) << c.in.toStdString();
        // Equal length is part of the contract. The records cut names and titles at 35 characters,
        // so a cleaner that dropped or doubled a character would move those cuts.
        EXPECT_EQ(out.size(), c.in.size()) << c.in.toStdString();
    }
}

// Without the second argument the choice comes from the profile option, read at the time of the
// call: the same text gives "Łódź " and then "Lodz " as the option is switched.
TEST(CleanBankText, FollowsTheInstallationOption) {
    core::setProfileOption(QStringLiteral("KeepsPolishLettersInBankFiles"), true);
    EXPECT_EQ(CleanBankText(QStringLiteral("Łódź;")), QStringLiteral("Łódź "));
    core::setProfileOption(QStringLiteral("KeepsPolishLettersInBankFiles"), false);
    EXPECT_EQ(CleanBankText(QStringLiteral("Łódź;")), QStringLiteral("Lodz "));
    // The override would otherwise reach the tests that run later. The checks above are EXPECT and
    // not ASSERT, so a mismatch still gets to this line.
    core::clearProfileOverrides();
}

// The last argument picks the layout: false writes code "1", true writes code "M". The amount
// 1234.50 appears as 123450. The payee's name and address are joined into one text and broken
// after 35 characters, so the first line ends in "00-" and the postal code continues on the
// second.
TEST(MultiCashRecord, OrdinaryTransferInCodesOneAndM) {
    EXPECT_EQ(text(WriteMultiCashRecord(baseRow(), ownBank(), settings(), false)),
              QStringLiteral("110,20241014,123450,10201026,0,\"11102010260000190201234567\","
                             "\"61109010140000071219812874\",\"Firma Prosta 1 00-950 Lodz|||\","
                             "\"Hurt Sp. z o.o. Oddzial Dluga 5 00-|001 Krakow||\",0,10901014,"
                             "\"Zaplata FV/10/2024 A|||\",\"\",\"\",\"51\""));
    // "M" separates the name lines by commas and upper-cases the record.
    EXPECT_EQ(text(WriteMultiCashRecord(baseRow(), ownBank(), settings(), true)),
              QStringLiteral("110,20241014,123450,10201026,0,\"11102010260000190201234567\","
                             "\"61109010140000071219812874\",\"FIRMA PROSTA 1 00-950 LODZ,,,\","
                             "\"HURT SP. Z O.O. ODDZIAL DLUGA 5 00-,001 KRAKOW,,\",0,10901014,"
                             "\"ZAPLATA FV/10/2024 A|||\",\"\",\"\",\"51\""));
    // The option restores the bars between the name lines of "M" and nothing else: the text is
    // still in capitals. The title keeps its bars with or without it.
    RecordSettings pipe = settings();
    pipe.keepPipeInMultiCashNames = true;
    EXPECT_TRUE(text(WriteMultiCashRecord(baseRow(), ownBank(), pipe, true))
                    .contains(QStringLiteral("\"FIRMA PROSTA 1 00-950 LODZ|||\"")));
}

// The amount is written without its decimal point and with two decimals filled in: 0.05 gives 005
// with both zeros kept, and 1000 gives 100000. The comma that closes each expected start makes
// sure that no further digit follows.
TEST(MultiCashRecord, AmountsInGrosze) {
    struct Case {
        const char* amount;
        const char* start;
    };
    const Case cases[] = {
        {"0.05", "110,20241014,005,"}, {"1000", "110,20241014,100000,"}, {"12.30", "110,20241014,1230,"}};
    for (const Case& c : cases) {
        TransferRow r = baseRow();
        r.amount = money(c.amount);
        // Codes "1", "M" and "7" share this form of the amount, so one expected start serves all
        // three writers. Code "8" can also write a point and has its own test.
        for (const QByteArray& record : {WriteMultiCashRecord(r, ownBank(), settings(), false),
                                         WriteMultiCashRecord(r, ownBank(), settings(), true),
                                         WriteElixirPliRecord(r, ownBank(), settings())})
            EXPECT_TRUE(record.startsWith(c.start)) << record.toStdString();
    }
}

// The split-payment title is one text, /VAT/ amount /IDC/ contractor's number /INV/ invoice /TXT/
// title, which is then broken into lines of 35 characters joined by bars. Here the contractor's
// number keeps its dashes and the VAT amount its comma; code "8" writes digits alone.
TEST(MultiCashRecord, SplitPaymentTitle) {
    TransferRow r = baseRow();
    r.split = true;
    r.titles = {kLongTitle, QString(), QString(), QString()};
    // The first line is full after "Ki": 28 characters up to the end of the number, 5 for /INV/
    // and 2 more make 35. Of the forty-character title 33 characters are left, ending in "2024/",
    // and the fourth line stays empty.
    const QString title =
        QStringLiteral("\"/VAT/23,00/IDC/725-000-12-34/INV/Ki|lka faktur/TXT/Zaplata za fakture n|"
                       "umer FV/2024/|\"");
    EXPECT_TRUE(text(WriteMultiCashRecord(r, ownBank(), settings(), false))
                    .endsWith(QStringLiteral(",0,10901014,") + title + QStringLiteral(",\"\",\"\",\"53\"")));
    // "M" differs from "1" here in capitals only, and both close with 53. Code "7" has the same
    // capital title but closes with 42 and writes two bare zeros where the others have empty
    // quoted fields.
    EXPECT_TRUE(text(WriteMultiCashRecord(r, ownBank(), settings(), true))
                    .endsWith(QStringLiteral(",0,10901014,") + title.toUpper() +
                              QStringLiteral(",\"\",\"\",\"53\"")));
    EXPECT_TRUE(
        text(WriteElixirPliRecord(r, ownBank(), settings()))
            .endsWith(QStringLiteral(",0,10901014,") + title.toUpper() + QStringLiteral(",0,0,\"42\"")));
    // A named invoice takes the place of "Kilka faktur"; a short title is kept whole.
    r.invoice = QStringLiteral(" FV/7 ");
    // The blanks around " FV/7 " are trimmed before the title is built: "FV" fills the first line
    // to exactly 35 characters and "/7" opens the second. With the short title two lines are
    // enough, so two bars close the field.
    r.titles = {QStringLiteral("Za towar"), QString(), QString(), QString()};
    EXPECT_TRUE(text(WriteMultiCashRecord(r, ownBank(), settings(), false))
                    .contains(QStringLiteral("\"/VAT/23,00/IDC/725-000-12-34/INV/FV|/7/TXT/Za towar||\"")));
}

// The closing field depends on the transfer type, the split flag and the beginning of the title. A
// split payment is 53 in codes "1" and "M" but 42 in code "7", which is why the expected values
// stand in two columns.
TEST(MultiCashRecord, Classification) {
    struct Case {
        int type;
        bool split;
        QString title;
        const char* one;
        const char* seven;
    };
    // A title that starts with /TI/ turns the 51 of an ordinary transfer into 71 although the type
    // stays 110. The null in the last row means that code "7" is not checked: for type 210 its
    // record ends before this field.
    const Case cases[] = {
        {110, false, QStringLiteral("Faktura 1"), "51", "51"},
        {110, true, QStringLiteral("Faktura 1"), "53", "42"},
        {110, false, QStringLiteral("/TI/N5260001234/OKR/24M10/"), "71", "71"},
        {210, false, QStringLiteral("Podatek"), "01", nullptr},
    };
    for (const Case& c : cases) {
        TransferRow r = baseRow();
        r.type = c.type;
        r.split = c.split;
        r.titles = {c.title, QString(), QString(), QString()};
        // The comma and the opening quote belong to the expected tail, so the whole last field is
        // compared and not just its final digits.
        const QString tail = QStringLiteral(",\"") + QString::fromLatin1(c.one) + u'"';
        EXPECT_TRUE(text(WriteMultiCashRecord(r, ownBank(), settings(), false)).endsWith(tail))
            << c.title.toStdString();
        EXPECT_TRUE(text(WriteMultiCashRecord(r, ownBank(), settings(), true)).endsWith(tail))
            << c.title.toStdString();
        if (c.seven) {
            EXPECT_TRUE(text(WriteElixirPliRecord(r, ownBank(), settings()))
                            .endsWith(QStringLiteral(",\"") + QString::fromLatin1(c.seven) + u'"'));
        }
    }
    // A tax transfer of code "1" carries no title.
    TransferRow tax = baseRow();
    // The row still has the title of baseRow(), yet the field comes out empty. The loop above
    // looks at the last field alone and would not notice a title here.
    tax.type = 210;
    EXPECT_TRUE(text(WriteMultiCashRecord(tax, ownBank(), settings(), false))
                    .endsWith(QStringLiteral(",0,10901014,\"\",\"\",\"\",\"01\"")));
}

// Code "7" puts the payee's sort code in the fifth field, where "1" and "M" have 0. How the record
// ends depends on the type: an ordinary transfer has a title, two zeros and a classification,
// while the other two types below stop earlier.
TEST(ElixirPliRecord, RecordsByType) {
    EXPECT_EQ(text(WriteElixirPliRecord(baseRow(), ownBank(), settings())),
              QStringLiteral("110,20241014,123450,10201026,10901014,\"11102010260000190201234567\","
                             "\"61109010140000071219812874\",\"FIRMA PROSTA 1 00-950 LODZ|||\","
                             "\"HURT SP. Z O.O. ODDZIAL DLUGA 5 00-|001 KRAKOW||\",0,10901014,"
                             "\"ZAPLATA FV/10/2024 A|||\",0,0,\"51\""));
    // For type 120 the title is built from the firm's NIP and tp, and the small "s" comes out as a
    // capital in front of RRMMDD1. The record ends with the comma after the title and has no
    // classification.
    TransferRow zus = baseRow();
    zus.type = 120;
    zus.tp = QStringLiteral("s");
    EXPECT_TRUE(text(WriteElixirPliRecord(zus, ownBank(), settings()))
                    .endsWith(QStringLiteral(",0,10901014,\"5260001234| |SRRMMDD1|\",")));
    // Type 210 stops one field sooner still: the comma after the payee's sort code is the last
    // character, so the title of the row is not written.
    TransferRow other = baseRow();
    other.type = 210;
    EXPECT_TRUE(
        text(WriteElixirPliRecord(other, ownBank(), settings())).endsWith(QStringLiteral("\",0,10901014,")));
}

// The sort code is digits 3 to 10 of the account, so the letters and the blanks or dashes have to
// go before it is cut out. Counted in the raw text "PL11-1020-1026", the same positions would give
// "11-1020-".
TEST(ElixirPliRecord, CountryLettersGiveTheSameBankCodes) {
    TransferRow r = baseRow();
    r.account = QStringLiteral("PL61 1090 1014 0000 0712 1981 2874");
    const QString record = text(
        WriteElixirPliRecord(r, ownBank(QStringLiteral("PL11-1020-1026-0000-1902-0123-4567")), settings()));
    EXPECT_TRUE(
        record.startsWith(QStringLiteral("110,20241014,123450,10201026,10901014,"
                                         "\"11102010260000190201234567\",\"61109010140000071219812874\",")))
        << record.toStdString();
    // The payee's sort code appears a second time behind the names, beyond the reach of the
    // startsWith check, so it is looked for separately.
    EXPECT_TRUE(record.contains(QStringLiteral("\",0,10901014,\""))) << record.toStdString();
}

// Code "8" does not run name and address together: the lines are name, rest of the name, street
// and city, with a bar after the last one too. An empty second line is two blanks for the ordering
// party but nothing for the payee. The tenth field is the own sort code, where code "7" has 0.
TEST(ElixirZeroRecord, OrdinaryTransfer) {
    EXPECT_EQ(text(WriteElixirZeroRecord(baseRow(), ownBank(), settings())),
              QStringLiteral("110,20241014,123450,10201026,10901014,\"11102010260000190201234567\","
                             "\"61109010140000071219812874\",\"Firma|  |Prosta 1|00-950 Lodz|\","
                             "\"Hurt Sp. z o.o. Oddzial||Dluga 5|00-001 Krakow|\",10201026,10901014,"
                             "\"Zaplata FV/10/2024 A|||\",\"\",\"\",\"51\",\" \""));
    // The option takes away the bar after the fourth line in both name blocks. The bars between
    // the lines stay, also around the payee's empty second line.
    RecordSettings open = settings();
    open.omitClosingSeparator = true;
    const QString record = text(WriteElixirZeroRecord(baseRow(), ownBank(), open));
    EXPECT_TRUE(record.contains(QStringLiteral(
        "\"Firma|  |Prosta 1|00-950 Lodz\",\"Hurt Sp. z o.o. Oddzial||Dluga 5|00-001 Krakow\",")))
        << record.toStdString();
}

TEST(ElixirZeroRecord, ExecutionDateAndAmount) {
    struct Case {
        QDate field;
        bool point;
        const char* start;
    };
    // Today is 14 October. A date field of the 13th has passed and is replaced by the 14th, while
    // the 20th lies ahead and is kept. The last row changes the amount alone, from 123450 to
    // 1234.50.
    const Case cases[] = {
        {QDate(2024, 10, 13), false, "110,20241014,123450,"},
        {QDate(2024, 10, 20), false, "110,20241020,123450,"},
        {QDate(2024, 10, 14), true, "110,20241014,1234.50,"},
    };
    for (const Case& c : cases) {
        RecordSettings s = settings();
        s.dateField = c.field;
        s.amountWithPoint = c.point;
        TransferRow r = baseRow();
        r.executed = QDate(2024, 1, 1); // the transfer's own date is not read
        EXPECT_TRUE(WriteElixirZeroRecord(r, ownBank(), s).startsWith(c.start)) << c.start;
    }
}

TEST(ElixirZeroRecord, OrderingPartyNameLines) {
    struct Case {
        QString name;
        QString block;
    };
    const QString n35 = QStringLiteral("Przedsiębiorstwo Handlowe ABC: Nowak"); // 36 characters
    // The two names lie on either side of the 35-character limit. At 35 the second line is the
    // two-blank filler; one character more puts "k" there instead. The colon has become a blank,
    // so two blanks stand before "Nowa" and the count is unchanged.
    const Case cases[] = {
        {n35.left(35), QStringLiteral("\"Przedsiebiorstwo Handlowe ABC  Nowa|  |Prosta 1|00-950 Lodz|\"")},
        {n35, QStringLiteral("\"Przedsiebiorstwo Handlowe ABC  Nowa|k|Prosta 1|00-950 Lodz|\"")},
    };
    for (const Case& c : cases) {
        RecordSettings s = settings();
        s.accountName = c.name;
        EXPECT_TRUE(text(WriteElixirZeroRecord(baseRow(), ownBank(), s)).contains(c.block))
            << c.name.toStdString();
    }
}

// The sort code of the own account decides the form of the title. For 10201026 it is broken by
// bars, has a comma in the VAT amount and closes with 53. For 10901014 it is one piece with a
// point, closes with 42, and two empty fields follow.
TEST(ElixirZeroRecord, SplitPaymentByOwnBank) {
    TransferRow r = baseRow();
    r.split = true;
    // The first title is cut from 40 to 35 characters, ending in "2024/10", and the second follows
    // with no blank between them, which gives "10druga linia".
    r.titles = {kLongTitle, QStringLiteral("druga linia"), QString(), QString()};
    QString warning;
    const QString other = text(WriteElixirZeroRecord(r, ownBank(), settings(), &warning));
    // The contractor's number has ten digits once its dashes are removed, so nothing is reported.
    // ContractorNipDigits covers a number that is too short.
    EXPECT_TRUE(warning.isEmpty());
    EXPECT_TRUE(other.endsWith(QStringLiteral(",10201026,10901014,\"/VAT/23,00/IDC/7250001234/INV/Kilka| "
                                              "faktur/TXT/Zaplata za fakture nume|r FV/2024/10druga linia|\","
                                              "\"\",\"\",\"53\"")))
        << other.toStdString();
    // The option removes the bars, the closing one included. The comma in 23,00 and the final 53
    // remain, so it does not turn the record into the form used for 10901014.
    RecordSettings whole = settings();
    whole.splitTitleWhole = true;
    EXPECT_TRUE(
        text(WriteElixirZeroRecord(r, ownBank(), whole))
            .endsWith(QStringLiteral(",\"/VAT/23,00/IDC/7250001234/INV/Kilka faktur/TXT/Zaplata za fakture "
                                     "numer FV/2024/10druga linia\",\"\",\"\",\"53\"")));
    const OwnBank millennium = ownBank(QStringLiteral("21 1090 1014 0000 0001 2345 6789"));
    const QString at1090 = text(WriteElixirZeroRecord(r, millennium, settings()));
    EXPECT_TRUE(
        at1090.endsWith(QStringLiteral(",10901014,10901014,\"/VAT/23.00/IDC/7250001234/INV/Kilka faktur/"
                                       "TXT/Zaplata za fakture numer FV/2024/10druga linia\","
                                       "\"\",\"\",\"42\",\"\",\"\"")))
        << at1090.toStdString();
}

// "725-000" leaves six digits. The writer reports them through the warning argument and still
// returns a record with those digits in /IDC/, so the caller has to look at the warning to learn
// of the short number.
TEST(ElixirZeroRecord, ContractorNipDigits) {
    TransferRow r = baseRow();
    r.split = true;
    r.invoice = QStringLiteral("FV/1");
    r.contractorNip = QStringLiteral("725-000");
    QString warning;
    const QString record = text(WriteElixirZeroRecord(r, ownBank(), settings(), &warning));
    EXPECT_EQ(warning, QStringLiteral("725000-Niepoprawny NIP"));
    EXPECT_TRUE(record.contains(QStringLiteral("/IDC/725000/INV/FV/1/TXT/"))) << record.toStdString();
}

TEST(ElixirZeroRecord, TitlesOfSocialInsuranceAndTaxTransfers) {
    struct Case {
        int type;
        QString tp;
        QString tail;
    };
    // For type 210 a filled tp goes behind /TYT/ on a new line and the row's titles are left out;
    // with an empty tp the titles are written, padded with blanks. Type 999 has no title field at
    // all: the sort code is followed directly by the two empty fields.
    const Case cases[] = {
        {120, QStringLiteral("S"), QStringLiteral(",\"5260001234| |SRRMMDD1|\",\"\",\"\",\"51\"")},
        {210, QStringLiteral("24M10VAT-7"),
         QStringLiteral(",\"/NIP/5260001234/IDP/ /TYT/|//24M10VAT-7||\",\"\",\"\",\"01\"")},
        {210, QString(),
         QStringLiteral(
             ",\"/NIP/5260001234/IDP/ /TYT/Zaplata FV/10/2024 A   |                                   |"
             "                                   \",\"\",\"\",\"01\"")},
        {999, QString(), QStringLiteral(",10201026,10901014,\"\",\"\",\"51\"")},
    };
    for (const Case& c : cases) {
        TransferRow r = baseRow();
        r.type = c.type;
        r.tp = c.tp;
        const QString record = text(WriteElixirZeroRecord(r, ownBank(), settings()));
        EXPECT_TRUE(record.endsWith(c.tail)) << record.toStdString();
    }
}

TEST(BankRecords, PolishLettersKeptAsWindows1250Bytes) {
    RecordSettings s = settings();
    s.keepPolishLetters = true;
    // The bytes spell "Łódź" in Windows-1250. The plain letter d is written as \x64 because a hex
    // escape takes in every hex digit that follows: "\xF3d" would be read as one number.
    const QByteArray record = WriteElixirZeroRecord(baseRow(), ownBank(), s);
    EXPECT_TRUE(record.contains("00-950 \xA3\xF3\x64\x9F|")) << record.toStdString();
    // Upper-casing keeps them too.
    EXPECT_TRUE(WriteElixirPliRecord(baseRow(), ownBank(), s).contains("\xA3\xD3\x44\x8F"));
}

} // namespace
