// The column-mapped import: the plan read from a file, key-driven update or
// insert from dBase tables and sheets (XLS and XLSX alike), the date rule of
// sheet cells, a cell that fails, ASO_SPECJAL, the table's own procedure
// after the import, "Wyczyść tabele", "Pokaż procedurę", and each window's
// own plan.
#include "admin/import/ColumnImport.h"
#include "admin/windows/fImpZDbfa.h"
#include "admin/windows/fImpZDbfaKolumny.h"
#include "base/interaction/windows/ScriptedInteraction.h"
#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "export/Export.h"
#include "platform/data/DataSet.h"
#include "tests/admin/ImportFixture.h"
#include "tests/support/XlsFixture.h"
#include "tests/support/typing/Typing.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

using namespace importtest;
using admin::ColumnSource;

namespace {

// One sheet cell: a text or a number.
struct SheetCell {
    // Used only when number is empty; a cell with neither text nor number is a blank one.
    QString text;
    std::optional<double> number;
};
SheetCell T(const QString& t) {
    return {t, std::nullopt};
}
SheetCell N(double n) {
    return {{}, n};
}
using Sheet = std::vector<std::vector<SheetCell>>; // rows, the header first

// Puts each cell at the same row and column as in the sheet, counted from 0, and leaves blank
// cells out of the file altogether. It returns void because the fatal assertion at the end needs
// that.
void writeXls(const QString& path, const Sheet& sheet) {
    testsupport::XlsFixture x;
    for (int r = 0; r < static_cast<int>(sheet.size()); ++r)
        for (int c = 0; c < static_cast<int>(sheet[r].size()); ++c) {
            const auto& cell = sheet[r][c];
            if (cell.number)
                x.number(r, c, *cell.number);
            else if (!cell.text.isEmpty())
                x.text(r, c, cell.text);
        }
    ASSERT_TRUE(x.save(path));
}

// The same sheet through the program's own workbook export: the header row
// from the field names, each column of one kind (the first data row's).
void writeXlsx(const QString& path, const Sheet& sheet) {
    data::DataSet ds;
    // Column kinds come from sheet[1], so the sheet must hold a header and at least one data row;
    // a column whose first data cell is text becomes a String field.
    for (size_t c = 0; c < sheet[0].size(); ++c)
        ds.addFieldDef(sheet[0][c].text,
                       sheet[1][c].number ? data::FieldKind::Float : data::FieldKind::String, 60);
    ds.open();
    // Starts at 1 because row 0 has already gone into the field names.
    for (size_t r = 1; r < sheet.size(); ++r) {
        ds.append();
        for (size_t c = 0; c < sheet[r].size(); ++c)
            ds.setValue(static_cast<int>(c),
                        sheet[r][c].number ? fb::Value(*sheet[r][c].number) : fb::Value(sheet[r][c].text));
        ds.post();
    }
    const auto result = dataexport::WriteListSheet(ds, path);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
}

// Gives each test a small table IMP_T with one existing row, K1, so that an import can show both
// an update and an insert. Tests write a source file, build a request from the plan read out of
// it, run ImportColumns and compare the table's rows and the messages shown.
class ColumnImportTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // statements below would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        // The narrow NAZWA and the four decimals of ILOSC are what make cutting and rounding
        // visible in the expected rows.
        exec("CREATE TABLE IMP_T (KOD VARCHAR(10) NOT NULL, NAZWA VARCHAR(20), ILOSC NUMERIC(15,4), D1 DATE, "
             "D2 DATE, ILE INTEGER)");
        exec("INSERT INTO IMP_T (KOD, NAZWA, ILE) VALUES ('K1', 'stara', 1)");
    }
    QStringList items() {
        // Dates are cast to text so that they compare as 2024-03-05.
        return rows(
            "SELECT KOD, NAZWA, ILOSC, CAST(D1 AS VARCHAR(10)), CAST(D2 AS VARCHAR(10)), ILE FROM IMP_T "
            "ORDER BY KOD");
    }
    // Reads the plan from the file and copies its rows and key column into a request. The format
    // stays Xls for an .xlsx path too.
    admin::ColumnImportRequest sheetRequest(const QString& path, const QString& table = "IMP_T") {
        admin::ColumnImportRequest r;
        r.format = ColumnSource::Xls;
        r.path = path;
        r.table = table;
        const auto plan = admin::LoadPlan(ColumnSource::Xls, path, {}, 0, 1);
        // A function that returns a value cannot use ASSERT, so a missing plan is recorded here
        // and the test below keeps it from being dereferenced.
        EXPECT_TRUE(plan.has_value());
        if (plan) {
            r.plan = plan->rows;
            r.keyColumn = plan->keyColumn;
        }
        return r;
    }
};

