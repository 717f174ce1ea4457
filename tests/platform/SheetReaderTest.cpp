// The workbook reader: every kind of cell lands at its row and column, and a
// crafted workbook cannot take the machine's memory or time.

#include "platform/sheets/XlsReader.h"
#include "platform/sheets/XlsxReader.h"
#include "tests/support/XlsFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <optional>

namespace {

// Rows and columns count from 0, so A1 is (0, 0) and lastRow() is an index, not a count: 1 means
// two rows. Column AB is 1 * 26 + 2 = 28 counted from 1, hence 27 in the table.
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
        // A text cell is compared by its text, a number by value, the digits kept as a string. The
        // parsed number is checked separately below.
        EXPECT_EQ(c->kind == sheets::Cell::Text ? c->text : c->value, QString::fromUtf8(e.text))
            << e.row << "," << e.col;
    }
    EXPECT_DOUBLE_EQ(wb->at(1, 2)->number, 12.5);
    // No cell is not the same as an empty one: (1, 3) above is there with an empty text, while
    // these places give no value. Asking past lastRow(), as with (2, 0), is allowed and gives no
    // value too.
    EXPECT_FALSE(wb->at(1, 4).has_value());
    EXPECT_FALSE(wb->at(0, 1).has_value());
    EXPECT_FALSE(wb->at(1, 26).has_value());
    EXPECT_FALSE(wb->at(2, 0).has_value());
}

TEST(SheetReader, NoWorkbookGivesNothing) {
    // The first path names no file; the second leads to this source, a file that is no zip
    // archive. Both must come back as an empty optional.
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
    // Whole and fractional numbers are both stored so the digits can be compared below: 12 must
    // come back as "12" and not "12.0".
    xls.number(1, 2, 12.5);
    xls.text(1, 27, QStringLiteral("0012"));
    // A far row with nothing between it and row 1 shows that lastRow() follows the highest row
    // used, not the number of rows stored.
    xls.number(20001, 1, -3);
    ASSERT_TRUE(xls.save(path));
    // The same file is read directly and through the entry that takes either format, and both
    // results must pass the same checks.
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
    // An existing workbook of the newer format is refused here: ReadXls does not pass it on to the
    // other reader.
    EXPECT_FALSE(sheets::ReadXls(QStringLiteral(ZORV_SHEETS_DATA_DIR "/cells.xlsx")).has_value());
}

TEST(SheetReader, TheOlderFormatReadsTheChosenSheet) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dwa.xls"));
    testsupport::XlsFixture xls;
    xls.text(0, 0, QStringLiteral("pierwszy"));
    xls.number(3, 1, 1);
    // Cells written from here on go to the new sheet; those above stay on the first.
    xls.addSheet(QStringLiteral("Ceny"));
    xls.text(0, 0, QStringLiteral("drugi"));
    xls.text(1, 0, QStringLiteral("pierwszy")); // a text both sheets share
    xls.number(1, 2, 7.5);
    ASSERT_TRUE(xls.save(path));

    // Sheets count from 0, so 1 is the second one.
    for (const auto& wb : {sheets::ReadXls(path, 1), sheets::ReadWorkbook(path, 1)}) {
        ASSERT_TRUE(wb.has_value());
        EXPECT_EQ(wb->sheetName, QStringLiteral("Ceny"));
        EXPECT_EQ(wb->lastRow(), 1);
        EXPECT_EQ(wb->text(0, 0), QStringLiteral("drugi"));
        EXPECT_EQ(wb->text(1, 0), QStringLiteral("pierwszy"));
        ASSERT_TRUE(wb->at(1, 2).has_value());
        EXPECT_EQ(wb->at(1, 2)->value, QStringLiteral("7.5"));
        // Only the first sheet has a cell at (3, 1). Finding it here would mean that cells of the
        // two sheets got mixed.
        EXPECT_FALSE(wb->at(3, 1).has_value());
    }
    // Without a sheet number the first sheet is read.
    const auto first = sheets::ReadXls(path);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->sheetName, QStringLiteral("Arkusz1"));
    EXPECT_EQ(first->text(0, 0), QStringLiteral("pierwszy"));
    EXPECT_EQ(first->lastRow(), 3);
    // With two sheets the valid numbers are 0 and 1, so 2 is the first one past the end and -1
    // lies before the start.
    for (const int missing : {2, -1}) {
        EXPECT_FALSE(sheets::ReadXls(path, missing).has_value()) << missing;
        EXPECT_FALSE(sheets::ReadWorkbook(path, missing).has_value()) << missing;
    }
}

