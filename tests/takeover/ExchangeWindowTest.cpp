// "Wymiana danych" as a user drives it: the tabs an installation and a user
// see, the purchase registers read in from their tab with the log shown
// after, the DOS folder list typed into its grid, and the parameters the
// window keeps when it is closed with its own button.
#include "core/globals/Globals.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/dbase/Dbase.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NamedWidgets.h"
#include "takeover/windows/fEksportDos.h"
#include "tests/support/typing/Typing.h"
#include "tests/takeover/ExchangeFixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using takeover::TfmEksportDos;

// Adds the window's life to the database fixture: tests open it through the menu, drive it by
// captions and keys, and whatever is still open is closed before the database goes.
class ExchangeWindow : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        // An administrator has the rights to the tabs, so what is shown depends on the
        // installation options alone.
        core::g().IsAdministrator = true;
    }
    void TearDown() override {
        // Instance() is null when the test has already closed the window. One left open by a
        // failed ASSERT is closed here, and its pending events are handled, while the database
        // still exists.
        if (TfmEksportDos* w = TfmEksportDos::Instance()) w->close();
        typing::settle();
        core::ResetMenuWindows();
        ExchangeTest::TearDown();
    }
    // Goes through the menu's window name, as a user would. EXPECT is used because ASSERT cannot
    // stand in a function that returns a value, so callers must check the pointer themselves. The
    // window is activated so that typed keys reach it.
    TfmEksportDos* open() {
        EXPECT_TRUE(core::OpenMenuWindow(QStringLiteral("TfmEksportDos")));
        TfmEksportDos* w = TfmEksportDos::Instance();
        if (w) typing::activate(w);
        return w;
    }
    // Hidden tabs stay in the tab widget and count() includes them, so visibility is asked for
    // each one.
    static QStringList shownTabs(TfmEksportDos* w) {
        QStringList out;
        for (int i = 0; i < w->PageControl1()->count(); ++i)
            if (w->PageControl1()->isTabVisible(i)) out << w->PageControl1()->tabText(i);
        return out;
    }
    // Reads from the store and not from the window, so it proves what was really saved; a name
    // without a value gives an empty text.
    QString stored(const char* name) {
        QVariant v;
        core::ParamStore().ReadGlobalValue(QLatin1String(name), QStringLiteral("SPRZEDAZ"), QString(),
                                           core::KindString, v);
        return v.toString();
    }
};