TEST(SheetCellDate, TextAtFixedPositionsOrADateSerial) {
    struct Case {
        QString cell;
        // Two kinds of nothing: a null QDate is an accepted empty cell, while nullopt means the
        // text is no date at all.
        std::optional<QDate> date;
    };
    // A serial counts days from 30 December 1899, so 45356 is 5 March 2024; the .75 is a time of
    // day and is dropped. 31.02.2024 has the right shape but names no real day, so it is refused
    // like jutro.
    const Case cases[] = {
        {"", QDate()},
        {"05.03.2024", QDate(2024, 3, 5)},
        {"05-03-2024", QDate(2024, 3, 5)},
        {"45356", QDate(2024, 3, 5)},
        {"45356.75", QDate(2024, 3, 5)},
        {"31.02.2024", std::nullopt},
        {"jutro", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        EXPECT_EQ(admin::SheetCellDate(c.cell), c.date);
    }
}

TEST_F(ColumnImportTest, ADbfKeyThatExistsIsUpdatedAndANewOneInsertedUnlessOnlyUpdating) {
    const QString path = file("towary.dbf");
    writeDbf(path, {{"KOD", 'C', 10, 0}, {"NAZWA", 'C', 20, 0}, {"ILE", 'N', 5, 0}},
             {{"K1", cp852Text(), "5"}, {"K2", "druga", "6"}});
    // The update-only run has to come first: it must leave K2 out, and once the second run has
    // inserted K2 that could no longer be seen.
    for (const bool updateOnly : {true, false}) {
        SCOPED_TRACE(updateOnly);
        const auto plan = admin::LoadPlan(ColumnSource::Dbf, path, {}, 0, 1);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->key, "KOD");
        admin::ColumnImportRequest r;
        r.path = path;
        r.table = "IMP_T";
        // A dBase source names its key by field, whereas the sheet requests give a column index.
        r.key = plan->key;
        r.plan = plan->rows;
        r.updateOnly = updateOnly;
        ASSERT_TRUE(admin::ImportColumns(zapis(), r));
        // ILOSC and both dates stay null because the file has no such fields.
        QStringList expected{"K1|" + kPolish + "|<null>|<null>|<null>|5"};
        if (!updateOnly) expected << "K2|druga|<null>|<null>|<null>|6";
        EXPECT_EQ(items(), expected);
    }
}

