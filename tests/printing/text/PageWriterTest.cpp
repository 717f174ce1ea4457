/*
 * Prints through the page writer into a temporary directory and reads the page files back, to pin
 * down where pages break and which files a run leaves behind. A test sets the base name and page
 * lengths first, then calls BeginPrint, WriteHeader, the line calls and EndPrint, and reads the
 * files only after that. Rows are compared as text decoded from Windows-1250.
 */
#include "base/types/Win1250.h"
#include "printing/text/StronaWydruku.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using printing::TStronaWydruku;

namespace {

class PageWriter : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    QString base() const { return dir_.path() + QStringLiteral("/wRZ"); }
    // A page that can't be opened gives one marker row, so it isn't taken for an empty page. The
    // last line end is cut before splitting, or the list would end in an extra empty row.
    QStringList page(int n) const {
        QFile f(TStronaWydruku::PageFileName(base(), n));
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<brak pliku>")};
        QString text = core::decodeWin1250(f.readAll());
        EXPECT_TRUE(text.isEmpty() || text.endsWith(QStringLiteral("\r\n")));
        text.chop(2);
        return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
    }
    QStringList pageFiles() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(PageWriter, PageBreaksCountTheHeaderAndThePageNumberLine) {
    // Both runs use the same directory and base name, so the second also shows that printing again
    // still leaves exactly three files.
    for (const bool numbers : {true, false}) {
        TStronaWydruku w;
        w.NazwaPliku = base();
        w.DrukujNumeryStron = numbers;
        w.Naglowek = QStringList{QStringLiteral("Nagłówek 1"), QStringLiteral("Nagłówek 2")};
        // The empty second footer row leaves no row in the file: page 1 has one row after its
        // body.
        w.Stopka = QStringList{QStringLiteral("Dalej na następnej stronie"), QString()};
        w.Margines = 2;
        w.BeginPrint();
        w.WriteHeader();
        for (int i = 1; i <= 140; ++i)
            w.WriteLine(QStringLiteral("wiersz %1").arg(i));
        w.EndPrint();

        // The page-number line takes its place even when it is not printed:
        // 70 - 1 - 2 = 67 lines on page 1, the 68th on page 2.
        const QStringList p1 = page(1);
        // Index of the first body row: two header rows, after the page number when that is
        // printed.
        const int head = numbers ? 3 : 2;
        ASSERT_EQ(p1.size(), head + 67 + 1) << numbers;
        if (numbers) {
            EXPECT_EQ(p1.first(), QStringLiteral("  Strona: 1"));
        }
        EXPECT_EQ(p1[head - 2], QStringLiteral("  Nagłówek 1"));
        EXPECT_EQ(p1[head + 66], QStringLiteral("  wiersz 67"));
        EXPECT_EQ(p1.last(), QStringLiteral("  Dalej na następnej stronie"));
        const QStringList p2 = page(2);
        if (numbers) {
            EXPECT_EQ(p2.first(), QStringLiteral("  Strona: 2"));
        }
        EXPECT_EQ(p2[head], QStringLiteral("  wiersz 68"));
        // The footer is written at the first page break only.
        EXPECT_EQ(p2.size(), head + 67) << numbers;
        // Two pages hold 2 * 67 = 134 lines, so page 3 starts at 135.
        EXPECT_EQ(page(3)[head], QStringLiteral("  wiersz 135"));
        EXPECT_EQ(pageFiles(), QStringList({"wRZ.001", "wRZ.002", "wRZ.003"}));
    }
}

TEST_F(PageWriter, SecondPageLengthAndSkippedLines) {
    TStronaWydruku w;
    w.NazwaPliku = base();
    w.DlStr1 = 10;
    w.DlStr2 = 5;
    w.BeginPrint();
    w.WriteHeader();
    for (int i = 1; i <= 7; ++i)
        w.WriteLine(QString::number(i));
    // Two lines left: two blank lines, a page break and no more.
    w.SkipLines(5);
    w.WriteLine(QStringLiteral("8"));
    for (int i = 9; i <= 12; ++i)
        w.WriteLine(QString::number(i));
    w.EndPrint();
    EXPECT_EQ(page(1), QStringList({"Strona: 1", "1", "2", "3", "4", "5", "6", "7", " ", " "}));
    EXPECT_EQ(page(2), QStringList({"Strona: 2", "8", "9", "10", "11"}));
    EXPECT_EQ(page(3), QStringList({"Strona: 3", "12"}));
}

// The sums below include the unprinted page-number line: 3 lines are used after b and 4 after c.
// As 4 + 3 = 7 exceeds 6, the break comes before d, and page 1 isn't padded with blank rows.
TEST_F(PageWriter, EnsureRoomKeepsABlockOnOnePage) {
    TStronaWydruku w;
    w.NazwaPliku = base();
    w.DlStr1 = 6;
    w.DrukujNumeryStron = false;
    w.BeginPrint();
    w.WriteHeader();
    w.WriteLine(QStringLiteral("a"));
    w.WriteLine(QStringLiteral("b"));
    w.EnsureRoom(3); // 3 + 3 fits in 6
    w.WriteLine(QStringLiteral("c"));
    w.EnsureRoom(3); // 4 + 3 does not
    w.WriteLine(QStringLiteral("d"));
    w.EndPrint();
    EXPECT_EQ(page(1), QStringList({"a", "b", "c"}));
    EXPECT_EQ(page(2), QStringList({"d"}));
}

TEST_F(PageWriter, PageFileNamesAndOldPages) {
    EXPECT_EQ(TStronaWydruku::PageFileName(QStringLiteral("/t/wRZ"), 1), QStringLiteral("/t/wRZ.001"));
    EXPECT_EQ(TStronaWydruku::PageFileName(QStringLiteral("/t/wRZ"), 999), QStringLiteral("/t/wRZ.999"));
    EXPECT_EQ(TStronaWydruku::PageFileName(QStringLiteral("/t/wRZ"), 1000), QStringLiteral("/t/wRZ.1000"));

    // The run below removes wRZ.005 and also wRZ.txt, though that is no page number. wRZX.001
    // merely starts with the base name and stays.
    for (const char* name : {"wRZ.005", "wRZ.txt", "wRZX.001", "inny.001"}) {
        QFile f(dir_.path() + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TStronaWydruku w;
    w.NazwaPliku = base();
    w.BeginPrint();
    w.WriteHeader();
    w.EndPrint();
    EXPECT_EQ(pageFiles(), QStringList({"inny.001", "wRZ.001", "wRZX.001"}));

    // A base name with a point deletes only the file of that name.
    TStronaWydruku dotted;
    // The old inny.001 goes and page 1 becomes inny.001.001, created although neither a header nor
    // a line was written.
    dotted.NazwaPliku = dir_.path() + QStringLiteral("/inny.001");
    dotted.BeginPrint();
    dotted.EndPrint();
    EXPECT_EQ(pageFiles(), QStringList({"inny.001.001", "wRZ.001", "wRZX.001"}));
}

TEST_F(PageWriter, UnwritablePageIsAnError) {
    QFile blocker(dir_.path() + QStringLiteral("/plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TStronaWydruku w;
    // A regular file stands where the path needs a directory, so no page can be created there,
    // whatever the user's rights.
    w.NazwaPliku = dir_.path() + QStringLiteral("/plik/wRZ");
    EXPECT_THROW(w.BeginPrint(), printing::TextIoError);
}

} // namespace