// With no option set, the target choice is hidden but still stands on its second entry, the DOS
// program, which is why the file name is Kart.
TEST_F(ExchangeWindow, AnInstallationWithoutOptionsExportsToTheDosProgramOnly) {
    core::ParamStore().WriteGlobalValue(QStringLiteral("MKFileWindyk"), QStringLiteral("SPRZEDAZ"),
                                        QStringLiteral("C:\\MK\\FA.DBF"), core::KindString);
    TfmEksportDos* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Wymiana danych"));
    EXPECT_EQ(shownTabs(w), QStringList{QStringLiteral("Eksport kontrah")});
    EXPECT_EQ(widgets::checkedIndex(w->RgGdzie()), 1);
    EXPECT_FALSE(widgets::boxOf(w->RgGdzie())->isVisible());
    EXPECT_EQ(w->edPlik()->text(), QStringLiteral("Kart"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
    // The window goes away only once pending events are handled, so Instance() is not null before
    // this.
    typing::settle();
    EXPECT_EQ(TfmEksportDos::Instance(), nullptr);
    EXPECT_EQ(stored("MKFileFaktury"), QStringLiteral("C:\\MK\\FA.DBF"));
    EXPECT_EQ(stored("MKFileWindyk"), QStringLiteral("C:\\MK\\FA.DBF"));

    // A user without the export right sees no tab at all.
    core::g().IsAdministrator = false;
    w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(shownTabs(w).isEmpty());
}

// Follows one export from the remembered columns through a typed folder and a code range to the
// DBF file, then stores the changed choice of columns.
TEST_F(ExchangeWindow, ExportsTheRememberedColumnsToTheDosProgram) {
    QDir(dos()).mkpath(QStringLiteral("EXP"));
    // Maps the DOS path D:\DOS to the EXP folder of the data folder, so the typed D:\DOS\FK leads
    // to EXP/FK. Only EXP is created here; FK has to come from the export.
    core::ParamStore().Ini().setValue(QStringLiteral("SCIEZKI"), QStringLiteral("D:\\DOS"),
                                      dos() + QStringLiteral("EXP"));
    exec(QStringLiteral("UPDATE OR INSERT INTO KARTOD (KOD, NAZWA, NIP) VALUES (20, 'Hurtownia', '123') "
                        "MATCHING (KOD)"));
    // Text 71 holds the remembered columns, and the window ticks its list from it when it opens,
    // so it must be written before that. The separators on both sides keep NAZWA from matching
    // NAZWA2, which is checked below.
    zapis().SaveTextLine(71, 0, 0, QString(), QStringLiteral(";KOD;NAZWA;"));
    TfmEksportDos* w = open();
    ASSERT_TRUE(w);
    QStringList ticked;
    for (int i = 0; i < w->CLBListaPol()->count(); ++i)
        if (w->CLBListaPol()->item(i)->checkState() == Qt::Checked)
            ticked << w->CLBListaPol()->item(i)->text();
    EXPECT_TRUE(ticked.contains(QStringLiteral("KOD")) && ticked.contains(QStringLiteral("NAZWA")));
    EXPECT_FALSE(ticked.contains(QStringLiteral("NAZWA2")));
    ASSERT_TRUE(typing::tickItem(QStringLiteral("NIP"), w));

    ASSERT_TRUE(typing::focusOn(QStringLiteral("Do jakiego katalogu eksportować"), w));
    ASSERT_TRUE(typing::retype(QStringLiteral("D:\\DOS\\FK"), w));
    // Leaving the field is what stores the folder: the next line finds it saved while the window
    // is still open. The path is kept as typed, not as mapped.
    ASSERT_TRUE(typing::tab(w));
    EXPECT_EQ(stored("DOSKATALOG_KARTZV"), QStringLiteral("D:\\DOS\\FK"));
    // The range fields are opened by this button. Starting at 20 limits the export to the
    // contractor inserted above, hence the single record later.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Zakres kodów"), w));
    ASSERT_TRUE(typing::focusOn(QStringLiteral("Od"), w));
    ASSERT_TRUE(typing::retype(QStringLiteral("20"), w));

    // Declined: nothing written.
    ui().answer(core::Answer::No);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Start eksportu danych"), w));
    EXPECT_FALSE(QFile::exists(dos() + QStringLiteral("EXP/FK/Kart.dbf")));
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Start eksportu danych"), w));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Koniec")});
    // The file is opened afresh from disk. NIP was not among the remembered columns, so its value
    // shows that the tick made in the window reached the export.
    dbase::Table t;
    ASSERT_TRUE(t.open(dos() + QStringLiteral("EXP/FK/Kart.dbf"))) << t.error().toStdString();
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.value(0, "NIP"), "123");
    EXPECT_EQ(w->LabelInfo()->text(), QStringLiteral("1  20 Hurtownia"));

    // Writes the ticked columns back to text 71, the same one they were loaded from, now with NIP
    // added.
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Zapamiętaj zaznaczone"), w));
    QString text;
    dm().ReadText(71, text);
    EXPECT_TRUE(text.contains(QStringLiteral(";NIP;"))) << text.toStdString();

    // Without a file name nothing is asked beyond the start.
    ASSERT_TRUE(typing::focusOn(QStringLiteral("Nazwa pliku"), w));
    // A single space counts as no name.
    ASSERT_TRUE(typing::retype(QStringLiteral(" "), w));
    // Drops the earlier messages, so that the list compared below holds only those of this
    // attempt.
    ui().clear();
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Start eksportu danych"), w));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie wpisano nazwy pliku")});
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
}

