// The employee lists read into PRACOW, as the employee list's buttons reach
// them through the reader window: the DOS lists in their code pages, the SAP
// lists as tables and workbooks, and what a failing row leaves behind.
#include "takeover/exchange/EmployeeLists.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "base/types/Win1250.h"
#include "core/globals/Globals.h"
#include "core/helpers/CodePages.h"
#include "core/params/InstallationProfile.h"
#include "export/Sheet.h"
#include "takeover/windows/fCzytajFaktury.h"
#include "tests/support/XlsFixture.h"
#include "tests/support/typing/Typing.h"
#include "tests/takeover/ExchangeFixture.h"

#include <QButtonGroup>
#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using takeover::exchange::EmployeeReading;
using takeover::exchange::EmployeeSource;

// Each test writes an employee list, reads it and compares the complete PRACOW table. SetUp leaves
// one known employee, number 7, so that added, changed and untouched rows can be told apart.
// drive() goes through the reader window, whose mode comes from the global FormCommand, while
// read() calls the reading itself where a test needs its return value or the replaceAll flag.
// Loops over cases restore the table before each pass, because a row left by one pass could make
// the next succeed without reading anything.
const std::vector<dbase::FieldDef> kDosColumns{
    {"KOD", 'N', 6, 0}, {"NAZWISKO", 'C', 30, 0}, {"IMIE", 'C', 20, 0}};

class EmployeeLists : public ExchangeTest {
protected:
    // The base set-up comes first, since the statements below need its database.
    void SetUp() override {
        ExchangeTest::SetUp();
        core::g().FormCommand.clear();
        exec(QStringLiteral("DELETE FROM PRACOW"));
        exec(QStringLiteral(
            "INSERT INTO PRACOW (KOD, NAZWISKO, IMIE, RACHPRAC) VALUES (7, 'Stary', 'Jan', '')"));
    }
    // The profile options and FormCommand are global and would otherwise carry over into later
    // tests.
    void TearDown() override {
        core::clearProfileOverrides();
        core::g().FormCommand.clear();
        ExchangeTest::TearDown();
    }
    // KOD sorts as a number, so 7 comes before 12 in the expected lists.
    QStringList employees() {
        return rows(QStringLiteral("SELECT KOD, NAZWISKO, IMIE, RACHPRAC FROM PRACOW ORDER BY KOD"));
    }
    // With replaceAll left false the reading only adds to the table; true makes the list take the
    // table's place.
    bool read(EmployeeSource source, const QString& file, bool replaceAll = false) {
        EmployeeReading r;
        r.source = source;
        r.file = file;
        r.replaceAll = replaceAll;
        return takeover::exchange::ReadEmployees(zapis(), r);
    }
    // The reader in a mode, driven as the operator does: the file typed, the
    // options clicked, "Start", then "&Wyjscie".
    void drive(const QString& mode, const QString& file, const QStringList& clicks) {
        // Set before the window opens, since it selects the kind of list the window will read.
        core::g().FormCommand = mode;
        // The script is registered first and runs once Pokaz opens the dialog. It has to end with
        // "&Wyjscie", or the modal dialog would stay open and Pokaz would not return.
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            typing::activate(&d);
            typing::focusOn(QStringLiteral("FileNameEdit"), &d);
            // Replaces the text of the field, which may already hold the file remembered from an
            // earlier opening.
            typing::retype(file, &d);
            for (const QString& c : clicks)
                EXPECT_TRUE(typing::pressButton(c, &d)) << c.toStdString();
            EXPECT_TRUE(typing::pressButton(QStringLiteral("Start"), &d));
            EXPECT_TRUE(typing::pressButton(QStringLiteral("&Wyjscie"), &d));
        }));
        takeover::TfmCzytajFaktury::Pokaz();
    }
};