TEST_F(ColumnImportTest, XlsAndXlsxGiveTheSameRows) {
    // K1 exists (updated: amounts rounded to the cent), K2 is new (inserted:
    // the name cut to its column, the amount as it is); each date once as
    // text and once as a serial; UWAGI names no column of the table.
    const Sheet sheet = {
        {T("KOD"), T("NAZWA"), T("ILOSC"), T("D1"), T("D2"), T("UWAGI")},
        {T("K1"), T("nowa"), N(2.346), T("05.03.2024"), N(45356), T("x")},
        {T("K2"), T("Bardzo długa nazwa towaru"), N(1.2345), T("05.03.2024"), N(45356), T("y")},
    };
    // On the updated K1, 2.346 becomes 2.35; on the inserted K2, 1.2345 keeps all its decimals and
    // the name stops after 20 characters. ILE is not in the sheet, so K1 keeps its 1 and K2 gets
    // null.
    const QStringList expected = {"K1|nowa|2.3500|2024-03-05|2024-03-05|1",
                                  "K2|Bardzo długa nazwa t|1.2345|2024-03-05|2024-03-05|<null>"};
    struct Case {
        const char* name;
        void (*write)(const QString&, const Sheet&);
    };
    for (const Case& c : {Case{"towary.xls", &writeXls}, Case{"towary.xlsx", &writeXlsx}}) {
        SCOPED_TRACE(c.name);
        // Puts the table back to its starting state, so the second format also meets one existing
        // and one new key.
        exec("DELETE FROM IMP_T WHERE KOD <> 'K1'");
        exec("UPDATE IMP_T SET NAZWA = 'stara', ILOSC = NULL, D1 = NULL, D2 = NULL WHERE KOD = 'K1'");
        ui().clear();
        const QString path = file(c.name);
        c.write(path, sheet);
        auto r = sheetRequest(path);
        EXPECT_EQ(r.keyColumn, 0);
        // The plan has a row for every sheet column, UWAGI included, although the import then
        // writes nothing for it.
        EXPECT_EQ(r.plan.size(), 6u);
        ASSERT_TRUE(admin::ImportColumns(zapis(), r));
        EXPECT_EQ(items(), expected);
        EXPECT_EQ(ui().messages(), QStringList{"Tabela doczytana"});
    }
}

TEST_F(ColumnImportTest, ACellThatFailsEndsTheImportAndKeepsWhatWasWritten) {
    const QString path = file("zle.xls");
    writeXls(path,
             {{T("KOD"), T("D1")}, {T("K2"), T("06.03.2024")}, {T("K3"), T("31.02.2024")}, {T("K4"), T("")}});
    // The call still returns true; the failure shows only in the message, made of the column and
    // the cell's text. K2 was written before it and stays, and K4 is never reached although its
    // empty date would be accepted.
    ASSERT_TRUE(admin::ImportColumns(zapis(), sheetRequest(path)));
    EXPECT_EQ(ui().messages(), QStringList{"D1: 31.02.2024"});
    EXPECT_EQ(rows("SELECT KOD FROM IMP_T ORDER BY KOD"), (QStringList{"K1", "K2"}));
}

TEST_F(ColumnImportTest, AsoSpecjalSkipsCodeZeroAndNeverRepeatsARow) {
    // The test database may already have this table, and creating it twice would fail.
    if (!fb::Catalogue(db()).table("ASO_SPECJAL"))
        exec("CREATE TABLE ASO_SPECJAL (KLUCZ INTEGER, KOD INTEGER, ASORT VARCHAR(20), OD_DNIA DATE, DO_DNIA "
             "DATE)");
    const QString path = file("specjalne.xls");
    // Code 0 and the non-numeric abc are both skipped. The last row repeats the first, since
    // serial 45352 is 1 March 2024; its later DO_DNIA does not make it a new row.
    writeXls(path, {{T("kod"), T("Asort"), T("od_dnia"), T("DO_DNIA")},
                    {N(5), T("A1"), T("01.03.2024"), T("31.03.2024")},
                    {N(0), T("A2"), T("01.03.2024"), T("31.03.2024")},
                    {T("abc"), T("A3"), T("01.03.2024"), T("31.03.2024")},
                    {N(5), T("A1"), N(45352), T("15.04.2024")}});
    // The second run meets the row stored by the first and must add nothing.
    for (int run = 0; run < 2; ++run) {
        ui().clear();
        ASSERT_TRUE(admin::ImportColumns(zapis(), sheetRequest(path, "ASO_SPECJAL")));
        EXPECT_EQ(ui().messages(), QStringList{"Doczytano"});
    }
    EXPECT_EQ(
        rows(
            "SELECT KOD, ASORT, CAST(OD_DNIA AS VARCHAR(10)), CAST(DO_DNIA AS VARCHAR(10)) FROM ASO_SPECJAL"),
        QStringList{"5|A1|2024-03-01|2024-03-31"});
}

