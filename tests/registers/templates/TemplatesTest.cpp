// The register account templates: the table of each register, the copy from
// the pattern or another register, the cost-text variants, and the editors
// writing each row at once.
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/widgets/DBGrid.h"
#include "registers/templates/RegisterTemplates.h"
#include "registers/windows/fSzablonyKontRejestru.h"
#include "registers/windows/fViewRzVat.h"
#include "tests/registers/RegistersFixture.h"
#include "tests/support/OpenTransactions.h"
#include "tests/support/typing/Typing.h"

#include <QPointer>
#include <QTableView>

namespace regtest {
namespace {

// Template rows go into the database through templateRow, the function or window under test works
// on them, and templateRows reads the result back from the tables. A row reads as LP, KOL_REJ,
// POLE_REJ, EDYCJA, KONTO_WN, KONTO_MA, OPIS, WZOR and a number, joined with "|". Registers and
// their cost-text variants share the same tables and differ only in the key, so the free functions
// take the database, a table name and a key. The windows instead take their register from the
// globals, which have to be set before a window is made.
TEST(TemplateTable, FollowsTheKindAndTheImportLetterOfTheRegister) {
    const struct {
        const char *kind, *type, *table;
    } cases[] = {
        {"S", "S", "RSVAT"},   {"S", "SI", "RSVAT"}, {"Z", "Z", "RZVAT"},
        {"Z", "ZI", "RZVATI"}, {"Z", "", "RZVAT"},
    };
    // Among these cases the type changes the table only for kind "Z": "ZI" leads to RZVATI, while
    // "SI" stays with RSVAT and an empty type falls back to RZVAT.
    for (const auto& c : cases)
        EXPECT_EQ(registers::TemplateTableFor(QLatin1String(c.kind), QLatin1String(c.type)),
                  QLatin1String(c.table))
            << c.kind << " " << c.type;
}

class Templates : public RegistersTest {
protected:
    // The read-write transactions open on the test's attachment, the asking one aside.
    int writingTransactions() { return testsupport::openWritingTransactions(dm().IBDatabaseZORV()); }
};

// Only the kind and the number are passed in; the import letter comes from the stored register, so
// each register has to be added before its table is asked for.
TEST_F(Templates, ARegisterOfImportsEditsItsOwnTable) {
    addRegister(4, QStringLiteral("Import"), QStringLiteral("ZI"));
    addRegister(5, QStringLiteral("Zakup"), QStringLiteral("Z"));
    EXPECT_EQ(registers::TemplateTableOf(dm().IBDatabaseZORV(), QStringLiteral("Z"), 4),
              QStringLiteral("RZVATI"));
    EXPECT_EQ(registers::TemplateTableOf(dm().IBDatabaseZORV(), QStringLiteral("Z"), 5),
              QStringLiteral("RZVAT"));
}

// Rows are matched by KOL_REJ, not by LP. Column 1 keeps the register's 202-05 over the pattern's
// 201-XX and column 2 keeps 402 over 401. The register's column 3 has no partner in the pattern,
// so its row and account 403 go away.
TEST_F(Templates, ACopyFromThePatternKeepsTheRegistersAccountsColumnByColumn) {
    const QString t = QStringLiteral("RZVAT");
    // The pattern: two rows share LP 2, the later one is left out.
    templateRow(t, 0, 1, 1, "WARTOSC", "T", "", "201-XX", "Brutto", "[2]+[3]");
    templateRow(t, 0, 2, 2, "NETTO", "T", "401", "", "Netto 23", "");
    templateRow(t, 0, 2, 9, "INNE", "N", "999", "999", "Drugi wiersz LP 2", "");
    // LP 3 stands on column 5 here, but on column 3 in the register. A match by LP would wrongly
    // bring account 403 into this row.
    templateRow(t, 0, 3, 5, "VAT_23", "T", "221", "", "VAT 23", "[2]*0.23");
    // The register: accounts in columns 1 and 2, a column the pattern lacks, a column without accounts.
    templateRow(t, 5, 1, 1, "X", "N", "", "202-05", "stary", "");
    templateRow(t, 5, 2, 2, "X", "N", "402", "", "stary", "");
    templateRow(t, 5, 3, 3, "X", "N", "403", "", "stary", "");
    // This row does match the pattern's column 5, but has no account to give, so the pattern's 221
    // has to survive instead of being blanked.
    templateRow(t, 5, 4, 5, "X", "N", "", "", "stary", "");

    // An empty result means the copy was made; a refusal returns its message text instead. The
    // source is passed as text because it is what the user typed.
    EXPECT_EQ(registers::CopyTemplate(dm().IBDatabaseZORV(), t, 5, QStringLiteral("0")), QString());
    EXPECT_EQ(templateRows(t, 5),
              (QStringList{"1|1|WARTOSC|T||202-05|Brutto|[2]+[3]|0.0000", "2|2|NETTO|T|402||Netto 23||0.0000",
                           "3|5|VAT_23|T|221||VAT 23|[2]*0.23|0.0000"}));
    EXPECT_EQ(templateRows(t, 0).size(), 4) << "the pattern stays as it was";
}

// Two refusals are told apart: "x1" is not a number, while 7 is a number whose register has no
// rows. The register's own rows have to outlive both, so nothing may be deleted before the source
// has been checked.
TEST_F(Templates, ACopyWithoutAUsableSourceIsRefusedAndTheTemplateStays) {
    const QString t = QStringLiteral("RZVAT");
    templateRow(t, 5, 1, 1, "WARTOSC", "T", "", "202-05", "Brutto");
    const QStringList before = templateRows(t, 5);
    EXPECT_EQ(registers::CopyTemplate(dm().IBDatabaseZORV(), t, 5, QStringLiteral("x1")),
              registers::TemplateSourceNotNumber());
    EXPECT_EQ(registers::CopyTemplate(dm().IBDatabaseZORV(), t, 5, QStringLiteral("7")),
              registers::TemplateSourceEmpty(7));
    EXPECT_EQ(templateRows(t, 5), before);
}

// Only rows with "T" in EDYCJA go into the variant, and they keep their LP: rows 1 and 3 are
// copied as 1 and 3, with no renumbering over the skipped row 2.
TEST_F(Templates, ACostTextVariantIsMadeOnceFromTheEditableRows) {
    const QString t = QStringLiteral("RSVAT");
    templateRow(t, 3, 1, 4, "WARTOSC", "T", "200-01", "", "Brutto");
    templateRow(t, 3, 2, 2, "NETTO", "N", "", "700", "Netto");
    templateRow(t, 3, 3, 1, "VAT_23", "T", "", "222", "VAT");
    // The key is the register times 10000 plus the text's number, 3 * 10000 + 7 = 30007, which
    // keeps variants apart from plain registers in the same table.
    const int key = registers::CostTextVariantKey(3, 7);
    EXPECT_EQ(key, 30007);
    EXPECT_TRUE(registers::EnsureCostTextVariant(dm().IBDatabaseZORV(), t, 3, key));
    const QStringList variant = templateRows(t, key);
    EXPECT_EQ(variant,
              (QStringList{"1|4|WARTOSC|T|200-01||Brutto||0.0000", "3|1|VAT_23|T||222|VAT||0.0000"}));
    // False means that no rows were copied. A second call must leave an existing variant alone, or
    // the user's changes in it would be lost.
    EXPECT_FALSE(registers::EnsureCostTextVariant(dm().IBDatabaseZORV(), t, 3, key));
    EXPECT_EQ(templateRows(t, key), variant);

    // New rows continue the last row in LP order.
    EXPECT_EQ(registers::AppendVariantRow(dm().IBDatabaseZORV(), t, key), 4);
    // The last row by LP is 3 with column 1, so the new one gets LP 4 and column 2. The highest
    // column, 4 in the first row, plays no part.
    EXPECT_EQ(templateRows(t, key).last(), QStringLiteral("4|2||T|||||0.0000"));
}

TEST_F(Templates, ARegisterWithoutEditableRowsGivesAnEmptyVariant) {
    const QString t = QStringLiteral("RZVAT");
    templateRow(t, 6, 1, 1, "WARTOSC", "N", "", "202", "Brutto");
    const int key = registers::CostTextVariantKey(6, 2);
    // An empty variant leaves no trace in the table, so the second round meets the same state as
    // the first and again returns false.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(registers::EnsureCostTextVariant(dm().IBDatabaseZORV(), t, 6, key));
        EXPECT_TRUE(templateRows(t, key).isEmpty());
    }
    // With no last row to continue, both LP and column start from 1.
    EXPECT_EQ(registers::AppendVariantRow(dm().IBDatabaseZORV(), t, key), 1);
    EXPECT_EQ(templateRows(t, key), QStringList{"1|1||T|||||0.0000"});
}

// Source and target differ in table as well as key. Unlike CopyTemplate, this copy keeps no
// accounts: column 1 loses its 401 and takes only 203 from the source. The target starts with two
// rows, so a leftover LP 2 would show that it was not cleared first.
TEST_F(Templates, AnotherRegistersVariantReplacesTheOpenOne) {
    templateRow(QStringLiteral("RZVATI"), 40001, 1, 1, "WARTOSC", "T", "", "203", "Import");
    templateRow(QStringLiteral("RZVAT"), 50001, 1, 1, "NETTO", "T", "401", "", "Stary");
    templateRow(QStringLiteral("RZVAT"), 50001, 2, 2, "VAT_23", "T", "221", "", "Stary");
    registers::CopyCostTextVariant(dm().IBDatabaseZORV(), QStringLiteral("RZVAT"), 50001,
                                   QStringLiteral("RZVATI"), 40001);
    EXPECT_EQ(templateRows(QStringLiteral("RZVAT"), 50001), QStringList{"1|1|WARTOSC|T||203|Import||0.0000"});
}

TEST_F(Templates, TheDefinitionWindowCopiesAfterItsQuestionsAndAddsRowsByLp) {
    addRegister(4, QStringLiteral("Import"), QStringLiteral("ZI"));
    // The window reads these globals while it is being constructed; register 4 is of type "ZI",
    // hence RZVATI below.
    core::g().RegisterKind = QStringLiteral("Z");
    core::g().ActiveRegister = QStringLiteral("4");
    templateRow(QStringLiteral("RZVATI"), 0, 1, 1, "WARTOSC", "T", "", "203-XX", "Brutto");
    templateRow(QStringLiteral("RZVATI"), 4, 1, 1, "WARTOSC", "T", "", "203-04", "Stary");
    registers::TfmViewRzVat w;
    EXPECT_EQ(w.table(), QStringLiteral("RZVATI"));
    EXPECT_EQ(values(w.rows(), "OPIS"), QStringList{"Stary"});

    // Answers are queued before the call, because the window asks its questions inside
    // CopyTemplate: first the confirmation, then the source number.
    ui().answer(core::Answer::Yes);
    ui().answerInput(QStringLiteral("x1"));
    w.CopyTemplate();
    EXPECT_EQ(ui().messages(), QStringList{registers::TemplateSourceNotNumber()});
    EXPECT_EQ(values(w.rows(), "OPIS"), QStringList{"Stary"});

    ui().answer(core::Answer::Yes);
    ui().answerInput(QStringLiteral("0"));
    w.CopyTemplate();
    EXPECT_EQ(values(w.rows(), "OPIS"), QStringList{"Brutto"});
    // The description now comes from the pattern, but the account is still the register's 203-04
    // and not 203-XX, as both rows stand on column 1.
    EXPECT_EQ(values(w.rows(), "KONTO_MA"), QStringList{"203-04"});

    // The proposed LP is the last + 1; an entry that is not a whole number other than 0 adds nothing.
    ui().answerInput(QStringLiteral("0"));
    w.NewRow();
    // No value stands for a cancelled input, which must add nothing, just like the 0 before it.
    ui().answerInput(std::nullopt);
    w.NewRow();
    ui().answerInput(QStringLiteral("5"));
    w.NewRow();
    EXPECT_EQ(w.rows().value(QStringLiteral("LP")).toInt(), 5) << "the cursor stands on the new row";
    EXPECT_EQ(values(w.rows(), "LP"), (QStringList{"1", "5"}));
    // Two copies and three new rows each asked for one input.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Input).size(), 5);
    w.close();
}

// The editors read their rows read-only and write each posted or deleted row
// in a save of its own: what is typed is committed at once, seen by a fresh
// read, and no writing transaction stays open while the window does.
TEST_F(Templates, TheEditorsCommitEachRowAtOnceAndKeepNoWritingTransactionOpen) {
    const QString t = QStringLiteral("RZVAT");
    addRegister(5, QStringLiteral("Zakup"), QStringLiteral("Z"));
    core::g().RegisterKind = QStringLiteral("Z");
    core::g().ActiveRegister = QStringLiteral("5");
    templateRow(t, 5, 1, 1, "WARTOSC", "T", "", "202", "Brutto");
    templateRow(t, 5, 2, 2, "WAR_23", "T", "401", "", "Netto");
    // Later counts are compared with this one rather than with zero, so transactions already open
    // before the windows do not disturb the check.
    const int before = writingTransactions();

    {
        SCOPED_TRACE("a cell typed in the definition window");
        QPointer<registers::TfmViewRzVat> w = registers::TfmViewRzVat::Pokaz();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(typing::activate(w));
        QTableView* grid = w->grid()->view();
        // Grid rows count from 0, so row 1 is the one with LP 2.
        ASSERT_TRUE(typing::clickCell(grid, 1, QStringLiteral("KONTO_WN")));
        ASSERT_TRUE(typing::type(QStringLiteral("402")) && typing::enter());
        EXPECT_EQ(templateRows(t, 5),
                  (QStringList{"1|1|WARTOSC|T||202|Brutto||0.0000", "2|2|WAR_23|T|402||Netto||0.0000"}));
        EXPECT_EQ(writingTransactions(), before);
        EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Zamknij"), w));
        typing::settle();
        EXPECT_TRUE(w.isNull());
    }
    {
        SCOPED_TRACE("a row saved from the panel of a cost-text variant");
        QPointer<registers::TfmSzablonyKontRejestru> w = registers::TfmSzablonyKontRejestru::Pokaz();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(typing::activate(w));
        // Opening a variant that has no rows yet fills it from register 5, whose two rows are both
        // editable, under the key 5 * 10000 + 7 = 50007.
        w->OpenVariant(7, QStringLiteral("Paliwo"));
        const int key = registers::CostTextVariantKey(5, 7);
        ASSERT_EQ(templateRows(t, key).size(), 2);
        ASSERT_TRUE(typing::clickCell(w->grid()->view(), 0, QStringLiteral("OPIS")));
        // In this window Enter on a cell opens the edit panel, and the row is written by the
        // panel's button.
        ASSERT_TRUE(typing::enter());
        ASSERT_TRUE(w->editPanel()->isVisible());
        ASSERT_TRUE(typing::retype(QStringLiteral("Brutto paliwo")));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("&Zapisz"), w));
        EXPECT_FALSE(w->editPanel()->isVisible());
        EXPECT_EQ(templateRows(t, key).first(), QStringLiteral("1|1|WARTOSC|T||202|Brutto paliwo||0.0000"));
        EXPECT_EQ(writingTransactions(), before);
        EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
        w->close();
        typing::settle();
    }
    {
        SCOPED_TRACE("a row deleted from the list");
        registers::TemplateRows rows(dm().IBDatabaseZORV());
        rows.Open(t, 5);
        data::DataSet& ds = rows.dataSet();
        // remove() works on the row under the cursor, so the locate has to succeed first.
        ASSERT_TRUE(ds.locate(QStringLiteral("LP"), {fb::Value(1)}));
        ds.remove();
        // The 402 was typed in the first block; the blocks share one database and depend on their
        // order.
        EXPECT_EQ(templateRows(t, 5), QStringList{"2|2|WAR_23|T|402||Netto||0.0000"});
        EXPECT_EQ(writingTransactions(), before);
        // Opening again reads the table afresh, so the check does not rest on what the data set
        // still holds in memory.
        rows.Open(t, 5);
        EXPECT_EQ(values(ds, QStringLiteral("LP")), QStringList{"2"});
    }
}

} // namespace
} // namespace regtest
