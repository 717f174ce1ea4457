// The lines of the VTEL, mBank, CSV and user-defined bank files, byte for
// byte, against lines written out by hand from the layouts the banks read.

#include "base/types/Win1250.h"
#include "tests/transfers/export/RecordFixtures.h"
#include "transfers/export/CsvRecords.h"
#include "transfers/export/DefinedLayout.h"
#include "transfers/export/MbankRecords.h"
#include "transfers/export/VtelRecord.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace transfers::bankexport;

using records::money;
using records::text;

// Passes rows built in memory to the record writers and compares the returned bytes, with no
// database involved. baseRow(), ownBank() and settings() return new values on each call, so a test
// changes just the fields it is about. The first two tests compare whole lines with the reference
// files; the later ones check single fields, cut texts, the control number and refused layout
// rows. A layout row goes through ParseDefinedRow first, and WriteDefinedRecord writes the piece
// it returns.
TransferRow baseRow() {
    TransferRow r = records::commonRow();
    r.invoice = QStringLiteral("FV/10/2024");
    r.bankName = QStringLiteral("PKO BP");
    return r;
}

OwnBank ownBank() {
    OwnBank b = records::commonOwnBank();
    b.name = QStringLiteral("Bank Własny");
    return b;
}

RecordSettings settings() {
    RecordSettings s = records::commonSettings();
    s.companyName = QStringLiteral("Firma");
    return s;
}

