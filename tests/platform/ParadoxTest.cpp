// Paradox tables written through the writer and read back: every field kind,
// empty fields, the header's code page, and what a reader refuses, crafted
// headers and cut files included.
#include "platform/desktopdb/Paradox.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using desktopdb::FieldDef;
using desktopdb::FieldType;

// The last number is the width in bytes. The widths add up to 6 + 30 + 4 + 2 + 4 + 8 + 8 + 1 = 63,
// the record size that the crafted cases count with. They also address fields by position, so a
// change here shifts their offsets and messages.
std::vector<FieldDef> allKinds() {
    return {{"KOD", FieldType::Alpha, 6},      {"NAZWA", FieldType::Alpha, 30},
            {"DATA", FieldType::Date, 4},      {"ILE", FieldType::Short, 2},
            {"NR", FieldType::Long, 4},        {"CENA", FieldType::Number, 8},
            {"KWOTA", FieldType::Currency, 8}, {"CZYVAT", FieldType::Logical, 1}};
}

TEST(ParadoxTable, ReadsBackWhatWasWrittenFieldByField) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NAZCENY.DB"));
    // "Łódź" in code page 852: the bytes stay as the file keeps them.
    const QByteArray lodz("\x9D\xA2\x64\xAB", 4);
    // Values are written in the very form the reader returns, such as 12.5 without a trailing
    // zero, because the comparison is by bytes. The third record checks that an empty field reads
    // back empty and not as 0 or F.
    const std::vector<std::vector<QByteArray>> rows{
        {"A1", lodz, "20100531", "-7", "123456", "12.5", "1234.56", "T"},
        {"B2", "Zwykla", "19991231", "0", "-1", "0.125", "-0.01", "F"},
        {"C3", {}, {}, {}, {}, {}, {}, {}},
    };
    {
        desktopdb::ParadoxWriter w;
        ASSERT_TRUE(w.create(path, allKinds(), 852)) << w.error().toStdString();
        for (const auto& r : rows)
            ASSERT_TRUE(w.append(r)) << w.error().toStdString();
        ASSERT_TRUE(w.finish());
    }
    desktopdb::ParadoxTable t;
    ASSERT_TRUE(t.open(path)) << t.error().toStdString();
    EXPECT_EQ(t.codePage(), 852);
    ASSERT_EQ(t.fields().size(), allKinds().size());
    for (size_t i = 0; i < allKinds().size(); ++i) {
        EXPECT_EQ(t.fields()[i].name, allKinds()[i].name);
        EXPECT_EQ(t.fields()[i].type, allKinds()[i].type);
    }
    // Field names are found whatever their case, and an unknown name gives -1.
    EXPECT_EQ(t.fieldIndex("czyvat"), 7);
    EXPECT_EQ(t.fieldIndex("BRAK"), -1);
    ASSERT_EQ(t.recordCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int f = 0; f < static_cast<int>(allKinds().size()); ++f)
            EXPECT_EQ(t.value(r, f), rows[r][f])
                << "row " << r << " field " << t.fields()[f].name.constData();
}

