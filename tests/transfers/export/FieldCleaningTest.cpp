// Hostile text in any field of a transfer, of the firm's settings or of a
// payee - line breaks, a NUL, a tab, the separators and quotes of the
// layouts - gives one record of every bank format and payee-file layout,
// with the layout's field count.

#include "base/types/Win1250.h"
#include "tests/transfers/export/RecordFixtures.h"
#include "transfers/export/CsvRecords.h"
#include "transfers/export/DefinedLayout.h"
#include "transfers/export/MbankRecords.h"
#include "transfers/export/PayeeFiles.h"
#include "transfers/export/VtelRecord.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace transfers::bankexport;

// Line breaks, a NUL, a tab, DEL, a Unicode line separator and every
// separator and quote of the layouts.
QString hostile() {
    // The letters at both ends keep a trim from removing the characters between them, so they do
    // reach the cleaning. CR and LF stand side by side to cover the pair as well as the single
    // characters.
    return QStringLiteral("A\r\nB") + QChar(0) + QStringLiteral("C;\"',|\t\\:") + QChar(0x7F) +
           QChar(0x2028) + QStringLiteral("D");
}

// What one record is written from.
struct Input {
    // The row, the bank and the settings go to the record writers as they are. The package number
    // travels in the RecordContext, and the payee's code is used by the payee files alone.
    TransferRow row;
    OwnBank bank;
    RecordSettings settings;
    QString packageNumber = QStringLiteral("14102024");
    QString payeeCode = QStringLiteral("7");
};

// The values that the layouts write are filled in, so that the clean record is a full one. A field
// left empty could hide a difference between the clean and the hostile line.
Input cleanInput() {
    Input in;
    in.row = records::commonRow();
    in.row.invoice = QStringLiteral("FV/10/2024");
    in.row.bankName = QStringLiteral("PKO BP");
    in.row.tp = QStringLiteral("S");
    in.row.titles = {QStringLiteral("Zapłata FV/10/2024 A"), QStringLiteral("druga"),
                     QStringLiteral("trzecia"), QStringLiteral("czwarta")};
    in.bank = records::commonOwnBank();
    in.bank.name = QStringLiteral("Bank Własny");
    in.settings = records::commonSettings();
    in.settings.companyName = QStringLiteral("Firma");
    in.settings.companyNip = QStringLiteral("5260001234");
    in.settings.idpZus = QStringLiteral("R");
    in.settings.idp = QStringLiteral("N");
    in.settings.dateField = QDate(2024, 10, 14);
    in.settings.today = QDate(2024, 10, 14);
    return in;
}

// The payee is taken from the same row as the transfer, so hostile text put into a name or an
// account reaches the payee files without a separate list of fields.
PayeeRow payeeOf(const Input& in) {
    return {in.payeeCode,    in.row.name1,   in.row.name2,    in.row.address1,
            in.row.address2, in.row.account, in.row.bankName, in.row.nip};
}

