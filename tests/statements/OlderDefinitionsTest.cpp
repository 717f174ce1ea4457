// The older statement definitions in their data module: numbering of new
// definitions and rows, copies and deletions by key, renumbering, the LP
// rule, the delete questions, and the take-over of the older programs'
// definition files (dBase appended, Paradox replacing one set in one
// transaction).
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/dbase/Dbase.h"
#include "platform/desktopdb/Paradox.h"
#include "statements/older/dWydruki.h"
#include "tests/statements/StatementFixture.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace statementtest {
namespace {

using core::Answer;
using statements::older::DefinitionSet;
using statements::older::TdmWydruki;
using Rows = std::vector<std::vector<QByteArray>>;

// Fixture that calls the data module directly, without windows. User answers are queued beforehand
// through ui(), and results are read back from the tables by rows(), apart from the module's own
// open data sets.
class OlderDefinitions : public StatementTest {
protected:
    // The list of definitions is opened here while it is still empty; tests that insert
    // definitions with SQL and then need the list open it again.
    void SetUp() override {
        StatementTest::SetUp();
        module_ = std::make_unique<TdmWydruki>(dm());
        module_->OpenDefinitions();
    }
    // The module goes before the base whose dm() it uses. Profile overrides are cleared here as
    // well, so a test that stops early at a failed ASSERT cannot hand its override on to the next
    // one.
    void TearDown() override {
        module_.reset();
        core::clearProfileOverrides();
        StatementTest::TearDown();
    }
    TdmWydruki& wd() { return *module_; }

