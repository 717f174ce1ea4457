// Handing a bank statement or a card settlement from the current report to
// the statement windows (recorders here), and the card-payment mark.

#include "base/types/Win1250.h"
#include "cash/imports/ReportImports.h"
#include "cash/imports/StatementFiles.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "tests/cash/imports/ImportsFixture.h"

#include <QFile>
#include <functional>

namespace cashtest {
namespace {

// Puts recorders in place of the windows an import may open, so the order of openedNames() shows
// the path it took. The file chooser is set up by the tests themselves, because its answer decides
// that path.
class StatementImport : public CashImportsTest {
protected:
    void SetUp() override {
        CashImportsTest::SetUp();
        if (HasFatalFailure()) return;
        record(QStringLiteral("TfmImportujWyciag"));
        record(QStringLiteral("TfmPrzypomnijDaneWyciagu"));
        record(QStringLiteral("TfmPolcard"));
    }
    // The file chooser hands back the file (empty: nothing chosen).
    void chooserGives(const QString& path) {
        // The chooser receives the file filter and returns the chosen path through the same
        // global. The path is captured by value because the action runs later, inside the import.
        record(QStringLiteral("TfmKtoryPlikWybrac"), [path] { core::g().ImportFileFilter = path; });
    }
    // The file is closed, and its text written out, when f goes out of scope, so the caller gets a
    // path that is ready to read.
    QString file(const char* name, const QString& content) {
        QString path = folder() + QString::fromLatin1(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(core::encodeWin1250(content));
        return path;
    }
};

// The stored statement matches the current report's number and day, so the import goes straight to
// its window and does not ask for a file.
TEST_F(StatementImport, AStatementReadForTheReportGoesOnWithItsPackage) {
    line(3, 1, QStringLiteral("WB 1"), 10, "740", "0", "10");
    statementRead(5, QStringLiteral("WB 1"), 10, QStringLiteral("Elix0310.txt"));
    open(3);
    // The chooser is set up although it must not be used: if it were opened, its name would appear
    // in openedNames().
    chooserGives(QStringLiteral("/nie/pytano.txt"));
    imports().ImportBankStatement(1);
    ASSERT_EQ(openedNames(), QStringList{"TfmImportujWyciag"});
    const Opened& o = opened.first();
    EXPECT_EQ(o.package, 5);
    EXPECT_EQ(o.registerFilter, "WB 1");
    EXPECT_EQ(o.reportDate, day(10));
    // SharedNumber carries the statement kind to the window, here the 1 passed to
    // ImportBankStatement.
    EXPECT_EQ(o.sharedNumber, 1);
    EXPECT_EQ(o.activeRegister, "3");
    // The filter holds the report number while the window is open and is emptied afterwards, so
    // later lists are not narrowed to WB 1.
    EXPECT_TRUE(core::g().RegisterFilter.isEmpty());
    EXPECT_EQ(module_->ReportNumber, "WB 1");
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

// WB 1 is current, but the chosen file's key belongs to a statement stored for WB 2. The import
// has to switch to WB 2 before the import window opens, whether or not that report is in the list
// yet.
TEST_F(StatementImport, AFileReadForAnotherReportMakesThatReportCurrent) {
    const QString path = folder() + QStringLiteral("Elix0312.txt");
    const struct {
        const char* name;
        bool listed;                  // the other report has lines already
        QStringList listDuringImport; // after the opening balance
    } cases[] = {
        {"appended", false, {"WB 1|10.03|10.00|0.00|10.00|10.00|1", "WB 2|12.03|0.00|0.00|0.00|10.00|"}},
        {"listed", true, {"WB 1|10.03|10.00|0.00|10.00|10.00|1", "WB 2|12.03|20.00|0.00|20.00|30.00|1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run("DELETE FROM FK_{Y}");
        // Both cases store a statement under the same file key, so the earlier one has to go.
        run("DELETE FROM TEMP_WYCIAG");
        opened.clear();
        line(3, 1, QStringLiteral("WB 1"), 10, "740", "0", "10");
        if (c.listed) line(3, 1, QStringLiteral("WB 2"), 12, "740", "0", "20");
        // The key is built with the function that serves the import, so the stored statement is
        // found again from the chosen path.
        statementRead(6, QStringLiteral("WB 2"), 12, cash::StatementFileKey(1, path));
        open(3);
        // Makes WB 1 current in both cases, whichever report open(3) settles on once WB 2 has
        // lines.
        module_->ReportNumber = QStringLiteral("WB 1");
        module_->ReportDate = day(10);
        module_->LocateCurrentReport();
        chooserGives(path);
        imports().ImportBankStatement(1);
        // The statement data window comes between the chooser and the import, since the file was
        // found among those already read.
        ASSERT_EQ(openedNames(),
                  (QStringList{"TfmKtoryPlikWybrac", "TfmPrzypomnijDaneWyciagu", "TfmImportujWyciag"}));
        EXPECT_EQ(opened[0].listMode, "IMP_WYCIAG");
        EXPECT_EQ(opened[0].fileFilter, "(*.txt)|Elix*.txt");
        EXPECT_EQ(opened[1].reportNumber, "WB 2");
        EXPECT_EQ(opened[1].reportDate, day(12));
        const Opened& o = opened[2];
        EXPECT_EQ(o.package, 6);
        EXPECT_EQ(o.registerFilter, "WB 2");
        EXPECT_EQ(o.reportDate, day(12));
        // The global that gave the chooser its filter holds the chosen path by now.
        EXPECT_EQ(o.fileFilter, path);
        // mid(1) skips the opening balance. The balance runs on from WB 1: a listed WB 2 with
        // 20.00 shows 10 + 20 = 30.00, while an appended one has no lines and stays at 10.00.
        EXPECT_EQ(o.reportList.mid(1), c.listDuringImport);
        // The list mode set for the chooser must not remain after the import.
        EXPECT_TRUE(core::g().ListModeCode.isEmpty());
    }
}

TEST_F(StatementImport, TheStatementDataWindowMayNameAnotherReport) {
    const QString path = folder() + QStringLiteral("Elix0312.txt");
    line(3, 1, QStringLiteral("WB 1"), 10, "740", "0", "10");
    statementRead(6, QStringLiteral("WB 2"), 12, cash::StatementFileKey(1, path));
    open(3);
    chooserGives(path);
    // Takes the place of the plain recorder from SetUp. The action plays a user who overwrites the
    // suggested WB 2, and the import has to read the globals again once the window is closed.
    record(QStringLiteral("TfmPrzypomnijDaneWyciagu"), [this] {
        core::g().ImportReportNumber = QStringLiteral("WB 3");
        core::g().ImportReportDate = day(14);
    });
    imports().ImportBankStatement(1);
    ASSERT_EQ(openedNames().last(), "TfmImportujWyciag");
    EXPECT_EQ(opened.last().registerFilter, "WB 3");
    EXPECT_EQ(opened.last().reportDate, day(14));
}

// Kind 0 leaves the kind to the file's content, so the chooser offers every file and recognition
// follows the choice.
TEST_F(StatementImport, RecognisesTheKindOfAFileOfKindZero) {
    line(3, 1, QStringLiteral("WB 1"), 10, "740", "0", "10");
    const QString balance = file("saldo.csv", QStringLiteral("#SALDO#;100,00"));
    const QString unknown = file("inny.txt", QStringLiteral("cokolwiek"));
    open(3);

    chooserGives(unknown);
    imports().ImportBankStatement(0);
    // An unrecognised file stops the import right after the chooser, with a message and no import
    // window.
    EXPECT_EQ(openedNames(), QStringList{"TfmKtoryPlikWybrac"});
    EXPECT_EQ(opened[0].fileFilter, "(*.*)|*.*");
    EXPECT_EQ(opened[0].reportNumber, "WB 1");
    EXPECT_EQ(ui().messages(), QStringList{"Nierozpoznany plik"});

    // Recorded windows and messages accumulate, so both are emptied before the next file.
    opened.clear();
    ui().clear();
    chooserGives(balance);
    imports().ImportBankStatement(0);
    ASSERT_EQ(openedNames(), (QStringList{"TfmKtoryPlikWybrac", "TfmImportujWyciag"}));
    // The recognised kind 31 is handed on in place of the 0 the import was called with.
    EXPECT_EQ(opened[1].sharedNumber, 31);
    // No statement is stored under this file's key, so there is no package to pass and the
    // statement data window is skipped.
    EXPECT_EQ(opened[1].package, 0);
    EXPECT_EQ(opened[1].fileFilter, balance);

    // A bank's MT940 statement, its first line behind a control byte.
    opened.clear();
    chooserGives(
        file("wyciag.sta", QStringLiteral("\u0001:20:ST0320\r\n:25:/PL61109010140000071219812874\r\n")));
    imports().ImportBankStatement(0);
    ASSERT_EQ(openedNames(), (QStringList{"TfmKtoryPlikWybrac", "TfmImportujWyciag"}));
    EXPECT_EQ(opened[1].sharedNumber, 2);

    opened.clear();
    // An empty path means the chooser was closed without a file; the import ends there even though
    // the kind was given.
    chooserGives(QString());
    imports().ImportBankStatement(2);
    EXPECT_EQ(openedNames(), QStringList{"TfmKtoryPlikWybrac"});
}

// A new report exists only in the list until a line is written into it: an
// import that reads nothing keeps it current and says so, and the next
// import goes into it instead of refusing for want of a report number.
TEST_F(StatementImport, AnImportThatReadNothingKeepsTheNewEmptyReport) {
    const struct {
        const char* name;
        const char* window;
        // Takes the import object by value, because imports() builds a fresh one for each call.
        std::function<void(cash::ReportImports)> import;
    } cases[] = {
        {"bank statement", "TfmImportujWyciag", [](cash::ReportImports i) { i.ImportBankStatement(1); }},
        {"card settlement", "TfmPolcard", [](cash::ReportImports i) { i.ImportCardSettlement(); }},
    };
    line(3, 1, QStringLiteral("WB 1"), 10, "740", "0", "10");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        ui().clear();
        // Opening the register again drops the empty WB 2 of the previous case, which was not in
        // the database, so it can be added anew.
        open(3);
        ASSERT_TRUE(module_->AddNewReport(QStringLiteral("WB 2"), day(12)));
        // Serves the bank statement case; the card settlement opens its window without asking for
        // a file.
        chooserGives(folder() + QStringLiteral("Elix1203.txt"));
        // The second round starts from what the first left behind. Had the empty report been
        // dropped, it would end with the message about a missing report number.
        for (int round = 0; round < 2; ++round) {
            c.import(imports());
            EXPECT_EQ(openedNames().last(), QString::fromLatin1(c.window));
            EXPECT_EQ(module_->ReportNumber, QStringLiteral("WB 2"));
            EXPECT_EQ(module_->ReportDate, day(12));
            // The new report has no turnover of its own and shows the 10.00 carried over from WB
            // 1.
            EXPECT_EQ(listRows().last(), QStringLiteral("WB 2|12.03|0.00|0.00|0.00|10.00|"));
        }
        EXPECT_EQ(ui().messages(), (QStringList{"Nic nie wczytano do raportu WB 2: raport pozostaje pusty",
                                                "Nic nie wczytano do raportu WB 2: raport pozostaje pusty"}));
    }
}

// Two ways of having no number: a register with nothing but its opening balance, and a number made
// of blanks, which counts as empty.
TEST_F(StatementImport, NeedsAReportNumber) {
    open(3); // only the opening balance
    // Set up so that a chooser opened by mistake would be recorded and fail the check on opened.
    chooserGives(QStringLiteral("/a.txt"));
    imports().ImportBankStatement(1);
    module_->ReportNumber = QStringLiteral("  ");
    imports().ImportBankStatement(1);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ui().messages(),
              (QStringList{"Nie ma wprowadzonego numeru raportu", "Nie ma wprowadzonego numeru raportu"}));
}

// A database without the import's objects (made under a profile that
// switched the statement batches off) says so in Polish, naming what is
// missing, before anything is read or opened.
TEST_F(StatementImport, WithoutTheStatementsObjectsTheImportSaysWhatIsMissing) {
    line(3, 1, QStringLiteral("WB 1"), 10, "740", "0", "10");
    // The procedures go before the table, since Firebird refuses to drop a table while a stored
    // procedure depends on it.
    run("DROP PROCEDURE P_KSIEGUJWYCIAG{Y}");
    run("DROP PROCEDURE P_WPAKUJFAKTURYWYCIAGU");
    run("DROP TABLE TEMP_WYCIAG");
    open(3);
    chooserGives(QStringLiteral("/a.txt"));
    imports().ImportBankStatement(1);
    EXPECT_TRUE(opened.isEmpty());
    // Fatal, because first() below needs a message to exist.
    ASSERT_EQ(ui().messages().size(), 1);
    // The table is named first, then the procedures, the last with the active year as its suffix.
    // The comparison covers the beginning, so text after it may vary.
    EXPECT_TRUE(ui().messages().first().startsWith(
        QStringLiteral(
            "Import wyciągów bankowych nie jest możliwy: w bazie brak tabeli TEMP_WYCIAG, procedury "
            "P_WPAKUJFAKTURYWYCIAGU, procedury P_KSIEGUJWYCIAG") +
        core::GetActiveYear() +
        QStringLiteral(".\nAdministrator powinien uruchomić sprawdzenie struktury bazy")))
        << ui().messages().first().toStdString();
    // The refusal has to come before the report number is handed over, or the filter would stay
    // set with no window to use it.
    EXPECT_TRUE(core::g().RegisterFilter.isEmpty());
}

// Mode 1 books into the current report and needs one; mode 2 books into the additional register
// and opens the window even from the opening balance. The choice between them is offered under the
// BLIK option: answer 0 gives mode 1 and answer 1 gives mode 2.
TEST_F(StatementImport, CardSettlementsNeedAReportUnlessForTheAdditionalRegister) {
    const struct {
        const char* name;
        bool blik;
        int answer; // choice of the file's target under the BLIK import
        bool opening;
        int mode;
        bool opens;
    } cases[] = {
        {"into the report", false, -1, false, 1, true},
        {"into the opening balance", false, -1, true, 1, false},
        {"BLIK into the report", true, 0, false, 1, true},
        {"BLIK into the additional register", true, 1, true, 2, true},
    };
    line(3, 1, QStringLiteral("WB 1"), 10, "740", "0", "10");
    // Gives the current report's line the document number that the card window is expected to
    // receive as its account text.
    run("UPDATE FK_{Y} SET NR_DOK = 'KP/0007'");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        ui().clear();
        // Set in both directions, because the option keeps its value from the previous case.
        core::setProfileOption(QStringLiteral("UsesPolcardBlikImport"), c.blik);
        open(3);
        // Moves the module to the opening balance, which does not count as a report, and reloads
        // the lines to match.
        if (c.opening) {
            module_->ReportNumber = QStringLiteral("STAN POCZ");
            module_->ReportDate = day(1);
            module_->OpenReportLines();
        }
        // An answer of -1 means that no question is expected, so none is queued.
        if (c.answer >= 0) ui().answerChoice(c.answer);
        imports().ImportCardSettlement();
        // Checked before the refusal is handled: the mode is set even when the window does not
        // open.
        EXPECT_EQ(core::g().CardImportMode, c.mode);
        if (!c.opens) {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(ui().messages(), QStringList{QString::fromUtf8(
                                           "Należy najpierw zainicjować raport kasowy( nr dowodu)")});
            continue;
        }
        ASSERT_EQ(openedNames(), QStringList{"TfmPolcard"});
        const Opened& o = opened.first();
        EXPECT_EQ(o.cardMode, c.mode);
        // The report number reaches the window twice, as its argument and through
        // ImportReportNumber.
        EXPECT_EQ(o.args, QVariantList{module_->ReportNumber});
        EXPECT_EQ(o.reportNumber, module_->ReportNumber);
        EXPECT_EQ(o.cardDate, module_->ReportDate);
        // The opening balance has no line with a document number, so the text is empty there.
        EXPECT_EQ(o.accountText, c.opening ? QString() : QStringLiteral("KP/0007"));
    }
}

TEST_F(StatementImport, TheCardPaymentMarkSwitchesBackOnASecondUse) {
    cash::TdmRaportKasa& m = open(3);
    EXPECT_TRUE(m.Special.isEmpty());
    // Each call works on a new import object, so the switch has to rely on the module or the
    // database to know its present state. Both must change together: the module's Special and
    // SPECJAL in REJESTRY.
    ASSERT_TRUE(imports().SwitchCardPayments());
    EXPECT_EQ(m.Special, "K");
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT SPECJAL FROM REJESTRY WHERE REJ = 3")), QStringList{"K"});
    ASSERT_TRUE(imports().SwitchCardPayments());
    EXPECT_TRUE(m.Special.isEmpty());
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT SPECJAL FROM REJESTRY WHERE REJ = 3")), QStringList{""});
}

} // namespace
} // namespace cashtest
