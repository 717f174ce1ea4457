// The group text files of the sales blocks as the bookkeeper hands them to
// each group's sales staff: byte for byte against reviewed files, only the
// marked groups, the blocks made after the chosen day, the name of a file,
// no file without rows, and a folder that cannot be made.
#include "tests/trade/blocks/BlocksFixture.h"

#include "core/params/Param.h"
#include "tests/support/report/ReportTestUtil.h"
#include "trade/blocks/BlocksPrintout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace blockstest {
namespace {

using namespace trade::blocks;

// Seeds contractors of group H1, of group ZZ and of no group, runs the printout in its group-file
// mode, and checks the text files left in the BLOKADY folder together with the messages shown. The
// day of the run is passed in as this constant, so the output does not depend on the clock. A
// fixture test calls write() first and then reads the folder back. The last test needs no
// database, since it checks only how a group code becomes a file name.
const QDate kToday(2024, 3, 20);

class GroupFiles : public BlocksTest {
protected:
    void SetUp() override {
        BlocksTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this check
        // the inserts below would run on a half-made fixture.
        if (HasFatalFailure()) return;
        core::ParamStore().SetCompanyName(QStringLiteral("Przedsiębiorstwo Handlowe ZORV"));
        // Only H1 enters the dictionary. ZZ, Delta's group, does not, yet it still gets a file of
        // its own.
        group(QStringLiteral("H1"), QStringLiteral("Hurtownie śląskie"));
        contractor(1, QStringLiteral("Alfa Spółka Handlowa z ograniczoną"), QStringLiteral("H1"),
                   QStringLiteral("Kraków"), QStringLiteral("Długa 5"), QStringLiteral("12 345 67 89"));
        contractor(12, QStringLiteral("Beta"), QStringLiteral("H1"), QStringLiteral("Tarnów"));
        contractor(3, QStringLiteral("Gamma"), QString(), QStringLiteral("Bochnia"),
                   QStringLiteral("Rynek 1"), QStringLiteral("14 612 00 00"));
        contractor(4, QStringLiteral("Delta"), QStringLiteral("ZZ"), QStringLiteral("Wieliczka"));
        // Two rows of Alfa (one due today); a block of the chosen day that is left out.
        block({QDate(2024, 3, 15), 1, "FS/1/2024", QDate(2024, 2, 1), QDate(2024, 2, 15), "1234.50"});
        block({QDate(2024, 3, 15), 1, "FS/22/2024/ZAL", QDate(2024, 2, 10), kToday, "100.00"});
        // Dated exactly on the default day of write(), so it shows that the limit is exclusive: 10
        // March is out, 15 March is in.
        block({QDate(2024, 3, 10), 1, "FS/0/2024", QDate(2024, 1, 10), QDate(2024, 1, 20), "99.00"});
        block({QDate(2024, 3, 16), 12, "FS/7", QDate(2024, 1, 5), QDate(2024, 1, 20), "50.00"});
        block({QDate(2024, 3, 16), 3, "FS/9", QDate(2024, 2, 2), QDate(2024, 2, 16), "10.00"});
        // Due on 25 March, five days after kToday, so this row is not yet overdue.
        block({QDate(2024, 3, 16), 4, "FS/11", QDate(2024, 2, 2), QDate(2024, 3, 25), "2000000.00"});
        block({QDate(2024, 3, 16), 4, "FS/12", QDate(2024, 2, 2), QDate(2024, 3, 1), "1.00", 2, 0,
               QDate(2024, 3, 18)});
    }
    GroupNames names() {
        // GroupNamesOf() takes its names from the dataset, so the table is opened first.
        md_->Open(QStringLiteral("IBtblGrupyK"));
        return GroupNamesOf(md_->dataset(QStringLiteral("IBtblGrupyK")));
    }
    // The result is that of PrintBlocks(): true when files were written, false when there was
    // nothing to write or the folder could not be made.
    bool write(const QStringList& groups = {}, QDate after = QDate(2024, 3, 10)) {
        PrintChoice c;
        c.mode = PrintMode::GroupFiles;
        c.after = after;
        c.groups = groups;
        return PrintBlocks(dm().IBDatabaseZORV(), c, kToday, names());
    }
    // The name is appended without a separator, so folder() has to end with one.
    QString blokady() const { return folder() + QStringLiteral("BLOKADY"); }
    QStringList files() const { return QDir(blokady()).entryList(QDir::Files, QDir::Name); }
    QByteArray bytes(const QString& name) const {
        QFile f(blokady() + u'/' + name);
        // A file that cannot be opened reads as empty, so it fails against any reference that has
        // content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // This run's file is kept beside the test's output for review.
    ::testing::AssertionResult matches(const QString& file) const {
        const QByteArray actual = bytes(file);
        QDir().mkpath(QStringLiteral(ZORV_REPORT_ACTUAL_DIR));
        QFile out(QStringLiteral(ZORV_REPORT_ACTUAL_DIR) + u'/' + file);
        // Written before the reference is opened, so the actual file is there to compare even when
        // no reference exists yet.
        if (out.open(QIODevice::WriteOnly)) out.write(actual);
        QFile ref(QStringLiteral(ZORV_REPORT_REFERENCE_DIR) + u'/' + file);
        if (!ref.open(QIODevice::ReadOnly))
            return ::testing::AssertionFailure() << "no reference " << file.toStdString();
        if (actual == ref.readAll()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << file.toStdString() << " differs from its reference";
    }
};

TEST_F(GroupFiles, EachGroupGetsItsFile) {
    ASSERT_TRUE(write());
    EXPECT_EQ(files(), (QStringList{"BLOK.txt", "BLOKH1.txt", "BLOKZZ.txt"}));
    for (const QString& f : files())
        EXPECT_TRUE(matches(f));
    EXPECT_EQ(
        ui().messages(),
        QStringList{QStringLiteral("Informacje dla grup kontrahentów sa zapisane w plikach tekstowych w "
                                   "katalogu:\r") +
                    blokady()});
    // The layout the files keep: a heading of 136 characters, rules of 133, rows of 132.
    const QList<QByteArray> lines = bytes(QStringLiteral("BLOKH1.txt")).split('\n');
    ASSERT_GE(lines.size(), 8);
    // Sizes count bytes, and splitting at the line feed leaves the carriage return on each line:
    // 136 + 1 = 137 here, 132 + 1 = 133 for the row.
    EXPECT_EQ(lines.at(4).size(), 137); // with its CR
    EXPECT_EQ(lines.at(3), QByteArray(133, '=') + '\r');
    EXPECT_EQ(lines.at(6).size(), 133);
}

TEST_F(GroupFiles, OnlyTheMarkedGroupsAreWritten) {
    // The null entry marks the contractors without a group, whose file is BLOK.txt. H1 has rows
    // too but is not in the list.
    ASSERT_TRUE(write({QStringLiteral("ZZ"), QString()}));
    EXPECT_EQ(files(), (QStringList{"BLOK.txt", "BLOKZZ.txt"}));
}

TEST_F(GroupFiles, NothingToWriteLeavesNoFile) {
    // The newest blocks are dated 16 March, so nothing is later than the chosen day.
    EXPECT_FALSE(write({}, QDate(2024, 3, 16)));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Brak danych do wydruku")});
    EXPECT_FALSE(QFileInfo::exists(blokady()));
}

TEST_F(GroupFiles, AFolderThatCannotBeMadeIsReportedAndLeavesNoFile) {
    // A plain file takes the folder's name, which makes creating the folder fail.
    QFile plain(blokady());
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(write());
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Nie można utworzyć katalogu")));
    EXPECT_TRUE(QFileInfo(blokady()).isFile());
    // Looks in the parent folder, where group files would land if the failure were ignored. Only
    // the blocking file may be there.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("BLOK*")}, QDir::Files), QStringList{"BLOKADY"});
}

TEST(GroupFileNames, StayInTheirFolder) {
    // Outer blanks are trimmed, and each slash, backslash or dot becomes an underscore, so ".."
    // gives two underscores and cannot climb out of the folder.
    const std::pair<const char*, const char*> cases[] = {
        {"H1", "BLOKH1.txt"},   {"", "BLOK.txt"},     {" Z ", "BLOKZ.txt"},
        {"A/B", "BLOKA_B.txt"}, {"..", "BLOK__.txt"}, {"\\x", "BLOK_x.txt"},
    };
    for (const auto& [group, file] : cases)
        EXPECT_EQ(GroupFileName(QString::fromLatin1(group)), QString::fromLatin1(file)) << group;
}

} // namespace
} // namespace blockstest