    // "NR|LP|DANE|OPIS|DRUK|CZY_SUMA|Z_A" of a table's rows in order.
    QStringList rows(const QString& table, int nr) {
        QStringList out;
        // Reads in a transaction of its own, so it sees committed rows and not what a data set
        // still holds in editing.
        fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
            fb::Query q(dm().IBDatabaseZORV(), tr);
            // A table name cannot be a query parameter, so it is joined into the text, while NR is
            // bound. KLUCZ orders rows with the same LP.
            q.setSql(QStringLiteral("SELECT NR, LP, DANE, OPIS, DRUK, CZY_SUMA, Z_A FROM ") + table +
                     QStringLiteral(" WHERE NR = :NR ORDER BY LP, KLUCZ"));
            q.setParam(QStringLiteral("NR"), nr);
            for (q.open(); !q.eof(); q.next()) {
                QStringList r;
                // LP goes through amount(), which gives two decimals: 1.5 is compared as "1.50"
                // and 7 as "7.00".
                r << q.field(0).toString() << amount(q.field(1).toDouble());
                // Fields 2 to 6 are the texts DANE, OPIS, DRUK, CZY_SUMA and Z_A. Empty ones keep
                // their place between the bars, so a row with DRUK and Z_A empty reads
                // "1|1.00|401|401||T|".
                for (int i = 2; i < 7; ++i)
                    r << q.field(i).toString().trimmed();
                out << r.join(u'|');
            }
        });
        return out;
    }
    // Puts a row straight into a table, past the module and its LP rule. OPIS repeats DANE, DRUK
    // is T, and CZY_SUMA and Z_A are not set, so such a row reads back as "1|1.00|401|401|T||".
    void addRow(const QString& table, int nr, double lp, const QString& dane) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO ") + table +
                        QStringLiteral(" (NR, LP, DANE, OPIS, DRUK) VALUES (:NR, :LP, :D, :D, 'T')"),
                    {{QStringLiteral("NR"), nr}, {QStringLiteral("LP"), lp}, {QStringLiteral("D"), dane}});
    }
    // A row typed into the open set as the row editor writes it.
    void typeRow(DefinitionSet set, const QString& dane, const QString& zA = {}) {
        // AppendRow supplies NR and LP, which is why neither is set here; the tests check the
        // numbers it gave.
        wd().AppendRow(set);
        data::DataSet& ds = wd().rowsOf(set);
        ds.setValue(QStringLiteral("DANE"), dane);
        ds.setValue(QStringLiteral("OPIS"), dane);
        ds.setValue(QStringLiteral("CZY_SUMA"), QStringLiteral("T"));
        ds.setValue(QStringLiteral("Z_A"), zA);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(wd().PostRow(set)) << ui().messages().join(u'|').toStdString();
    }
    QString source() const { return folder() + QStringLiteral("/older"); }
    // Writes a Paradox definition file below source(). Each content row must list its values in
    // the column order given here, from LP to Z_E, with numbers as text.
    void paradox(const QString& relative, const Rows& content) {
        const QString path = source() + u'/' + relative;
        // The relative path may hold folders of its own, such as DEFIN/DEF_OBR, which must exist
        // before the file can be created.
        QDir().mkpath(QFileInfo(path).path());
        desktopdb::ParadoxWriter w;
        ASSERT_TRUE(w.create(path,
                             {{"LP", desktopdb::FieldType::Number, 8},
                              {"DANE", desktopdb::FieldType::Alpha, 20},
                              {"STR", desktopdb::FieldType::Alpha, 2},
                              {"OPIS", desktopdb::FieldType::Alpha, 50},
                              {"DRUK", desktopdb::FieldType::Alpha, 1},
                              {"Z_A", desktopdb::FieldType::Alpha, 1},
                              {"Z_B", desktopdb::FieldType::Alpha, 1},
                              {"Z_C", desktopdb::FieldType::Alpha, 1},
                              {"Z_D", desktopdb::FieldType::Alpha, 1},
                              {"Z_E", desktopdb::FieldType::Alpha, 1}},
                             1250))
            << w.error().toStdString();
        for (const auto& r : content)
            ASSERT_TRUE(w.append(r)) << w.error().toStdString();
        ASSERT_TRUE(w.finish());
    }
    // Writes a dBase file below source(). Unlike paradox() it takes the columns from the caller,
    // because the list of definitions and the row files are laid out differently.
    void dbf(const QString& relative, const std::vector<dbase::FieldDef>& fields, const Rows& content) {
        const QString path = source() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        dbase::Writer w;
        ASSERT_TRUE(w.create(path, {}, fields)) << w.error().toStdString();
        for (const auto& r : content)
            ASSERT_TRUE(w.append(r));
        ASSERT_TRUE(w.finish()) << w.error().toStdString();
    }
    // Stores the folder in the FK section of the settings. The DOS take-over finds its files
    // through this, whereas the Paradox one asks the user for a folder.
    void setDosFolder(const QString& text) {
        core::TParam& p = core::ParamStore();
        p.WriteIniValue(p.Ini(), QStringLiteral("FK"), QStringLiteral("SciezkaDoDos"), text,
                        core::KindString);
    }

    std::unique_ptr<TdmWydruki> module_;
};