TEST(ParadoxTable, RefusesWhatItCannotRead) {
    QTemporaryDir dir;
    desktopdb::ParadoxTable t;
    EXPECT_FALSE(t.open(dir.filePath(QStringLiteral("BRAK.DB"))));
    EXPECT_FALSE(t.error().isEmpty());

    QFile junk(dir.filePath(QStringLiteral("ZLY.DB")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file is long enough to be more than a stub, so it is the content that must be refused.
    // The same table object has already failed once and must again report an error and no records.
    junk.write(QByteArray(300, 'x'));
    junk.close();
    EXPECT_FALSE(t.open(junk.fileName()));
    EXPECT_FALSE(t.error().isEmpty());
    EXPECT_EQ(t.recordCount(), 0);
}

// A crafted file is refused with the reason, before a value is read: the
// library takes the header's widths and sizes on trust, so each case here
// once overran a buffer, read beyond the heap or never ended.
TEST(ParadoxCraftedFile, RefusedWithItsReason) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("DOBRY.DB"));
    {
        desktopdb::ParadoxWriter w;
        ASSERT_TRUE(w.create(good, allKinds(), 852)) << w.error().toStdString();
        ASSERT_TRUE(w.append({"A1", "Nazwa", "20100531", "7", "123456", "12.5", "1234.56", "T"}));
        ASSERT_TRUE(w.finish());
    }
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray table = in.readAll();
    in.close();
    // The header size is stored low byte first. The casts to unsigned keep a byte of 0x80 or more
    // from turning negative and spoiling the sum.
    const int headerSize = static_cast<uchar>(table[2]) | static_cast<uchar>(table[3]) << 8;
    ASSERT_GT(table.size(), headerSize);
    // The field definitions of this version begin at 0x78: a kind and a width each.
    constexpr int kInfo = 0x78;
    // Confirms that the definitions lie where the cases expect them, using the fifth field. If the
    // writer's layout moved, the cases would patch unrelated bytes.
    ASSERT_EQ(table[kInfo + 2 * 4], '\x04'); // NR, a long
    ASSERT_EQ(table[kInfo + 2 * 4 + 1], '\x04');

    // Writes a 16-bit number low byte first: 500 is 0x01F4 and is stored as F4 01.
    auto set16 = [](QByteArray& b, int at, int v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    struct Case {
        const char* name;
        std::function<void(QByteArray&)> craft;
        const char* reason;
    };
    // Each case spoils one thing in a copy of the good table and names the one reason expected.
    // Messages count fields from 1, so index 4 is "pole 5". Widening the first field from 6 to 250
    // makes the sum 63 - 6 + 250 = 307. A field count of 0xFFFF is read as a signed number, hence
    // -1.
    const Case cases[] = {
        {"a long 200 bytes wide, the record size to match",
         [&](QByteArray& b) {
             b[kInfo + 2 * 4 + 1] = static_cast<char>(200);
             // The record size grows by the same 200 - 4 = 196 bytes, so the sum of the widths
             // still agrees and only the check of the field's own width can refuse the file.
             set16(b, 0, 63 + 196);
         },
         "pole 5 ma długość 200 zamiast 4"},
        {"a date of 2 bytes", [](QByteArray& b) { b[kInfo + 2 * 2 + 1] = 2; },
         "pole 3 ma długość 2 zamiast 4"},
        {"a number of 4 bytes", [](QByteArray& b) { b[kInfo + 2 * 5 + 1] = 4; },
         "pole 6 ma długość 4 zamiast 8"},
        {"a logical of 8 bytes", [](QByteArray& b) { b[kInfo + 2 * 7 + 1] = 8; },
         "pole 8 ma długość 8 zamiast 1"},
        {"an alpha wider than the record", [](QByteArray& b) { b[kInfo + 1] = static_cast<char>(250); },
         "suma długości pól (307) różni się od długości rekordu (63)"},
        {"a record size other than the fields'", [&](QByteArray& b) { set16(b, 0, 4); },
         "suma długości pól (63) różni się od długości rekordu (4)"},
        {"an alpha of no width", [](QByteArray& b) { b[kInfo + 1] = 0; }, "pole 1 ma długość 0"},
        {"a field of an unknown kind", [](QByteArray& b) { b[kInfo + 2 * 3] = 7; },
         "pole 4 ma nieznany rodzaj (7)"},
        {"more fields than the header holds", [&](QByteArray& b) { set16(b, 0x21, 255); },
         "nagłówek tabeli jest niepełny"},
        {"a negative number of fields", [&](QByteArray& b) { set16(b, 0x21, 0xFFFF); },
         "nagłówek podaje niemożliwą liczbę pól (-1)"},
        {"cut to 63 bytes", [](QByteArray& b) { b.truncate(63); }, "plik jest krótszy niż nagłówek tabeli"},
        {"cut to 128 bytes", [](QByteArray& b) { b.truncate(128); }, "plik jest krótszy niż nagłówek tabeli"},
        {"cut inside its data block", [&](QByteArray& b) { b.truncate(headerSize + 10); },
         "plik jest krótszy niż jego nagłówek i bloki danych"},
        {"a header of no table names",
         [&](QByteArray& b) {
             // Starts at 0x78 + 48, past the 16 bytes of kinds and widths, and leaves no zero byte
             // up to the end of the header that could end a name.
             for (int i = 0x78 + 8 * 6; i < headerSize; ++i)
                 b[i] = 'x';
         },
         "nagłówek tabeli jest niepełny"},
        {"more records than its blocks hold",
         [](QByteArray& b) {
             // Low byte first these four bytes make 0x7FFFFFFF, or 2147483647, the largest signed
             // 32-bit number.
             b[6] = '\xFF';
             b[7] = '\xFF';
             b[8] = '\xFF';
             b[9] = '\x7F';
         },
         "nagłówek podaje 2147483647 rekordów, a bloki danych mieszczą mniej"},
        {"a first block beyond the file", [&](QByteArray& b) { set16(b, 0x0E, 500); },
         "blok danych 500 leży poza plikiem"},
        {"a block claiming more records than fit", [&](QByteArray& b) { set16(b, headerSize + 4, 0x7000); },
         "blok danych 1 podaje więcej rekordów, niż mieści"},
        {"an index file", [](QByteArray& b) { b[4] = 1; }, "plik nie jest tabelą Paradox (rodzaj pliku 1)"},
        {"blocks of 200 KB", [](QByteArray& b) { b[5] = static_cast<char>(200); },
         "nieznany rozmiar bloku (200 KB)"},
    };
    for (const Case& c : cases) {
        QByteArray bytes = table;
        c.craft(bytes);
        const QString path = dir.filePath(QStringLiteral("ZLY.DB"));
        QFile out(path);
        // All cases share one file name and differ in length, so the old content must be cut off
        // first.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        desktopdb::ParadoxTable t;
        EXPECT_FALSE(t.open(path)) << c.name;
        // The whole message is compared, path included, so a file refused by a different check
        // fails the test.
        EXPECT_EQ(t.error(), QStringLiteral("Nie można odczytać tabeli ") + path + QStringLiteral(": ") +
                                 QString::fromUtf8(c.reason))
            << c.name;
        EXPECT_EQ(t.recordCount(), 0) << c.name;
    }
    // The untouched table still reads.
    desktopdb::ParadoxTable t;
    // Shows that the refusals above come from the patched bytes and not from the table they
    // started from. Field 4 is NR.
    ASSERT_TRUE(t.open(good)) << t.error().toStdString();
    EXPECT_EQ(t.value(0, 4), "123456");
}

} // namespace
