// The workbook reader: every kind of cell lands at its row and column.

#include "platform/sheets/XlsReader.h"
#include "platform/sheets/XlsxReader.h"
#include "tests/support/XlsFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SheetReader, CellsLandAtTheirRowAndColumn) {
    const auto wb = sheets::ReadXlsx(QStringLiteral(ZORV_SHEETS_DATA_DIR "/cells.xlsx"));
    ASSERT_TRUE(wb.has_value());
    EXPECT_EQ(wb->sheetName, QStringLiteral("Arkusz1"));
    EXPECT_EQ(wb->lastRow(), 1);
    struct Expected {
        int row, col;
        sheets::Cell::Kind kind;
        const char* text; // the text, or a number as stored
    };
    const Expected cells[] = {
        {0, 0, sheets::Cell::Text, "nagłówek"},  // shared string
        {1, 0, sheets::Cell::Text, "tekst"},     // shared string
        {1, 1, sheets::Cell::Text, "w wierszu"}, // inline string
        {1, 2, sheets::Cell::Number, "12.5"},    // number with its stored digits
        {1, 3, sheets::Cell::Text, ""},          // an empty cell
        {1, 27, sheets::Cell::Text, "za Z"},     // column AB
        {1, 28, sheets::Cell::Text, "0012"},     // leading zeros kept in a text
    };
    for (const Expected& e : cells) {
        const auto c = wb->at(e.row, e.col);
        ASSERT_TRUE(c.has_value()) << e.row << "," << e.col;
        EXPECT_EQ(c->kind, e.kind) << e.row << "," << e.col;
        EXPECT_EQ(c->kind == sheets::Cell::Text ? c->text : c->value, QString::fromUtf8(e.text))
            << e.row << "," << e.col;
    }
    EXPECT_DOUBLE_EQ(wb->at(1, 2)->number, 12.5);
    EXPECT_FALSE(wb->at(1, 4).has_value());
    EXPECT_FALSE(wb->at(0, 1).has_value());
    EXPECT_FALSE(wb->at(1, 26).has_value());
    EXPECT_FALSE(wb->at(2, 0).has_value());
}

TEST(SheetReader, NoWorkbookGivesNothing) {
    EXPECT_FALSE(sheets::ReadXlsx(QStringLiteral(ZORV_SHEETS_DATA_DIR "/missing.xlsx")).has_value());
    EXPECT_FALSE(
        sheets::ReadXlsx(QStringLiteral(ZORV_SHEETS_DATA_DIR "/../SheetReaderTest.cpp")).has_value());
}

TEST(SheetReader, TheOlderFormatGivesTheSameCells) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cells.xls"));
    testsupport::XlsFixture xls;
    xls.text(0, 0, QStringLiteral("nagłówek"));
    xls.number(1, 0, 12);
    xls.number(1, 2, 12.5);
    xls.text(1, 27, QStringLiteral("0012"));
    xls.number(20001, 1, -3);
    ASSERT_TRUE(xls.save(path));
    for (const auto& wb : {sheets::ReadXls(path), sheets::ReadWorkbook(path)}) {
        ASSERT_TRUE(wb.has_value());
        EXPECT_EQ(wb->sheetName, QStringLiteral("Arkusz1"));
        EXPECT_EQ(wb->lastRow(), 20001);
        EXPECT_EQ(wb->text(0, 0), QStringLiteral("nagłówek"));
        EXPECT_EQ(wb->text(1, 27), QStringLiteral("0012"));
        struct Number {
            int row, col;
            const char* value;
        };
        for (const Number& n : {Number{1, 0, "12"}, Number{1, 2, "12.5"}, Number{20001, 1, "-3"}}) {
            const auto c = wb->at(n.row, n.col);
            ASSERT_TRUE(c.has_value()) << n.row << "," << n.col;
            EXPECT_EQ(c->kind, sheets::Cell::Number);
            EXPECT_EQ(c->value, QString::fromLatin1(n.value));
        }
        EXPECT_FALSE(wb->at(1, 1).has_value());
        EXPECT_FALSE(wb->at(2, 0).has_value());
    }
    EXPECT_FALSE(sheets::ReadXls(dir.filePath(QStringLiteral("missing.xls"))).has_value());
    EXPECT_FALSE(sheets::ReadXls(QStringLiteral(ZORV_SHEETS_DATA_DIR "/cells.xlsx")).has_value());
}

TEST(SheetReader, TheOlderFormatReadsTheChosenSheet) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dwa.xls"));
    testsupport::XlsFixture xls;
    xls.text(0, 0, QStringLiteral("pierwszy"));
    xls.number(3, 1, 1);
    xls.addSheet(QStringLiteral("Ceny"));
    xls.text(0, 0, QStringLiteral("drugi"));
    xls.text(1, 0, QStringLiteral("pierwszy")); // a text both sheets share
    xls.number(1, 2, 7.5);
    ASSERT_TRUE(xls.save(path));

    for (const auto& wb : {sheets::ReadXls(path, 1), sheets::ReadWorkbook(path, 1)}) {
        ASSERT_TRUE(wb.has_value());
        EXPECT_EQ(wb->sheetName, QStringLiteral("Ceny"));
        EXPECT_EQ(wb->lastRow(), 1);
        EXPECT_EQ(wb->text(0, 0), QStringLiteral("drugi"));
        EXPECT_EQ(wb->text(1, 0), QStringLiteral("pierwszy"));
        ASSERT_TRUE(wb->at(1, 2).has_value());
        EXPECT_EQ(wb->at(1, 2)->value, QStringLiteral("7.5"));
        EXPECT_FALSE(wb->at(3, 1).has_value());
    }
    const auto first = sheets::ReadXls(path);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->sheetName, QStringLiteral("Arkusz1"));
    EXPECT_EQ(first->text(0, 0), QStringLiteral("pierwszy"));
    EXPECT_EQ(first->lastRow(), 3);
    for (const int missing : {2, -1}) {
        EXPECT_FALSE(sheets::ReadXls(path, missing).has_value()) << missing;
        EXPECT_FALSE(sheets::ReadWorkbook(path, missing).has_value()) << missing;
    }
}

} // namespace