// Follows turnover rows through append, edit, copy and delete. Two rows may agree in NR, LP and
// DANE, so only the key can say which of them a change is meant for.
TEST_F(OlderDefinitions, NewDefinitionsAndRowsAreNumberedAndRowsAreToldApartByKey) {
    wd().AppendDefinition();
    EXPECT_EQ(wd().tblWO().value(QStringLiteral("NR")).toInt(), 1);
    // The first definition must already count when the second is numbered, although the test saves
    // nothing in between.
    wd().AppendDefinition();
    EXPECT_EQ(wd().tblWO().value(QStringLiteral("NR")).toInt(), 2);

    wd().OpenTurnoverRows(1);
    typeRow(DefinitionSet::Turnover, QStringLiteral("401"));
    EXPECT_EQ(rows(QStringLiteral("FKDEFOBR"), 1), QStringList{QStringLiteral("1|1.00|401|401||T|")});
    typeRow(DefinitionSet::Turnover, QStringLiteral("402"));
    data::DataSet& ds = wd().tblWODef();
    ds.edit();
    // LP 7 leaves a gap after 1, so the copy made below can be seen to repeat its source's LP
    // instead of taking a new number.
    ds.setValue(QStringLiteral("LP"), 7);
    ASSERT_TRUE(wd().PostRow(DefinitionSet::Turnover));

    // The copy keeps LP and leaves CZY_SUMA empty; it is a row of its own.
    ASSERT_TRUE(ds.locate(QStringLiteral("DANE"), {QStringLiteral("402")}));
    ASSERT_TRUE(wd().CopyDefinitionRow(DefinitionSet::Turnover));
    ASSERT_TRUE(wd().PostRow(DefinitionSet::Turnover));
    // The source and its copy differ in what is shown only by CZY_SUMA: T in the source, empty in
    // the copy.
    EXPECT_EQ(rows(QStringLiteral("FKDEFOBR"), 1),
              (QStringList{QStringLiteral("1|1.00|401|401||T|"), QStringLiteral("1|7.00|402|402||T|"),
                           QStringLiteral("1|7.00|402|402|||")}));
    // The cursor is on the copy: deleting it leaves its source.
    EXPECT_TRUE(ds.value(QStringLiteral("CZY_SUMA")).toString().isEmpty());
    // Deleting by NR and LP would take both rows with LP 7; exactly one may go.
    ASSERT_TRUE(wd().DeleteRow(DefinitionSet::Turnover));
    EXPECT_EQ(rows(QStringLiteral("FKDEFOBR"), 1),
              (QStringList{QStringLiteral("1|1.00|401|401||T|"), QStringLiteral("1|7.00|402|402||T|")}));
    // Another definition's rows start at 1 again.
    wd().OpenTurnoverRows(2);
    typeRow(DefinitionSet::Turnover, QStringLiteral("501"));
    EXPECT_EQ(rows(QStringLiteral("FKDEFOBR"), 2), QStringList{QStringLiteral("2|1.00|501|501||T|")});
}

TEST_F(OlderDefinitions, AnLpNotAboveZeroKeepsTheRowInEditing) {
    wd().OpenBalanceRows(statements::older::kBalanceNumber);
    // Zero is the boundary value and -1 lies below it; both must be refused with the same message.
    for (double lp : {0.0, -1.0}) {
        // Forgets the message of the previous round, so that each value is checked for exactly one
        // message of its own.
        ui().clear();
        wd().AppendRow(DefinitionSet::Balance);
        data::DataSet& ds = wd().tblZB();
        // Overwrites the valid number that AppendRow gave, as a user would by typing over it.
        ds.setValue(QStringLiteral("LP"), lp);
        EXPECT_FALSE(wd().PostRow(DefinitionSet::Balance));
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("LP musi być większy od zera")});
        // After the refusal the row is still a new row in editing, so the user can correct it
        // instead of typing it again.
        EXPECT_EQ(ds.state(), data::DataSet::State::Insert);
        // Drops the refused row, so the next round starts from a clean data set and the final
        // check finds the table empty.
        ds.cancel();
    }
    EXPECT_TRUE(rows(QStringLiteral("FKDEFBIL"), 9999).isEmpty());
}

TEST_F(OlderDefinitions, RenumberingKeepsTheOrderOfEachSet) {
    // The rows go in unsorted and DANE records the old LP. Sorting LP as text would put 10 before
    // 2; as numbers the order is 1, 1.5, 2, 10.
    for (double lp : {10.0, 1.5, 2.0, 1.0})
        addRow(QStringLiteral("FKDEFRAWY"), 1, lp, QStringLiteral("R%1").arg(lp));
    // A row of another definition in the same table, with an LP that renumbering would turn into 1
    // if it reached too far.
    addRow(QStringLiteral("FKDEFRAWY"), 2, 5, QStringLiteral("other"));
    wd().OpenIncomeRows(1);
    wd().RenumberRows(DefinitionSet::Income);
    // Old to new: 1 stays 1, 1.5 becomes 2, 2 becomes 3 and 10 becomes 4.
    EXPECT_EQ(rows(QStringLiteral("FKDEFRAWY"), 1),
              (QStringList{QStringLiteral("1|1.00|R1|R1|T||"), QStringLiteral("1|2.00|R1.5|R1.5|T||"),
                           QStringLiteral("1|3.00|R2|R2|T||"), QStringLiteral("1|4.00|R10|R10|T||")}));
    EXPECT_EQ(rows(QStringLiteral("FKDEFRAWY"), 2), QStringList{QStringLiteral("2|5.00|other|other|T||")});
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("KONIEC")});
}