// The usual purchase row belongs to contractor 12, who is made inactive here. The invoice must
// therefore appear in both places: read into the register and listed in the log.
TEST_F(ExchangeWindow, ReadsThePurchaseRegistersFromItsTab) {
    // Set before the window opens, since the tabs are chosen at that point.
    core::setProfileOption(QStringLiteral("UsesSiblingTradeExchange"), true);
    flagRegister(3, QStringLiteral("Zakupy DOS"), QStringLiteral("Z"));
    exec(QStringLiteral(
        "UPDATE OR INSERT INTO KARTOD (KOD, NAZWA, NIEAKTYWNY) VALUES (12, 'Hurtownia', 1) MATCHING (KOD)"));
    // One empty Cells, so the file holds one usual row, invoice FZ/1. With a single flagged
    // register no choice is asked for.
    purchaseFile(3, {{}});
    TfmEksportDos* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(shownTabs(w),
              (QStringList{QStringLiteral("Eksport kontrah"), QStringLiteral("Imp faktur z MerkatSOFT"),
                           QStringLiteral("Import KORFAMK"), QStringLiteral("Imp: Rej. zak. ZORV DOS"),
                           QStringLiteral("MAGA ZORV do KORFAMK"), QStringLiteral("ZEFA dos->SQL"),
                           QStringLiteral("Zam. z MerkatSoft")}));
    EXPECT_TRUE(widgets::boxOf(w->RgGdzie())->isVisible());
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Imp: Rej. zak. ZORV DOS"), w));
    ASSERT_TRUE(typing::focusOn(QStringLiteral("Z jakiego katalogu importować"), w));
    ASSERT_TRUE(typing::retype(dos(), w));
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Start doczytywania"), w));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Koniec doczytywania")});
    EXPECT_EQ(w->lbDoczytano()->text(), QStringLiteral("Doczytano rejestr:3"));
    // The progress bar shows only while reading runs.
    EXPECT_FALSE(w->Gauge1()->isVisible());
    QTableView* log = typing::gridOf(w, QStringLiteral("DBGridLogRejzak"));
    ASSERT_TRUE(log);
    ASSERT_EQ(typing::rowCount(log), 1);
    EXPECT_EQ(typing::cellText(log, 0, QStringLiteral("NUMFAK")), QStringLiteral("FZ/1"));
    // Being inactive does not keep the contractor's invoice out of REJZAK; the log only reports
    // it.
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK FROM REJZAK WHERE REJ=3")),
              QStringList{QStringLiteral("FZ/1")});

    // A declined question reads nothing and shows the log again.
    ui().clear();
    ui().answer(core::Answer::No);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Start doczytywania"), w));
    EXPECT_TRUE(ui().messages().isEmpty());
    EXPECT_EQ(typing::rowCount(log), 1);

    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
    typing::settle();
    // The folder typed above is saved when the window closes.
    EXPECT_EQ(stored("DOS_KATALOG_ZEZAKI"), dos());
}

// Follows one folder from typing it into the grid, through reading its invoices, to deleting it
// again.
TEST_F(ExchangeWindow, TheDosFolderListIsTypedIntoItsGrid) {
    core::setProfileOption(QStringLiteral("UsesDosSalesInvoiceReading"), true);
    // Starts from an empty list, so the new row gets key 1 and is the only one the reading visits.
    exec(QStringLiteral("DELETE FROM L_NOTA"));
    flagRegister(4, QStringLiteral("Sprzedaż DOS"), QStringLiteral("S"));
    TfmEksportDos* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(shownTabs(w), QStringList{QStringLiteral("ZEFA dos->SQL")});
    EXPECT_FALSE(w->logPanel(takeover::exchange::Tab::DosSales)->isVisible());
    QTableView* grid = typing::gridOf(w, QStringLiteral("XDBGrid1"));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(typing::focusOn(QStringLiteral("Katalogi danych programu ZORV DOS"), w));
    // Insert opens a new row, Tab moves from the description to the path, and Enter saves the row;
    // without it the query below would find nothing.
    ASSERT_TRUE(typing::insert(w));
    ASSERT_TRUE(typing::type(QStringLiteral("Oddział"), w));
    ASSERT_TRUE(typing::tab(w));
    ASSERT_TRUE(typing::type(QStringLiteral("DOS\\B1"), w));
    ASSERT_TRUE(typing::enter(w));
    // Only the description and the path were typed. The key, -2 and 0 are filled in by the window
    // and match what listFolder writes directly.
    EXPECT_EQ(rows(QStringLiteral("SELECT KLUCZ, OPIS, ROBR, REJ, SCIEZKA FROM L_NOTA")),
              QStringList{QStringLiteral("1|Oddział|-2|0|DOS\\B1")});

    // The sales invoices of the listed folder are read from the same tab.
    dosSettlements(QStringLiteral("B1"), {});
    salesFile(QStringLiteral("B1"), {{}});
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Start doczytywania faktur z ZEFA do windykacji SQL"), w));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Doczytano")});
    // Register 4 is both the one flagged above and the REJ cell of the usual sales row.
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, REJ FROM ZAPLATY")), QStringList{QStringLiteral("FS/1|4")});

    // Delete asks first; No keeps the row.
    ASSERT_TRUE(typing::clickCell(grid, 0, QStringLiteral("Opis")));
    ui().answer(core::Answer::No);
    ASSERT_TRUE(typing::press(Qt::Key_Delete, Qt::NoModifier, w));
    EXPECT_EQ(typing::rowCount(grid), 1);
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::press(Qt::Key_Delete, Qt::NoModifier, w));
    EXPECT_EQ(typing::rowCount(grid), 0);
    EXPECT_TRUE(ui().shown(QStringLiteral("Skasowac ten rekord: ")));
    EXPECT_TRUE(rows(QStringLiteral("SELECT KLUCZ FROM L_NOTA")).isEmpty());
}

