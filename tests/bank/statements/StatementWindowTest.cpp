// The statement import window and its dialogs: totals and filter, the keys
// of the two grids, a layout without a reader; the file choice, the
// statement data, and the posting definitions editor.
#include "tests/bank/statements/StatementFixture.h"

#include "bank/statements/StatementText.h"
#include "bank/windows/fImportujWyciag.h"
#include "bank/windows/fKtoryPlikWybrac.h"
#include "bank/windows/fPrzypomnijDaneWyciagu.h"
#include "bank/windows/frmDefWyciagi.h"
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace banktest {
namespace {

using bank::TfmImportujWyciag;

// Sends the key press straight to the widget, so neither focus nor a shown window is needed.
// sendEvent returns only after the press was handled, so a test may check the result on the next
// line, and the event can live on the stack.
void key(QWidget* target, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

class StatementWindow : public StatementTest {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns only from that function, hence the check
        // before anything is inserted.
        StatementTest::SetUp();
        if (HasFatalFailure()) return;
        setImportGlobals();
        import().batch = 5;
        // Side 111 adds up to 150.00 with 120.00 allocated, side 222 to 37.00 with 30.00
        // allocated. The expected totals of the tests are worked out from these four rows, so a
        // change here changes them too.
        line(1, "111", "100.00", "100.00", 7, 1);
        line(2, "111", "50.00", "20.00", 7, 2);
        line(3, "222", "30.00", "30.00", 999999, 3);
        line(4, "222", "7.00", "0", 0, 0);
        allocation(2, "F1", "12.00");
        allocation(2, "F2", "8.00");
        allocation(1, "F3", "100.00");
    }
    // GoogleTest runs this even after a failed SetUp. Menu windows a test replaced are put back
    // first, because their handlers hold references to locals of the test body, which are gone by
    // now.
    void TearDown() override {
        core::ResetMenuWindows();
        clearImportGlobals();
        StatementTest::TearDown();
    }
    // Inserts one statement line of batch 5. The amounts are passed as text and go through dec, so
    // no binary fraction gets into the sums.
    void line(int lp, const char* side, const char* amount, const char* allocated, int kod, int status) {
        insert(QStringLiteral("TEMP_WYCIAG"), {{QStringLiteral("NR_PACZKI"), 5},
                                               {QStringLiteral("LP"), lp},
                                               {QStringLiteral("STRONA"), side},
                                               {QStringLiteral("KOD"), kod},
                                               {QStringLiteral("KWOTA"), dec(amount)},
                                               {QStringLiteral("SUMA_WPL"), dec(allocated)},
                                               {QStringLiteral("RACHUNEK"), "12345"},
                                               {QStringLiteral("PLIKBANK"), "Elixir_5.txt"},
                                               {QStringLiteral("STATUS"), status}});
    }
    // Ties an allocation to its line through KLUCZP, which must hold the same lineKey(lp) value as
    // the line; the batch number alone would not tell which line it belongs to.
    void allocation(int lp, const char* numfak, const char* amount) {
        insert(QStringLiteral("TEMP_FADOWYCIAGU"), {{QStringLiteral("KLUCZP"), lineKey(lp)},
                                                    {QStringLiteral("NR_PACZKI"), 5},
                                                    {QStringLiteral("KOD"), 7},
                                                    {QStringLiteral("NUMFAK"), numfak},
                                                    {QStringLiteral("KWOTA_PRZEL"), dec(amount)}});
    }
    // The six total fields in order: amount, allocated and remaining for side 111, then the same
    // three for side 222. An index into this list is therefore one less than the field's number.
    static QStringList totals(TfmImportujWyciag& w) {
        QStringList t;
        for (int i = 1; i <= 6; ++i)
            t << w.edS(i)->text();
        return t;
    }
    // Moves the window's own line set, so the allocations and the keys of both grids act on the
    // line found. The assertion inside leaves only this helper; the calling test goes on.
    static void goToLine(TfmImportujWyciag& w, int lp) {
        ASSERT_TRUE(w.lines().locate(QStringLiteral("LP"), {lp}));
    }
    // Reads the line from the database and not from the window, so a test sees what was really
    // saved. The row comes as one text with its columns joined by a bar, such as "20.00|2".
    QStringList lineState(int lp) {
        return table(
            QStringLiteral("SELECT SUMA_WPL, STATUS FROM TEMP_WYCIAG WHERE NR_PACZKI = 5 AND LP = :LP"),
            {"SUMA_WPL", "STATUS"}, {{QStringLiteral("LP"), lp}});
    }
};

// The totals belong to the batch, not to the lines listed. For side 111 that is 150.00 - 120.00 =
// 30.00 left, for side 222 it is 37.00 - 30.00 = 7.00.
TEST_F(StatementWindow, TotalsCountTheWholeBatchWhateverTheFilter) {
    TfmImportujWyciag w;
    w.FormShow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Importowanie wyciągu"));
    EXPECT_EQ(w.lbPlikInfo()->text(), QStringLiteral("PLIK:") + core::g().ImportFileFilter);
    const QStringList all = {"150.00", "120.00", "30.00", "37.00", "30.00", "7.00"};
    EXPECT_EQ(totals(w), all);
    EXPECT_EQ(w.lines().recordCount(), 4);
    // Each of the four filters must leave exactly one line, since the fixture holds one line of
    // every status, while the six totals stay as they were.
    for (int item = 1; item < 5; ++item) {
        w.rgCoItem(item)->setChecked(true);
        EXPECT_EQ(w.lines().recordCount(), 1) << item;
        EXPECT_EQ(totals(w), all) << item;
    }
    // Allocations follow the current line.
    w.rgCoItem(0)->setChecked(true);
    goToLine(w, 2);
    EXPECT_EQ(w.allocations().recordCount(), 2);
}

// No rows are inserted here: they come from FormShow reading the copied MT940 file. The word with
// Polish letters in the titles tells whether the bytes were read with the right code page.
TEST_F(StatementTest, TheCodePageIsShownAndAnotherOneChosenReadsTheFileAgain) {
    setImportGlobals();
    core::g().SharedNumber = bank::statements::Mt940File;
    core::g().ImportFileFilter = copyStatementFile(QStringLiteral("mt940/iph_win.sta"));
    core::g().StatementPackageNumber = 0;
    TfmImportujWyciag w;
    w.FormShow();
    // Asks the database anew at every call, so each check sees the rows of the latest reading. The
    // titles are joined, so it does not matter which line holds the word.
    const auto titles = [this] {
        return table(QStringLiteral("SELECT TYTULEM FROM TEMP_WYCIAG"), {"TYTULEM"}).join(u'|');
    };
    // The label has "(wykryta)" only while the page is the one the program detected; a page chosen
    // by the user is shown without it, as the later checks expect.
    EXPECT_EQ(w.lbStronaKodowa()->text(), QStringLiteral("Strona kodowa: Windows-1250 (wykryta)"));
    EXPECT_TRUE(titles().contains(QStringLiteral("PŁATNOŚĆ"))) << titles().toStdString();
    // The user says the file is UTF-8: it is read again so, and its letters are lost.
    w.show();
    w.cbStronaKodowa()->setFocus();
    // The typed letters find the entry by the combo box's keyboard search, and the change of entry
    // alone starts the new reading, without a button.
    QTest::keyClicks(w.cbStronaKodowa(), QStringLiteral("UTF"));
    EXPECT_EQ(w.lbStronaKodowa()->text(), QStringLiteral("Strona kodowa: UTF-8"));
    // The Windows-1250 bytes of these letters do not form valid UTF-8, so the word cannot survive.
    // Its absence also shows that the rows of the first reading are gone and not merely joined by
    // new ones.
    EXPECT_FALSE(titles().contains(QStringLiteral("PŁATNOŚĆ"))) << titles().toStdString();
    EXPECT_EQ(table(QStringLiteral("SELECT COUNT(*) AS N FROM TEMP_WYCIAG"), {"N"}), QStringList{"2"});
    // The right page chosen by hand.
    QTest::keyClick(w.cbStronaKodowa(), Qt::Key_Down); // ISO 8859-2
    // The two key presses rely on the order of the entries: UTF-8, ISO 8859-2, Windows-1250. An
    // entry put between them would change where the second press lands.
    QTest::keyClick(w.cbStronaKodowa(), Qt::Key_Down); // Windows-1250
    EXPECT_EQ(w.lbStronaKodowa()->text(), QStringLiteral("Strona kodowa: Windows-1250"));
    EXPECT_TRUE(titles().contains(QStringLiteral("PŁATNOŚĆ"))) << titles().toStdString();
    // This test stands on StatementTest, so it has to do the clearing that StatementWindow does in
    // its TearDown. The globals outlive the test.
    clearImportGlobals();
}

// The key goes to the allocation grid, but the change must also reach the line above it, and the
// window must stay on that line after it loads its data again.
TEST_F(StatementWindow, DeletingAllocationsFromTheirGrid) {
    TfmImportujWyciag w;
    w.FormShow();
    goToLine(w, 2);
    key(w.XDBGrid2()->view(), Qt::Key_Delete);
    EXPECT_EQ(lineState(2), QStringList{"20.00|2"});
    EXPECT_EQ(w.lines().value(QStringLiteral("LP")).toInt(), 2);
    EXPECT_EQ(w.allocations().recordCount(), 1);
    goToLine(w, 1);
    key(w.XDBGrid2()->view(), Qt::Key_Delete);
    EXPECT_EQ(lineState(1), QStringList{"0.00|2"});
    EXPECT_EQ(w.lines().value(QStringLiteral("LP")).toInt(), 1);
    EXPECT_EQ(totals(w).at(1), QStringLiteral("20.00"));
}

TEST_F(StatementWindow, EnterOnAPostedLineSaysSoAndOtherwiseOpensTheLine) {
    QVariantList opened;
    // Stands in for the window of a single line: it keeps the arguments it was opened with and
    // changes the row in the database as that window might, so that the test can see whether the
    // list is loaded again afterwards.
    core::SetMenuWindow(QStringLiteral("TfmPotwPozImpWyciag"), [&](const QVariantList& args) {
        opened = args;
        exec(QStringLiteral("UPDATE TEMP_WYCIAG SET STATUS = 1, SUMA_WPL = 50 WHERE LP = 2"));
    });
    TfmImportujWyciag w;
    w.FormShow();
    goToLine(w, 3);
    key(w.DBGrid1()->view(), Qt::Key_Return);
    EXPECT_EQ(ui().messages(), QStringList{"Pozycja już zaksięgowana"});
    EXPECT_TRUE(opened.isEmpty());
    goToLine(w, 2);
    key(w.DBGrid1()->view(), Qt::Key_Return);
    // The arguments are the key of the line, its account number, its KOD and the file layout.
    // Their order is a contract with the window opened by name, which the compiler cannot check.
    EXPECT_EQ(opened, (QVariantList{lineKey(2), QStringLiteral("12345"), 7, bank::statements::ElixirFile}));
    // Shown again, on the same line.
    EXPECT_EQ(w.lines().value(QStringLiteral("LP")).toInt(), 2);
    EXPECT_EQ(w.lines().value(QStringLiteral("STATUS")).toInt(), 1);
}

// A batch the report found again is shown without its file: "Przeczytaj
// plik TXT" asks for the file, and a statement never read goes into the same
// report as a batch of its own, the batch shown before staying as it was.
TEST_F(StatementWindow, ReadingAnotherFileAddsItsBatchToTheReport) {
    // Without a file name the window shows batch 5 from the tables, and the button has to ask for
    // a file.
    core::g().ImportFileFilter.clear();
    const QString second =
        writeFile(QStringLiteral("Elix0321.txt"),
                  {elixir("111", d(3, 21), "4000", QStringLiteral("99990000111122223333444455"),
                          QStringLiteral("GAMMA"), QStringLiteral("ZAPLATA"))});
    QStringList offered;
    // ImportFileFilter serves both ways: the file dialog finds the mask in it and leaves the
    // chosen path there. The replacement notes the mask before it overwrites it with the path.
    core::SetMenuWindow(QStringLiteral("TfmKtoryPlikWybrac"), [&](const QVariantList&) {
        offered << core::g().ImportFileFilter;
        core::g().ImportFileFilter = second;
    });
    TfmImportujWyciag w;
    w.FormShow();
    w.show();
    auto* read = w.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    ASSERT_NE(read, nullptr);
    QTest::mouseClick(read, Qt::LeftButton);
    EXPECT_EQ(offered, QStringList{"(*.txt)|Elix*.txt"});
    EXPECT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(w.lbPlikInfo()->text(), QStringLiteral("PLIK:") + second);
    const QString date = d(3, 20).toString(Qt::ISODate);
    // Every row outside batch 5 must come from the new file. The file's 4000 is 40.00 in the
    // table, and DATA is the 20th although the line in the file is of the 21st.
    EXPECT_EQ(table(QStringLiteral("SELECT NR_PACZKI, NR_WYCIAGU, DATA, KWOTA FROM TEMP_WYCIAG "
                                   "WHERE NR_PACZKI <> 5"),
                    {"NR_WYCIAGU", "DATA", "KWOTA"}),
              QStringList{"WB 7|" + date + "|40.00"});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_WYCIAG WHERE NR_PACZKI = 5")).toInt(), 4);
    // The window has moved on to the new batch and lists its one line, while the four lines of
    // batch 5 are still in the table.
    EXPECT_EQ(w.lines().recordCount(), 1);
    EXPECT_NE(w.lines().value(QStringLiteral("NR_PACZKI")).toInt(), 5);
}

TEST_F(StatementWindow, DeletingTheReadDataClosesTheWindow) {
    // Turns the posted line into an unposted one, so the batch holds no posted line when its data
    // is deleted.
    exec(QStringLiteral("UPDATE TEMP_WYCIAG SET STATUS = 1 WHERE STATUS = 3"));
    TfmImportujWyciag w;
    w.FormShow();
    w.DeleteReadDataClick();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_WYCIAG")).toInt(), 0);
    // The allocations must go together with their lines; otherwise rows would stay whose KLUCZP
    // points to no line.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_FADOWYCIAGU")).toInt(), 0);
}

// An MT940 file of two statement accounts keeps a batch for each: the window
// lets the user choose either and delete each; it closes when none is left.
TEST_F(StatementTest, EachAccountsBatchOfTheFileIsOpenedAndDeletedFromTheWindow) {
    setImportGlobals();
    core::g().SharedNumber = bank::statements::Mt940File;
    core::g().ImportFileFilter = copyStatementFile(QStringLiteral("mt940/dwa_rachunki.sta"));
    core::g().StatementPackageNumber = 0;
    TfmImportujWyciag w;
    w.FormShow();
    // isVisible answers false for any child of a window not yet shown, so the checks of the batch
    // list need the window on screen.
    w.show();
    // Describes the lines listed in the window as file key, side and amount. It reads by row
    // number, so the lines need not be located one after another.
    const auto shown = [&w] {
        data::DataSet& ds = w.lines();
        QStringList t;
        const int n = ds.recordCount();
        const int key = ds.fieldIndex(QStringLiteral("PLIKBANK"));
        const int side = ds.fieldIndex(QStringLiteral("STRONA"));
        const int amount = ds.fieldIndex(QStringLiteral("KWOTA"));
        for (int r = 0; r < n; ++r)
            t << ds.valueAt(r, key).toString().trimmed() + u'|' + ds.valueAt(r, side).toString() + u'|' +
                     ds.valueAt(r, amount).toMoney().toString();
        return t;
    };
    // The list of batches is there only while there is a choice: it is visible with two batches
    // and hidden once one is left.
    ASSERT_TRUE(w.cbPaczka()->isVisible());
    ASSERT_EQ(w.cbPaczka()->count(), 2);
    // The first batch keeps the bare file name as its key and the second gets "/2" added, so two
    // batches of one file can be told apart.
    EXPECT_EQ(w.cbPaczka()->itemText(1), QStringLiteral("2: dwa_rachunki.sta/2"));
    EXPECT_EQ(shown(), QStringList{"dwa_rachunki.sta|111|25.00"});
    // The second account's batch chosen with the keyboard.
    w.cbPaczka()->setFocus();
    QTest::keyClick(w.cbPaczka(), Qt::Key_Down);
    EXPECT_EQ(shown(), QStringList{"dwa_rachunki.sta/2|222|60.00"});
    // Field 4 is the amount of side 222, and the only line of this batch is on that side, hence
    // 60.00.
    EXPECT_EQ(w.edS(4)->text(), QStringLiteral("60.00"));
    // Goes through the popup menu by caption, as the user would. If no entry had this caption
    // nothing would be triggered, and the checks after the call would fail.
    const auto deleteBatch = [&w] {
        for (QAction* a : w.popup()->actions())
            if (a->text() == QStringLiteral("Usuń wczytane dane")) a->trigger();
    };
    // Deleting it keeps the first account's batch, now the only one.
    deleteBatch();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.cbPaczka()->isVisible());
    EXPECT_EQ(shown(), QStringList{"dwa_rachunki.sta|111|25.00"});
    EXPECT_EQ(table(QStringLiteral("SELECT DISTINCT PLIKBANK FROM TEMP_WYCIAG"), {"PLIKBANK"}),
              QStringList{"dwa_rachunki.sta"});
    deleteBatch();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TEMP_WYCIAG")).toInt(), 0);
}

// A layout that no reader handles is no error: the window opens with no lines, six zero totals and
// no message, even though the file exists and has text in it.
TEST_F(StatementWindow, ALayoutWithoutAReaderOpensAnEmptyBatch) {
    core::Globals& gl = core::g();
    gl.SharedNumber = bank::statements::UnreadLayoutFile;
    gl.StatementPackageNumber = 0;
    gl.ImportFileFilter = writeFile(QStringLiteral("konto.csv"), {QStringLiteral("Rachunek kontrahenta,")});
    TfmImportujWyciag w;
    w.FormShow();
    EXPECT_EQ(w.lines().recordCount(), 0);
    EXPECT_EQ(totals(w), QStringList(6, QStringLiteral("0.00")));
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(StatementTest, FileChoiceRefusesAMissingFileAndKeepsTheFolder) {
    core::Globals& gl = core::g();
    // The globals are the dialog's input: it takes its filter from ImportFileFilter, and the
    // chosen path later comes back in the same place.
    gl.ListModeCode = QStringLiteral("IMP_WYCIAG");
    gl.ImportFileFilter = QStringLiteral("(*.txt)|Elix*.txt");
    // The stored Windows folder reaches this machine through the workstation's mapping.
    QDir(folder()).mkpath(QStringLiteral("WYCIAGI"));
    core::ParamStore().Ini().setValue(QStringLiteral("SCIEZKI"), QStringLiteral("C:\\BANK"),
                                      folder() + QStringLiteral("/WYCIAGI"));
    // The stored folder ends in a backslash while the mapping's key does not, and the two must
    // still match.
    core::ParamStore().WriteValue(QStringLiteral("Wyciag_InitialDir"), QStringLiteral("C:\\BANK\\"),
                                  core::KindString, core::ScopeStation);
    bank::TfmKtoryPlikWybrac w;
    w.FormShow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Który plik wybrać ?"));
    EXPECT_EQ(w.dialogFilter(), QStringLiteral("(*.txt)|Elix*.txt"));
    // The dialog takes the filter over and empties the global, so a dialog that is left without a
    // choice cannot pass its mask on as a file name.
    EXPECT_TRUE(gl.ImportFileFilter.isEmpty());
    // canonicalPath evens out links and closing separators. It is empty for a folder that does not
    // exist, so the folder is created beforehand; two missing folders would compare equal.
    EXPECT_EQ(QDir(w.initialDir()).canonicalPath(),
              QDir(folder() + QStringLiteral("/WYCIAGI")).canonicalPath());

    // An empty name and a file that is not there are refused alike: the dialog stays without a
    // result, the global stays empty, and no message is given.
    for (const QString& refused : {QString(), folder() + QStringLiteral("/WYCIAGI/brak.txt")}) {
        w.edFileXml()->setText(refused);
        w.btnCzytaj()->click();
        EXPECT_NE(w.result(), QDialog::Accepted);
        EXPECT_TRUE(gl.ImportFileFilter.isEmpty());
    }
    EXPECT_TRUE(ui().messages().isEmpty());

    QDir(folder()).mkpath(QStringLiteral("inne"));
    const QString chosen = writeFile(QStringLiteral("inne/Elixir_9.txt"), {QStringLiteral("x")});
    w.edFileXml()->setText(chosen);
    w.btnCzytaj()->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(QFileInfo(gl.ImportFileFilter).canonicalFilePath(), QFileInfo(chosen).canonicalFilePath());
    // Accepting a file also stores its folder for this workstation, in the same parameter the
    // first dialog read its starting folder from.
    const QString kept =
        core::ParamStore().ReadString(QStringLiteral("Wyciag_InitialDir"), QString(), core::ScopeStation);
    EXPECT_EQ(QDir(kept).canonicalPath(), QDir(folder() + QStringLiteral("/inne")).canonicalPath());
    // The next choice opens there.
    bank::TfmKtoryPlikWybrac next;
    next.FormShow();
    EXPECT_EQ(QDir(next.initialDir()).canonicalPath(), QDir(kept).canonicalPath());
    gl.ListModeCode.clear();
    gl.ImportFileFilter.clear();
}

// The active month here is March: 27 February is refused and 2 March accepted. The globals fill
// the fields at the start and take the edited values only on acceptance.
TEST_F(StatementTest, StatementDataIsConfirmedOnlyInsideTheActiveMonth) {
    core::Globals& gl = core::g();
    gl.ImportReportNumber = QStringLiteral("WB 3");
    gl.ImportReportDate = d(2, 27);
    bank::TfmPrzypomnijDaneWyciagu w;
    w.FormShow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dane wyciągu"));
    EXPECT_EQ(w.ed1()->text(), QStringLiteral("WB 3"));
    EXPECT_EQ(w.DateEdit1()->date(), d(2, 27));
    w.btn1()->click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    // Exactly one message must be there before first() is called, which is not allowed on an empty
    // list.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(
        ui().messages().first().startsWith(QStringLiteral("Data poza zakresem aktualnego miesiąca (")));
    w.ed1()->setText(QStringLiteral("WB 4"));
    w.DateEdit1()->setDate(d(3, 2));
    w.btn1()->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(gl.ImportReportNumber, QStringLiteral("WB 4"));
    EXPECT_EQ(gl.ImportReportDate, d(3, 2));
    gl.ImportReportNumber.clear();
    gl.ImportReportDate = QDate();
}

// Takes one definition through its life: added, edited and given up, edited and saved, deleted.
// The table is read after each step, because the list in the window alone would not show what was
// stored.
TEST_F(StatementTest, DefinitionsEditorAddsEditsAndDeletesWithoutQuestions) {
    bank::TfrmDefWyciagi w;
    w.FormShow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Definicje księgowania "));
    EXPECT_FALSE(w.btnEdit()->isEnabled());
    EXPECT_FALSE(w.btnDel()->isEnabled());
    w.btnNwe()->click();
    // The window is never shown in this test, so isVisible would be false in any case; isHidden
    // tells whether the panel itself was hidden.
    EXPECT_FALSE(w.editPanel()->isHidden());
    // The position of the button is not the stored code: item 1 is saved as TYP 3 and item 2 as
    // TYP 4.
    w.rgTypItem(1)->setChecked(true);
    EXPECT_EQ(w.lbTyp()->text(), QStringLiteral("TYTULEM"));
    w.edTresc()->setText(QStringLiteral("PROWIZJA"));
    w.edKonto()->setText(QStringLiteral("131-01-002;402-01-001-01WN;403-02-777MA;"));
    w.btnZapisz()->click();
    EXPECT_TRUE(w.editPanel()->isHidden());
    EXPECT_EQ(w.list().recordCount(), 1);
    EXPECT_EQ(w.list().value(QStringLiteral("TRESC")).toString(), QStringLiteral("PROWIZJA"));
    EXPECT_TRUE(w.btnEdit()->isEnabled());
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM DEFWYCIAGI"), {"TYP", "TRESC", "KONTO"}),
              QStringList{"3|PROWIZJA|131-01-002;402-01-001-01WN;403-02-777MA;"});

    w.btnEdit()->click();
    EXPECT_EQ(w.edTresc()->text(), QStringLiteral("PROWIZJA"));
    w.rgTypItem(2)->setChecked(true);
    w.edTresc()->setText(QStringLiteral("BANK"));
    // Giving up must drop both changes, the type and the text, so the row still reads 3 and
    // PROWIZJA.
    w.btnRezygnuj()->click();
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM DEFWYCIAGI"), {"TYP", "TRESC"}), QStringList{"3|PROWIZJA"});
    w.btnEdit()->click();
    w.rgTypItem(2)->setChecked(true);
    w.edTresc()->setText(QStringLiteral("BANK"));
    w.btnZapisz()->click();
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM DEFWYCIAGI"), {"TYP", "TRESC"}), QStringList{"4|BANK"});

    w.btnDel()->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DEFWYCIAGI")).toInt(), 0);
    w.rodzajItem(1)->setChecked(true);
    w.BBtnClose()->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The kind chosen with the radio button is read back through PostingDefinitions after closing,
    // so it was stored outside the window.
    EXPECT_EQ(bank::statements::PostingDefinitions::ImportKind(), 1);
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question).isEmpty());
}

// These windows are opened by a text name, so a missing or misspelt registration compiles and
// would show only when the user opens the window.
TEST_F(StatementTest, TheReportReachesTheImportByName) {
    for (const char* name : {"TfmKtoryPlikWybrac", "TfmPrzypomnijDaneWyciagu", "TfmImportujWyciag"})
        EXPECT_TRUE(core::MenuWindowExists(QString::fromLatin1(name))) << name;
}

} // namespace
} // namespace banktest