TEST_F(OlderDefinitions, DeletingAsksFirst) {
    exec(QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA, TYP) VALUES (1, 'Koszty', '0')"));
    exec(QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA, TYP) VALUES (2, 'Przychody', '1')"));
    addRow(QStringLiteral("FKDEFOBR"), 1, 1, QStringLiteral("401"));
    addRow(QStringLiteral("FKDEFOBR"), 2, 1, QStringLiteral("701"));
    // The definitions were inserted with SQL after SetUp had opened the list, so it is opened
    // again. The current row is then definition 1, the one deleted below.
    wd().OpenDefinitions();
    ui().answer(Answer::No);
    // A No returns false and leaves the rows alone; the Yes that follows deletes the same
    // definition.
    EXPECT_FALSE(wd().DeleteDefinition());
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Usunąć definicję wydruku?")});
    EXPECT_EQ(rows(QStringLiteral("FKDEFOBR"), 1).size(), 1);
    ui().answer(Answer::Yes);
    EXPECT_TRUE(wd().DeleteDefinition());
    EXPECT_TRUE(rows(QStringLiteral("FKDEFOBR"), 1).isEmpty());
    // Only the rows of the deleted definition go, although both definitions share the table.
    EXPECT_EQ(rows(QStringLiteral("FKDEFOBR"), 2).size(), 1);
    EXPECT_EQ(fb::readColumn(dm().IBDatabaseZORV(), QStringLiteral("SELECT NR FROM FKDEFOB")).size(), 1);

    // An other report asks twice; No to the second keeps its rows.
    exec(QStringLiteral("INSERT INTO LRBIL (LP, NAZWA) VALUES (5, 'Raport')"));
    exec(QStringLiteral("INSERT INTO LRBIL (LP, NAZWA) VALUES (6, 'Drugi')"));
    addRow(QStringLiteral("FKDEFBIL"), 5, 1, QStringLiteral("401"));
    addRow(QStringLiteral("FKDEFBIL"), 6, 1, QStringLiteral("402"));
    wd().OpenOtherReports();
    // Clears the questions recorded so far, so the list compared below holds just the two of this
    // deletion.
    ui().clear();
    // Answers are used up in the order they are queued: Yes to deleting the report, No to deleting
    // its rows.
    ui().answer(Answer::Yes);
    ui().answer(Answer::No);
    // Still true, because the report itself was deleted; the second answer decides only about the
    // rows, which stay in FKDEFBIL under number 5.
    EXPECT_TRUE(wd().DeleteOtherReport());
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              (QStringList{QStringLiteral("Skasowac ten rekord: "),
                           QStringLiteral("Czy wykasować też zawartość tej definicji raportu? ")}));
    EXPECT_EQ(rows(QStringLiteral("FKDEFBIL"), 5).size(), 1);
    ui().answer(Answer::Yes);
    ui().answer(Answer::Yes);
    // The list is not opened again in between: after report 5 is gone, the current row is report
    // 6.
    EXPECT_TRUE(wd().DeleteOtherReport());
    EXPECT_TRUE(rows(QStringLiteral("FKDEFBIL"), 6).isEmpty());
    EXPECT_TRUE(fb::readColumn(dm().IBDatabaseZORV(), QStringLiteral("SELECT LP FROM LRBIL")).isEmpty());
}

