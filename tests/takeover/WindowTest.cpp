// "Przejęcie danych" as a user drives it: the folder typed, the kind and the
// code page chosen, an item run with "Doczytaj", the window closed with its
// own button; the choices come back at the next opening.
#include "tests/takeover/TakeOverFixture.h"

#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "takeover/windows/fCzytajDoFB.h"
#include "tests/support/typing/Typing.h"
#include "ui/FDoWyboru.h"

#include <QButtonGroup>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using takeover::TfmCzytajDoFB;

// Tells whether the box around a group of radio buttons is shown. It relies on the group's parent
// being the widget that holds the buttons.
bool boxVisible(const QButtonGroup* g) {
    return qobject_cast<QWidget*>(g->parent())->isVisible();
}

// Drives the real window through inWindow(), which hands it to the lambda. Answers to questions
// and dialogs are queued before the button press that raises them, because they are needed while
// that press is still being handled.
class TakeOverWindow : public TakeOverTest {
protected:
    // One test registers a menu window whose callback refers to a local variable. The registration
    // is dropped here so that it cannot be called after that variable is gone.
    void TearDown() override {
        core::ResetMenuWindows();
        TakeOverTest::TearDown();
    }
};

// Opens the window three times: the first run changes the defaults, the second finds them kept and
// changes them back, the third finds the change back kept too.
TEST_F(TakeOverWindow, RunsAnItemAndKeepsTheChoicesForTheNextOpening) {
    paradox(QStringLiteral("WYKAZY/URZEDY.DB"),
            {{"KOD", desktopdb::FieldType::Long, 4}, {"Nazwa", desktopdb::FieldType::Alpha, 40}},
            {{"1471", cp852(QStringLiteral("Urząd Skarbowy Łódź-Bałuty"))}});
    inWindow([&](TfmCzytajDoFB& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Przejęcie danych"));
        // Ids follow the buttons: 0 is DBF and 1 is DB; in RGlitery 0 is MAZOVIA and 1 is LATIN.
        EXPECT_EQ(w.RGDbf()->checkedId(), 0);
        ASSERT_TRUE(typing::focusOn(QStringLiteral("Gdzie są zbiory do przejęcia"), &w));
        ASSERT_TRUE(typing::retype(dos(), &w));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("DB"), &w));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("LATIN"), &w));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Urzędy"), &w));
        EXPECT_FALSE(w.GB2()->isVisible());
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytaj"), &w));
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Doczytano")});
        EXPECT_FALSE(w.Gauge1()->isVisible());
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    // The name was written to the file in code page 852. Reading it back with its Polish letters
    // shows that the LATIN choice reached the conversion.
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, NAZWA FROM URZEDY")),
              QStringList{QStringLiteral("1471|Urząd Skarbowy Łódź-Bałuty")});

    inWindow([&](TfmCzytajDoFB& w) {
        EXPECT_EQ(w.RGDbf()->checkedId(), 1);
        EXPECT_EQ(w.RGlitery()->checkedId(), 1);
        EXPECT_EQ(w.DirectoryEdit1()->text(), dos());
        // The item is not among the kept choices: -1 is what QButtonGroup returns when no button
        // is checked.
        EXPECT_EQ(w.RG1()->checkedId(), -1);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("DBF"), &w));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("MAZOVIA"), &w));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    inWindow([&](TfmCzytajDoFB& w) {
        EXPECT_EQ(w.RGDbf()->checkedId(), 0);
        EXPECT_EQ(w.RGlitery()->checkedId(), 0);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
}

TEST_F(TakeOverWindow, ItemsOfLaterWorkAreNotOffered) {
    inWindow([&](TfmCzytajDoFB& w) {
        // The item's index doubles as the button id, so an item added to the table needs a button
        // with that id in RG1. A button is enabled exactly when its item has work attached.
        for (const takeover::Item& item : takeover::Items())
            EXPECT_EQ(w.RG1()->button(item.index)->isEnabled(), static_cast<bool>(item.work)) << item.index;
        // The SQL window over desktop files is open to the take-over.
        EXPECT_TRUE(w.BitBtn4()->isEnabled());
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });

    bool sqlOpened = false;
    // A callback takes the place of the SQL window, so the press is proved by the flag and no
    // second window has to be closed.
    core::SetMenuWindow(QStringLiteral("TfmSQLBDE"), [&](const QVariantList&) { sqlOpened = true; });
    inWindow([&](TfmCzytajDoFB& w) {
        ASSERT_TRUE(typing::pressButton(QStringLiteral("SQL "), &w));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    EXPECT_TRUE(sqlOpened);
}

// With the short layout the long list RG1 is hidden and RG2 is shown instead. The two lists are
// separate: a choice in the short one does not count as an item for "Doczytaj".
TEST_F(TakeOverWindow, ShortLayoutTakesNothingFromTheLongList) {
    core::setProfileOption(QStringLiteral("UsesShortTakeOverWindow"), true);
    inWindow([&](TfmCzytajDoFB& w) {
        // LATIN is already chosen here without a press, unlike the first opening in the long
        // layout, where the test has to press it.
        EXPECT_EQ(w.RGlitery()->checkedId(), 1);
        EXPECT_FALSE(w.GB1()->isVisible());
        EXPECT_FALSE(boxVisible(w.RG1()));
        EXPECT_TRUE(boxVisible(w.RG2()));
        // The choice in the list decides whether the box with the repair buttons shows: FK_OBR
        // brings it up, Kontrahenci hides it again.
        ASSERT_TRUE(typing::pressButton(QStringLiteral("FK_OBR"), &w));
        EXPECT_TRUE(w.GB2()->isVisible());
        EXPECT_TRUE(w.btnPaczkaRejzak()->isVisible());
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Kontrahenci"), &w));
        EXPECT_FALSE(w.GB2()->isVisible());
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytaj"), &w));
        // Kontrahenci is chosen in the short list and the question is answered with Yes, yet the
        // run ends with the message that no item was chosen.
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie wybrano pozycji do przejęcia")});
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
}

// Prepares pairs of rows in which one side lacks what the other knows, presses the repair buttons
// and reads the filled side back. The year is part of the table names FK_, KARTAS and MAGA, so the
// statements are built with it.
TEST_F(TakeOverWindow, RepairButtonsLinkPackagesAndFillGoodsGroups) {
    const QString y = year();
    // This row knows package 500. The FK row below agrees with it in ROKMC, REJ, KOD, NUMFAK and
    // DATA_FAKTURY but has package 0, so those fields are what can link the two. Note that the
    // source row is in REJSPRZ, although the button's label speaks of REJZAK.
    exec(QStringLiteral("INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, KOD, NUMFAK, DATA_FAKTURY, ANUL) VALUES "
                        "(500, :P, 3, 5, 'F/1', :D, 0)"),
         {{"P", y + QStringLiteral(".05")}, {"D", QDate(y.toInt(), 5, 10)}});
    exec(QStringLiteral("INSERT INTO FK_%1 (KLUCZ, ROKMC, REJ, KOD, NUMFAK, DATA_FAKTURY, NR_PACZKI) VALUES "
                        "(1, :P, 3, 5, 'F/1', :D, 0)")
             .arg(y),
         {{"P", y + QStringLiteral(".05")}, {"D", QDate(y.toInt(), 5, 10)}});
    // The card of A1 holds group 007 and unit kg. The MAGA row that follows names A1 but is
    // inserted without either.
    exec(QStringLiteral("INSERT INTO KARTAS%1 (ASORT, GRUPA, JM, TYPASORT) VALUES ('A1', '007', 'kg', 2)")
             .arg(y));
    exec(QStringLiteral(
             "INSERT INTO MAGA%1 (KLUCZ, ROKMC, TYPZ, TYPS, TYPM, ASORT) VALUES (1, :P, 1, 0, 0, 'A1')")
             .arg(y),
         {{"P", y + QStringLiteral(".00")}});
    inWindow([&](TfmCzytajDoFB& w) {
        // FK_OBR has to be chosen first, as it makes the box with the repair buttons visible.
        ASSERT_TRUE(typing::pressButton(QStringLiteral("FK_OBR"), &w));
        ASSERT_TRUE(w.btnPaczkaRejzak()->isVisible());
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Powiązanie NR_PACZKI:REJZAK->FK"), &w));
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("KONIEC ")});
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Uzupelnij grupy asortymentowe"), &w));
        // The unit button asks before it changes anything, so the refusal must be waiting before
        // the press. The test checks the wording of the question and, after the window closes,
        // that the unit reads kg.
        ui().answer(core::Answer::No);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("JM: (Symbol->KOD)"), &w));
        EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question)
                        .contains(QStringLiteral("Czy zamienić kod jm na symbol Jm? ")));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    // Package 0 has become 500, taken from the row with the same invoice.
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI FROM FK_") + y), QStringList{QStringLiteral("500")});
    EXPECT_EQ(rows(QStringLiteral("SELECT GRUPA_AS, JM FROM MAGA") + y),
              QStringList{QStringLiteral("007|kg")});
}

// Two buttons that work without an item chosen in the list: one fills LWYDRFA from LDWYDRFA.DB,
// the other fills OBCYAS from the files in the AOBCE folder.
TEST_F(TakeOverWindow, ForeignItemCodesAndInvoicePrintoutsRunFromTheirButtons) {
    core::setProfileOption(QStringLiteral("TakesOverForeignItemCodes"), true);
    core::setProfileOption(QStringLiteral("PadsShortItemCodes"), true);
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA) VALUES (10, 'Alfa')"));
    // An earlier code of customer 10 that the file does not contain. It is missing from the result
    // below, so the customer's codes are replaced as a whole.
    exec(QStringLiteral("INSERT INTO OBCYAS (KOD, ASORT, KOD_ODB) VALUES (10, 'STARY', 'S')"));
    // No column holds the customer; the 10 in the result comes from the file name AO10. Of the
    // four rows two arrive: "A1   " equals the first row's A1 once trimmed and is dropped, the row
    // without a code is skipped, and "12" is padded to "0012".
    dbf(QStringLiteral("AOBCE/AO10.dbf"),
        {{"ASORT", 'C', 10, 0},
         {"ASORT_OBCY", 'C', 15, 0},
         {"NAZWA_OBCA", 'C', 40, 0},
         {"KOD_EAN", 'C', 14, 0}},
        {{"A1", "X1", mazovia(QStringLiteral("Jabłko")), "590"},
         {"A1   ", "X2", "Powtorzone", ""},
         {"", "X3", "Bez kodu", ""},
         {"12", "X4", "Krotki", ""}});
    paradox(QStringLiteral("WYKAZY/LDWYDRFA.DB"),
            {{"TYP", desktopdb::FieldType::Alpha, 1},
             {"NR", desktopdb::FieldType::Long, 4},
             {"OPIS", desktopdb::FieldType::Alpha, 40}},
            {{"F", "2", "Faktura"}});
    // The folder is stored before the window opens, so the window starts with it and nothing has
    // to be typed.
    takeover::StoreFolderText(dos());
    inWindow([&](TfmCzytajDoFB& w) {
        EXPECT_TRUE(w.btnDefFa()->isVisible());
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Definicje faktur"), &w));
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytaj AOBCE"), &w));
        // Checked after both presses: the single message belongs to AOBCE, so the invoice
        // definitions finish without one.
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Koniec doczytywania OBCYAS")});
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT KOD, ASORT, KOD_ODB, NAZWA_ODB, KOD_EAN FROM OBCYAS ORDER BY ASORT")),
        (QStringList{QStringLiteral("10|0012|X4|Krotki|"), QStringLiteral("10|A1|X1|Jabłko|590")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT TYP, NR, OPIS FROM LWYDRFA")),
              QStringList{QStringLiteral("F|2|Faktura")});
}

TEST_F(TakeOverWindow, OrdersOfOneDayRunFromTheirButtonForTheDayConfirmed) {
    core::setProfileOption(QStringLiteral("TakesOverDailyOrders"), true);
    const QDate today = QDate::currentDate();
    // The path is built from the day: for 5 March 2024 it is PLAN_03.24/G1__0503.DBF. The file
    // therefore has to be named for the same day that the dialog confirms.
    const QString file = QStringLiteral("PLAN_") + today.toString(QStringLiteral("MM.yy")) +
                         QStringLiteral("/G1__") + today.toString(QStringLiteral("ddMM")) +
                         QStringLiteral(".DBF");
    dbf(file,
        {{"ASORT", 'C', 10, 0},
         {"KOD", 'N', 6, 0},
         {"NUMFAK", 'C', 15, 0},
         {"DATA", 'D', 8, 0},
         {"ILOSC", 'N', 10, 3},
         {"CENA", 'N', 10, 2}},
        {{"A1", "10", "D/1", today.toString(QStringLiteral("yyyyMMdd")).toLatin1(), "2", "1.50"}});
    takeover::StoreFolderText(dos());
    QString asked;
    inWindow([&](TfmCzytajDoFB& w) {
        // Queued before the press because the dialog is modal and blocks it. No date is typed:
        // Enter and "Zatwierdź" accept the day the dialog proposes, which must be today for the
        // file to be found.
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            asked = d.windowTitle();
            typing::activate(&d);
            ASSERT_TRUE(typing::enter(&d));
            ASSERT_TRUE(typing::pressButton(QStringLiteral("Zatwierdź"), &d));
        }));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytaj zamów 1 dzien"), &w));
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Doczytano")});
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    EXPECT_EQ(asked, QStringLiteral("Doczytać zamówienia z dnia  "));
    // The join on NR_PACZKI proves that line and header share one package. D/1 from the file's
    // NUMFAK ends up as the header's order number, and both rows carry 444 in KOMPUTER.
    EXPECT_EQ(rows(QStringLiteral("SELECT L.ASORT, L.KOMPUTER, H.NR_ZAMOW, H.KOMPUTER FROM ZAMSPRZ L "
                                  "JOIN ZZAMSPRZ H ON H.NR_PACZKI = L.NR_PACZKI")),
              QStringList{QStringLiteral("A1|444|D/1|444")});
}

// The window's counterpart of cancelling the day: Escape in the date dialog leaves transfer 77
// alone, while the payees are still taken over and the run still reports "Doczytano".
TEST_F(TakeOverWindow, TransfersAskTheirFirstDayAndEscapeKeepsThem) {
    exec(QStringLiteral("INSERT INTO PRZELEWY (NPRZEL, KOD, KWOTA) VALUES ('77', 5, 10)"));
    // Dated 2 May, after the proposed start day, so this row would arrive if the day were
    // confirmed. Only the Escape keeps it out.
    paradox(QStringLiteral("PRZELEWY/PRZELEWY.DB"),
            {{"KOD", desktopdb::FieldType::Long, 4}, {"DATATRAN", desktopdb::FieldType::Date, 4}},
            {{"6", QDate(year().toInt(), 5, 2).toString(QStringLiteral("yyyyMMdd")).toLatin1()}});
    paradox(QStringLiteral("PRZELEWY/BENEF.DB"),
            {{"KOD", desktopdb::FieldType::Long, 4}, {"NAZWA", desktopdb::FieldType::Alpha, 50}},
            {{"5", "Nowy odbiorca"}});
    QString asked;
    inWindow([&](TfmCzytajDoFB& w) {
        ASSERT_TRUE(typing::focusOn(QStringLiteral("Gdzie są zbiory do przejęcia"), &w));
        ASSERT_TRUE(typing::retype(dos(), &w));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("DB"), &w));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Przelewy,Benef (DB)"), &w));
        // Two answers are needed for one press: Yes for the question and a handler for the date
        // dialog.
        ui().answer(core::Answer::Yes);
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            asked = d.windowTitle();
            typing::activate(&d);
            typing::escape(&d);
        }));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytaj"), &w));
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Doczytano")});
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    EXPECT_EQ(asked, QStringLiteral("Od jakiego dnia doczytać przelewy"));
    EXPECT_EQ(rows(QStringLiteral("SELECT NPRZEL FROM PRZELEWY")), QStringList{QStringLiteral("77")});
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD, NAZWA FROM BENEF")),
              QStringList{QStringLiteral("5|Nowy odbiorca")});
}

