// The table import: dBase and text files into any table under the full
// column names, letters of the DOS code pages, the merge of a chart of
// accounts with the operator's decisions, the key drawn for NORMY, and the
// script box; the window driven as the administrator drives it.
#include "admin/import/TableImport.h"
#include "admin/windows/fImpZDbfa.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "tests/admin/ImportFixture.h"
#include "tests/support/typing/Typing.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>

using namespace importtest;
using admin::AccountDecision;
using admin::SourceLetters;

namespace {

// The dBase names stop at ten characters, so the column DATA_FAKTURY arrives here as DATA_FAKTU
// and has to be matched by its beginning. OBCE has no column in IMP_FAKT, and the column ILE has
// no field here, so one list covers a shortened name, a surplus field and an unfilled column.
const std::vector<dbase::FieldDef> kInvoiceFields = {{"KOD", 'C', 10, 0},
                                                     {"NAZWA", 'C', 40, 0},
                                                     {"DATA_FAKTU", 'D', 8, 0},
                                                     {"KWOTA", 'N', 12, 2},
                                                     {"OBCE", 'C', 5, 0}};
const std::vector<dbase::FieldDef> kAccountFields = {
    {"KONTO", 'C', 20, 0}, {"NAZWA", 'C', 50, 0}, {"NAZWAA", 'C', 50, 0}, {"K_SYNT", 'C', 20, 0}};

// Writes the bytes as given, without text mode, so the line ends and code page letters of a test
// reach the importer unchanged. The file is closed when the function returns, before the import
// opens it. A failed assertion leaves this helper but does not end the calling test.
void writeText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test writes a source file into the test's folder, passes it to the importer through
// request(), and reads the table back as text rows whose values are joined by a bar, with <null>
// for an empty value. What the operator would see is collected by ui(), which also supplies the
// scripted answers. Because the table contents and the messages are compared whole, tests that
// loop over cases must empty both between rounds.
class TableImportTest : public ImportTest {
protected:
    // A fatal failure in the base SetUp only returns from that function, so it is tested here
    // before any SQL runs on a database that may not be there.
    void SetUp() override {
        ImportTest::SetUp();
        if (HasFatalFailure()) return;
        // DATA_FAKTURY is longer than a dBase name can be, and ILE is an integer, which lets a
        // text file supply a value that does not convert.
        exec("CREATE TABLE IMP_FAKT (KOD VARCHAR(10), NAZWA VARCHAR(40), DATA_FAKTURY DATE, KWOTA "
             "NUMERIC(15,2), "
             "ILE INTEGER)");
        exec("CREATE TABLE KONTA_T (KONTO VARCHAR(20) NOT NULL, NAZWA VARCHAR(50), NAZWAA VARCHAR(50), "
             "K_SYNT VARCHAR(20))");
    }
    // Letters default to Win1250, so a test whose source uses another code page must say so,
    // except for the chart of accounts, whose names are read as code page 852 regardless.
    admin::TableImportRequest request(const QString& path, const QString& table,
                                      const QString& condition = {},
                                      SourceLetters letters = SourceLetters::Win1250) {
        return {path, table, condition, letters};
    }
    // The date is cast to text so that it compares as 2024-03-05 whatever form the file used, and
    // the order by KOD makes the list comparable as a whole.
    QStringList invoices() {
        return rows(
            "SELECT KOD, NAZWA, CAST(DATA_FAKTURY AS VARCHAR(10)), KWOTA, ILE FROM IMP_FAKT ORDER BY KOD");
    }
    QStringList accounts() { return rows("SELECT KONTO, NAZWA, NAZWAA, K_SYNT FROM KONTA_T ORDER BY KONTO"); }
    // Accounts 100, 200 and 300 of the DOS program, names in code page 852.
    QString chart(const QByteArray& name200 = "Bank") {
        // The path is the same on every call, so a later call replaces the earlier file. A test
        // that needs a differing account 200 passes its name; the other records stay fixed, with
        // the record without an account number placed between 100 and 200 to show that the import
        // goes on after it.
        QString path = file("plan.dbf");
        writeDbf(path, kAccountFields,
                 {{"100", cp852Text(), "Cash", "1"},
                  {"", "bez konta", "", ""},
                  {"200", name200, "Bank", "2"},
                  {"300", "Rozrachunki", "Settlements", "3"}});
        return path;
    }
    // Records every question of the merge and answers with decision.
    admin::AccountDecider recorder(std::vector<admin::AccountDifference>& asked, AccountDecision decision) {
        // The list is held by reference and must outlive the import, while the decision is copied.
        // The same answer is given to every question, so the length of the list tells how many
        // accounts were found to differ.
        return [&asked, decision](const admin::AccountDifference& d) {
            asked.push_back(d);
            return decision;
        };
    }
};

// Runs the same two records through both DOS code pages and expects the same Polish text in the
// database. The table name is given in lower case and must still find IMP_FAKT.
TEST_F(TableImportTest, DbfRowsArriveUnderFullNamesInTheirLettersWhereTheConditionHolds) {
    struct Case {
        const char* name;
        QByteArray stored;
        SourceLetters letters;
    };
    const Case cases[] = {{"Mazovia", mazoviaText(), SourceLetters::Mazovia},
                          {"code page 852", cp852Text(), SourceLetters::Latin}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rounds load a record A1, so the row and the message of the first round have to go
        // before the second is compared.
        exec("DELETE FROM IMP_FAKT");
        ui().clear();
        const QString path = file("faktury.dbf");
        writeDbf(path, kInvoiceFields,
                 {{"A1", c.stored, "20240305", "12.50", "x"}, {"A2", "Inny", "20240306", "5.00", "y"}});
        // The condition is applied to the values of the file: 12.50 passes KWOTA > 10 and 5.00
        // does not, so A2 is missing from the result. The empty decider suffices because this
        // table is not merged account by account.
        EXPECT_TRUE(
            admin::ImportDesktopTable(zapis(), request(path, "imp_fakt", "KWOTA > 10", c.letters), {}));
        // DATA_FAKTU fills DATA_FAKTURY; OBCE, which the table lacks, is left out.
        EXPECT_EQ(invoices(), QStringList{"A1|" + kPolish + "|2024-03-05|12.50|<null>"});
        EXPECT_EQ(ui().messages(), QStringList{"Tabela doczytana"});
    }
}

// The first line names the columns, so their order in the file is free: ILE comes last here, after
// a column the table lacks.
TEST_F(TableImportTest, CsvValuesGoByColumnTypeAndShortLinesLeaveTheRestEmpty) {
    const QString path = file("faktury.csv");
    // The values are in Polish notation: 05.03.2024 must become a date and 12,5 the number 12.50.
    // The blank line between the records must not produce a row, and B2 ends after its second
    // value, which leaves its date, amount and count null.
    writeText(path, "KOD;NAZWA;DATA_FAKTURY;KWOTA;OBCE;ILE\r\n"
                    "B1;" +
                        mazoviaText() +
                        ";05.03.2024;12,5;x;7\r\n"
                        "\r\n"
                        "B2;Krotki\r\n");
    EXPECT_TRUE(admin::ImportCsvTable(zapis(), request(path, "IMP_FAKT", {}, SourceLetters::Mazovia)));
    EXPECT_EQ(invoices(),
              (QStringList{"B1|" + kPolish + "|2024-03-05|12.50|7", "B2|Krotki|<null>|<null>|<null>"}));
    EXPECT_EQ(ui().messages(), QStringList{"Tabela doczytana"});
}

// C1 is valid and stands before the faulty line, yet it must not be in the table afterwards: an
// import that fails on a value leaves no partial result. The lines end in a bare line feed here,
// unlike the previous test, so both line ends are accepted.
TEST_F(TableImportTest, CsvIntegerThatDoesNotConvertStopsWithItsLineAndWritesNothing) {
    const QString path = file("zle.csv");
    writeText(path, "KOD;ILE\nC1;7\nC2;siedem\n");
    EXPECT_FALSE(admin::ImportCsvTable(zapis(), request(path, "IMP_FAKT")));
    // This stops the test when there is no message, since the next line takes the first one. The
    // message opens with the whole offending line, which lets the operator find it in the file.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().front().startsWith("C2;siedem\r")) << ui().messages().front().toStdString();
    EXPECT_TRUE(invoices().isEmpty());
}

// Crosses both file kinds with both missing things. In the cases for a missing table the file is
// real and holds a row, so the refusal can only come from the table name.
TEST_F(TableImportTest, MissingFileOrTableIsToldAndNothingIsWritten) {
    const QString dbf = file("faktury.dbf");
    writeDbf(dbf, kInvoiceFields, {{"A1", "x", "20240305", "12.50", ""}});
    const QString csv = file("faktury.csv");
    writeText(csv, "KOD\nA1\n");
    const QString none = file("brak.dbf");
    struct Case {
        bool csv;
        QString path, table, message;
    };
    const Case cases[] = {{false, none, "IMP_FAKT", "Brak pliku " + none},
                          {true, file("brak.csv"), "IMP_FAKT", "Brak pliku " + file("brak.csv")},
                          {false, dbf, "NIE_MA", "Brak tabeli NIE_MA"},
                          {true, csv, "NIE_MA", "Brak tabeli NIE_MA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        ui().clear();
        const auto r = request(c.path, c.table);
        // The dBase import gets an empty decider, which is harmless here because the import gives
        // up before there is an account to ask about.
        EXPECT_FALSE(c.csv ? admin::ImportCsvTable(zapis(), r) : admin::ImportDesktopTable(zapis(), r, {}));
        EXPECT_EQ(ui().messages(), QStringList{c.message});
        EXPECT_TRUE(invoices().isEmpty());
    }
}

// The first import meets an empty table, so the three accounts are inserted without a question. In
// the second they are already there: equal ones pass silently, and a difference in a single column
// is enough to ask.
TEST_F(TableImportTest, ChartImportedTwiceInsertsNothingAndAsksOnlyForDifferingAccounts) {
    std::vector<admin::AccountDifference> asked;
    const auto skip = recorder(asked, {AccountDecision::Skip});
    ASSERT_TRUE(admin::ImportDesktopTable(zapis(), request(chart(), "KONTA_T"), skip));
    // The blank account is skipped; names of the DOS chart are read from
    // code page 852 whatever letters were chosen.
    EXPECT_EQ(accounts(), (QStringList{"100|" + kPolish + "|Cash|1", "200|Bank|Bank|2",
                                       "300|Rozrachunki|Settlements|3"}));
    EXPECT_TRUE(asked.empty());

    // Changes the English name alone, so that account 200 now differs from the file in NAZWAA and
    // in nothing else.
    exec("UPDATE KONTA_T SET NAZWAA = 'Inna' WHERE KONTO = '200'");
    ASSERT_TRUE(admin::ImportDesktopTable(zapis(), request(chart(), "KONTA_T"), skip));
    // Exactly one question for three accounts shows that 100 and 300 were recognised as equal,
    // including the Polish letters of 100 after conversion.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].account, "200");
    EXPECT_EQ(asked[0].fileEnglishName, "Bank");
    EXPECT_EQ(asked[0].tableEnglishName, "Inna");
    EXPECT_EQ(accounts().size(), 3);
}

// The three flags after Replace stand for the name, the English name and the synthetic account, in
// that order. With false, true, true the stored row Stara, Old, 9 becomes Stara, Bank, 2: the name
// is kept and the other two come from the file.
TEST_F(TableImportTest, TheMergeChangesOnlyTheCheckedParts) {
    struct Case {
        const char* name;
        QByteArray fileName;
        AccountDecision decision;
        QString account200;
    };
    // The apostrophe case makes sure that a name containing a quote reaches the table as data and
    // does not break the statement that writes it.
    const Case cases[] = {
        {"English name and synthetic account",
         "Nowa",
         {AccountDecision::Replace, false, true, true},
         "200|Stara|Bank|2"},
        {"a name with an apostrophe",
         "Kredyt O'Neill",
         {AccountDecision::Replace, true, true, true},
         "200|Kredyt O'Neill|Bank|2"},
        {"skipped", "Nowa", {AccountDecision::Skip}, "200|Stara|Old|9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM KONTA_T");
        // Every round starts from this one row, which differs from the chart in all three parts,
        // so each flag has a visible effect.
        exec("INSERT INTO KONTA_T VALUES ('200', 'Stara', 'Old', '9')");
        std::vector<admin::AccountDifference> asked;
        ASSERT_TRUE(admin::ImportDesktopTable(zapis(), request(chart(c.fileName), "KONTA_T"),
                                              recorder(asked, c.decision)));
        EXPECT_EQ(rows("SELECT KONTO, NAZWA, NAZWAA, K_SYNT FROM KONTA_T WHERE KONTO = '200'"),
                  QStringList{c.account200});
        // Accounts 100 and 300 are new in every round and are inserted whatever was decided about
        // 200.
        EXPECT_EQ(accounts().size(), 3);
    }
}

// The order of records in the chart matters: 100 is inserted first, the question about 200 stops
// the merge, and 300 is not reached. The import still returns true, so the missing completion
// message is what sets a stopped merge apart from a finished one.
TEST_F(TableImportTest, StoppingTheMergeKeepsAndCommitsWhatWasWritten) {
    exec("INSERT INTO KONTA_T VALUES ('200', 'Stara', 'Old', '9')");
    std::vector<admin::AccountDifference> asked;
    EXPECT_TRUE(admin::ImportDesktopTable(zapis(), request(chart(), "KONTA_T"),
                                          recorder(asked, {AccountDecision::Stop})));
    // Seen from another workstation: account 100 was committed, 300 never came.
    auto other = secondConnection();
    EXPECT_EQ(schematest::rows(*other, "SELECT KONTO, NAZWA FROM KONTA_T ORDER BY KONTO"),
              (QStringList{"100|" + kPolish, "200|Stara"}));
    EXPECT_FALSE(ui().messages().contains("Tabela doczytana"));
}

// Both records carry the key 999. Had it been taken from the file, the two rows would share it;
// instead each row draws its own number.
TEST_F(TableImportTest, NormyTakesItsKeyFromItsSequenceNotFromTheFile) {
    fb::Catalogue catalogue(db());
    // The table and the sequence are created only when the test database does not have them
    // already.
    if (!catalogue.table("NORMY"))
        exec("CREATE TABLE NORMY (KLUCZ INTEGER NOT NULL, RODZAJ VARCHAR(2), ILOSC NUMERIC(15,4))");
    if (!catalogue.sequence("GNKL_NORMY")) exec("CREATE SEQUENCE GNKL_NORMY");
    // A known starting point makes the keys predictable: the next values drawn are 42 and 43, in
    // the order of the lines.
    exec("ALTER SEQUENCE GNKL_NORMY RESTART WITH 41");
    const QString path = file("normy.csv");
    writeText(path, "KLUCZ;RODZAJ;ILOSC\n999;N1;2\n999;N2;3,5\n");
    ASSERT_TRUE(admin::ImportCsvTable(zapis(), request(path, "NORMY")));
    // Picks out the imported rows by RODZAJ, so rows the table may already hold do not disturb the
    // comparison.
    EXPECT_EQ(rows("SELECT KLUCZ, RODZAJ, ILOSC FROM NORMY WHERE RODZAJ IN ('N1', 'N2') ORDER BY KLUCZ"),
              (QStringList{"42|N1|2.0000", "43|N2|3.5000"}));
}

// Three runs share one table: a script that succeeds, one that names a table that does not exist,
// and one the operator declines. The answer has to be queued before each run, because the question
// comes up inside the call.
TEST_F(TableImportTest, TheScriptRunsAsWrittenIsLoggedAndSaysWhenAStatementFailed) {
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(
        admin::RunImportScript(dm(), "INSERT INTO IMP_FAKT (KOD, NAZWA) VALUES ('s1', 'Kowalski');#"));
    EXPECT_EQ(rows("SELECT KOD, NAZWA FROM IMP_FAKT"), QStringList{"s1|Kowalski"});
    // The log must contain the text of the script, looked up by a name that occurs in its values.
    EXPECT_FALSE(rows("SELECT 1 FROM COROBIL WHERE OPIS CONTAINING 'Kowalski'").isEmpty());
    EXPECT_EQ(ui().messages(), QStringList{"Skrypt wykonany"});

    ui().clear();
    ui().answer(core::Answer::Yes);
    EXPECT_FALSE(admin::RunImportScript(dm(), "INSERT INTO NIE_MA (A) VALUES (1);#"));
    // The failure may be reported in several messages, so only the last one is compared.
    ASSERT_FALSE(ui().messages().isEmpty());
    EXPECT_EQ(ui().messages().back(), "Skrypt nie został wykonany");

    // Answered No: nothing runs.
    ui().clear();
    ui().answer(core::Answer::No);
    EXPECT_FALSE(admin::RunImportScript(dm(), "DELETE FROM IMP_FAKT;#"));
    // The row of the first script is still there, so the declined DELETE did not run.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM IMP_FAKT"), QStringList{"1"});
}

// Two dialogs are scripted in the order they open. Pressing Importuj in the first opens the
// question about account 200 on top of it, so the second script runs while the first is still
// waiting for that press to return. Both must be queued before the window is opened, since opening
// it does not return until it is closed.
TEST_F(TableImportTest, TheWindowImportsAChartAndAsksAboutADifferingAccount) {
    exec("INSERT INTO KONTA_T VALUES ('200', 'Stara', 'Old', '9')");
    const QString path = chart();
    ui().answerModal(typing::inDialog([&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), "Import z dbfa");
        typing::focusOn("FileNameEdit", &w);
        typing::type(path, &w);
        typing::focusOn("edTabelaSQL", &w);
        typing::type("konta_t", &w);
        // The field turns the typed name into capitals itself, before the import starts.
        EXPECT_EQ(w.findChild<QLineEdit*>("edTabelaSQL")->text(), "KONTA_T");
        typing::pressButton("Importuj", &w);
        typing::pressButton("&Wyjscie", &w);
    }));
    // The decision: keep the stored name, take the English name and the synthetic account.
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Twój wybór ?");
        EXPECT_EQ(d.findChild<QLineEdit*>("edNazwaDbf")->text(), "Bank");
        EXPECT_EQ(d.findChild<QLineEdit*>("edNazwaSql")->text(), "Stara");
        // The click clears the box for the name, while the other parts stay checked. The stored
        // Stara therefore survives and the row ends as Stara, Bank, 2.
        typing::click(d.findChild<QCheckBox*>("cbNazwa"));
        typing::pressButton("Wymień rekord", &d);
    }));
    ASSERT_TRUE(core::OpenMenuWindow("TfmImpZDbfa"));
    EXPECT_EQ(accounts(), (QStringList{"100|" + kPolish + "|Cash|1", "200|Stara|Bank|2",
                                       "300|Rozrachunki|Settlements|3"}));
    EXPECT_TRUE(ui().messages().contains("Tabela doczytana"));
}

