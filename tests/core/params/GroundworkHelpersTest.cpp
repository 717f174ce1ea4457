// The one number-mask formatter, path mapping of stored Windows paths and
// profile values with text.
#include "base/types/NumberMask.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/PathMapping.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/Field.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;

namespace {

Decimal dec(const char* text) {
    return *Decimal::parse(QString::fromLatin1(text));
}

// The masks the grids and the text printouts share. Where the two old
// formatters agreed, the texts are theirs.
TEST(NumberMasks, OneFormatterForGridsAndPrintouts) {
    struct Case {
        const char* value;
        const char* mask;
        const char* text;
    } cases[] = {
        {"5", "0.00", "5.00"},
        {"3.14159", "0.00", "3.14"},
        {"2.675", "0.00", "2.68"},
        {"-2.675", "0.00", "-2.68"}, // negative half away from zero
        {"-0.005", "0.00", "-0.01"},
        {"-0.004", "0.00", "0.00"}, // no minus before a zero
        {"1234.5", "# ##0.00", "1 234.50"},
        {"-1234.5", "# ##0.00", "-1 234.50"},
        {"12.5", "# ##0.00", "12.50"},
        {"1234567.891", "### ### ##0.00", "1 234 567.89"},
        {"0.5", "### ### ##0.00", "0.50"},
        {"2.675", "0.0000", "2.6750"},
        {"1.23456", "0.0000", "1.2346"},
        {"-1.00005", "0.0000", "-1.0001"},
        {"12345.6789", "########0.000", "12345.679"},
        {"5", "0.##", "5"},
        {"5.5", "0.##", "5.5"},
        {"1.5", "0.", "2"},
        {"-3.456", "0.00;(0.00);zero", "(3.46)"},
        {"0.001", "0.00;(0.00);zero", "zero"},
        {"7", "'Nr '000", "Nr 007"},
        {"12.50", "", "12.5"}, // empty mask: the plain decimal text
        {"-12", "", "-12"},
        {"0.000", "", "0"},
        {"5", ",0.00 ", "5.00 "}, // a leading comma is the grouping mark, not text
        {"-12.5", ",0.00 ", "-12.50 "},
    };
    for (const Case& c : cases) {
        const Decimal v = dec(c.value);
        const QString mask = QString::fromUtf8(c.mask);
        EXPECT_EQ(FormatNumberMask(v, mask), QString::fromUtf8(c.text))
            << c.value << " with '" << c.mask << "'";
        // The grid formatter and the printout formatter are the same one.
        EXPECT_EQ(data::formatNumber(v, mask), QString::fromUtf8(c.text))
            << c.value << " with '" << c.mask << "'";
        EXPECT_EQ(FormatFloat(mask, v.toString().toDouble()), QString::fromUtf8(c.text))
            << c.value << " with '" << c.mask << "'";
    }
    EXPECT_EQ(FormatNumberMask(dec("1234.5"), QStringLiteral("# ##0.00"), {u',', u'.'}),
              QStringLiteral("1.234,50"));
    // "," groups with the mask's own character in grids and reports, with the
    // process's thousands separator in text printouts.
    EXPECT_EQ(data::formatNumber(dec("1234567.5"), QStringLiteral("#,##0.00")),
              QStringLiteral("1,234,567.50"));
    EXPECT_EQ(data::formatNumber(dec("1234567.5"), QStringLiteral(",0.00 ")),
              QStringLiteral("1,234,567.50 "));
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234567.5), QStringLiteral("1 234 567.50"));
}

struct PathCase {
    const char* stored;
    const char* expected; // relative to the test folder; nullptr: refused
};