// The rows go first and their definition after: a definition the server
// refuses to delete keeps its rows too, and the list still shows it.
TEST_F(OlderDefinitions, ARefusedDeleteKeepsTheDefinitionWithItsRows) {
    // A database exception whose text must reach the user, as checked in the loop.
    exec(QStringLiteral("CREATE EXCEPTION E_DEFINICJA_W_UZYCIU 'Definicja jest w użyciu'"));
    exec(QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA, TYP) VALUES (1, 'Koszty', '0')"));
    addRow(QStringLiteral("FKDEFOBR"), 1, 1, QStringLiteral("401"));
    exec(QStringLiteral("INSERT INTO LRBIL (LP, NAZWA) VALUES (5, 'Raport')"));
    addRow(QStringLiteral("FKDEFBIL"), 5, 1, QStringLiteral("402"));
    // One kind of definition with everything needed to refuse its deletion, repeat it and check
    // the result. The two functions call the module when they are run, so they see its state at
    // that moment.
    struct Case {
        const char* what;
        QString table;    // the definition's table, whose delete is refused
        QString rowTable; // its rows' table
        int nr;
        // Must match the number of questions asked: 1 for a turnover definition, 2 for an other
        // report.
        int answers; // Yes to each question
        std::function<bool()> remove;
        std::function<int()> shown;
    };
    const std::vector<Case> cases = {
        {"a turnover definition", QStringLiteral("FKDEFOB"), QStringLiteral("FKDEFOBR"), 1, 1,
         [&] {
             wd().OpenDefinitions();
             return wd().DeleteDefinition();
         },
         [&] { return wd().tblWO().recordCount(); }},
        {"an other report with its rows", QStringLiteral("LRBIL"), QStringLiteral("FKDEFBIL"), 5, 2,
         [&] {
             wd().OpenOtherReports();
             return wd().DeleteOtherReport();
         },
         [&] { return wd().tblLRBIL().recordCount(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString trigger = QStringLiteral("T_REFUSE_") + c.table;
        // The trigger sits on the definition's table and not on the rows' table. The deletion of
        // the rows therefore goes through first and has to be undone when the definition is
        // refused.
        exec(QStringLiteral("CREATE TRIGGER ") + trigger + QStringLiteral(" FOR ") + c.table +
             QStringLiteral(" BEFORE DELETE AS BEGIN EXCEPTION E_DEFINICJA_W_UZYCIU; END"));
        // Leaves only this case's messages, so that exactly one can be expected below.
        ui().clear();
        for (int i = 0; i < c.answers; ++i)
            ui().answer(Answer::Yes);
        EXPECT_FALSE(c.remove());
        const QStringList told = ui().messages();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QStringLiteral("Definicja jest w użyciu"))) << told[0].toStdString();
        // Both halves must survive: the row is back in its table and the list still shows the
        // definition.
        EXPECT_EQ(rows(c.rowTable, c.nr).size(), 1);
        EXPECT_EQ(c.shown(), 1);
        // Allowed again, the same delete takes both.
        exec(QStringLiteral("DROP TRIGGER ") + trigger);
        // The refused attempt used up its answers, so the same number is queued again.
        for (int i = 0; i < c.answers; ++i)
            ui().answer(Answer::Yes);
        EXPECT_TRUE(c.remove());
        EXPECT_TRUE(rows(c.rowTable, c.nr).isEmpty());
        EXPECT_EQ(c.shown(), 0);
    }
}

TEST_F(OlderDefinitions, CopyingADefinitionAppendsItsRows) {
    exec(QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA, TYP) VALUES (1, 'A', '0')"));
    exec(QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA, TYP) VALUES (2, 'B', '0')"));
    exec(QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA, TYP) VALUES (3, 'C', '0')"));
    addRow(QStringLiteral("FKDEFOBR"), 1, 1, QStringLiteral("401"));
    addRow(QStringLiteral("FKDEFOBR"), 2, 1, QStringLiteral("501"));
    addRow(QStringLiteral("FKDEFOBR"), 2, 2.5, QStringLiteral("502"));
    // Opening these rows also fixes the target of the copy, since CopyDefinition is given only the
    // source number.
    wd().OpenTurnoverRows(1);
    // The open definition is not offered as its own source; the others appear as number and name.
    EXPECT_EQ(wd().OtherDefinitions(1), (QStringList{QStringLiteral("2 - B"), QStringLiteral("3 - C")}));
    wd().CopyDefinition(2);
    // Copied rows take the target's NR but keep their LP, so 1.00 occurs twice until the rows are
    // renumbered.
    EXPECT_EQ(rows(QStringLiteral("FKDEFOBR"), 1),
              (QStringList{QStringLiteral("1|1.00|401|401|T||"), QStringLiteral("1|1.00|501|501|T||"),
                           QStringLiteral("1|2.50|502|502|T||")}));
    EXPECT_EQ(rows(QStringLiteral("FKDEFOBR"), 2).size(), 2);
}

TEST_F(OlderDefinitions, AParadoxBalanceTakeOverReplacesOnlyItsSet) {
    // Two sets in the same table: 9999 is the balance and must be replaced, while 5 belongs to an
    // other report and must stay.
    addRow(QStringLiteral("FKDEFBIL"), 9999, 1, QStringLiteral("old"));
    addRow(QStringLiteral("FKDEFBIL"), 5, 1, QStringLiteral("report"));
    // The rows are out of LP order, with DRUK in small letters and one DANE written as ZA without
    // brackets, to show what the take-over changes.
    paradox(QStringLiteral("DEFIN/DEF_OBR/DEFBILFK.DB"),
            {{"2", "ZE", "sa", "Suma E", "t", "", "", "", "", ""},
             {"1.5", "ZA", "", "Suma A", "b", "+", "", "", "", ""},
             {"3", "401", "wn", "Konto", "n", "", "0", "", "", ""}});
    wd().OpenBalanceRows(statements::older::kBalanceNumber);
    // Yes agrees to the take-over, then the input answers the question for the folder. The folder
    // is the root; the module finds DEFIN/DEF_OBR/DEFBILFK.DB below it.
    ui().answer(Answer::Yes);
    ui().answerInput(source());
    ASSERT_TRUE(wd().TakeOverFromParadox(DefinitionSet::Balance)) << ui().messages().join(u'|').toStdString();
    // The file's row "1.5", "ZA", "b", "+" arrives as "9999|1.50|[ZA]|Suma A|B||+": brackets added
    // and DRUK in capitals. ZE stays without brackets, and the old row is gone.
    EXPECT_EQ(
        rows(QStringLiteral("FKDEFBIL"), 9999),
        (QStringList{QStringLiteral("9999|1.50|[ZA]|Suma A|B||+"), QStringLiteral("9999|2.00|ZE|Suma E|T||"),
                     QStringLiteral("9999|3.00|401|Konto|N||")}));
    EXPECT_EQ(rows(QStringLiteral("FKDEFBIL"), 5), QStringList{QStringLiteral("5|1.00|report|report|T||")});
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Wczytano ")});
    // The data set opened before the take-over shows the three new rows without being opened again
    // by the test.
    EXPECT_EQ(wd().tblZB().recordCount(), 3);
}

TEST_F(OlderDefinitions, AMissingFileChangesNothing) {
    addRow(QStringLiteral("FKDEFRAWY"), 1, 1, QStringLiteral("kept"));
    // The folder exists but holds no files, so it is the missing file that gets reported and not a
    // missing folder.
    QDir().mkpath(source());
    setDosFolder(source());
    wd().OpenIncomeRows(1);
    ui().answer(Answer::Yes);
    // The DOS take-over needs just the Yes, as its folder comes from the settings; the Paradox one
    // below needs an input as well.
    EXPECT_FALSE(wd().TakeOverFromDos(DefinitionSet::Income));
    ui().answer(Answer::Yes);
    ui().answerInput(source());
    EXPECT_FALSE(wd().TakeOverFromParadox(DefinitionSet::Income));
    const QStringList told = ui().messages();
    ASSERT_EQ(told.size(), 2);
    // Only the start and the end are compared, because the path between them depends on the test's
    // folder.
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Brak zbioru ")) &&
                told[0].endsWith(QStringLiteral("defRawyn.dbf")))
        << told[0].toStdString();
    // The Paradox file name carries the number of the open definition, here 1.
    EXPECT_TRUE(told[1].startsWith(QStringLiteral("Brak zbioru ")) &&
                told[1].endsWith(QStringLiteral("defrawy1.db")))
        << told[1].toStdString();
    // The existing row survives both attempts, so nothing may be deleted before the file is known
    // to be there.
    EXPECT_EQ(rows(QStringLiteral("FKDEFRAWY"), 1), QStringList{QStringLiteral("1|1.00|kept|kept|T||")});
}

