// "Doczytaj": the question, the source kind each item takes, the month range
// of the per-month items, and when "Doczytano" is said.
#include "tests/takeover/TakeOverFixture.h"

#include "core/params/Param.h"

#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using takeover::SourceKind;

// Checks the steps between the operator's choice and the work of an item, mostly through messages
// and return values. An item that finds nothing to do still counts as done and ends with this
// text; a missing choice or the answer No gives false. The interaction collects its messages, so
// each loop over cases clears them before running the next one.
const QString kDone = QStringLiteral("Doczytano");

TEST_F(TakeOverTest, DispatcherRunsTheChosenItemByItsSource) {
    // done is both the expected return value and whether "Doczytano" appears; the test keeps the
    // two tied together.
    struct Case {
        const char* name;
        int item;
        SourceKind source;
        bool done;
        const char* told; // a further message, or nothing
    };
    // A source that does not fit the item is no failure: items 31 and 24 end silently as done, and
    // item 17 adds an explanation. Only the choice -1 is refused.
    const Case cases[] = {
        {"PKWIU takes nothing over", 29, SourceKind::Dbase, true, nullptr},
        {"MDEKRET takes nothing over", 31, SourceKind::Dbase, true, nullptr},
        {"SLWTRESC takes nothing over", 32, SourceKind::Dbase, true, nullptr},
        {"a dBase-only item from Paradox", 31, SourceKind::Paradox, true, nullptr},
        {"a Paradox-only item from dBase", 24, SourceKind::Dbase, true, nullptr},
        {"RZVAT from dBase", 17, SourceKind::Dbase, true, "Ten import tylko z wersji Paradox"},
        {"no item chosen", -1, SourceKind::Dbase, false, "Nie wybrano pozycji do przejęcia"},
    };
    // Items 24 and 17 write to these two tables. The seeded rows would be lost if either item
    // emptied its table before looking at the source kind.
    exec(QStringLiteral("INSERT INTO URZEDY (KOD, NAZWA) VALUES (1, 'Pierwszy')"));
    exec(QStringLiteral("INSERT INTO RZVAT (KLUCZ, LP, OPIS) VALUES (1, 1, 'Stary')"));
    for (const Case& c : cases) {
        ui().clear();
        EXPECT_EQ(run(c.item, c.source), c.done) << c.name;
        EXPECT_EQ(ui().shown(kDone), c.done) << c.name;
        // The further message must come before "Doczytano", since the lists are compared in order.
        QStringList expected;
        if (c.told) expected << QString::fromUtf8(c.told);
        if (c.done) expected << kDone;
        EXPECT_EQ(ui().messages(), expected) << c.name;
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD FROM URZEDY")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(QStringLiteral("SELECT OPIS FROM RZVAT")), QStringList{QStringLiteral("Stary")});
}

TEST_F(TakeOverTest, RunAnsweredNoDoesNothing) {
    t->FolderText = QStringLiteral("C:\\INNE\\");
    // The answer is queued before the call, because the question is asked inside it.
    ui().answer(core::Answer::No);
    EXPECT_FALSE(takeover::RunChosenItem(*t, 29, 5, 5));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Rozpocząć doczytywanie ?")});
    EXPECT_TRUE(ui().messages().isEmpty());
    // A refused run must not store the folder typed into FolderText.
    EXPECT_NE(takeover::StoredFolderText(), QStringLiteral("C:\\INNE\\"));

    // Confirmed, the folder is kept for the next opening.
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(takeover::RunChosenItem(*t, 29, 5, 5));
    EXPECT_EQ(takeover::StoredFolderText(), QStringLiteral("C:\\INNE\\"));
}

TEST_F(TakeOverTest, PerMonthItemsRunEachMonthOfTheRange) {
    std::vector<QString> periods;
    // The recorder replaces the work of item 26 and notes the period set by the dispatcher
    // together with the month it passes: month 4 gives the year with ".04/4".
    const takeover::ItemWork before = takeover::ReplaceItemWork(26, [&](takeover::TakeOver& tk, int month) {
        periods.push_back(tk.CurrentPeriod + u'/' + QString::number(month));
        return true;
    });
    struct Case {
        int from, to;
        std::vector<QString> months;
    };
    // The range includes both ends, and 13 is accepted as a month, so 11 to 13 makes three calls.
    const Case cases[] = {
        {5, 3, {}},
        {4, 4, {year() + QStringLiteral(".04/4")}},
        {11,
         13,
         {year() + QStringLiteral(".11/11"), year() + QStringLiteral(".12/12"),
          year() + QStringLiteral(".13/13")}},
    };
    for (const Case& c : cases) {
        periods.clear();
        ui().clear();
        // "Do miesiaca" below "Od miesiaca" runs no month and still reports the run done.
        EXPECT_TRUE(run(26, SourceKind::Dbase, c.from, c.to));
        EXPECT_EQ(periods, c.months) << c.from << ".." << c.to;
        EXPECT_TRUE(ui().shown(kDone));
    }
    // The replacement outlives the test and refers to its local list, so the former work has to be
    // put back. The checks above are EXPECTs, which lets a failed case still reach this line.
    takeover::ReplaceItemWork(26, before);
}

// The loop starts at -1, the value for no choice, for which the range must stay hidden too.
TEST_F(TakeOverTest, OnlyThePerMonthItemsShowTheMonthRange) {
    for (int i = -1; i < takeover::kItemCount; ++i)
        EXPECT_EQ(takeover::ShowsMonthRange(i), i == 11 || i == 12 || i == 26) << i;
}

} // namespace
} // namespace takeovertest