TEST(PathMapping, StoredWindowsPathsBecomeLocalFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + u'/';
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("bank")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("work/NOTY")));
    for (const char* f : {"bank/ELIXIR.TXT", "work/NOTY/KASAFK01.DBF"}) {
        QFile file(root + QString::fromLatin1(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QList<PathPrefix> mappings = {{QStringLiteral("C:"), root + QStringLiteral("bank")},
                                        {QStringLiteral("D:\\DANE\\"), QString()}};
    const QString work = root + QStringLiteral("work/");
    const PathCase cases[] = {
        {"C:\\BANK\\ELIXIR.TXT", "bank/BANK/ELIXIR.TXT"},
        {"C:\\ELIXIR.TXT", "bank/ELIXIR.TXT"},
        {"c:\\elixir.txt", "bank/ELIXIR.TXT"}, // drive and file in any letter case
        {"NOTY\\KASAFK01.DBF", "work/NOTY/KASAFK01.DBF"},
        {"noty\\kasafk01.dbf", "work/NOTY/KASAFK01.DBF"},
        {"NOTY\\KASAFK01.dbf", "work/NOTY/KASAFK01.DBF"},
        {"D:\\DANE\\NOTY\\kasafk01.DBF", "work/NOTY/KASAFK01.DBF"}, // an empty folder is the working folder
        {"E:\\FA_PDF\\", "work/FA_PDF/"},                           // no mapping: under the working folder
        {"NOTY\\NOWY.DBF", "work/NOTY/NOWY.DBF"}, // a file still to be written keeps its name
        {"..\\x", nullptr},
        {"C:\\BANK\\..\\..\\etc\\passwd", nullptr},
        {"NOTY\\..\\..\\x", nullptr},
    };
    for (const PathCase& c : cases) {
        const auto mapped = MapStoredPath(QString::fromLatin1(c.stored), mappings, work);
        if (!c.expected) {
            EXPECT_FALSE(mapped.has_value()) << c.stored;
            continue;
        }
        ASSERT_TRUE(mapped.has_value()) << c.stored;
        EXPECT_EQ(*mapped, root + QString::fromLatin1(c.expected)) << c.stored;
    }

    EXPECT_EQ(PathWithPart(work, QStringLiteral("ANNA")),
              std::optional<QString>(work + QStringLiteral("ANNA")));
    for (const char* login : {"a/b", "a\\b", "..", ".", "", "C:x"})
        EXPECT_FALSE(PathWithPart(work, QString::fromLatin1(login)).has_value()) << login;
}

TEST(ProfileValues, TextValuesKeepTheirDigits) {
    clearProfileOverrides();
    EXPECT_EQ(profileText(QStringLiteral("BankExportFormats"), QStringLiteral("1")), QStringLiteral("1"));
    setProfileValue(QStringLiteral("BankExportFormats"), QStringLiteral("012486"));
    EXPECT_EQ(profileText(QStringLiteral("BankExportFormats")), QStringLiteral("012486"));
    EXPECT_EQ(profileValue(QStringLiteral("BankExportFormats"), 0), 12486);
    setProfileValue(QStringLiteral("BankExportFormats"), 7);
    EXPECT_EQ(profileText(QStringLiteral("BankExportFormats")), QStringLiteral("7"));
    setProfileValue(QStringLiteral("Kraj"), QStringLiteral("PL"));
    EXPECT_EQ(profileText(QStringLiteral("Kraj")), QStringLiteral("PL"));
    EXPECT_EQ(profileValue(QStringLiteral("Kraj"), 3), 3);
    clearProfileOverrides();
    EXPECT_EQ(profileText(QStringLiteral("Kraj")), QString());
}

TEST(ProfileValues, ProfileFileKeepsTheText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + QStringLiteral("/profil.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Opcje]\nBankExportFormats=012486\nUsesWebShopColumns=1\n");
    }
    clearProfileOverrides();
    LoadInstallationProfile(file);
    EXPECT_EQ(profileText(QStringLiteral("BankExportFormats")), QStringLiteral("012486"));
    EXPECT_TRUE(UsesWebShopColumns());
    LoadInstallationProfile(dir.path() + QStringLiteral("/brak.ini"));
    EXPECT_FALSE(UsesWebShopColumns());
}

} // namespace