// Definition 1 exists in the database only and definition 3 in the dBase list only; each has a row
// file. This shows that existing data is added to, not replaced, and that the row files are not
// limited to the definitions in the list.
TEST_F(OlderDefinitions, ADosTurnoverTakeOverAppendsTheListAndEachRowFile) {
    exec(QStringLiteral("INSERT INTO FKDEFOB (NR, NAZWA, TYP) VALUES (1, 'Istniejąca', '0')"));
    // LP 4 is the number after which the imported row of definition 1 must continue.
    addRow(QStringLiteral("FKDEFOBR"), 1, 4, QStringLiteral("401"));
    dbf(QStringLiteral("DEFWYDR/FKOB_.DBF"), {{"LP", 'N', 3, 0}, {"NAZWA", 'C', 40, 0}, {"TYP", 'C', 1, 0}},
        {{"3", "Obroty", "1"}});
    // One layout for both row files; the content rows below follow this column order.
    const std::vector<dbase::FieldDef> rowFields = {
        {"LP", 'N', 6, 2},   {"DANE", 'C', 20, 0}, {"STR", 'C', 2, 0}, {"OPIS", 'C', 50, 0},
        {"DRUK", 'C', 1, 0}, {"Z_A", 'C', 1, 0},   {"Z_B", 'C', 1, 0}, {"Z_C", 'C', 1, 0},
        {"Z_D", 'C', 1, 0},  {"Z_E", 'C', 1, 0}};
    dbf(QStringLiteral("DEFWYDR/FKOBR03.DBF"), rowFields,
        {{"2", "[ZA]", "", "Razem", "b", "", "", "", "", ""},
         {"1", "401%", "", "Koszty", "T", "+", "", "", "", ""}});
    dbf(QStringLiteral("DEFWYDR/FKOBR01.DBF"), rowFields,
        {{"1", "402", "", "Dopisany", "T", "", "", "", "", ""}});
    setDosFolder(source());
    // The buttons are offered while the installation does not hide them.
    EXPECT_TRUE(TdmWydruki::OffersDosTakeOver());
    // A single option hides both take-overs. It is cleared again before the real take-over below.
    core::setProfileOption(QStringLiteral("HidesOlderDefinitionImport"), true);
    EXPECT_FALSE(TdmWydruki::OffersDosTakeOver());
    EXPECT_FALSE(TdmWydruki::OffersParadoxTakeOver());
    core::clearProfileOverrides();

    // Definition 1 is the open one, yet the take-over also brings in the rows of definition 3.
    wd().OpenTurnoverRows(1);
    ui().answer(Answer::Yes);
    ASSERT_TRUE(wd().TakeOverFromDos(DefinitionSet::Turnover)) << ui().messages().join(u'|').toStdString();
    QStringList names;
    for (const fb::Value& v :
         fb::readColumn(dm().IBDatabaseZORV(), QStringLiteral("SELECT NAZWA FROM FKDEFOB ORDER BY NR")))
        names << v.toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Istniejąca"), QStringLiteral("Obroty")}));
    // The imported row had LP 1 in its file and gets 5, following the existing 4, so it cannot mix
    // with the older rows.
    EXPECT_EQ(rows(QStringLiteral("FKDEFOBR"), 1),
              (QStringList{QStringLiteral("1|4.00|401|401|T||"), QStringLiteral("1|5.00|402|Dopisany|T||")}));
    // Definition 3 had no rows, so LP 1 and 2 stay as they were in the file. The small b in DRUK
    // is kept too, unlike in the Paradox take-over above.
    EXPECT_EQ(rows(QStringLiteral("FKDEFOBR"), 3), (QStringList{QStringLiteral("3|1.00|401%|Koszty|T||+"),
                                                                QStringLiteral("3|2.00|[ZA]|Razem|b||")}));
}

} // namespace
} // namespace statementtest
