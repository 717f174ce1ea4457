// What every item of the take-over shares: the folders of the older program,
// source tables found in any letter case, the missing file, the conversion
// of dBase texts from their DOS code page.
#include "tests/takeover/TakeOverFixture.h"

#include "base/types/Win1250.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"

#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using takeover::DosLetters;
using takeover::SourceKind;

TEST_F(TakeOverTest, MonthFoldersOfBothKinds) {
    core::g().ActiveMonth = QStringLiteral("052010");
    struct Case {
        SourceKind source;
        int month;
        const char* folder;
    };
    const Case cases[] = {{SourceKind::Dbase, 5, "DANE_05.10"},
                          {SourceKind::Dbase, 12, "DANE_12.10"},
                          {SourceKind::Paradox, 5, "ROK2010\\DANE05"},
                          {SourceKind::Paradox, 13, "ROK2010\\DANE13"}};
    for (const Case& c : cases) {
        t->Source = c.source;
        EXPECT_EQ(t->MonthFolder(c.month), QString::fromLatin1(c.folder));
    }
}

TEST_F(TakeOverTest, SourceFilesAreFoundInAnyLetterCase) {
    dbf(QStringLiteral("dane_05.10/maga.dbf"), {{"ASORT", 'C', 10, 0}, {"ILOSC", 'N', 8, 0}},
        {{"A1", "5"}, {"", "7"}, {"  ", "9"}, {"B2", "11"}});
    t->FolderText = dos().chopped(1); // as typed, without the last separator
    core::LocalTable maga;
    ASSERT_TRUE(
        t->OpenSourceTable(QStringLiteral("DANE_05.10\\MAGA.DBF"), QStringLiteral("ILOSC DESC"), maga));
    // Rows without an item are left out of MAGA.DBF, as its item reads them.
    ASSERT_EQ(maga.rowCount(), 2);
    EXPECT_EQ(maga.text(0, QStringLiteral("ASORT")), QStringLiteral("B2"));
    EXPECT_EQ(maga.text(1, QStringLiteral("ASORT")), QStringLiteral("A1"));
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(TakeOverTest, MissingFileIsNamedAndTheTableKeepsItsRows) {
    exec(QStringLiteral("INSERT INTO JM (KOD, SYMBOL, NAZWA) VALUES ('szt', 'szt', 'sztuka')"));
    run(7, SourceKind::Dbase);
    EXPECT_TRUE(ui().shown(QStringLiteral("Brak pliku ") + dos() + QStringLiteral("jm_win.DBf")))
        << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD FROM JM")), QStringList{QStringLiteral("szt")});
}

TEST_F(TakeOverTest, GoodsGroupCodeIsPaddedToTheGroupLength) {
    EXPECT_EQ(takeover::TakeOver::GoodsGroupCode(7), QStringLiteral("007"));
    EXPECT_EQ(takeover::TakeOver::GoodsGroupCode(123), QStringLiteral("123"));
}

TEST_F(TakeOverTest, DosTextsByTheChosenCodePage) {
    const QString name = QStringLiteral("ŻÓŁTA ŁĄKA Ćma Świerk");
    struct Case {
        SourceKind source;
        DosLetters letters;
        QByteArray stored;
        bool same;
    };
    const Case cases[] = {
        {SourceKind::Dbase, DosLetters::Mazovia, mazovia(name), true},
        {SourceKind::Dbase, DosLetters::Latin, mazovia(name), false},
        {SourceKind::Dbase, DosLetters::Latin, cp852(name), true},
        // A Paradox text is never converted by the DOS choice.
        {SourceKind::Paradox, DosLetters::Mazovia, core::encodeWin1250(name), true},
        {SourceKind::Paradox, DosLetters::Latin, core::encodeWin1250(name), true},
    };
    for (const Case& c : cases) {
        t->Source = c.source;
        t->Letters = c.letters;
        EXPECT_EQ(t->ConvertDosText(c.stored) == name, c.same) << t->ConvertDosText(c.stored).toStdString();
    }

    // Through a file: a dBase name in Mazovia bytes, read with each choice.
    dbf(QStringLiteral("JM_WIN.DBF"),
        {{"KOD", 'C', 3, 0}, {"SYMBOL", 'C', 10, 0}, {"NAZWA", 'C', 30, 0}, {"ILMPP", 'N', 3, 0}},
        {{"kg", "kg", mazovia(QStringLiteral("Kilogram żółty")), "3"}});
    t->Letters = DosLetters::Mazovia;
    ASSERT_TRUE(run(7, SourceKind::Dbase));
    EXPECT_EQ(rows(QStringLiteral("SELECT NAZWA FROM JM")), QStringList{QStringLiteral("Kilogram żółty")});
    t->Letters = DosLetters::Latin;
    ASSERT_TRUE(run(7, SourceKind::Dbase));
    EXPECT_NE(rows(QStringLiteral("SELECT NAZWA FROM JM")), QStringList{QStringLiteral("Kilogram żółty")});

    // A Paradox list is read as its header says, whatever the DOS choice.
    paradox(QStringLiteral("WYKAZY/jm.DB"),
            {{"KOD", desktopdb::FieldType::Alpha, 3},
             {"SYMBOL", desktopdb::FieldType::Alpha, 10},
             {"NAZWA", desktopdb::FieldType::Alpha, 30},
             {"ILMPP", desktopdb::FieldType::Short, 2}},
            {{"kg", "kg", cp852(QStringLiteral("Kilogram żółty")), "3"}});
    for (DosLetters letters : {DosLetters::Mazovia, DosLetters::Latin}) {
        t->Letters = letters;
        ASSERT_TRUE(run(7, SourceKind::Paradox));
        EXPECT_EQ(rows(QStringLiteral("SELECT NAZWA, ILMPP FROM JM")),
                  QStringList{QStringLiteral("Kilogram żółty|3")});
    }
}

} // namespace
} // namespace takeovertest