// Employee 7 is in the list as "Nowy Adam" but keeps the old name, because this list adds only
// missing numbers. Employee 12 is new, and its names are cut to the widths of the table: the
// surname from 25 to 20 characters, the first name from 16 to 15.
TEST_F(EmployeeLists, TheDosListAddsTheMissingEmployeesOnce) {
    const QString surname25 = QStringLiteral("Konstantynopolitańczykow");
    // Guards the example itself: together with the "a" added below, the surname must have 25
    // characters for the cut to show.
    ASSERT_EQ(surname25.size() + 1, 25);
    dbf(QStringLiteral("PRAC.DBF"), kDosColumns,
        {{"7", "Nowy", "Adam"}, {"12", cp852(surname25 + u'a'), cp852(QStringLiteral("Bartłomiej Józef"))}});
    const QStringList expected{QStringLiteral("7|Stary|Jan|"),
                               QStringLiteral("12|Konstantynopolitańcz|Bartłomiej Józe|")};
    drive(QStringLiteral("CZYTPRAC"), dos() + QStringLiteral("PRAC.DBF"), {});
    EXPECT_EQ(employees(), expected);
    EXPECT_EQ(ui().messages(), QStringList());
    // The file is remembered for the next opening, and a second reading adds nothing.
    core::g().FormCommand = QStringLiteral("CZYTPRAC");
    EXPECT_EQ(takeover::TfmCzytajFaktury().FileNameEdit()->text(), dos() + QStringLiteral("PRAC.DBF"));
    // Employee 12 exists by now, so a second reading must neither duplicate nor refuse it.
    drive(QStringLiteral("CZYTPRAC"), dos() + QStringLiteral("PRAC.DBF"), {});
    EXPECT_EQ(employees(), expected);
}