TEST_F(ColumnImportTest, TheTablesOwnProcedureRunsAfterEveryImport) {
    exec("CREATE TABLE IMP_LOG (N INTEGER)");
    // Each call adds one row to IMP_LOG, so the row count is the number of times the procedure
    // ran.
    exec("CREATE PROCEDURE PXXX_IMP_T AS BEGIN INSERT INTO IMP_LOG (N) VALUES (1); END");
    // The table name is matched whatever its case, and a table with no such procedure gives
    // nullopt.
    EXPECT_EQ(admin::PostProcedure(db(), "imp_t"), std::optional<QString>("PXXX_IMP_T"));
    EXPECT_EQ(admin::PostProcedure(db(), "IMP_LOG"), std::nullopt);
    const QString path = file("towary.xls");
    writeXls(path, {{T("KOD")}, {T("K9")}});
    // The first run inserts K9 and the second finds it there; the procedure follows both.
    for (int run = 0; run < 2; ++run)
        ASSERT_TRUE(admin::ImportColumns(zapis(), sheetRequest(path)));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM IMP_LOG"), QStringList{"2"});
}

TEST_F(ColumnImportTest, ClearingATableAsksLogsAndLeavesDocumentTablesAlone) {
    // KARTOD is refused before any question is put, which is why the interaction log stays empty.
    EXPECT_FALSE(admin::ClearImportTable(dm(), "KARTOD"));
    EXPECT_TRUE(ui().log().empty());

    ui().answer(core::Answer::No);
    EXPECT_FALSE(admin::ClearImportTable(dm(), "IMP_T"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM IMP_T"), QStringList{"1"});

    ui().clear();
    ui().answer(core::Answer::Yes);
    // The name is given in lower case, yet the question and the statement show it in capitals.
    EXPECT_TRUE(admin::ClearImportTable(dm(), "imp_t"));
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{"Wyczyścić tabele IMP_T\rDELETE FROM IMP_T"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM IMP_T"), QStringList{"0"});
    // The statement that ran is also recorded in COROBIL.
    EXPECT_FALSE(rows("SELECT 1 FROM COROBIL WHERE OPIS CONTAINING 'DELETE FROM IMP_T'").isEmpty());
}

TEST_F(ColumnImportTest, ShowProcedureOpensTheReportDefinitionOfTheTable) {
    QVariantList opened;
    // Stands in for the report window and keeps the arguments of the latest opening.
    core::SetMenuWindow("TfmDefRapDow", [&](const QVariantList& args) { opened = args; });
    admin::TfmImpZDbfaKolumny w;
    ASSERT_TRUE(w.mPokazProcedure->isEnabled());
    typing::focusOn("edTabelaSQL", &w);
    typing::type("imp_t", &w);
    // Triggered twice to show that the second call reuses the report definition made by the first:
    // one RAPDOWOLNY row is expected, not two.
    for (int run = 0; run < 2; ++run)
        w.mPokazProcedure->trigger();
    const QStringList reports = rows("SELECT KLUCZ FROM RAPDOWOLNY WHERE TYP = 'XL' AND TYTUL = 'IMP_T'");
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(opened, (QVariantList{3, reports.front().toLongLong(), QStringLiteral("XL")}));
    // The handler refers to the local variable opened, so it is removed before the test returns.
    core::ResetMenuWindows();
}

TEST_F(ColumnImportTest, TwoWindowsLoadingAtOnceKeepTheirOwnPlans) {
    const QString first = file("pierwszy.dbf");
    writeDbf(first, {{"KOD", 'C', 10, 0}, {"ILE", 'N', 5, 0}}, {{"K1", "7"}, {"K5", "8"}});
    const QString second = file("drugi.dbf");
    writeDbf(second, {{"X", 'C', 5, 0}, {"Y", 'C', 5, 0}, {"Z", 'C', 5, 0}}, {{"a", "b", "c"}});
    // Both windows are alive and loaded before the first one imports; a plan shared between them
    // would leave one with the three columns of the second file.
    admin::TfmImpZDbfaKolumny one, two;
    const auto load = [](admin::TfmImpZDbfaKolumny& w, const QString& path) {
        typing::focusOn("FileNameEdit", &w);
        typing::type(path, &w);
        typing::enter(&w);
    };
    load(one, first);
    load(two, second);
    ASSERT_EQ(one.plan().size(), 2u);
    EXPECT_EQ(one.plan()[1].target, "ILE");
    EXPECT_EQ(two.plan().size(), 3u);
    EXPECT_EQ(one.edKlucz->text(), "KOD");

    typing::focusOn("edTabelaSQL", &one);
    typing::type("IMP_T", &one);
    typing::pressButton("Importuj", &one);
    // K1 goes from 1 to 7 by update and K5 is inserted, so the first window used its own file and
    // plan after the second had loaded.
    EXPECT_EQ(rows("SELECT KOD, ILE FROM IMP_T ORDER BY KOD"), (QStringList{"K1|7", "K5|8"}));
}

// A supplier's price list on its fourth sheet, a title above the header: the
// sheets before it hold other things, so reading the wrong one shows.
void writePriceList(const QString& path) {
    // Cells go to the sheet added last, so the order of calls matters: contents, Warunki and
    // Rabaty come before Cennik, which therefore has index 3 when counted from 0.
    testsupport::XlsFixture x;
    x.text(0, 0, QStringLiteral("Spis treści"));
    x.text(1, 0, QStringLiteral("Towar"));
    for (const char* name : {"Warunki", "Rabaty"}) {
        x.addSheet(QString::fromLatin1(name));
        x.text(1, 0, QString::fromLatin1(name));
    }
    x.addSheet(QStringLiteral("Cennik"));
    x.text(0, 0, QStringLiteral("Cennik hurtowy"));
    const QStringList headers = {"Lp", "Nazwa", "Indeks", "Jm", "VAT", "Cena netto", "Uwagi"};
    // The headers sit in row index 1, under the title, which is the 2 typed into edWMin.
    for (int c = 0; c < headers.size(); ++c)
        x.text(1, c, headers[c]);
    x.number(2, 0, 1);
    x.text(2, 1, QStringLiteral("Śruba M6"));
    x.text(2, 2, QStringLiteral("SR-M6"));
    // A price with three decimals shows whether the import rounds it.
    x.number(2, 5, 0.125);
    x.number(3, 0, 2);
    x.text(3, 1, QStringLiteral("Nakrętka M6"));
    x.text(3, 2, QStringLiteral("NA-M6"));
    x.number(3, 5, 12.5);
    ASSERT_TRUE(x.save(path));
}

TEST_F(ColumnImportTest, PriceSheetInstallationsOpenOnTheirSheetAndMapItsColumns) {
    exec("CREATE TABLE TEMP_KARTAS (ASORT VARCHAR(20) NOT NULL, NAZWA VARCHAR(40), CENA NUMERIC(15,4))");
    const QString prices = file("cennik.xls");
    writePriceList(prices);
    // With a single sheet, this workbook cannot satisfy a request for index 3.
    const QString oneSheet = file("jeden.xls");
    writeXls(oneSheet, {{T("Indeks")}, {T("X")}});
    core::setProfileOption(QStringLiteral("OffersColumnImport"), true);

    struct Case {
        bool defaults;
        QStringList targets; // DEST_POLE of columns 0 to 6
    };
    // Without the defaults each column's target is simply its header text. With them only Indeks
    // and Cena netto are mapped, to ASORT and CENA, and the other five stay empty.
    const Case cases[] = {
        {false, {"Lp", "Nazwa", "Indeks", "Jm", "VAT", "Cena netto", "Uwagi"}},
        {true, {"", "", "ASORT", "", "", "CENA", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaults);
        core::setProfileOption(QStringLiteral("UsesPriceSheetImportDefaults"), c.defaults);
        exec("DELETE FROM TEMP_KARTAS");
        ui().clear();
        QStringList targets;
        // The script is queued now and runs when the trigger below opens the dialog. It fills
        // targets by reference, so they are compared only after the trigger.
        ui().answerModal(typing::inDialog([&](QDialog& d) {
            const auto edit = [&d](const char* name) { return d.findChild<QLineEdit*>(name)->text(); };
            EXPECT_EQ(typing::buttonOf("XLS", &d)->isChecked(), c.defaults);
            EXPECT_EQ(d.findChild<QGroupBox*>("gbXls")->isVisibleTo(&d), c.defaults);
            EXPECT_EQ(edit("edNrArkusza"), c.defaults ? "3" : "0");
            EXPECT_EQ(edit("edWMin"), c.defaults ? "2" : "1");
            EXPECT_EQ(edit("edTabelaSQL"), c.defaults ? "TEMP_KARTAS" : "");
            // The three entries are the columns of TEMP_KARTAS; with no table named the list is
            // empty.
            EXPECT_EQ(d.findChild<QListWidget*>("DBGridSql")->count(), c.defaults ? 3 : 0);
            if (!c.defaults) {
                // Without the defaults the bookkeeper sets the same by hand.
                typing::pressButton("XLS", &d);
                const std::pair<const char*, const char*> settings[] = {
                    {"edNrArkusza", "3"}, {"edWMin", "2"}, {"edTabelaSQL", "TEMP_KARTAS"}};
                for (const auto& [field, value] : settings) {
                    typing::focusOn(field, &d);
                    typing::retype(value, &d);
                }
            }
            typing::focusOn("FileNameEdit", &d);
            typing::type(prices, &d);
            typing::enter(&d);
            QTableView* plan = typing::gridOf(&d, "DBGridPlan");
            // Reads the targets after Enter has loaded the file, one plan row for each sheet
            // column.
            for (int r = 0; r < typing::rowCount(plan); ++r)
                targets << typing::cellText(plan, r, "DEST_POLE");
            if (c.defaults) {
                // The price list's key is its item code, in column 2.
                typing::focusOn("lpXls", &d);
                // Columns count from 0, so 2 is Indeks, the third header.
                typing::retype("2", &d);
                typing::pressButton("Importuj", &d);
                // A workbook without a fourth sheet is told so and gives no plan.
                typing::focusOn("FileNameEdit", &d);
                // Sheet 3 is still set in the form, so the one-sheet file fails to load and the
                // plan grid must end up empty rather than keep the earlier seven rows.
                typing::retype(oneSheet, &d);
                typing::enter(&d);
                EXPECT_EQ(typing::rowCount(typing::gridOf(&d, "DBGridPlan")), 0);
            }
            typing::pressButton("&Wyjscie", &d);
        }));
        admin::TfmImpZDbfa w;
        w.mImportXls->trigger();
        EXPECT_EQ(targets, c.targets);
        if (c.defaults) {
            // NAZWA is null because the defaults give that column no target, and 0.125 is stored
            // unrounded since both rows are inserts.
            EXPECT_EQ(rows("SELECT ASORT, NAZWA, CENA FROM TEMP_KARTAS ORDER BY ASORT"),
                      (QStringList{"NA-M6|<null>|12.5000", "SR-M6|<null>|0.1250"}));
            // The order follows the script: the finished import first, then the workbook that
            // could not be read.
            EXPECT_EQ(ui().messages(),
                      (QStringList{"Tabela doczytana", "Nie można odczytać arkusza " + oneSheet}));
        }
    }
}

} // namespace