// The user-defined layouts: a name, a part of the second name line, the
// first title, the amount and the bank's id, separated by semicolons; or
// the same but the amount, quoted and separated by commas.
QByteArray definedRecord(const Input& in, bool quoted) {
    // A defined layout finds its values by column name, so the row's members are copied into its
    // columns. This happens at writing time, after the hostile text has been put in; filled in by
    // cleanInput(), the columns would still hold the clean values.
    TransferRow row = in.row;
    row.columns.insert(QStringLiteral("NAZWA_1W"), fb::Value(row.name1));
    row.columns.insert(QStringLiteral("NAZWA_2W"), fb::Value(row.name2));
    row.columns.insert(QStringLiteral("TYTULEM1"), fb::Value(row.titles[0]));
    row.columns.insert(QStringLiteral("KWOTA"), fb::Value(row.amount));
    const auto isColumn = [](const QString&) { return true; };
    // Each row gives its number, the field, the text written after it, a length and a format. In
    // the quoted layout row 1 has no field and just opens the first quote; every later text closes
    // one quote and opens the next, except the last, which only closes. That makes four fields
    // from five rows.
    const QList<DefinedRow> rows = quoted ? QList<DefinedRow>{{1, "", "\"", 0, ""},
                                                              {2, "NAZWA_1W", "\",\"", 0, ""},
                                                              {3, "COPY(NAZWA_2W,1,30)", "\",\"", 0, ""},
                                                              {4, "TYTULEM1", "\",\"", 35, ""},
                                                              {5, "IDBANKU", "\"", 0, ""}}
                                          : QList<DefinedRow>{{1, "NAZWA_1W", ";", 0, ""},
                                                              {2, "COPY(NAZWA_2W,1,30)", ";", 0, ""},
                                                              {3, "TYTULEM1", ";", 35, ""},
                                                              {4, "KWOTA", ";", 0, "N"},
                                                              {5, "IDBANKU", "", 0, ""}};
    QList<DefinedPiece> layout;
    // The result of parsing is used without a check, so a row added to the lists above has to be
    // one that the parser accepts.
    for (const DefinedRow& r : rows)
        layout << *ParseDefinedRow(r, isColumn, nullptr);
    return WriteDefinedRecord(layout, row, in.settings);
}

// One way of writing a record, with the number of fields its line must have. setUp turns the clean
// input into the variant meant, and write then gets the input with or without hostile text, so
// both are held to the same count.
struct Layout {
    const char* name;
    char separator;
    char quote;
    int fields;
    std::function<void(Input&)> setUp;
    std::function<QByteArray(const Input&)> write;
};

// The lambda keeps the pointer and not a copy of the text. That holds because the callers pass
// string literals, which live as long as the program.
std::function<QByteArray(const Input&)> code(const char* c) {
    return [c](const Input& in) {
        RecordContext context;
        context.packageNumber = in.packageNumber;
        return WriteRecord(QString::fromLatin1(c), in.row, in.bank, in.settings, nullptr, context);
    };
}

// setUp is called for every layout, and calling an empty std::function throws, so a layout with
// nothing to change gets a function that does nothing.
const auto none = [](Input&) {};
const auto split = [](Input& in) { in.row.split = true; };
// This account begins with the sort code and has no check digits in front. Text inserted after its
// second character therefore falls inside the sort code, which the layouts take as the bank's id.
const auto dashedAccount = [](Input& in) { in.row.account = QStringLiteral("10901014-0000071219812874"); };

