// Statement files read without a database: the MT940 dialects of types 2 and
// 3, the joining of wrapped lines, the keyword accounts, and the three text
// layouts.
#include "bank/statements/Mt940Text.h"
#include "bank/statements/StatementText.h"
#include "base/types/Win1250.h"
#include "tests/bank/statements/StatementFixture.h"

#include <gtest/gtest.h>

namespace banktest {
namespace {

using namespace bank::statements;

// Checks the readers that turn statement text into operations. Most tests ask the fixture for a
// file, split it with Mt940FileLines, read it and compare flattened "a|b|c" rows with literals, so
// a failure shows the whole operation at once. The other tests hand lines straight to the entry
// parser, the line joiner, the keyword rules and the text layout reader. The year is fixed because
// several expected titles carry it as plain text, such as "26M03VAT-7" or "F0000052026".
constexpr int kYear = 2026;

// Seven fields joined whatever is empty, so positions never shift: an operation with only side,
// date and amount reads "222|03-27|20.00||||". The year is left out here; EntryLineSyntax compares
// full dates.
QString row(const StatementLine& l, bool toAccount) {
    return QStringList{
        l.side,  l.date.toString(QStringLiteral("MM-dd")),   l.amount.toString(), l.account, l.name,
        l.title, toAccount ? QStringLiteral("K") : QString()}
        .join(u'|');
}

// Keeps only the operation and its booked-to-account mark. Tests that also need the statement
// account, the file line or the problems go through readFixture and rows.
QStringList read(const QString& file, int type, Mt940Options options = {}) {
    QStringList out;
    const QStringList lines = Mt940FileLines(statementFile(file, kYear));
    for (const Mt940Operation& op : ReadMt940Lines(lines, type, options))
        out << row(op.line, op.toAccount);
    return out;
}

// In the first file the name and account are taken out of the sub-fields while the title keeps its
// ">00" and ">20" marks. An account stays as the file writes it, with or without "PL". In
// typy.mt940 the credit "ZWROT NADPLATY" is the one operation that is not booked to an account, so
// the mark is decided for each operation and not for the file.
TEST(Mt940Text, DialectsOfTypeTwo) {
    struct Case {
        const char* file;
        QStringList operations; // side|date|amount|account|name|title|K for booked to an account
    } cases[] = {
        {"znaczniki.mt940",
         {"111|03-20|150.00|11112222333344445555666677|ALFA SA UL. DLUGA 1|>00PRZELEW>20F0/000/012026|",
          "222|03-20|40.50||BANK|>00OPLATA>20ZA PRZELEW|"}},
        // The name goes on from "^32" to "^33" of the same operation.
        {"daszki.mt940", {"111|03-21|200.00|PL22223333444455556666777788|BETA SP Z O O|ZAPLATA ZA FAKTURE|"}},
        // The "<20" before the first :61: belongs to the first operation; a
        // "~2x" of one character adds nothing.
        {"nawiasy.mt940",
         {"111|03-24|300.00|33334444555566667777888899|GAMMA SP Z O O|ZALICZKA ZAPLATA ZA TOWAR|",
          "111|03-25|75.00|44445555666677778888999900|DELTA SA|CZYNSZ|"}},
        {"typy.mt940",
         {"222|03-22|12.00|||Prowizja pobierana okresowo|K", "222|03-22|3.00|||Prowizja za dzień|K",
          "111|03-22|99.00|||ZWROT NADPLATY|",
          "222|03-23|5000.00|PL99888877776666555544443333|JAN KOWALSKI ZIELONA 5|WYNAGRODZENIE ZA MARZEC|K",
          "222|03-23|1234.00||URZAD SKARBOWY|26M03VAT-7 DEKLARACJA|K"}},
    };
    // EXPECT lets the remaining files run after one fails, and the trace then names the file at
    // fault.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(read(QString::fromLatin1(c.file), Mt940File), c.operations);
    }
}

// One file read under the four combinations of the two options. The first option switches to the
// dash dialect, where the second operation takes 1480.00 in place of 20.00 and the name and title
// stay empty. The second option must change nothing in either pair.
TEST(Mt940Text, AmountPositionsAndTheDashDialect) {
    struct Case {
        const char* name;
        Mt940Options options;
        QStringList operations;
    } cases[] = {
        // ":61:" read by its syntax whatever the option (no funds code here);
        // an operation without ":86:" is still an operation.
        {"standard", {false, false}, {"111|03-26|500.00||JAN|>20WPLATA|", "222|03-27|20.00||||"}},
        {"fixed positions", {false, true}, {"111|03-26|500.00||JAN|>20WPLATA|", "222|03-27|20.00||||"}},
        // ":86:" is not read; "-" ends an operation; a debit balance line sets the amount.
        {"dash, fixed positions", {true, true}, {"111|03-26|500.00||||", "222|03-27|1480.00||||"}},
        {"dash", {true, false}, {"111|03-26|500.00||||", "222|03-27|1480.00||||"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(QStringLiteral("stale.mt940"), Mt940File, c.options), c.operations);
    }
}

// Both files must give the same single row, so one literal serves the whole loop. The digits in
// the file names do not show in the row.
TEST(Mt940Text, TypeThreeFindsTresciInEitherCodePage) {
    for (const char* file : {"iso_1234567890.sta", "win_0987654321.sta"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(read(QString::fromLatin1(file), Mt940SecondFile),
                  QStringList{"111|03-28|321.00|12345678901234567890123456|OMEGA SP|FAKTURA F0000052026|"});
    }
}

// The shared fixtures as the banks send them: free-text ":86:" wrapped over
// lines, an entry date or none in ":61:", a leading control byte, several
// statement accounts and their balances.
Mt940Reading readFixture(const QString& file, int type) {
    // ReadMt940 returns errors, warnings and the list of statement accounts beside the operations,
    // which the plain list used by read does not carry.
    return ReadMt940(Mt940FileLines(mt940Fixture(file, kYear)), type, {});
}

// Puts the statement account and the file line in front of the seven fields of row, so an
// operation given to the wrong account or reported at the wrong line fails the comparison.
QStringList rows(const Mt940Reading& r) {
    QStringList out;
    for (const Mt940Operation& op : r.operations)
        out << op.statementAccount + u'|' + QString::number(op.fileLine) + u'|' + row(op.line, op.toAccount);
    return out;
}

// Reasons are compared word for word, so rewording a message in the reader means changing the
// literals here too.
QStringList problems(const std::vector<Mt940Problem>& list) {
    QStringList out;
    for (const Mt940Problem& p : list)
        out << QString::number(p.line) + u'|' + p.reason;
    return out;
}

// The same expected rows serve both file types: on these fixtures the two readers must agree in
// operations, errors and warnings.
TEST(Mt940Text, BankFixturesReadByBothReaders) {
    const QString own = QStringLiteral("PL61109010140000071219812874");
    const QStringList iph = {
        own + "|5|111|03-20|150.00|11114010810000123456000001|GÓRNOŚLĄSKIE ZAKŁADY SP Z O O|PŁATNOŚĆ ZA "
              "FAKTURĘ F/12/2026|",
        own + "|9|222|03-21|40.50|22102030400000111122223333|JAN NOWAK|ZLECENIE WYCHODZĄCE CZYNSZ MARZEC|"};
    struct Case {
        const char* file;
        QStringList operations; // statement account|line|side|date|amount|account|name|title|
        QStringList warnings;
    } cases[] = {
        {"iph_iso.sta", iph, {}},
        // Two accounts: each its own batch; the second one's closing balance is 10.00 off.
        {"dwa_rachunki.sta",
         {own + "|4|111|03-22|25.00||ALFA|ZALICZKA|",
          "PL27114020040000300201355387|11|222|03-22|60.00|||OPŁATA ZA PROWADZENIE RACHUNKU|"},
         {"13|saldo końcowe 450.00 nie zgadza się z saldem początkowym 500.00 i sumą operacji -60.00 "
          "(rachunek PL27114020040000300201355387)"}},
    };
    for (const Case& c : cases) {
        for (int type : {Mt940File, Mt940SecondFile}) {
            // Each file runs twice, so the trace needs the type as well as the name.
            SCOPED_TRACE(QStringLiteral("%1 type %2").arg(QLatin1String(c.file)).arg(type).toStdString());
            const Mt940Reading r = readFixture(QString::fromLatin1(c.file), type);
            EXPECT_EQ(rows(r), c.operations);
            EXPECT_EQ(problems(r.errors), QStringList());
            EXPECT_EQ(problems(r.warnings), c.warnings);
        }
    }
    // The order counts: the accounts come back in the order in which their operations stand in the
    // file.
    EXPECT_EQ(readFixture(QStringLiteral("dwa_rachunki.sta"), Mt940File).accounts(),
              (QStringList{own, QStringLiteral("PL27114020040000300201355387")}));
}

// The "<NN" dialect in code page 852: marks inside lines, wrapped lines
// without a mark going on with the sub-field before them (an invoice number
// of the title, a name, an account), "<26" outside the title and "<63"
// holding a reference that neither becomes the account nor ends the operation.
TEST(Mt940Text, AngleSubFieldsAsTheBanksWriteThem) {
    // The raw bytes are kept so that the code page check and the reading work on the same data.
    const QByteArray bytes = mt940Fixture(QStringLiteral("nn_cp852.sta"), kYear);
    // Checked apart from the rows, so that a wrong code page is not mistaken for a fault in
    // splitting the sub-fields.
    EXPECT_EQ(DetectStatementCodePage(bytes), Cp852Page);
    const Mt940Reading r = ReadMt940(Mt940FileLines(bytes), Mt940File, {});
    const QString own = QStringLiteral("PL61109010140000071219812874");
    // Only the middle account keeps "PL"; the prefix is neither added nor removed by this dialect.
    // The first title must hold both invoice numbers whole and in order, with single spaces where
    // the pieces meet.
    EXPECT_EQ(rows(r), (QStringList{own + "|5|111|05-18|1230.00|11114010810000123456000001|GÓRNOŚLĄSKIE "
                                          "ZAKŁADY SP. Z O.O.|ZAPŁATA ZA FAKTURY FV/12/2026 I FV/13/2026 "
                                          "DZIĘKUJEMY|",
                                    own + "|10|222|05-19|40.50|PL22102030400000111122223333|JAN NOWAK|CZYNSZ "
                                          "ZA MAJ LOKAL NR 5|",
                                    own + "|17|111|05-20|300.00|33334444555566667777888899|ŻABKA S.A.|ZWROT "
                                          "ZALICZKI|"}));
    EXPECT_EQ(problems(r.errors), QStringList());
    EXPECT_EQ(problems(r.warnings), QStringList());
}

// ISO 8859-2 and Windows-1250 are the hard pair to tell apart: "Ł" is the same byte in both, but
// "Ś" and "Ą" are not. A wrong guess between them would spoil only some letters of a word such as
// "PŁATNOŚĆ".
TEST(Mt940Text, TheSameStatementInEveryCodePage) {
    const struct {
        const char* file;
        int page;
    } cases[] = {{"iph_utf8.sta", Utf8Page},
                 {"iph_iso.sta", Iso88592Page},
                 {"iph_win.sta", Win1250Page},
                 {"iph_cp852.sta", Cp852Page}};
    // The UTF-8 reading is the reference for the other three files, so it has to be proved good
    // before the loop relies on it.
    const QStringList expected = rows(readFixture(QStringLiteral("iph_utf8.sta"), Mt940File));
    // Without this, four readings that all came back empty would count as equal.
    ASSERT_EQ(expected.size(), 2);
    // Equal rows alone would not show letters spoiled in the same way in every file; these words
    // show that the reference itself was decoded properly.
    for (const QString& word :
         {QStringLiteral("PŁATNOŚĆ"), QStringLiteral("WYCHODZĄCE"), QStringLiteral("GÓRNOŚLĄSKIE")})
        EXPECT_TRUE(expected.join(u'\n').contains(word)) << word.toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(DetectStatementCodePage(mt940Fixture(QString::fromLatin1(c.file), kYear)), c.page);
        EXPECT_EQ(rows(readFixture(QString::fromLatin1(c.file), Mt940File)), expected);
    }
}

// A file without a single operation is an error and not an empty result. The two errors from
// zla_kwota.sta show that reading goes on past the first bad operation, so the user learns of all
// of them in one pass.
TEST(Mt940Text, FilesThatCannotBeReadWholeSayWhereAndWhy) {
    struct Case {
        const char* file;
        QStringList errors;
    } cases[] = {
        {"bez_operacji.sta", {"6|nie odczytano żadnej operacji"}},
        {"zla_kwota.sta", {"5|nie można odczytać kwoty operacji", "7|kwota operacji 0,00"}},
    };
    for (const Case& c : cases) {
        for (int type : {Mt940File, Mt940SecondFile}) {
            SCOPED_TRACE(QStringLiteral("%1 type %2").arg(QLatin1String(c.file)).arg(type).toStdString());
            EXPECT_EQ(problems(readFixture(QString::fromLatin1(c.file), type).errors), c.errors);
        }
    }
}

// After ":61:" come a six-digit value date, an optional four-digit entry date, the side mark, an
// optional funds letter and the amount. "2603200320CN150,00" splits into 260320, 0320, C, N and
// 150,00. R before the mark reverses it: RC gives 222 and RD gives 111. One decimal is enough
// ("1234,5" is 1234.50), three are refused. "2603C" has too few digits for a date, whereas
// "261320" has six but names month 13, so the two get different reasons.
TEST(Mt940Text, EntryLineSyntax) {
    struct Case {
        const char* line;
        const char* read; // side|date|amount, or the reason
    } cases[] = {
        {":61:2603200320CN150,00NTRFNONREF//PP1", "111|2026-03-20|150.00"},
        {":61:260320D1234,5NTRF", "222|2026-03-20|1234.50"},
        {":61:2603200321RC10,00NMSC", "222|2026-03-20|10.00"},
        {":61:260320RDN10,00NMSC", "111|2026-03-20|10.00"},
        {":61:260320C000000000321,00", "111|2026-03-20|321.00"},
        {":61:260320X10,00NTRF", "brak strony operacji (C/D)"},
        {":61:2603C10,00NTRF", "brak daty operacji (RRMMDD)"},
        {":61:261320C10,00NTRF", "błędna data operacji 261320"},
        {":61:260320CNTRF", "nie można odczytać kwoty operacji"},
        {":61:260320C10,005NTRF", "nie można odczytać kwoty operacji"},
        {":61:260320C0,00NTRF", "kwota operacji 0,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Declared inside the loop so that no case sees a side, date or reason left by the one
        // before.
        Mt940Entry e;
        QString reason;
        const bool ok = ParseMt940Entry(QString::fromLatin1(c.line), e, reason);
        // The parsed entry is looked at only on success and the reason only on failure. With entry
        // date 0321 and value date 260320 the expected date is still 2026-03-20: the value date is
        // the one compared.
        EXPECT_EQ(ok ? QStringLiteral("%1|%2|%3")
                           .arg(e.side, e.valueDate.toString(Qt::ISODate), e.amount.toString())
                     : reason,
                  QString::fromUtf8(c.read));
    }
}

// A line starting with ":" opens a new field; anything else is added to the field before it,
// trimmed at both ends, and a blank line adds nothing. So "ZAPLATA " and "  F0000012026 " meet
// without a space, and a number broken across lines would come out whole.
TEST(Mt940Text, WrappedLinesJoined) {
    EXPECT_EQ(
        JoinWrappedMt940Lines({":20:X", ":86:020>20ZAPLATA ", "  F0000012026 ", "", ">32ALFA", ":62F:C"}),
        (QStringList{":20:X", ":86:020>20ZAPLATAF0000012026>32ALFA", ":62F:C"}));
}

// When several rules fit, the later one wins: "OPŁATA ZASILENIE" from the firm's own account has a
// fee word but ends at 143-00000, not 413-11900, and "UTARG DZIENNY PRZELEW WEW" ends at
// 140-00000, not 141-00000. The order of the rules is therefore part of the result.
TEST(Mt940Text, KeywordAccountsLaterRulesOverride) {
    // The account is held without a country prefix, yet the case with "PL" in front must be
    // recognised as the firm's own too.
    const OwnFirm own{QStringLiteral("5260001122"), {QStringLiteral("99887766554433221100998877")}};
    struct Case {
        const char* title;
        const char* account;
        const char* nip;
        const char* konto;
        const char* newTitle; // nullptr: unchanged
    } cases[] = {
        {"PROWIZJA ZA PRZELEW", "", "", "413-11900", nullptr},
        {"opłata miesięczna", "", "", "413-11900", nullptr},
        {"PRZEKSIĘGOWANIE ŚRODKÓW", "", "", "143-00000", nullptr},
        {"ZASILENIE", "", "5260001122", "143-00000", nullptr},
        {"ZASILENIE", "PL99887766554433221100998877", "", "143-00000", nullptr},
        {"OPŁATA ZASILENIE", "99887766554433221100998877", "", "143-00000", nullptr},
        {"wynagrodzenie za marzec", "", "", "234-20000", "JAN KOWALSKI : wynagrodzenie za marzec"},
        {"UMOWA-ZLECENIE 3", "", "", "234-20000", "JAN KOWALSKI : UMOWA-ZLECENIE 3"},
        {"ZWROT ZA DELEGACJĘ I PROWIZJA", "", "", "234-80000", nullptr},
        {"PRZELEW WEWNĘTRZNY", "", "", "141-00000", nullptr},
        {"UTARG DZIENNY PRZELEW WEW", "", "", "140-00000", nullptr},
        {"ZAKUP", "11112222333344445555666677", "1234567890", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh copy for each case, because KeywordAccount may rewrite the title it is given.
        QString title = QString::fromUtf8(c.title);
        // An empty result means that no rule applied, as for "ZAKUP" with a foreign account and
        // tax number.
        EXPECT_EQ(KeywordAccount(title, QStringLiteral("JAN KOWALSKI ZIELONA 5"),
                                 QString::fromLatin1(c.account), QString::fromLatin1(c.nip), own),
                  QString::fromLatin1(c.konto));
        // Read after the call above. Pay titles get the first two words of the name in front, so
        // "JAN KOWALSKI ZIELONA 5" gives "JAN KOWALSKI : "; all other titles must come back
        // untouched.
        EXPECT_EQ(title, c.newTitle ? QString::fromUtf8(c.newTitle) : QString::fromUtf8(c.title));
    }
}

// The sign of the amount gives the side and is then dropped: "-120,50" becomes 222 with 120.50,
// and "250,00" becomes 111. Between them the layouts use three date orders and both decimal signs.
TEST(TextLayouts, EachLineInItsLayout) {
    const QStringList lines{
        "#SALDO#\"1000,00\"",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one line written over two
        "#OPERACJA#\"-120,50\" \"ZAPLATA F0000012026\" \"ALFA SA\" \"x\" \"20.03.2026\" "
        "\"11112222333344445555666677\"",
        "2026-03-21;PL22223333444455556666777788;250,00;CZYNSZ;BETA;",
        "\"22-03-2026\" \"22-03-2026\" \"x\" \"x\" \"x\" \"-15.00\" \"OPLATA\" \"BANK\" \"x\" \"x\" "
        "\"33334444555566667777888899\" \"x\"",
        "",
        // Title and name not carried by the line: those of the line before.
        "2026-03-23;44445555666677778888999900;10,00;",
        "dowolny tekst",
    };
    // One entry for each input line, in order. A line that is no operation still takes its place
    // as "-", so a skipped or doubled line shifts the list and fails.
    QStringList got;
    for (const LineRead& r : ReadTextLayoutLines(lines))
        got << (r.kind == LineRead::Kind::Operation ? row(r.line, false) : QStringLiteral("-"));
    // The 03-23 line takes BANK and OPLATA from the 03-22 line although a blank line stands
    // between them, so a blank line must not clear what is carried over.
    EXPECT_EQ(got,
              (QStringList{"-", "222|03-20|120.50|11112222333344445555666677|ALFA SA|ZAPLATA F0000012026|",
                           "111|03-21|250.00|PL22223333444455556666777788|BETA|CZYNSZ|",
                           "222|03-22|15.00|33334444555566667777888899|BANK|OPLATA|", "-",
                           "111|03-23|10.00|44445555666677778888999900|BANK|OPLATA|", "-"}));
}

// "12,5,0" has two commas and cannot be an amount. Reading ends there: the second line gets no
// entry at all, not even one marked as unread.
TEST(TextLayouts, AnUnreadableAmountOfTheQuotedLayoutStopsTheReading) {
    const std::vector<LineRead> r = ReadTextLayoutLines(
        {"\"22-03-2026\" \"22-03-2026\" \"x\" \"x\" \"x\" \"12,5,0\" \"OPLATA\" \"BANK\"", "2026-03-21;x;"});
    // Has to be an ASSERT, since the next check indexes the vector.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, LineRead::Kind::Bad);
}

} // namespace
} // namespace banktest
