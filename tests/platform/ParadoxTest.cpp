// Paradox tables written through the writer and read back: every field kind,
// empty fields, the header's code page, and what a reader refuses.
#include "platform/desktopdb/Paradox.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using desktopdb::FieldDef;
using desktopdb::FieldType;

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
    junk.write(QByteArray(300, 'x'));
    junk.close();
    EXPECT_FALSE(t.open(junk.fileName()));
    EXPECT_FALSE(t.error().isEmpty());
    EXPECT_EQ(t.recordCount(), 0);
}

} // namespace