const std::vector<Layout>& layouts() {
    // The counts are written by hand from the layouts, not taken from the writers. A comma at the
    // end of a line counts as one more, empty field, as in the 13 of "7 ZUS". For code "4" the bar
    // is the quote, while in the title lines of the other codes it is plain text.
    static const std::vector<Layout> all{
        {"1", ',', '"', 15, none, code("1")},
        {"1 split", ',', '"', 15, split, code("1")},
        {"1 ZUS", ',', '"', 15, [](Input& in) { in.row.type = 120; }, code("1")},
        {"M", ',', '"', 15, none, code("M")},
        {"M split", ',', '"', 15, split, code("M")},
        {"7", ',', '"', 15, none, code("7")},
        {"7 split", ',', '"', 15, split, code("7")},
        {"7 ZUS", ',', '"', 13, [](Input& in) { in.row.type = 120; }, code("7")},
        {"8", ',', '"', 16, none, code("8")},
        {"8 split", ',', '"', 15, split, code("8")},
        {"8 split from 1090", ',', '"', 17,
         [](Input& in) {
             // Both changes are needed: a split payment from another own bank has 15 fields, and
             // the sort code 10901014 in this account adds the two empty ones at the end.
             in.row.split = true;
             in.bank.account = QStringLiteral("21 1090 1014 0000 0001 2345 6789");
         },
         code("8")},
        {"8 ZUS", ',', '"', 15, [](Input& in) { in.row.type = 120; }, code("8")},
        {"8 tax with its period", ',', '"', 15,
         [](Input& in) {
             // A filled tp selects the title with the period. The next layout clears it, because
             // cleanInput() sets it to "S" and the titles are written when it is empty.
             in.row.type = 210;
             in.row.tp = QStringLiteral("24M10VAT-7");
         },
         code("8")},
        {"8 tax with titles", ',', '"', 15,
         [](Input& in) {
             in.row.type = 210;
             in.row.tp.clear();
         },
         code("8")},
        {"2", ' ', '"', 15, none, code("2")},
        {"2 split", ' ', '"', 15, split, code("2")},
        {"2 Pko biznes", ' ', '"', 14, [](Input& in) { in.settings.vtelVariant = 1; }, code("2")},
        {"2 joined", ' ', '"', 17, [](Input& in) { in.settings.vtelJoinedLayout = true; }, code("2")},
        {"2 from the PL source", ' ', '"', 15, [](Input& in) { in.row.source = QStringLiteral("PL"); },
         code("2")},
        {"4", ',', '|', 18, none, code("4")},
        {"4 UNL", ',', '|', 17, [](Input& in) { in.settings.mbankUnlLayout = true; }, code("4")},
        {"4 UNL split", ',', '|', 17,
         [](Input& in) {
             // The split flag does not change the count of this layout, 17 with it and without it,
             // so a split title has to fit into the fields already there.
             in.settings.mbankUnlLayout = true;
             in.row.split = true;
         },
         code("4")},
        // "P" and "V" quote nothing: a quote would be a field of its own kind.
        {"P", ';', '"', 9, none, code("P")},
        {"V", ';', '"', 7, none, code("V")},
        {"V split", ';', '"', 14, split, code("V")},
        // The user-defined layout quotes nothing unless its texts do.
        {"3", ';', '\0', 5, dashedAccount, [](const Input& in) { return definedRecord(in, false); }},
        {"3 quoted", ',', '"', 4, dashedAccount, [](const Input& in) { return definedRecord(in, true); }},
        {"payees, tab", '\t', '"', 11, none,
         [](const Input& in) { return PayeeTabLine(payeeOf(in), QStringLiteral("\""), false); }},
        {"payees, tab quoted by '", '\t', '\'', 11, none,
         [](const Input& in) { return PayeeTabLine(payeeOf(in), QStringLiteral("'"), false); }},
        {"payees, comma of 1", ',', '"', 8, none,
         [](const Input& in) { return PayeeCommaLine(payeeOf(in), QStringLiteral("1"), false); }},
        {"payees, comma of 4", ',', '"', 8, none,
         [](const Input& in) { return PayeeCommaLine(payeeOf(in), QStringLiteral("4"), false); }},
        {"payees, blank", ' ', '"', 9, none,
         [](const Input& in) { return PayeeBlankLine(payeeOf(in), false); }},
    };
    return all;
}

// The fields of a line: a quoted field runs to its closing quote, which a
// separator, another field's quote or the line's end must follow; a bare
// field holds no quote. -1 when the line does not parse.
int fieldCount(const QByteArray& line, char separator, char quote) {
    // Counting starts at one, since a line has one field more than it has separators. For "a","b"
    // in quotes: the first quote closes at 2, the comma at 3 makes it two, the second quote closes
    // on the last character and the loop ends with 2.
    int count = 1;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line.at(i) == quote) {
            // The search jumps to the closing quote, so separators inside are not counted: "23,00"
            // in quotes is one field. A missing closing quote ends in -1.
            const qsizetype close = line.indexOf(quote, i + 1);
            if (close < 0) return -1;
            i = close + 1;
            if (i == line.size()) break;
            // Two quoted fields may touch without a separator. A doubled quote is therefore not
            // read as an escaped one but as the start of another field, so a quote that slipped
            // through the cleaning changes the count or ends in -1.
            if (line.at(i) == quote) {
                ++count;
                continue;
            }
            if (line.at(i) != separator) return -1;
            ++count;
            ++i;
        } else if (line.at(i) == separator) {
            ++count;
            ++i;
        } else {
            ++i;
            // A quote directly after a bare character is an error: in ab"c" the b is followed by a
            // quote, which gives -1. A quote may open a field at the start of the line or after a
            // separator.
            if (i < line.size() && line.at(i) == quote && line.at(i - 1) != separator) return -1;
        }
    }
    return count;
}

