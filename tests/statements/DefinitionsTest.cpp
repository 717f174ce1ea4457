// The statement definitions: rows and their account lists under renumbering
// and deletion, the proposed number, the copy of a variant, the e-statement
// codes, the multiplier as stored and the procedure of a row.
#include "core/globals/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"
#include "statements/engine/StatementDefinitions.h"
#include "tests/statements/StatementFixture.h"

#include <gtest/gtest.h>

namespace statementtest {
namespace {

using namespace statements;

// Calls the definition functions directly on the test database, without windows, and compares the
// stored rows as text. Account lists are tied to a row by statement type, column and row number,
// not by the row's key, so saving a row under another number has to carry its list along. The
// number -11 stands for a row not saved yet: accounts can be gathered under it first, and the save
// then moves them to the final number.
class Definitions : public StatementTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
};

TEST_F(Definitions, AccountListsFollowTheRowNumber) {
    const QString bil = QStringLiteral("BIL");
    const int key = row(bil, 1, 5, QString(), QStringLiteral("SA"));
    account(bil, 1, 5, QStringLiteral("100"));
    account(bil, 1, 5, QStringLiteral("101"));
    account(bil, 1, 7, QStringLiteral("101"), QStringLiteral("WN"));
    account(bil, 1, 7, QStringLiteral("102"));
    DefinitionRow r = *ReadDefinitionRow(db(), key);
    r.lp = 7;
    // The last argument is the number the row had before, from which its list is moved. Number 7
    // already holds 101 with WN and 102; 100 joins them, while the moved 101 with SA gives way to
    // the one already there, so no account is doubled.
    EXPECT_EQ(SaveDefinitionRow(db(), bil, r, 5), 7);
    EXPECT_EQ(accountRows(bil), (QStringList{"1|7|100|SA|1", "1|7|101|WN|1", "1|7|102|SA|1"}));

    // A deleted row leaves its list to the next row of its number.
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(DeleteDefinitionRow(dm(), key, QStringLiteral("Wiersz 7")));
    EXPECT_TRUE(definitionRows(bil).isEmpty());
    // The list under 7 still exists here, yet 1 is proposed: the proposal looks at definition
    // rows, not at account lists.
    DefinitionRow fresh = NewDefinitionRow(db(), bil, 1, -11);
    EXPECT_EQ(fresh.lp, 1) << "an empty column proposes 1";
    // Account 300 is filed under -11 and reaches 7 through the save below, which names -11 as the
    // old number.
    AddAccounts(db(), bil, 1, -11, {QStringLiteral("300")});
    fresh.lp = 7;
    fresh.side = QStringLiteral("SA");
    EXPECT_EQ(SaveDefinitionRow(db(), bil, fresh, -11), 7);
    EXPECT_EQ(accountRows(bil),
              (QStringList{"1|7|100|SA|1", "1|7|101|WN|1", "1|7|102|SA|1", "1|7|300|SA|1"}));
    // One more than the highest number in the column: 7 gives 8, and column 2, which has no rows,
    // gives 1.
    EXPECT_EQ(ProposedLp(db(), bil, 1), 8);
    EXPECT_EQ(ProposedLp(db(), bil, 2), 1);
}

TEST_F(Definitions, MultiplierIsStoredAsMinusOne) {
    const QString bil = QStringLiteral("BIL");
    DefinitionRow r = NewDefinitionRow(db(), bil, 2, -11);
    // The choice is a position in a list, not the factor itself: position 1 is written as -1.
    // Reading back has to accept both -1 and the stored 2 as position 1.
    r.multiplierChoice = 1;
    r.formula = QStringLiteral("[K:201]");
    SaveDefinitionRow(db(), bil, r, -11);
    EXPECT_EQ(definitionRows(bil), QStringList{"2|1|||[K:201]||-1||"});
    const int old = row(bil, 2, 2, QStringLiteral("201"), QStringLiteral("SA"), 0, 0, 2);
    EXPECT_EQ(ReadDefinitionRow(db(), old)->multiplierChoice, 1) << "2 as earlier editors stored -1";
    // The row has a formula but no side, which is reported here although the save above went
    // through.
    EXPECT_TRUE(SideMissing(r));
}

TEST_F(Definitions, CopyingVariants) {
    const QString rwp = QStringLiteral("RWP"), rwk = QStringLiteral("RWK");
    row(rwp, 1, 1, QStringLiteral("[K:70]"), QStringLiteral("MA"), 0, 1, 1, QStringLiteral("A"));
    row(rwp, 1, 2, QStringLiteral("[1]"), QString(), 1, 0, 1, QStringLiteral("B"));
    account(rwp, 1, 1, QStringLiteral("701"));
    // Gives the source values that must not travel: the copy below arrives with KWOTA1 0 and
    // without code or procedure text.
    exec(QStringLiteral("UPDATE DEFBILRA SET E_SPR = 'A', TXT_PROC = 'X', KWOTA1 = 5 WHERE TYPRAP = 'RWP'"));
    row(rwk, 1, 9, QStringLiteral("old"));
    account(rwk, 1, 9, QStringLiteral("999"));
    const QStringList rwpRows = definitionRows(rwp);

    // The target comes first, then the source. A copy replaces the target's rows and lists, so
    // copying a variant onto itself is refused and leaves its rows unchanged.
    EXPECT_FALSE(CopyVariant(db(), rwp, rwp));
    EXPECT_EQ(definitionRows(rwp), rwpRows);

    ASSERT_TRUE(CopyVariant(db(), rwk, rwp));
    EXPECT_EQ(definitionRows(rwk), (QStringList{"1|1|A|Wiersz 1|[K:70]|MA|1||", "1|2|B|Wiersz 2|[1]||1||"}));
    EXPECT_EQ(accountRows(rwk), QStringList{"1|1|701|SA|1"});
    // The amount and BRAC0 are joined into one text: "01" is amount 0 with BRAC0 1. BRAC0 is
    // copied, while the 5 set above is not.
    EXPECT_EQ(
        fb::readNames(db(), QStringLiteral("SELECT CAST(KWOTA1 AS INTEGER) || BRAC0 FROM DEFBILRA WHERE "
                                           "TYPRAP = 'RWK' ORDER BY LP")),
        (QStringList{"01", "00"}));
    EXPECT_EQ(definitionRows(rwp), rwpRows);
}

TEST_F(Definitions, EStatementCodesFromLabels) {
    ECodeState state;
    QStringList codes;
    // The state remembers the labels above the current one. "2" replaces "1" under A_I, "II" drops
    // the digit and gives A_II, and "B" drops everything before it. Levels may be skipped: "a)"
    // hangs directly under B.
    for (const char* label : {"A", "I", "1", "2", "II", "B", "a)", "1"})
        codes << NextECode(state, QString::fromLatin1(label));
    EXPECT_EQ(codes, (QStringList{"A", "A_I", "A_I_1", "A_I_2", "A_II", "B", "B_a)", "B_a)_1"}));

    // The income statement first, then the balance sheet, the state carried over.
    const QString bil = QStringLiteral("BIL");
    row(QStringLiteral("RWP"), 1, 1, {}, {}, 0, 0, 1, QStringLiteral("C"));
    row(QStringLiteral("RWP"), 1, 2, {}, {}, 0, 0, 1, QStringLiteral("I"));
    row(bil, 1, 1, {}, {}, 0, 0, 1, QStringLiteral("1"));
    // This row is in column 2, yet it sets the parent of row 3 in column 1: the balance sheet is
    // walked by row number across both columns, so "II" becomes A_II and not C_II.
    row(bil, 2, 2, {}, {}, 0, 0, 1, QStringLiteral("A"));
    row(bil, 1, 3, {}, {}, 0, 0, 1, QStringLiteral("II"));
    row(bil, 1, 4, {}, {}, 0, 0, 1, QString());
    FillEStatementCodes(db());
    // COALESCE would show a null code as "-". The row without a label shows nothing after the
    // colon, so its code is an empty string.
    EXPECT_EQ(fb::readNames(db(), QStringLiteral("SELECT TYPRAP || ':' || COALESCE(E_SPR, '-') FROM DEFBILRA "
                                                 "ORDER BY TYPRAP DESC, LP")),
              (QStringList{"RWP:C", "RWP:C_I", "BIL:C_I_1", "BIL:A", "BIL:A_II", "BIL:"}));
}

TEST_F(Definitions, RowProcedures) {
    EXPECT_EQ(SkeletonName(QStringLiteral("RWM"), 4), QStringLiteral("RWM_4"));
    EXPECT_EQ(SkeletonName(QStringLiteral("X01"), 2), QStringLiteral("X01_2"));
    const QString bil = QStringLiteral("BIL");
    const int empty = row(bil, 1, 3, QString(), QStringLiteral("SA"));
    const int withFormula = row(bil, 1, 4, QStringLiteral("[K:100]"), QStringLiteral("SA"));
    // The row has no formula, so saving the script also writes [PROCEDURA:BIL_3] as its formula;
    // the row with [K:100] below keeps its own.
    ASSERT_TRUE(SaveProcedureScript(dm(), empty, SkeletonText(SkeletonName(bil, 3)), SkeletonName(bil, 3)));
    EXPECT_TRUE(ui().shown(QStringLiteral("Skrypt wykonany")));
    EXPECT_TRUE(fb::Catalogue(db()).procedure(QStringLiteral("BIL_3")));
    ASSERT_TRUE(
        SaveProcedureScript(dm(), withFormula, SkeletonText(SkeletonName(bil, 4)), SkeletonName(bil, 4)));
    const QStringList rows = definitionRows(bil);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith(
        QStringLiteral("1|3||Wiersz 3|[PROCEDURA:BIL_3]|SA|1||CREATE OR ALTER PROCEDURE BIL_3")));
    EXPECT_TRUE(
        rows[1].startsWith(QStringLiteral("1|4||Wiersz 4|[K:100]|SA|1||CREATE OR ALTER PROCEDURE BIL_4")))
        << "a formula already there is kept";
    EXPECT_TRUE(fb::exists(db(), QStringLiteral("SELECT 1 FROM COROBIL WHERE OPIS CONTAINING 'BIL_4'")))
        << "the script is in the change log";

    // Only administrators run scripts.
    core::g().IsAdministrator = false;
    // Drops the messages of the successful runs, so that the count of 1 below is the refusal
    // alone.
    ui().clear();
    EXPECT_FALSE(
        SaveProcedureScript(dm(), empty,
                            QStringLiteral("CREATE OR ALTER PROCEDURE BIL_99(ROKMC VARCHAR(7)) RETURNS "
                                           "(KWOTA1 NUMERIC(12,2)) AS BEGIN SUSPEND; END;#"),
                            QString()));
    EXPECT_FALSE(fb::Catalogue(db()).procedure(QStringLiteral("BIL_99")));
    EXPECT_EQ(ui().messages().size(), 1);
}

} // namespace
} // namespace statementtest