// The marker counts by its existence alone, so an empty file will do. It is looked up when the
// window is built, which is why each round creates a new one.
TEST_F(TableImportTest, TheColumnImportIsOfferedByTheMarkerFileAndOpensFromTheMenu) {
    const QString marker = QDir(core::WorkingFolder()).filePath("ImpXLS.dat");
    // The round without the marker has to come first, because the second round creates the file
    // and leaves it for the menu part below.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        if (present) writeText(marker, "");
        admin::TfmImpZDbfa w;
        EXPECT_EQ(w.mImportXls->isVisible(), present);
    }
    // The flags are set inside the dialog and checked after it, so the test also fails if the menu
    // item opens nothing.
    bool sheetShown = false, conditionOff = false;
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Import danych");
        // isVisibleTo asks whether the group would show within its dialog, independently of
        // whether the dialog itself is on screen.
        EXPECT_FALSE(d.findChild<QGroupBox*>("gbXls")->isVisibleTo(&d));
        typing::pressButton("XLS", &d);
        sheetShown = d.findChild<QGroupBox*>("gbXls")->isVisibleTo(&d);
        conditionOff = !d.findChild<QLineEdit*>("edWarunek")->isEnabled();
        typing::pressButton("&Wyjscie", &d);
    }));
    admin::TfmImpZDbfa w;
    w.mImportXls->trigger();
    EXPECT_TRUE(sheetShown);
    EXPECT_TRUE(conditionOff);
    // A marker left behind would make the menu item appear for any later window using the same
    // folder.
    QFile::remove(marker);
}

} // namespace