// A field the hostile text is put into; the accounts keep their digits in
// front, the payee's at its sort code.
struct Field {
    // The name is used in the failure message and tells which field let a character through; put
    // changes that one member of the input.
    const char* name;
    std::function<void(Input&, const QString&)> put;
};

const std::vector<Field>& fields() {
    // Most entries append, so the proper value stays in front and the record keeps its kind.
    // TYTULEM2 is replaced as a whole, which covers a field that begins with hostile text. The
    // payee's account gets it after its second character, where it has to be removed before the
    // sort code can be read.
    static const std::vector<Field> all{
        {"NAZWA_1W", [](Input& in, const QString& h) { in.row.name1 += h; }},
        {"NAZWA_2W", [](Input& in, const QString& h) { in.row.name2 += h; }},
        {"ADRES_1W", [](Input& in, const QString& h) { in.row.address1 += h; }},
        {"ADRES_2W", [](Input& in, const QString& h) { in.row.address2 += h; }},
        {"KONTO_W", [](Input& in, const QString& h) { in.row.account.insert(2, h); }},
        {"BANK_W", [](Input& in, const QString& h) { in.row.bankName += h; }},
        {"NR_FAKTURY", [](Input& in, const QString& h) { in.row.invoice += h; }},
        {"NIP", [](Input& in, const QString& h) { in.row.nip += h; }},
        {"contractor's NIP", [](Input& in, const QString& h) { in.row.contractorNip += h; }},
        {"TYTULEM1", [](Input& in, const QString& h) { in.row.titles[0] += h; }},
        {"TYTULEM2", [](Input& in, const QString& h) { in.row.titles[1] = h; }},
        {"TYTULEM3", [](Input& in, const QString& h) { in.row.titles[2] += h; }},
        {"TYTULEM4", [](Input& in, const QString& h) { in.row.titles[3] += h; }},
        {"TP", [](Input& in, const QString& h) { in.row.tp += h; }},
        {"ZRODLO", [](Input& in, const QString& h) { in.row.source += h; }},
        {"own bank's name", [](Input& in, const QString& h) { in.bank.name += h; }},
        {"own bank's account", [](Input& in, const QString& h) { in.bank.account += h; }},
        {"NAZWA_RACH", [](Input& in, const QString& h) { in.settings.accountName += h; }},
        {"firm's name", [](Input& in, const QString& h) { in.settings.companyName += h; }},
        {"street", [](Input& in, const QString& h) { in.settings.street += h; }},
        {"postal code", [](Input& in, const QString& h) { in.settings.postCode += h; }},
        {"city", [](Input& in, const QString& h) { in.settings.city += h; }},
        {"firm's NIP", [](Input& in, const QString& h) { in.settings.companyNip += h; }},
        {"IDPZUS", [](Input& in, const QString& h) { in.settings.idpZus += h; }},
        {"IDP", [](Input& in, const QString& h) { in.settings.idp += h; }},
        {"package number", [](Input& in, const QString& h) { in.packageNumber += h; }},
        {"payee's code", [](Input& in, const QString& h) { in.payeeCode += h; }},
    };
    return all;
}

void expectOneRecord(const Layout& layout, const QByteArray& line, const std::string& what) {
    for (char c : line) {
        // Without the cast, Windows-1250 letters could be negative where char is signed: A3 would
        // be -93 and fail the comparison with 0x20.
        const auto b = static_cast<unsigned char>(c);
        // The separator is left out because in the tab layouts it is itself a control character. A
        // stray tab inside a field of those layouts is caught by the field count below.
        if (c != layout.separator)
            EXPECT_TRUE(b >= 0x20 && b != 0x7F)
                << what << ": byte " << int(b) << " in " << line.toStdString();
    }
    EXPECT_EQ(fieldCount(line, layout.separator, layout.quote), layout.fields)
        << what << ": " << line.toStdString();
}