// Opened without the text flag, so the line ends are compared as they are stored. A file that
// can't be opened is reported by name and read as empty.
QByteArray reference(const char* name) {
    QFile f(QStringLiteral(ZORV_BANK_FILE_REFERENCE_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The quoted fields of a VTEL line, in order.
QStringList vtelFields(const QByteArray& line) {
    QStringList fields;
    const QString t = text(line);
    // at is an opening quote and end the closing one; the next search starts after end. Text
    // outside the quotes is passed over, so "a" 1 "b" gives a and b, and the indexes used in the
    // tests count quoted fields alone. The quotes must come in pairs, since the loop moves on from
    // the closing one.
    for (qsizetype at = t.indexOf(u'"'); at >= 0;) {
        const qsizetype end = t.indexOf(u'"', at + 1);
        fields << t.mid(at + 1, end - at - 1);
        at = t.indexOf(u'"', end + 1);
    }
    return fields;
}

TEST(WholeBankRecords, MatchTheHandWrittenLines) {
    const TransferRow row = baseRow();
    EXPECT_EQ(WriteVtelRecord(row, ownBank(), settings()), reference("vtel-record.IMP"));
    EXPECT_EQ(WriteMbankRecord(row, ownBank(), settings(), 1, QStringLiteral("14102024")),
              reference("mbank-record.txt"));
    EXPECT_EQ(WriteMbankUnlRecord(row, ownBank(), settings(), 1, QStringLiteral("14 10 2024")),
              reference("mbank-unl-record.unl"));
    // "P" keeps the Polish letters, "V" replaces them.
    EXPECT_EQ(WriteCsvRecord(QStringLiteral("P"), row, ownBank(), settings()),
              reference("paribas-record.csv"));
    EXPECT_EQ(WriteCsvRecord(QStringLiteral("V"), row, ownBank(), settings()), reference("v-record.txt"));
    TransferRow split = row;
    split.split = true;
    EXPECT_EQ(WriteCsvRecord(QStringLiteral("V"), split, ownBank(), settings()),
              reference("v-split-record.txt"));
}

// The accounts stored with the country letters, blanks or dashes give the
// same hand-written lines in the VTEL, mBank and CSV layouts.
TEST(WholeBankRecords, EveryFormOfTheAccountsGivesTheSameLines) {
    const std::pair<const char*, const char*> forms[] = {
        {"61109010140000071219812874", "11102010260000190201234567"},
        {"PL61109010140000071219812874", "PL11102010260000190201234567"},
        {"PL 61 1090 1014 0000 0712 1981 2874", "PL11 1020 1026 0000 1902 0123 4567"},
        {"PL61-1090-1014-0000-0712-1981-2874", "11-1020-1026-0000-1902-0123-4567"}};
    for (const auto& [payee, own] : forms) {
        SCOPED_TRACE(payee);
        TransferRow row = baseRow();
        row.account = QString::fromLatin1(payee);
        OwnBank bank = ownBank();
        bank.account = QString::fromLatin1(own);
        EXPECT_EQ(WriteVtelRecord(row, bank, settings()), reference("vtel-record.IMP"));
        EXPECT_EQ(WriteCsvRecord(QStringLiteral("P"), row, bank, settings()),
                  reference("paribas-record.csv"));
        EXPECT_EQ(WriteCsvRecord(QStringLiteral("V"), row, bank, settings()), reference("v-record.txt"));
    }
    // mBank writes the account with its "PL": stored with or without it, and
    // with blanks, the line is the same.
    for (const auto& [payee, own] :
         {std::pair{"PL61 1090 1014 0000 0712 1981 2874", "PL11102010260000190201234567"},
          std::pair{"61109010140000071219812874", "11 1020 1026 0000 1902 0123 4567"}}) {
        SCOPED_TRACE(payee);
        TransferRow row = baseRow();
        row.account = QString::fromLatin1(payee);
        OwnBank bank = ownBank();
        bank.account = QString::fromLatin1(own);
        EXPECT_EQ(WriteMbankRecord(row, bank, settings(), 1, QStringLiteral("14102024")),
                  reference("mbank-record.txt"));
        EXPECT_EQ(WriteMbankUnlRecord(row, bank, settings(), 1, QStringLiteral("14 10 2024")),
                  reference("mbank-unl-record.unl"));
    }
}

TEST(VtelRecord, BankNameTitlesAndRecipient) {
    RecordSettings s = settings();
    TransferRow row = baseRow();
    QString warning;

    // A name made of blanks counts as no name. The writer then returns an empty line and gives its
    // reason in the warning.
    row.bankName = QStringLiteral("  ");
    EXPECT_TRUE(WriteVtelRecord(row, ownBank(), s, &warning).isEmpty());
    EXPECT_EQ(warning,
              QStringLiteral("Nie ma nazwy banku dla Hurt Sp. z o.o.\rPrzelew zostanie opuszczony "));

    row = baseRow();
    row.titles = {QStringLiteral("Tytuł 1"), QStringLiteral("   "), QStringLiteral("abc"), QString()};
    EXPECT_EQ(vtelFields(WriteVtelRecord(row, ownBank(), s)).value(7), QStringLiteral("Tytul 1???abc???"));

    row = baseRow();
    row.source = QStringLiteral("PL");
    const QStringList pl = vtelFields(WriteVtelRecord(row, ownBank(), s));
    // With source "PL" the recipient gets "ROR " before the name, without the second name
    // "Oddzial", and the address has three parts padded to 34 each, the last one blank.
    EXPECT_EQ(pl.value(9), QStringLiteral("ROR Hurt Sp. z o.o.").leftJustified(35));
    EXPECT_EQ(pl.value(10), QStringLiteral("00-001 Krakow").leftJustified(34) + QStringLiteral("???") +
                                QStringLiteral("Dluga 5").leftJustified(34) + QStringLiteral("???") +
                                QString(34, u' '));
}

TEST(VtelRecord, MarkerFileAndVariants) {
    RecordSettings s = settings();
    s.vtelMarkerFile = true;
    const QByteArray marked = WriteVtelRecord(baseRow(), ownBank(), s);
    EXPECT_TRUE(marked.endsWith("\"PLN\" ")) << marked.toStdString();
    EXPECT_EQ(vtelFields(marked).size(), 9);

    // "Pko biznes" ignores the marker file, writes the amount bare and no closing "N".
    s.vtelVariant = 1;
    const QByteArray pko = WriteVtelRecord(baseRow(), ownBank(), s);
    EXPECT_TRUE(pko.endsWith("\"N\" \"\"")) << pko.toStdString();
    EXPECT_TRUE(pko.contains("\" 1 1234.50 \"")) << pko.toStdString();
    EXPECT_EQ(vtelFields(pko).value(1), QStringLiteral("Hurt Sp. z o.o. Oddzial???00-001 Krakow???Dluga 5"));
    EXPECT_EQ(vtelFields(pko).value(2), QStringLiteral("61109010140000071219812874"));

    // The joined layout ends with the execution date.
    s = settings();
    s.vtelJoinedLayout = true;
    const QByteArray joined = WriteVtelRecord(baseRow(), ownBank(), s);
    EXPECT_TRUE(joined.endsWith("\"\" \"N\" \"\" \"2024-10-14\"")) << joined.toStdString();
    EXPECT_EQ(vtelFields(joined).value(5), QStringLiteral("Firma Prosta 1 00-950 Lodz"));
}

TEST(VtelRecord, SplitPaymentTitle) {
    const RecordSettings s = settings();
    TransferRow row = baseRow();
    row.split = true;
    row.nip = QStringLiteral("7250001234");
    row.invoice = QStringLiteral("F1");
    QString warning;

    // A title of exactly 35 characters, its quotes included, is written whole
    // with no blank after it.
    row.vat = money("0.00");
    row.nip = QStringLiteral("7");
    // The short values are chosen for the limit: the tags with 0,00, 7 and F1 take 27 characters,
    // abcdef makes 33, and the two quotes bring it to 35.
    row.titles = {QStringLiteral("abcdef"), QString(), QString(), QString()};
    QByteArray line = WriteVtelRecord(row, ownBank(), s, &warning);
    EXPECT_EQ(QStringLiteral("\"/VAT/0,00/IDC/7/INV/F1/TXT/abcdef\"").size(), 35);
    EXPECT_TRUE(text(line).contains(QStringLiteral(" \"/VAT/0,00/IDC/7/INV/F1/TXT/abcdef\"\"PLN\" ")))
        << line.toStdString();
    EXPECT_FALSE(text(line).contains(QStringLiteral("abcdef???")));
    EXPECT_TRUE(line.endsWith("\"\"\"VAT53\"")) << line.toStdString();
    EXPECT_TRUE(warning.isEmpty());

    // A longer title goes on in lines of 35 with a blank after the last; a
    // text over 33 characters is cut and the cut is shown.
    row.titles = {QStringLiteral("Zapłata za fakturę numer FV/2024/10/0001"), QString(), QString(),
                  QString()};
    line = WriteVtelRecord(row, ownBank(), s, &warning);
    // The title has 40 characters. It is first cut to 35, which is the length and text the warning
    // shows, and then to 33, so the record ends at FV/2024/ without the 10.
    EXPECT_EQ(warning, QStringLiteral("jest 35 zn., obcinam do 33\rZaplata za fakture numer FV/2024/10"));
    EXPECT_TRUE(text(line).contains(
        QStringLiteral(" \"/VAT/0,00/IDC/7/INV/F1/TXT/Zaplata???za fakture numer FV/2024/\" \"PLN\" ")))
        << line.toStdString();
}

TEST(MbankRecord, FieldsAndControlNumber) {
    const RecordSettings s = settings();
    TransferRow row = baseRow();
    row.titles = {QStringLiteral("Faktura nr 12/2024"), QStringLiteral("a*b;c!d+e?f"), QString(), QString()};
    // The package number "1 2" is written as 12. The titles here hold no comma, so splitting at
    // commas gives the fields of the record.
    const QStringList f = text(WriteMbankRecord(row, ownBank(), s, 3, QStringLiteral("1 2"))).split(u',');
    EXPECT_EQ(f.value(0), QStringLiteral("12"));
    EXPECT_EQ(f.value(1), QStringLiteral("3"));
    // Blanks inside a title are dropped together with * ; ! + and ?, while the slash stays. The
    // one blank left stands between the two titles.
    EXPECT_EQ(f.value(7), QStringLiteral("|Fakturanr12/2024 abcdef|"));
    EXPECT_EQ(f.value(8), QStringLiteral("1234.50"));

    // Accounts: the sort code and the account field.
    struct Case {
        QString account, code, field;
    };
    // The first three forms end as PL and 26 digits, with digits 3 to 10 as the sort code. The
    // last has no check digits: its sort code is the part before the first dash, and the account
    // field keeps the dashes and gets no PL.
    const Case cases[] = {
        {QStringLiteral("PL61109010140000071219812874"), QStringLiteral("10901014"),
         QStringLiteral("PL61109010140000071219812874")},
        {QStringLiteral("61109010140000071219812874"), QStringLiteral("10901014"),
         QStringLiteral("PL61109010140000071219812874")},
        {QStringLiteral("61 1090 1014 0000 0712 1981 2874"), QStringLiteral("10901014"),
         QStringLiteral("PL61109010140000071219812874")},
        {QStringLiteral("10901014-0000-0712-1981-2874"), QStringLiteral("10901014"),
         QStringLiteral("10901014-0000-0712-1981-2874")},
    };
    for (const Case& c : cases) {
        OwnBank bank = ownBank();
        bank.account = c.account;
        const QStringList own = text(WriteMbankRecord(baseRow(), bank, s, 1, {})).split(u',');
        EXPECT_EQ(own.value(2), u'|' + c.code + u'|') << c.account.toStdString();
        EXPECT_EQ(own.value(3), u'|' + c.field + u'|') << c.account.toStdString();
        EXPECT_EQ(BankCodeOfAccount(c.account), c.code) << c.account.toStdString();
    }

    // The amount enters the control number as whole złoty, halves away from
    // zero: f9's weight is 2^9 times the byte sum of "1235" or "1234".
    auto control = [&](const char* amount) {
        TransferRow r = baseRow();
        r.amount = money(amount);
        return text(WriteMbankRecord(r, ownBank(), s, 1, QStringLiteral("1"))).section(u',', -1).toDouble();
    };
    EXPECT_EQ(control("1234.99"), control("1234.50"));
    // 1234.50 rounds to 1235 and 1234.49 to 1234. The last digits differ by one in their byte
    // value, so the difference is 1 times 512.
    EXPECT_EQ(control("1234.50") - control("1234.49"), 512.0);

    // Ten digits are the limit. An eleventh goes after a point when the second argument is false
    // and is dropped when it is true; a number of ten digits is written unchanged.
    EXPECT_EQ(MbankControlText(12345678901.0, false), QStringLiteral("1234567890.1"));
    EXPECT_EQ(MbankControlText(12345678901.0, true), QStringLiteral("1234567890"));
    EXPECT_EQ(MbankControlText(9999999999.0, false), QStringLiteral("9999999999"));
}

TEST(MbankRecord, UnlTitleAccountsAndCleaner) {
    const RecordSettings s = settings();
    TransferRow row = baseRow();
    // The empty second title must not leave two commas, which would show up as two blanks.
    row.titles = {QStringLiteral("Linia 1"), QString(), QStringLiteral("Linia 3"), QStringLiteral("Linia 4")};
    QStringList g = text(WriteMbankUnlRecord(row, ownBank(), s, 1, QStringLiteral("1"))).split(u'|');
    // The lines are joined by single commas, which the bank text cleaner makes blanks.
    EXPECT_TRUE(g.contains(QStringLiteral("Linia 1 Linia 3 Linia 4"))) << g.join(u'|').toStdString();

    // A split payment: the contractor's NIP digits and "kilka faktur".
    row.split = true;
    row.contractorNip = QStringLiteral("725-000-12-34");
    g = text(WriteMbankUnlRecord(row, ownBank(), s, 1, QStringLiteral("1"))).split(u'|');
    EXPECT_TRUE(
        g.contains(QStringLiteral("/VAT/23,00/IDC/7250001234/INV/kilka faktur/TXT/Linia 1 Linia 3 Linia 4")))
        << g.join(u'|').toStdString();

    // Without its blanks and dashes the account is PL and 26 digits, split as 61, 10901014,
    // 000007121981 and 2874. The sort code is listed first, PL stays with the 61, and the fifth
    // field is empty.
    EXPECT_EQ(SplitAccountFields(QStringLiteral("PL 61 1090-1014 0000 0712 1981 2874")),
              (QStringList{"10901014", "PL61", "000007121981", "2874", ""}));

    // No letter after a hex escape is itself a hex digit, so each escape stays one byte and the
    // length is 19. The cleaner drops the quotes, ? and |, turns the comma into a blank, makes
    // 0x88 and 0x9D an l, drops 0xBD and changes 0xE4 to 0xF1.
    const QByteArray dirty("a\"b?c|d'e,f\x88g\x9Dh\xBDi\xE4j", 19);
    EXPECT_EQ(CleanMbankText(dirty), QByteArray("abcde flglhi\xF1j"));
}

TEST(CsvRecord, ParibasNamePartsAndV) {
    TransferRow row = baseRow();
    // Joined with a blank the two names have 151 characters. They are cut into 35, 35, 35 and 30,
    // so the second part takes the last 5 A, the blank and 29 B, and the last 16 B are not
    // written.
    row.name1 = QString(40, u'A');
    row.name2 = QString(110, u'B');
    const QStringList p =
        core::decodeWin1250(WriteCsvRecord(QStringLiteral("P"), row, ownBank(), settings())).split(u';');
    ASSERT_EQ(p.size(), 9);
    EXPECT_EQ(p.at(2), QString(35, u'A'));
    EXPECT_EQ(p.at(3), QString(5, u'A') + u' ' + QString(29, u'B'));
    EXPECT_EQ(p.at(4), QString(35, u'B'));
    EXPECT_EQ(p.at(5), QString(30, u'B'));

    // A "V" record without split payment: the second field is empty.
    EXPECT_TRUE(WriteCsvRecord(QStringLiteral("V"), baseRow(), ownBank(), settings())
                    .startsWith("11102010260000190201234567;;10901014;"));
}

TEST(DefinedLayout, PiecesOfTheLine) {
    TransferRow row = baseRow();
    row.account = QStringLiteral("61109010140000071219812874");
    row.columns.insert(QStringLiteral("KWOTA"), fb::Value(money("1234.50")));
    row.columns.insert(QStringLiteral("KONTO_W"), fb::Value(row.account));
    row.columns.insert(QStringLiteral("NAZWA_1W"), fb::Value(QStringLiteral("ABCDEFG")));
    row.columns.insert(QStringLiteral("NAZWA_2W"), fb::Value(QStringLiteral("AB")));
    row.columns.insert(QStringLiteral("DATATRAN"), fb::Value(QDate(2024, 10, 14)));
    // ParseDefinedRow learns the known column names through this function, so no table is needed
    // here.
    const auto isColumn = [](const QString& name) {
        return QStringList{"KWOTA", "KONTO_W", "NAZWA_1W", "NAZWA_2W", "DATATRAN"}.contains(name);
    };
    struct Case {
        DefinedRow row;
        const char* line;
    };
    // The text " ; " loses its blanks, copy may be in small letters, and an empty field writes its
    // text alone. A width of 5 cuts ABCDEFG but doesn't pad AB. Type D writes the date as year,
    // month and day without separators, and type X gives nothing for KWOTA.
    const Case cases[] = {
        {{1, "KWOTA", " ; ", 0, "N"}, "1234.50;"},
        {{1, "copy(KONTO_W,3,8)", "", 0, ""}, "10901014"},
        {{1, "", "|", 0, ""}, "|"},
        {{1, "NAZWA_1W", "", 5, ""}, "ABCDE"},
        {{1, "NAZWA_2W", "", 5, ""}, "AB"},
        {{1, "DATATRAN", "", 0, "D"}, "20241014"},
        {{1, "KWOTA", "", 0, "X"}, ""},
    };
    for (const Case& c : cases) {
        QString error;
        const std::optional<DefinedPiece> piece = ParseDefinedRow(c.row, isColumn, &error);
        ASSERT_TRUE(piece) << error.toStdString();
        EXPECT_EQ(WriteDefinedRecord({*piece}, row, settings()), QByteArray(c.line))
            << c.row.field.toStdString();
    }
    // IDBANKU: the account's part before its first dash.
    row.account = QStringLiteral("10901014-0000071219812874");
    EXPECT_EQ(WriteDefinedRecord({*ParseDefinedRow({1, "IDBANKU", ";", 0, ""}, isColumn, nullptr)}, row,
                                 settings()),
              QByteArray("10901014;"));
    EXPECT_TRUE(WriteDefinedRecord({}, row, settings()).isEmpty());

    // Refused in turn: an unknown column, a start that isn't a number, an unknown column inside
    // COPY, and a COPY without its length.
    const DefinedRow refused[] = {{7, "NOSUCH", "", 0, ""},
                                  {8, "COPY(KONTO_W,x,8)", "", 0, ""},
                                  {9, "COPY(NOSUCH,1,8)", "", 0, ""},
                                  {10, "COPY(KONTO_W,1)", "", 0, ""}};
    for (const DefinedRow& r : refused) {
        QString error;
        EXPECT_FALSE(ParseDefinedRow(r, isColumn, &error)) << r.field.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("LP ") + QString::number(r.lp))) << error.toStdString();
    }
}

} // namespace