// Reads a file of the trade program whose path comes from a parameter and not from typing.
TEST_F(ExchangeWindow, TheTradeProgramsInvoicesAreReadFromTheirTab) {
    core::setProfileOption(QStringLiteral("UsesSiblingTradeExchange"), true);
    // The stored path is a DOS one; DOS\MK\FAKT.DBF leads to the file written below as MK/FAKT.DBF
    // in the data folder. It is set before opening, because the window loads its parameters then.
    core::ParamStore().WriteGlobalValue(QStringLiteral("MKFileWindyk"), QStringLiteral("SPRZEDAZ"),
                                        QStringLiteral("DOS\\MK\\FAKT.DBF"), core::KindString);
    exec(QStringLiteral(
        "UPDATE OR INSERT INTO KARTOD (KOD, NAZWA, NIEAKTYWNY) VALUES (12, 'Hurtownia', 1) MATCHING (KOD)"));
    // The cells follow the order of the eighteen fields, so a field added or moved needs the same
    // change in the row. The due date, May 24, is 14 days after the invoice date.
    dbf(QStringLiteral("MK/FAKT.DBF"),
        {{"DATA", 'D', 8, 0},
         {"NUMFAK", 'C', 20, 0},
         {"KOD", 'N', 6, 0},
         {"ROBR", 'N', 2, 0},
         {"WARTOSC", 'N', 12, 2},
         {"NETTO", 'N', 12, 2},
         {"ANUL", 'N', 2, 0},
         {"REJ", 'C', 5, 0},
         {"KOD2", 'N', 6, 0},
         {"DATADWP", 'D', 8, 0},
         {"DTER_ZAP", 'D', 8, 0},
         {"JAKPLACI", 'N', 2, 0},
         {"TRASA", 'N', 4, 0},
         {"FANO", 'N', 2, 0},
         {"KOMPUTER", 'N', 4, 0},
         {"FV", 'N', 3, 0},
         {"OPERATOR", 'C', 12, 0},
         {"DWP", 'C', 20, 0}},
        {{may(10), "FS/1", "12", "2", "123.00", "100.00", "0", "7", "0", may(9), may(24), "2", "1", "1", "1",
          "1", "MK", "WZ/1"}});
    TfmEksportDos* w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Imp faktur z MerkatSOFT"), w));
    // Two questions are asked during this reading, so two answers are queued.
    ui().answer(core::Answer::Yes);
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Start doczytywania"), w));
    // The day offered is the invoice date of the file's row. The expected text has no space before
    // the date.
    EXPECT_TRUE(ui().shown(QStringLiteral("Doczytać faktury z MerkatSOFT z dnia10.05.") + year()));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Doczytano")});
    // No register was flagged here; the 7 is the REJ cell of the file.
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMFAK, REJ FROM ZAPLATY")), QStringList{QStringLiteral("FS/1|7")});
    // The invoice of the inactive contractor is listed under the tab.
    QTableView* log = typing::gridOf(w, QStringLiteral("DBGridLogMksoft"));
    ASSERT_TRUE(log);
    ASSERT_EQ(typing::rowCount(log), 1);
    EXPECT_EQ(typing::cellText(log, 0, QStringLiteral("NUMFAK")), QStringLiteral("FS/1"));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
    typing::settle();
    EXPECT_EQ(TfmEksportDos::Instance(), nullptr);
}