TEST(BankFileFields, HostileTextInAnyFieldKeepsOneRecordOfTheLayoutsFields) {
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        Input clean = cleanInput();
        layout.setUp(clean);
        // The clean record is checked first. If the expected count is wrong, it fails here under
        // "clean" and is not mistaken for a fault of the cleaning.
        const QByteArray cleanLine = layout.write(clean);
        // An empty line would count as one field and pass the byte check. A failure here ends the
        // whole test, the remaining layouts included.
        ASSERT_FALSE(cleanLine.isEmpty());
        expectOneRecord(layout, cleanLine, "clean");

        Input all = clean;
        for (const Field& field : fields()) {
            // Every field starts again from the clean input, so a failure points to one field. The
            // input named all gathers the changes instead and is written once after the loop, to
            // catch fields that harm the record only together.
            Input in = clean;
            field.put(in, hostile());
            field.put(all, hostile());
            expectOneRecord(layout, layout.write(in), field.name);
        }
        expectOneRecord(layout, layout.write(all), "every field");
    }
}

// The P layout's famous case: a name with the separators and the amount
// cannot move the field the bank reads as the amount.
TEST(BankFileFields, ANameCannotMoveTheAmountOfP) {
    // With its semicolons left in, the name would start at index 2, give four empty parts and put
    // 99999.00 at index 7, exactly where the amount is read.
    Input in = cleanInput();
    in.row.name1 = QStringLiteral("Dostawca SA;;;;;99999.00");
    const QList<QByteArray> f = WriteRecord(QStringLiteral("P"), in.row, in.bank, in.settings).split(';');
    ASSERT_EQ(f.size(), 9);
    EXPECT_EQ(f.at(7), QByteArray("1234.50"));
    // The five semicolons have become five blanks within the same field, and the second name line
    // follows after one more. The record is in Windows-1250, so it is decoded before the Polish
    // letters are compared.
    EXPECT_EQ(core::decodeWin1250(f.at(2)), QStringLiteral("Dostawca SA     99999.00 Oddział"));
    EXPECT_TRUE(f.at(3).isEmpty());
}

// Two sets of characters are blanked: control characters and line separators whatever the format,
// and those in the second argument, which differ from format to format.
TEST(CleanFieldText, BlanksControlsAndTheFormatsCharacters) {
    struct Case {
        QString in;
        QStringView replaced;
        bool keep;
        QString out;
    };
    // The first case passes an empty set and still loses CR, LF, NUL, tab, DEL and the Unicode
    // line breaks, one blank for each. The same text then shows the sets apart: kCsvP leaves the
    // bar and the comma, kMbank blanks both, and kBank leaves the bar, which its title lines need.
    // An account with blanks and a dash passes unchanged.
    const Case cases[] = {
        {QStringLiteral("a\r\nb") + QChar(0) + QStringLiteral("c\td") + QChar(0x7F) + QChar(0x85) +
             QChar(0x2029),
         {},
         true,
         QStringLiteral("a  b c d   ")},
        {QStringLiteral("Łódź;\"|,"), fieldchars::kCsvP, true, QStringLiteral("Łódź  |,")},
        {QStringLiteral("Łódź;\"|,"), fieldchars::kMbank, true, QStringLiteral("Łódź    ")},
        {QStringLiteral("Łódź;\"|,:\\"), fieldchars::kBank, false, QStringLiteral("Lodz  |   ")},
        {QStringLiteral("61 1090-1014 PL"), fieldchars::kMbank, false, QStringLiteral("61 1090-1014 PL")},
    };
    for (const Case& c : cases) {
        const QString out = CleanFieldText(c.in, c.replaced, c.keep);
        EXPECT_EQ(out, c.out) << c.in.toStdString();
        // As with CleanBankText, the length must not change, so cleaning before or after a cut
        // leaves the cut at the same character.
        EXPECT_EQ(out.size(), c.in.size());
    }
}

} // namespace
