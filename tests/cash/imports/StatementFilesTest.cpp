// Recognising a bank statement file, the files offered for each kind and the
// key under which a file's statement is stored.

#include "cash/imports/StatementFiles.h"
#include "base/types/Win1250.h"
#include "core/params/InstallationProfile.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <gtest/gtest.h>

namespace cashtest {
namespace {

// The first 40 characters with c at each 1-based position given.
QString header(std::initializer_list<std::pair<int, QChar>> marks) {
    // The filler is a character that the recognition rules do not look for. Positions must lie
    // between 1 and 40, as they index the text directly.
    QString t(40, u'x');
    for (const auto& [at, c] : marks)
        t[at - 1] = c;
    return t;
}

// The rows also fix the precedence: the account list heading (32) beats the balance mark (31),
// which beats MT940 (2), and 0 means not recognised. With a dash at 5, a semicolon counts at 38 or
// 40 but not at 39, and one at 41 is out of reach.
TEST(StatementFileKind, IsRecognisedFromTheContent) {
    const struct {
        const char* name;
        QString text;
        int kind;
    } cases[] = {
        {"MT940 telereporting", ":20:TELEREPORTING\r\n:25:PL61109010140000071219812874", 2},
        {"MT940 of a bank", ":20:ST260320\r\n:25:/PL61109010140000071219812874\r\n:61:260320C1,00NTRF", 2},
        {"MT940 behind a control byte", "\x01:20:ST260320\n:61:260320C1,00NTRF", 2},
        {"a reference without a statement", ":20:ST260320\r\n:86:TEKST", 0},
        {"statement tags not at a line start", "x:20:ST :25:/PL61", 0},
        {"balance mark", "#SALDO#;100,00", 31},
        {"balance mark wins over MT940", ":20:TELEREPORTING\r\n#SALDO#", 31},
        {"dash at 5, semicolon at 38", header({{5, u'-'}, {38, u';'}}), 31},
        {"dash at 5, semicolon at 40", header({{5, u'-'}, {40, u';'}}), 31},
        {"dash at 5 without a semicolon", header({{5, u'-'}, {39, u';'}}), 0},
        {"semicolon beyond the 40th character", header({{5, u'-'}}) + u';', 0},
        {"quote, blank, quote at 12 to 14", header({{12, u'"'}, {13, u' '}, {14, u'"'}}), 31},
        {"a shorter text never matches at 12", QStringLiteral("abcdefghijk\""), 0},
        {"account list", QStringLiteral("Data;Kwota;Rachunek kontrahenta,Nazwa"), 32},
        {"account list wins over MT940", QStringLiteral(":20:TELEREPORTING\r\nRachunek kontrahenta,Nazwa"),
         32},
        {"account list wins over the balance mark", QStringLiteral("#SALDO#\r\nRachunek kontrahenta,"), 32},
        {"anything else", QStringLiteral("111,20260301,1000,1,0,\"PL\""), 0},
        {"empty file", QString(), 0},
    };
    // Non-fatal checks that print the case name, so one wrong row does not hide the others.
    for (const auto& c : cases)
        EXPECT_EQ(cash::DetectStatementKind(core::encodeWin1250(c.text)), c.kind) << c.name;
    // A UTF-8 file with its byte order mark.
    EXPECT_EQ(cash::DetectStatementKind(QByteArray("\xEF\xBB\xBF:20:ST260320\r\n:25:/PL61")), 2);
}

TEST(StatementFileKind, ReadsTheFileAsWindows1250) {
    testsupport::WorkingFolder folder;
    // The name is appended directly, so the folder's path has to end with a separator.
    const QString path = folder.path() + QStringLiteral("wyciag.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(core::encodeWin1250(QStringLiteral("Płatność;Rachunek kontrahenta,Ó")));
    // Closing writes out the buffered text; detection opens the file by its path and could
    // otherwise find it empty.
    f.close();
    EXPECT_EQ(cash::DetectStatementFileKind(path), 32);
    // A file that does not exist gives the same 0 as an unrecognised one, not an error.
    EXPECT_EQ(cash::DetectStatementFileKind(folder.path() + QStringLiteral("brak.csv")), 0);
}

class StatementFileOptions : public ::testing::Test {
protected:
    // Profile overrides outlive a test, so an option left on would change the filters and keys of
    // the next one.
    void TearDown() override { core::clearProfileOverrides(); }
    static void set(const char* option) { core::setProfileOption(QString::fromLatin1(option), true); }
};

// The options add up from step to step, since nothing is cleared in between. The EMT filter is
// therefore checked with the TXT option still on, which shows that it wins over TXT.
TEST_F(StatementFileOptions, FiltersFollowTheKindAndItsOptions) {
    EXPECT_EQ(cash::StatementFileFilter(0), "(*.*)|*.*");
    EXPECT_EQ(cash::StatementFileFilter(1), "(*.txt)|Elix*.txt");
    EXPECT_EQ(cash::StatementFileFilter(2), "(*.*)|*.*");
    EXPECT_EQ(cash::StatementFileFilter(3), "(*.TXT)|*.TXT");
    set("UsesTxtMt940Files");
    EXPECT_EQ(cash::StatementFileFilter(2), "(*.TXT;*.txt)|*.TXT;*.txt");
    set("UsesEmtMt940Files");
    EXPECT_EQ(cash::StatementFileFilter(2), "(*.eMT;*.emt)|*.eMT;*.emt");
    set("DirectStatementBooking");
    // Direct booking replaces the Elix pattern of kind 1; the two options set before it concern
    // kind 2.
    EXPECT_EQ(cash::StatementFileFilter(1), "(*.CSV;*.csv)|*.CSV;*.csv");
}

// Keys are cut from the end of the name or path. For the 34-character name, kind 1 keeps 12
// characters, "ego_0315.txt", or 30 with direct booking, and kinds 2 and 31 keep 25,
// "chunku_biezacego_0315.txt". In the kind 3 row, DB20260315_01.TXT gives the ten characters
// before the extension followed by the leading DB. Kind 32 with a name shorter than 25 gives the
// whole name and nothing of the folder. Kind 0 has no key.
TEST_F(StatementFileOptions, KeysFollowTheKindAndItsOptions) {
    const QString folder = QStringLiteral("/dane/wyciagi/2026/");
    const QString longName = QStringLiteral("wyciag_rachunku_biezacego_0315.txt"); // 34 characters
    const QString path = folder + longName;
    const QString shortPath = folder + QStringLiteral("Elix0315.txt");
    const struct {
        const char* option;
        int kind;
        QString path, key;
    } cases[] = {
        {nullptr, 1, path, path.right(12)},
        {"DirectStatementBooking", 1, path, longName.right(30)},
        {nullptr, 2, path, longName.right(25)},
        {"KeysMt940ImportsByPath", 2, path, path.right(25)},
        {nullptr, 3, folder + QStringLiteral("DB20260315_01.TXT"), QStringLiteral("0260315_01DB")},
        {nullptr, 31, path, longName.right(25)},
        {nullptr, 32, shortPath, QStringLiteral("Elix0315.txt")},
        {nullptr, 0, path, QString()},
    };
    for (const auto& c : cases) {
        // Clears the option of the previous row, so that rows with nullptr run on the profile's
        // defaults.
        core::clearProfileOverrides();
        if (c.option) set(c.option);
        EXPECT_EQ(cash::StatementFileKey(c.kind, c.path), c.key)
            << c.kind << ' ' << (c.option ? c.option : "");
    }
}

} // namespace
} // namespace cashtest