// The data folder has no warehouse file, so this checks that the typed folder is used and how its
// absence is told.
TEST_F(ExchangeWindow, TheWarehouseFoldersAndPeriodAreTypedIntoTheirTab) {
    core::setProfileOption(QStringLiteral("UsesSiblingTradeExchange"), true);
    TfmEksportDos* w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("MAGA ZORV do KORFAMK"), w));
    // The period is filled in on opening with the whole month the program works in, the first to
    // the last day of May.
    EXPECT_EQ(w->edTerm1()->text(), QStringLiteral("01.05.") + year());
    EXPECT_EQ(w->edTerm2()->text(), QStringLiteral("31.05.") + year());
    ASSERT_TRUE(typing::focusOn(QStringLiteral("edKatMaga2"), w));
    ASSERT_TRUE(typing::type(QStringLiteral("DOS\\W2"), w));
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Start doczytywania"), w));
    // A missing file does not stop the run: it is named with its full DOS path as typed, and the
    // closing message still follows.
    EXPECT_EQ(ui().messages(), (QStringList{QStringLiteral("Brak pliku DOS\\W2\\DANE_05.") + year().right(2) +
                                                QStringLiteral("\\MAGA.DBF"),
                                            QStringLiteral("Koniec doczytywania !!!")}));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
    typing::settle();
    EXPECT_EQ(stored("DOS_KATALOG_MAGA2"), QStringLiteral("DOS\\W2"));
}