// A workbook of one sheet whose part holds sheetXml. declaredSize, when
// given, is the unpacked size the zip directory claims for the sheet, which
// is then stored as it is.
bool writeWorkbook(const QString& path, const QByteArray& sheetXml,
                   std::optional<quint64> declaredSize = {}) {
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    // Adds one part to the archive. Once a step has failed, ok stays false and the && chain skips
    // the remaining calls. In raw mode minizip writes the bytes untouched and takes the unpacked
    // size from the caller; otherwise it compresses them and records the real size, so a false
    // size needs raw mode.
    auto add = [&](const char* name, const QByteArray& bytes, bool raw, quint64 size) {
        const zip_fileinfo info{};
        ok = ok &&
             zipOpenNewFileInZip2_64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, raw ? 0 : Z_DEFLATED,
                                     raw ? 0 : Z_DEFAULT_COMPRESSION, raw ? 1 : 0, 1) == ZIP_OK &&
             zipWriteInFileInZip(zip, bytes.constData(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
             (raw ? zipCloseFileInZipRaw64(zip, size, 0) : zipCloseFileInZip(zip)) == ZIP_OK;
    };
    // These two parts are the whole archive. The reader finds the sheet without a relationships
    // part, and the cases below depend on that.
    add("xl/workbook.xml", "<workbook><sheets><sheet name=\"Arkusz1\"/></sheets></workbook>", false, 0);
    add("xl/worksheets/sheet1.xml", sheetXml, declaredSize.has_value(), declaredSize.value_or(0));
    // zipClose() stands first so that it runs even when ok is false; the other way round, a failed
    // part would leave the archive open.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

QByteArray sheetOf(const QByteArray& inside) {
    return "<worksheet>" + inside + "</worksheet>";
}

// Builds a row of count empty cells that all carry the address A1. The cell limit is therefore
// tested by the number of cell elements, not by the number of different places.
QByteArray cells(int count) {
    QByteArray xml = "<sheetData><row r=\"1\">";
    // One cell element is 11 bytes and the tags around them 40, so 64 covers the rest. For
    // 2,000,001 cells this reserves about 22 MB once instead of growing the array again and again.
    xml.reserve(count * 11 + 64);
    for (int i = 0; i < count; ++i)
        xml += "<c r=\"A1\"/>";
    return xml + "</row></sheetData>";
}

TEST(SheetReaderCraftedFile, RefusedWithItsReasonOrKeptWithinTheSheet) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        QByteArray sheet;
        std::optional<quint64> declaredSize;
        QString refusal; // empty: read
        int widths;      // the column widths kept when read
    };
    const QString tooLarge = QStringLiteral("Część xl/worksheets/sheet1.xml pliku zajmuje po rozpakowaniu "
                                            "więcej niż 256 MB");
    // A sheet has 16384 columns, and XFD is the last: 24 * 676 + 6 * 26 + 4 = 16384, so XFE is one
    // too many. Widths are cut to that range instead of being refused: 1 to 50000000 keeps 16384
    // of them, -5 to 2 keeps columns 1 and 2, and a range wholly past the end keeps none. A cell
    // address outside the range refuses the workbook. The sheet declared as 1.5 GiB really holds
    // only a few bytes, so its refusal rests on the declared size alone.
    const Case cases[] = {
        {"widths of fifty million columns",
         sheetOf("<cols><col min=\"1\" max=\"50000000\" width=\"9\"/></cols>"),
         {},
         {},
         16384},
        {"widths up to the largest int",
         sheetOf("<cols><col min=\"2147483640\" max=\"2147483647\" width=\"9\"/></cols>"),
         {},
         {},
         0},
        {"widths from a negative column",
         sheetOf("<cols><col min=\"-5\" max=\"2\" width=\"9\"/></cols>"),
         {},
         {},
         2},
        {"the last column",
         sheetOf(
             "<sheetData><row r=\"1\"><c r=\"XFD1\" t=\"inlineStr\"><is><t>z</t></is></c></row></sheetData>"),
         {},
         {},
         0},
        {"a column past the last",
         sheetOf("<sheetData><row r=\"1\"><c r=\"XFE1\"/></row></sheetData>"),
         {},
         QStringLiteral("Adres komórki XFE1 leży poza arkuszem"),
         0},
        {"four column letters",
         sheetOf("<sheetData><row r=\"1\"><c r=\"AAAA1\"/></row></sheetData>"),
         {},
         QStringLiteral("Adres komórki AAAA1 leży poza arkuszem"),
         0},
        {"a column of a thousand letters",
         sheetOf("<sheetData><row r=\"1\"><c r=\"" + QByteArray(1000, 'Z') + "1\"/></row></sheetData>"),
         {},
         QStringLiteral("Adres komórki ZZZZZZZZZZZZZZZZZZZZ leży poza arkuszem"),
         0},
        {"a sheet said to unpack to 1.5 GiB", sheetOf(""), 1536ULL * 1024 * 1024, tooLarge, 0},
        {"two million cells and one",
         sheetOf(cells(2'000'001)),
         {},
         QStringLiteral("Arkusz ma więcej niż 2000000 komórek"),
         0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number in the file name is the place of the case in the table, counted from 1. The
        // checks after the loop open zly4 and zly5 by name, so a case added or moved before them
        // changes what they read.
        const QString path = dir.filePath(QStringLiteral("zly%1.xlsx").arg(++n));
        ASSERT_TRUE(writeWorkbook(path, c.sheet, c.declaredSize));
        const QString& expected = c.refusal;
        // The text put in beforehand shows that a successful read clears the reason: for the cases
        // that are read, an empty string is expected.
        QString why = QStringLiteral("left over");
        const auto wb = sheets::ReadXlsx(path, 0, &why);
        EXPECT_EQ(why, expected);
        if (!expected.isEmpty()) {
            EXPECT_FALSE(wb.has_value());
            continue;
        }
        ASSERT_TRUE(wb.has_value());
        EXPECT_EQ(wb->widths.size(), c.widths);
        // An empty map has no first key, so the case that keeps no widths must not get here.
        if (c.widths > 0) EXPECT_EQ(wb->widths.firstKey(), 0);
        if (c.widths == 16384) EXPECT_EQ(wb->widths.lastKey(), 16383);
    }
    // The reader of either format hands the reason on.
    QString why;
    // The fifth case, whose cell is at XFE1.
    EXPECT_FALSE(sheets::ReadWorkbook(dir.filePath(QStringLiteral("zly5.xlsx")), 0, &why).has_value());
    EXPECT_EQ(why, QStringLiteral("Adres komórki XFE1 leży poza arkuszem"));
    // The fourth case: XFD1 is column 16384 counted from 1, so its text is at index 16383.
    const QString last = dir.filePath(QStringLiteral("zly4.xlsx"));
    const auto wb = sheets::ReadXlsx(last);
    ASSERT_TRUE(wb.has_value());
    EXPECT_EQ(wb->text(0, 16383), QStringLiteral("z"));
}

} // namespace