// The registers to read are picked in a dialog in the middle of the run. Both purchase files
// exist, so the one that stays out shows that the tick decides, not the presence of a file.
TEST_F(TakeOverWindow, PurchaseFilesOfTheTickedRegistersAreTakenOver) {
    // Registers 2 and 3 have type Z, register 5 has type S. Only the first two may be offered.
    dbf(QStringLiteral("REJESTRY.DBF"), {{"NR", 'N', 3, 0}, {"NAZWA", 'C', 20, 0}, {"TYP", 'C', 3, 0}},
        {{"2", "Zakup", "Z"}, {"3", "Zakup 3", "Z"}, {"5", "Sprzedaz", "S"}});
    const QByteArray day = QDate(year().toInt(), 5, 3).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    const std::vector<dbase::FieldDef> fields{{"NUMFAK", 'C', 20, 0}, {"KOD", 'N', 6, 0},
                                              {"DATA", 'D', 8, 0},    {"DATADWP", 'D', 8, 0},
                                              {"WSK", 'N', 2, 0},     {"WARTOSC", 'N', 12, 2}};
    // The folder follows the active month: for the year 2024 it is DANE_05.24. The digit at the
    // end of each file name is the register number.
    const QString month = QStringLiteral("DANE_05.") + year().right(2);
    dbf(month + QStringLiteral("/ZEZAK2.DBF"), fields, {{"Z2/1", "7", day, day, "1", "12.30"}});
    dbf(month + QStringLiteral("/ZEZAK3.DBF"), fields, {{"Z3/1", "7", day, day, "1", "45.60"}});
    QStringList offered;
    inWindow([&](TfmCzytajDoFB& w) {
        ASSERT_TRUE(typing::focusOn(QStringLiteral("Gdzie są zbiory do przejęcia"), &w));
        ASSERT_TRUE(typing::retype(dos(), &w));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("DBF"), &w));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("ZEZAKI (zakup)"), &w));
        ui().answer(core::Answer::Yes);
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            // The cast is unchecked, so this handler holds only as long as the dialog raised here
            // is the pick list.
            auto& pick = static_cast<ui::TFmDoWyboru&>(d);
            typing::activate(&d);
            for (int i = 0; i < pick.CheckLista()->count(); ++i)
                offered << pick.CheckLista()->item(i)->text();
            // The second register is ticked with the space bar and confirmed.
            pick.CheckLista()->setFocus();
            // Rows count from 0, so row 1 is register 3. The list needs the focus and a current
            // row before the space bar can tick anything.
            pick.CheckLista()->setCurrentRow(1);
            QTest::keyClick(pick.CheckLista(), Qt::Key_Space);
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnZatwierdz")), Qt::LeftButton);
        }));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytaj"), &w));
        EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Doczytano")});
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    // Each entry is the number padded to three places, the name and the type.
    EXPECT_EQ(offered, QStringList({"  2 Zakup Z", "  3 Zakup 3 Z"}));
    // Only the invoice from ZEZAK3 arrives, under register 3; Z2/1 of the unticked register is
    // left out.
    EXPECT_EQ(rows(QStringLiteral("SELECT REJ, NUMFAK, WARTOSC FROM REJZAK")),
              QStringList({"3|Z3/1|45.6000"}));
}

} // namespace
} // namespace takeovertest