// Takes the orders of a text file through the list of unknown contractors to the credit limit
// list, whose balance is computed for a day asked in a dialog.
TEST_F(ExchangeWindow, OrdersAndTheCreditLimitListFromTheirTab) {
    core::setProfileOption(QStringLiteral("UsesSiblingTradeExchange"), true);
    core::ParamStore().WriteGlobalValue(QStringLiteral("MKFileZamow"), QStringLiteral("SPRZEDAZ"),
                                        QStringLiteral("DOS\\zam.csv"), core::KindString);
    exec(QStringLiteral("UPDATE OR INSERT INTO KARTOD (KOD, NAZWA, LIMIT_NAL, SALDO_KTH) "
                        "VALUES (20, 'Hurtownia', 10000, 2500) MATCHING (KOD)"));
    {
        QFile f(dos() + QStringLiteral("zam.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Of the three orders only code 20 is inserted above as a contractor; 97 and 98 are the
        // two expected in the list of those not in the card file.
        f.write("NR;NAZWA;KOD;DATA;SUMA\r\n;x;20;;1500\r\n;Nowy;97;;10\r\n;Abc;98;;5\r\n");
    }
    // Makes the chosen date visible in the result by adding the day of the month to the balance:
    // 2500 and May 7 give 2507.
    exec(QStringLiteral(
        "CREATE PROCEDURE P_UPDATE_WYKOLIM (D1 DATE) AS BEGIN "
        "EXECUTE STATEMENT ('UPDATE WYKO_LIM SET SALDO = SALDO_KTH + ?') (EXTRACT(DAY FROM D1)); END"));
    // The view passes the rows through without a condition, so whatever is missing from the grid
    // was left out by the window's own condition and code range.
    exec(QStringLiteral("CREATE VIEW P_V_WYKOLIM AS SELECT KOD, NR_KONTR, NAZWA, SALDO, SALDO_KTH, SUMA_ZAM, "
                        "LIMIT_NAL, LIM_WNIOSK, LIM_UBEZP, LIM_DOWYKO, PROCENT FROM WYKO_LIM "));
    TfmEksportDos* w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(typing::chooseTab(QStringLiteral("Zam. z MerkatSoft"), w));
    // The default condition is shown because none was stored. For contractor 20 it works out as
    // (1500+2500)/10000, that is 0.40.
    EXPECT_EQ(w->edWarun()->text(), QStringLiteral("(SUMA_ZAM+SALDO_KTH)/LIMIT_NAL>0.10"));
    ui().answer(core::Answer::Yes);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Start doczytywania"), w));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Doczytano")});

    QTableView* grid = typing::gridOf(w, QStringLiteral("DBGrid4"));
    ASSERT_TRUE(grid);
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Kontrahenci , których nie ma w kartotece"), w));
    // Before any sorting, Nowy comes first, as in the file.
    ASSERT_EQ(typing::rowCount(grid), 2);
    EXPECT_EQ(typing::cellText(grid, 0, QStringLiteral("NAZWA")), QStringLiteral("Nowy"));
    // A click on a column title sorts by it, the next one the other way.
    // The title shows the direction after a click, so the column is found once.
    const int nameColumn = typing::columnOf(grid, QStringLiteral("NAZWA"));
    // Clicks the middle of the title, away from the edges that resize the column. The delay is
    // longer than the double-click interval, so that two calls in a row count as two single
    // clicks.
    const auto clickTitle = [&] {
        QHeaderView* header = grid->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(nameColumn) + header->sectionSize(nameColumn) / 2,
                   header->height() / 2),
            QApplication::doubleClickInterval() + 10);
    };
    // The first click sorts ascending, which puts Abc before Nowy; the second reverses it.
    clickTitle();
    EXPECT_EQ(grid->model()->index(0, nameColumn).data().toString(), QStringLiteral("Abc"));
    clickTitle();
    EXPECT_EQ(grid->model()->index(0, nameColumn).data().toString(), QStringLiteral("Nowy"));

    // The range of codes shows its fields; the day is typed into the date dialog.
    EXPECT_FALSE(w->odKod()->isVisible());
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Zakres kontrahentów"), w));
    EXPECT_TRUE(w->odKod()->isVisible());
    ASSERT_TRUE(typing::focusOn(QStringLiteral("odKod"), w));
    ASSERT_TRUE(typing::retype(QStringLiteral("10"), w));
    ASSERT_TRUE(typing::focusOn(QStringLiteral("DoKod"), w));
    ASSERT_TRUE(typing::retype(QStringLiteral("50"), w));
    ASSERT_TRUE(typing::focusOn(QStringLiteral("edWarun"), w));
    ASSERT_TRUE(typing::retype(QStringLiteral("SUMA_ZAM>0"), w));
    QString asked;
    // Must be set before the button is pressed, because the dialog is modal and the press does not
    // return until it is closed. The function runs during that press, so the captured asked is
    // still alive.
    ui().answerModal(typing::inDialog([&](QDialog& d) {
        typing::activate(&d);
        asked = d.windowTitle();
        typing::retype(QStringLiteral("07.05.") + year(), &d);
        typing::enter(&d);
        typing::pressButton(QStringLiteral("&Zatwierdź"), &d);
    }));
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wykorzystanie limitów kredytowych"), w));
    EXPECT_EQ(asked, QStringLiteral("Na jaki dzień obliczyć saldo ? "));
    // The orders of 97 and 98 also satisfy SUMA_ZAM>0, so it is the range 10 to 50 that leaves
    // contractor 20 alone. The messages are printed on failure, as they may tell why the list is
    // empty.
    ASSERT_EQ(typing::rowCount(grid), 1) << ui().messages().join(u'\n').toStdString();
    EXPECT_EQ(typing::cellText(grid, 0, QStringLiteral("KOD")), QStringLiteral("20"));
    // 2500 plus the 7 of the typed day: the date went from the dialog into the procedure.
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(SALDO AS NUMERIC(15,2)) FROM WYKO_LIM WHERE KOD=20")),
              QStringList{QStringLiteral("2507.00")});
    ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjście"), w));
    typing::settle();
    // The condition typed above is saved on closing and replaces the default at the next opening.
    EXPECT_EQ(stored("MKWarunLIMIT"), QStringLiteral("SUMA_ZAM>0"));
}

} // namespace
} // namespace takeovertest