TEST_F(EmployeeLists, TheDosLettersAreReadInTheChosenPage) {
    // choice is the caption of the option to click, and bytes is the same name encoded in that
    // page.
    struct Case {
        const char* choice;
        QByteArray bytes;
    };
    const QString name = QStringLiteral("Łęcki Żółć");
    const Case cases[] = {
        {"MAZOVIA", mazovia(name)},
        {"LATIN 2", cp852(name)},
        {"Win 1250", core::encodeWin1250(name)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Employee 3 from the previous page has to go. This list leaves existing employees alone,
        // so the old row would satisfy the check even if the new page were read wrongly.
        exec(QStringLiteral("DELETE FROM PRACOW"));
        dbf(QStringLiteral("PRAC.DBF"), kDosColumns, {{"3", c.bytes, c.bytes}});
        drive(QStringLiteral("CZYTPRAC"), dos() + QStringLiteral("PRAC.DBF"), {QString::fromUtf8(c.choice)});
        EXPECT_EQ(employees(), QStringList{QStringLiteral("3|Łęcki Żółć|Łęcki Żółć|")});
    }
}

TEST_F(EmployeeLists, TheParadoxListTakesItsFileNumberAsTheCode) {
    // This list has no KOD; NR_AKT 21 becomes the employee's number. No page is clicked in the
    // window, yet the cp852 letters must arrive intact.
    paradox(QStringLiteral("PRAC.DB"),
            {{"NR_AKT", desktopdb::FieldType::Long, 4},
             {"NAZWISKO", desktopdb::FieldType::Alpha, 30},
             {"IMIE", desktopdb::FieldType::Alpha, 20}},
            {{"21", cp852(QStringLiteral("Wąs")), "Ewa"}});
    drive(QStringLiteral("CZYTPRAC_DB"), dos() + QStringLiteral("PRAC.DB"), {});
    EXPECT_EQ(employees(), (QStringList{QStringLiteral("7|Stary|Jan|"), QStringLiteral("21|Wąs|Ewa|")}));
}

TEST_F(EmployeeLists, WithTheTradeProgramAnEmployeeTakesTheSapNamesAndAccount) {
    const std::vector<dbase::FieldDef> sap{
        {"KOD", 'N', 6, 0}, {"NAZWISKO", 'C', 30, 0}, {"IMIE", 'C', 20, 0}, {"RACHPRAC", 'C', 10, 0}};
    // The account has ten digits, and the first seven, 2341234, are expected in the table.
    dbf(QStringLiteral("SAP.DBF"), sap, {{"7", "Nowy", "Adam", "2341234567"}, {"8", "Lis", "Ola", "77"}});
    struct Case {
        const char* name;
        bool sibling;
        QStringList expected;
    };
    // Without the option, employee 7 stays as he was and even the new employee 8 gets no account.
    // With it, the existing row takes its names and account from the list.
    const Case cases[] = {
        {"alone", false, {QStringLiteral("7|Stary|Jan|"), QStringLiteral("8|Lis|Ola|")}},
        {"with the trade program",
         true,
         {QStringLiteral("7|Nowy|Adam|2341234"), QStringLiteral("8|Lis|Ola|77")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM PRACOW WHERE KOD <> 7"));
        // The pass with the option overwrites employee 7, so his row is restored before each pass
        // and does not depend on the order of the cases.
        exec(QStringLiteral("UPDATE PRACOW SET NAZWISKO='Stary', IMIE='Jan', RACHPRAC='' WHERE KOD=7"));
        core::setProfileOption(QStringLiteral("UsesSiblingTradeExchange"), c.sibling);
        drive(QStringLiteral("CZYT_PRACSAP"), dos() + QStringLiteral("SAP.DBF"), {QStringLiteral("Dbf")});
        EXPECT_EQ(employees(), c.expected);
    }
}

TEST_F(EmployeeLists, ASapListWithoutItsColumnsWritesNothing) {
    // NR stands where the list should have KOD, so the structure is wrong although both names are
    // there.
    dbf(QStringLiteral("SAP.DBF"), {{"NR", 'N', 6, 0}, {"NAZWISKO", 'C', 30, 0}, {"IMIE", 'C', 20, 0}},
        {{"9", "Lis", "Ola"}});
    // The option to import into a new table is clicked on purpose: the columns have to be checked
    // before the old employees are removed, or employee 7 would be lost.
    drive(QStringLiteral("CZYT_PRACSAP"), dos() + QStringLiteral("SAP.DBF"),
          {QStringLiteral("Dbf"), QStringLiteral("Import całego wykazu do nowej tabeli")});
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Zła struktura importowanego pliku")});
    EXPECT_EQ(employees(), QStringList{QStringLiteral("7|Stary|Jan|")});
}

TEST_F(EmployeeLists, AWorkbookIsReadDownToItsLastEmployeeRow) {
    // The cells are written through two callbacks, so both workbook formats get the same content.
    // Rows and columns count from 0: the code is in column 0, the names in 1 and 2, the account in
    // 5, and row 0 holds headings.
    const auto content = [](const std::function<void(int, int, const QString&)>& text,
                            const std::function<void(int, int, double)>& number) {
        text(0, 0, QStringLiteral("Nr"));
        text(0, 1, QStringLiteral("Nazwisko"));
        const auto employee = [&](int row, double code, const QString& surname, const QString& account) {
            number(row, 0, code);
            text(row, 1, surname);
            text(row, 2, QStringLiteral("Imię"));
            text(row, 5, account);
        };
        employee(1, 31, QStringLiteral("Pierwszy"), QStringLiteral("A1"));
        // Blank rows and a row without a code between employees.
        text(5, 1, QStringLiteral("bez kodu"));
        // Expected in the result, so neither blank rows nor the row without a code may end the
        // reading; that row itself is skipped.
        employee(9, 32, QStringLiteral("Środkowy"), QStringLiteral("A2"));
        // With rows counted from 0, kLastSheetRow - 1 is the last row that is read. The employee
        // one row further down marks the limit and must not appear.
        employee(takeover::exchange::kLastSheetRow - 1, 33, QStringLiteral("Ostatni"), QStringLiteral("A3"));
        employee(takeover::exchange::kLastSheetRow, 34, QStringLiteral("Poniżej"), QStringLiteral("A4"));
    };
    // The same sheet in either format.
    struct Writer {
        const char* suffix;
        std::function<bool(const QString& path)> write;
    };
    // The two classes take the path at different moments, one at start and the other at save; the
    // common signature hides this from the loop.
    const Writer writers[] = {
        {"xlsx",
         [&](const QString& path) {
             dataexport::Sheet sheet;
             if (!sheet.start(path)) return false;
             content([&](int r, int c, const QString& v) { sheet.text(r, c, v); },
                     [&](int r, int c, double v) { sheet.number(r, c, v); });
             return sheet.save();
         }},
        {"xls",
         [&](const QString& path) {
             testsupport::XlsFixture sheet;
             content([&](int r, int c, const QString& v) { sheet.text(r, c, v); },
                     [&](int r, int c, double v) { sheet.number(r, c, v); });
             return sheet.save(path);
         }},
    };
    // Needed for the accounts A1 to A3, which are taken from the list only with this option on.
    core::setProfileOption(QStringLiteral("UsesSiblingTradeExchange"), true);
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.suffix);
        const QString file = dos() + QStringLiteral("sap.") + QString::fromLatin1(w.suffix);
        ASSERT_TRUE(w.write(file));
        // Without this the rows read from the xlsx file would still be there and would hide an xls
        // file that was not read.
        exec(QStringLiteral("DELETE FROM PRACOW"));
        ui().clear();
        drive(QStringLiteral("CZYT_PRACSAP"), file, {});
        EXPECT_EQ(ui().messages(), QStringList());
        EXPECT_EQ(employees(),
                  (QStringList{QStringLiteral("31|Pierwszy|Imię|A1"), QStringLiteral("32|Środkowy|Imię|A2"),
                               QStringLiteral("33|Ostatni|Imię|A3")}));
    }
}

TEST_F(EmployeeLists, AFailingRowKeepsWhatTheReadingMayKeep) {
    const std::vector<dbase::FieldDef> sap{
        {"KOD", 'C', 6, 0}, {"NAZWISKO", 'C', 30, 0}, {"IMIE", 'C', 20, 0}};
    dbf(QStringLiteral("SAP.DBF"), sap, {{"40", "Lis", "Ola"}, {"4x", "Zły", "Kod"}, {"41", "Kot", "Ala"}});
    struct Case {
        const char* name;
        bool replaceAll;
        QStringList expected;
    };
    // Employee 41 comes after the failing row and is missing from both results, so reading stops
    // at the failure. When replacing, the removal of employee 7 and the insertion of 40 are both
    // undone.
    const Case cases[] = {
        // Only added: the employees before the failing row stay.
        {"added", false, {QStringLiteral("7|Stary|Jan|"), QStringLiteral("40|Lis|Ola|")}},
        // The whole list replaces the table: the table stays as it was.
        {"replacing the table", true, {QStringLiteral("7|Stary|Jan|")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes employee 40, whom the adding case leaves behind; otherwise he would appear in
        // the result of the replacing case.
        exec(QStringLiteral("DELETE FROM PRACOW WHERE KOD <> 7"));
        ui().clear();
        EXPECT_FALSE(read(EmployeeSource::Sap, dos() + QStringLiteral("SAP.DBF"), c.replaceAll));
        EXPECT_EQ(employees(), c.expected);
        ASSERT_EQ(ui().messages().size(), 1);
        // The message has to quote the refused value, so that the operator can find the row.
        EXPECT_TRUE(ui().messages().constFirst().contains(QStringLiteral("4x")))
            << ui().messages().constFirst().toStdString();
    }
    // A list without failures replaces the table when asked to.
    dbf(QStringLiteral("SAP.DBF"), sap, {{"40", "Lis", "Ola"}});
    // The counterpart to the failing replacement: employee 7 is not in the list and is now gone.
    EXPECT_TRUE(read(EmployeeSource::Sap, dos() + QStringLiteral("SAP.DBF"), true));
    EXPECT_EQ(employees(), QStringList{QStringLiteral("40|Lis|Ola|")});
}

// The message ends with the full path as it was passed in, and the table is not touched.
TEST_F(EmployeeLists, AMissingFileIsToldAndWritesNothing) {
    const QString file = dos() + QStringLiteral("BRAK.DBF");
    EXPECT_FALSE(read(EmployeeSource::DosDbase, file));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie ma zbioru ") + file});
    EXPECT_EQ(employees(), QStringList{QStringLiteral("7|Stary|Jan|")});
}

} // namespace
} // namespace takeovertest
