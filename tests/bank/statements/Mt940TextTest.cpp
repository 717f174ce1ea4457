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

constexpr int kYear = 2026;

QString row(const StatementLine& l, bool toAccount) {
    return QStringList{
        l.side,  l.date.toString(QStringLiteral("MM-dd")),   l.amount.toString(), l.account, l.name,
        l.title, toAccount ? QStringLiteral("K") : QString()}
        .join(u'|');
}

QStringList read(const QString& file, int type, Mt940Options options = {}) {
    QStringList out;
    const QStringList lines = Mt940FileLines(statementFile(file, kYear));
    for (const Mt940Operation& op : ReadMt940Lines(lines, type, options))
        out << row(op.line, op.toAccount);
    return out;
}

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(read(QString::fromLatin1(c.file), Mt940File), c.operations);
    }
}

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

TEST(Mt940Text, TypeThreeFindsTresciInEitherCodePage) {
    for (const char* file : {"iso_1234567890.sta", "win_0987654321.sta"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(read(QString::fromLatin1(file), Mt940SecondFile),
                  QStringList{"111|03-28|321.00|12345678901234567890123456|OMEGA SP|FAKTURA F0000052026|"});
    }
}

TEST(Mt940Text, WrappedLinesJoined) {
    EXPECT_EQ(
        JoinWrappedMt940Lines({":20:X", ":86:020>20ZAPLATA ", "  F0000012026 ", "", ">32ALFA", ":62F:C"}),
        (QStringList{":20:X", ":86:020>20ZAPLATAF0000012026>32ALFA", ":62F:C"}));
}

TEST(Mt940Text, KeywordAccountsLaterRulesOverride) {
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
        QString title = QString::fromUtf8(c.title);
        EXPECT_EQ(KeywordAccount(title, QStringLiteral("JAN KOWALSKI ZIELONA 5"),
                                 QString::fromLatin1(c.account), QString::fromLatin1(c.nip), own),
                  QString::fromLatin1(c.konto));
        EXPECT_EQ(title, c.newTitle ? QString::fromUtf8(c.newTitle) : QString::fromUtf8(c.title));
    }
}

TEST(TextLayouts, EachLineInItsLayout) {
    const QStringList lines{
        "#SALDO#\"1000,00\"",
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
    QStringList got;
    for (const LineRead& r : ReadTextLayoutLines(lines))
        got << (r.kind == LineRead::Kind::Operation ? row(r.line, false) : QStringLiteral("-"));
    EXPECT_EQ(got,
              (QStringList{"-", "222|03-20|120.50|11112222333344445555666677|ALFA SA|ZAPLATA F0000012026|",
                           "111|03-21|250.00|PL22223333444455556666777788|BETA|CZYNSZ|",
                           "222|03-22|15.00|33334444555566667777888899|BANK|OPLATA|", "-",
                           "111|03-23|10.00|44445555666677778888999900|BANK|OPLATA|", "-"}));
}

TEST(TextLayouts, AnUnreadableAmountOfTheQuotedLayoutStopsTheReading) {
    const std::vector<LineRead> r = ReadTextLayoutLines(
        {"\"22-03-2026\" \"22-03-2026\" \"x\" \"x\" \"x\" \"12,5,0\" \"OPLATA\" \"BANK\"", "2026-03-21;x;"});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].kind, LineRead::Kind::Bad);
}

} // namespace
} // namespace banktest
