// The column-chooser printout of a grid: the list built from the grid's
// columns, the layout built from the list, the window, and a 500-row
// database fixture printed with two group levels.

#include "core/globals/Globals.h"
#include "core/helpers/SmallHelpers.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Mask.h"
#include "platform/report/Render.h"
#include "platform/widgets/DBGrid.h"
#include "printing/ColumnList.h"
#include "printing/PdfService.h"
#include "printing/windows/fPodglad.h"
#include "printing/windows/fQrGridWydruk.h"
#include "printing/windows/fQryWydruk.h"
#include "tests/support/TestDb.h"
#include "tests/support/report/ReportTestUtil.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace printing;
using report::FieldType;

namespace {

// Print time handed to the layouts so their header is repeatable; kHeader expects it as "Druk dn.
// 13.12.2024 10:05", so the two must change together.
const QDateTime kPrintTime(QDate(2024, 12, 13), QTime(10, 5));
const QString kFirm = QStringLiteral("Przedsiębiorstwo Łączność Sp. z o.o.");

// Takes an amount in hundredths and gives a two-decimal value: 12050 becomes 120.50 and -700
// becomes -7.00.
fb::Value money(qint64 cents) {
    return fb::Value(core::Decimal(cents, 2));
}

GridColumn column(const QString& field, const QString& title, int width, FieldType type,
                  bool visible = true) {
    GridColumn c;
    c.fieldName = field;
    c.title = title;
    c.width = width;
    c.type = type;
    c.visible = visible;
    return c;
}

// Keeps the layout beside its prepared pages, so that a test can check page settings and printed
// texts from one print run.
struct Built {
    std::unique_ptr<TfmQrGridWydruk> layout;
    std::vector<report::Page> pages;
    // Flattens the pages in page order, so a comparison with an expected list checks the order of
    // the texts as well as their content.
    QStringList texts() const {
        QStringList out;
        for (const auto& p : pages)
            out << p.texts();
        return out;
    }
};

// Runs a column list through layout and page preparation. The options come by value, so the
// default firm name set here does not reach the caller's copy.
Built print(const GridPrint& grid, const std::vector<ColumnRow>& rows, GridPrintOptions opt) {
    Built b;
    b.layout = std::make_unique<TfmQrGridWydruk>(grid);
    if (opt.companyName.isEmpty()) opt.companyName = kFirm;
    b.layout->Build(rows, opt);
    // Has to come before preparePages, which produces the texts; set later, the pages would
    // already be made and the header could not carry the fixed time.
    b.layout->printTime = kPrintTime;
    b.pages = report::preparePages(*b.layout);
    return b;
}

} // namespace

// Feeds fifteen columns through both rule sets and checks each resulting row. The field names are
// chosen to hit different rules for width, mask, alignment and summing, so renaming a column here
// changes what is tested.
TEST(ColumnList, RulesOfTheTwoRuleSets) {
    std::vector<GridColumn> cols = {
        column("REJ", "Rejestr", 40, FieldType::Integer),
        column("nr_faktury", "Nr faktury", 80, FieldType::Text),
        column("NAZWA", "Nazwa", 120, FieldType::Text),
        column("KWOTA_WN", "Kwota Wn", 90, FieldType::Number),
        column("CENA_NETTO", "Cena", 70, FieldType::Number),
        column("UPUST", "Upust", 50, FieldType::Number),
        column("DATA_FAKTURY", "Data", 70, FieldType::Date),
        column("UDZIAL", "Udział", 50, FieldType::Number),
        column("PR_MARZY", "Marża", 60, FieldType::Number),
        column("TARA", "Tara", 50, FieldType::Number),
        column("ROBR", "Strona", 30, FieldType::Integer),
        column("WARTOSC_ZAK", "Wartość", 80, FieldType::Number),
        column("UKRYTA", "Ukryta", 50, FieldType::Text, false),
        column("KOSZTY_TR", "Transport", 60, FieldType::Number),
        column("ILOSC", "Ilość", 50, FieldType::Integer),
    };
    // Belongs to ILOSC, the last column. The standard set ignores the header line, while the
    // extended set puts it before the title, giving "Magazyn Ilość".
    cols.back().headerLine = "Magazyn";
    // One expected row for both rule sets. In the two-element arrays index 0 is the standard set
    // and index 1 the extended one, matching the loop variable below.
    struct Expect {
        QString pole;
        int lp;
        int szer[2];
        QString mask[2];
        QString align;
        int suma[2];
    };
    // LP is the position in the grid, counted from 1 with hidden columns included: UKRYTA is
    // thirteenth and yields no row, so the numbers jump from 12 to 14. The field name comes out in
    // capitals (nr_faktury gives NR_FAKTURY). The sets differ in few places: the standard one
    // widens NR_FAKTURY from 80 to 100 and NAZWA from 120 to 250 and masks UDZIAL and PR_MARZY,
    // while the extended one sums ROBR.
    const Expect expected[] = {
        {"REJ", 1, {40, 40}, {"", ""}, "R", {0, 0}},
        {"NR_FAKTURY", 2, {100, 80}, {"", ""}, "", {0, 0}},
        {"NAZWA", 3, {250, 120}, {"", ""}, "", {0, 0}},
        {"KWOTA_WN", 4, {90, 90}, {"### ### ##0.00", "### ### ##0.00"}, "R", {1, 1}},
        {"CENA_NETTO", 5, {70, 70}, {"0.00", "0.00"}, "R", {0, 0}},
        {"UPUST", 6, {50, 50}, {"0.00", "0.00"}, "R", {0, 0}},
        {"DATA_FAKTURY", 7, {70, 70}, {"dd.mm.yyyy", "dd.mm.yyyy"}, "", {0, 0}},
        {"UDZIAL", 8, {50, 50}, {"0.00", ""}, "R", {1, 1}},
        {"PR_MARZY", 9, {60, 60}, {"0.00", ""}, "R", {1, 1}},
        {"TARA", 10, {50, 50}, {"0.000", "0.000"}, "R", {1, 1}},
        {"ROBR", 11, {30, 30}, {"", ""}, "R", {0, 1}},
        {"WARTOSC_ZAK", 12, {80, 80}, {"0.00", "0.00"}, "R", {1, 1}},
        {"KOSZTY_TR", 14, {60, 60}, {"0.00", "0.00"}, "R", {1, 1}},
        {"ILOSC", 15, {50, 50}, {"", ""}, "R", {1, 1}},
    };
    for (int set = 0; set < 2; ++set) {
        const auto rows = BuildColumnList(cols, set == 0 ? RuleSet::Standard : RuleSet::Extended, {}, {});
        // Must stop the test on a mismatch, because the loop below uses the row index to read the
        // expected table.
        ASSERT_EQ(rows.size(), std::size(expected));
        for (size_t i = 0; i < rows.size(); ++i) {
            const Expect& e = expected[i];
            const ColumnRow& r = rows[i];
            SCOPED_TRACE((e.pole + (set ? " (extended)" : " (standard)")).toStdString());
            EXPECT_EQ(r.POLE, e.pole);
            EXPECT_EQ(r.WYBOR, 1);
            EXPECT_EQ(r.LP, e.lp);
            EXPECT_EQ(r.SZER, e.szer[set]);
            EXPECT_EQ(r.MASKA, e.mask[set]);
            EXPECT_EQ(r.ALIGNMENT, e.align);
            EXPECT_EQ(r.SUMA, e.suma[set]);
        }
        EXPECT_EQ(rows.back().TYTUL, set == 0 ? "Ilość" : "Magazyn Ilość");
    }
    // Prices may print without a mask where the installation says so.
    const auto unmasked = BuildColumnList(cols, RuleSet::Standard, {}, {}, true);
    // Index 4 is CENA_NETTO, which loses its "0.00" mask; index 3 is KWOTA_WN, whose mask is not
    // affected by the flag.
    EXPECT_EQ(unmasked[4].MASKA, "");
    EXPECT_EQ(unmasked[3].MASKA, "### ### ##0.00");
}

// Checks which columns survive when grouping is requested and which titles they get. With DOWRAP
// the titles turn into field names, even when the grouping text is empty; without DOWRAP the
// grouping text has no effect and the grid titles stay.
TEST(ColumnList, GroupedModeLeavesTheGroupingColumnsOut) {
    const std::vector<GridColumn> cols = {
        column("KOD", "Kod", 40, FieldType::Integer), column("NAZWA", "Nazwa", 120, FieldType::Text),
        column("DATA", "Data", 70, FieldType::Date), column("KWOTA", "Kwota", 80, FieldType::Number)};
    struct Case {
        QString formCommand, pickResult;
        QStringList printed;
        QStringList titles;
    };
    const Case cases[] = {
        // Names followed by "," in the grouping (one added at its end) are left out; NAZWA is followed by
        // ";".
        {"DOWRAP", "KOD,NAZWA;DATA", {"NAZWA", "KWOTA"}, {"NAZWA", "KWOTA"}},
        // Without "," any occurrence counts.
        {"DOWRAP", "KOD;DATA", {"NAZWA", "KWOTA"}, {"NAZWA", "KWOTA"}},
        {"DOWRAP", "", {"KOD", "NAZWA", "DATA", "KWOTA"}, {"KOD", "NAZWA", "DATA", "KWOTA"}},
        {"", "KOD,NAZWA;DATA", {"KOD", "NAZWA", "DATA", "KWOTA"}, {"Kod", "Nazwa", "Data", "Kwota"}},
    };
    for (const Case& c : cases) {
        QStringList printed, titles;
        for (const ColumnRow& r : BuildColumnList(cols, RuleSet::Standard, c.formCommand, c.pickResult)) {
            printed << r.POLE;
            titles << r.TYTUL;
        }
        // The grouping text is added to the failure message because it tells the cases apart
        // better than the column lists do.
        EXPECT_EQ(printed, c.printed) << c.pickResult.toStdString();
        EXPECT_EQ(titles, c.titles) << c.pickResult.toStdString();
    }
}

namespace {

// Four rows of two contractors, sorted as the grouped printouts need them.
std::unique_ptr<report::MemoryDataSource> contractorRows(bool withMarginFields) {
    // Values are matched to fields by position, so the order of the addField calls here must be
    // the order in which the row lambda pushes its values.
    auto s = std::make_unique<report::MemoryDataSource>();
    s->addField("KOD", FieldType::Integer);
    s->addField("GRUPA", FieldType::Text);
    s->addField("NAZWA", FieldType::Text);
    s->addField("DATA", FieldType::Date);
    s->addField("ILOSC", FieldType::Integer);
    // Leaving these two out gives a source from which a margin cannot be recomputed, which is what
    // the plain-sum case needs.
    if (withMarginFields) {
        s->addField("ZYSK", FieldType::Number);
        s->addField("WART_ZAK", FieldType::Number);
    }
    s->addField("PR_MARZY", FieldType::Number);
    // Amounts and margin are given in hundredths. Profit and purchase value are dropped when their
    // fields were not added, which keeps the value count equal to the field count.
    auto row = [&](int kod, const char* grupa, const char* nazwa, QDate d, int ilosc, qint64 zysk, qint64 zak,
                   qint64 marza) {
        std::vector<fb::Value> v = {kod, QString::fromUtf8(grupa), QString::fromUtf8(nazwa), d, ilosc};
        if (withMarginFields) {
            v.push_back(money(zysk));
            v.push_back(money(zak));
        }
        v.push_back(money(marza));
        s->addRow(std::move(v));
    };
    // Each margin agrees with its own row: 10.00 of 100.00 is 10.00 percent, 30.00 of 200.00 is
    // 15.00. The differing margins make a summed total (55.00) distinguishable from a recomputed
    // one (65.00 / 450.00 = 14.44).
    row(1, "A1", "Łódzka Spółka", QDate(2024, 3, 5), 2, 1000, 10000, 1000);
    row(1, "A1", "Łódzka Spółka", QDate(2024, 3, 5), 3, 3000, 20000, 1500);
    row(1, "A1", "Łódzka Spółka", QDate(2024, 3, 6), 1, 500, 5000, 1000);
    row(2, "B2", "Żuraw S.A.", QDate(2024, 3, 5), 4, 2000, 10000, 2000);
    return s;
}

// Returns the full column set and only switches visibility, so hidden columns still take up a
// number: with KOD, NAZWA and ILOSC visible the list rows are numbered 1, 3 and 5.
std::vector<GridColumn> contractorColumns(const QStringList& visible) {
    std::vector<GridColumn> cols = {
        column("KOD", "Kod", 40, FieldType::Integer),
        column("GRUPA", "Grupa", 40, FieldType::Text),
        column("NAZWA", "Nazwa kontrahenta", 120, FieldType::Text),
        column("DATA", "Data", 60, FieldType::Date),
        column("ILOSC", "Ilość", 40, FieldType::Integer),
        column("ZYSK", "Zysk", 60, FieldType::Number),
        column("WART_ZAK", "Wartość zakupu", 70, FieldType::Number),
        column("PR_MARZY", "Marża %", 70, FieldType::Number),
    };
    for (GridColumn& c : cols)
        c.visible = visible.contains(c.fieldName);
    return cols;
}

// The texts that open the first page, in print order. It copies kFirm during static
// initialisation, so it has to stay below kFirm in this file.
const QStringList kHeader = {"Strona nr. 1", "Druk dn. 13.12.2024 10:05", kFirm, "Zestawienie"};

} // namespace

// Prints the same four rows under different column choices and groupings and compares the complete
// text sequence. That makes the order of group headers, detail rows, subtotals and the grand total
// part of what is checked.
TEST(GridPrintout, ColumnChooserRules) {
    // Filled by position in the table below, so a new member has to go in at the same place in
    // each case, or at the end with a default.
    struct Case {
        const char* name;
        QStringList visible;
        bool marginFields = true;
        QString formCommand, pickResult, sharedText3;
        // Stands in for the user's changes in the list: it runs after the list is built and before
        // the layout is. An empty function leaves the list as built.
        std::function<void(std::vector<ColumnRow>&)> edit;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        QStringList texts; // every text printed, in order (empty: not checked)
    };
    // GRUPA is left out here on purpose of the lists: where it is needed, as in the last case, it
    // serves as a grouping field from the data and has no printed column.
    const QStringList all = {"KOD", "NAZWA", "DATA", "ILOSC", "ZYSK", "WART_ZAK", "PR_MARZY"};
    // Margins in footers are recomputed as ZYSK / WART_ZAK * 100, not added up. For contractor 1
    // on 05.03.2024 that is (10.00 + 30.00) / (100.00 + 200.00) = 13.33, for the whole contractor
    // 45.00 / 350.00 = 12.86. The source without those two fields falls back to 10 + 15 + 10 + 20
    // = 55.00.
    const Case cases[] = {
        {"all columns off print the headers and the end only",
         all,
         true,
         {},
         {},
         {},
         [](std::vector<ColumnRow>& rows) {
             // Switching the rows off differs from removing them: the list keeps its size, yet no
             // column, detail row or summary is printed, just the header texts and the closing
             // line.
             for (ColumnRow& r : rows)
                 r.WYBOR = 0;
         },
         QPageLayout::Portrait,
         kHeader + QStringList{"Koniec wydruku"}},
        {"columns ending at exactly 750 stay portrait",
         {"NAZWA"},
         true,
         {},
         {},
         {},
         [](std::vector<ColumnRow>& rows) { rows[0].SZER = 744; },
         QPageLayout::Portrait,
         {}},
        {"columns ending at 751 turn landscape",
         {"NAZWA"},
         true,
         {},
         {},
         {},
         [](std::vector<ColumnRow>& rows) { rows[0].SZER = 745; },
         QPageLayout::Landscape,
         {}},
        {"grouping KOD,NAZWA;DATA",
         all,
         true,
         "DOWRAP",
         "KOD,NAZWA;DATA",
         {},
         {},
         QPageLayout::Portrait,
         kHeader + QStringList{"NAZWA",
                               "ILOSC",
                               "ZYSK",
                               "WART_ZAK",
                               "PR_MARZY",
                               "1 Łódzka Spółka",
                               "DATA: 05.03.2024",
                               "Łódzka Spółka",
                               "2",
                               "10.00",
                               "100.00",
                               "10.00",
                               "Łódzka Spółka",
                               "3",
                               "30.00",
                               "200.00",
                               "15.00",
                               "Razem",
                               "DATA: 05.03.2024",
                               "5",
                               "40.00",
                               "300.00",
                               "13.33",
                               "DATA: 06.03.2024",
                               "Łódzka Spółka",
                               "1",
                               "5.00",
                               "50.00",
                               "10.00",
                               "Razem",
                               "DATA: 06.03.2024",
                               "1",
                               "5.00",
                               "50.00",
                               "10.00",
                               "Razem",
                               "1 Łódzka Spółka",
                               "6",
                               "45.00",
                               "350.00",
                               "12.86",
                               "2 Żuraw S.A.",
                               "DATA: 05.03.2024",
                               "Żuraw S.A.",
                               "4",
                               "20.00",
                               "100.00",
                               "20.00",
                               "Razem",
                               "DATA: 05.03.2024",
                               "4",
                               "20.00",
                               "100.00",
                               "20.00",
                               "Razem",
                               "2 Żuraw S.A.",
                               "4",
                               "20.00",
                               "100.00",
                               "20.00",
                               "PODSUMOWANIE",
                               "10",
                               "65.00",
                               "450.00",
                               "14.44"}},
        {"margin from ZYSK and WART_ZAK of the data",
         {"NAZWA", "PR_MARZY"},
         true,
         {},
         {},
         {},
         {},
         QPageLayout::Portrait,
         kHeader + QStringList{"Nazwa kontrahenta", "Marża %", "Łódzka Spółka", "10.00", "Łódzka Spółka",
                               "15.00", "Łódzka Spółka", "10.00", "Żuraw S.A.", "20.00", "PODSUMOWANIE",
                               "14.44"}},
        {"without them the plain sum",
         {"NAZWA", "PR_MARZY"},
         false,
         {},
         {},
         {},
         {},
         QPageLayout::Portrait,
         kHeader + QStringList{"Nazwa kontrahenta", "Marża %", "Łódzka Spółka", "10.00", "Łódzka Spółka",
                               "15.00", "Łódzka Spółka", "10.00", "Żuraw S.A.", "20.00", "PODSUMOWANIE",
                               "55.00"}},
        {"subtotal KOD:Razem kontrahent",
         {"KOD", "NAZWA", "ILOSC"},
         true,
         "DOWRAP",
         "",
         "KOD:Razem kontrahent",
         {},
         QPageLayout::Portrait,
         kHeader + QStringList{"KOD",
                               "NAZWA",
                               "ILOSC",
                               "1",
                               "Łódzka Spółka",
                               "2",
                               "1",
                               "Łódzka Spółka",
                               "3",
                               "1",
                               "Łódzka Spółka",
                               "1",
                               "Razem kontrahent",
                               "6",
                               "2",
                               "Żuraw S.A.",
                               "4",
                               "Razem kontrahent",
                               "4",
                               "PODSUMOWANIE",
                               "10"}},
        {"group on GRUPA names the group",
         {"NAZWA", "ILOSC"},
         true,
         "DOWRAP",
         "GRUPA",
         {},
         {},
         QPageLayout::Portrait,
         kHeader + QStringList{"NAZWA",
                               "ILOSC",
                               "Grupa:A1 Napoje",
                               "Łódzka Spółka",
                               "2",
                               "Łódzka Spółka",
                               "3",
                               "Łódzka Spółka",
                               "1",
                               "Razem",
                               "A1",
                               "6",
                               "Grupa:B2 ",
                               "Żuraw S.A.",
                               "4",
                               "Razem",
                               "B2",
                               "4",
                               "PODSUMOWANIE",
                               "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The grid receives a raw pointer to this source, so the source has to live until the
        // pages are prepared.
        auto data = contractorRows(c.marginFields);
        GridPrint grid{data.get(), contractorColumns(c.visible)};
        // The same command and grouping go into the list and into the options below: here they
        // decide which columns remain, in the layout they form the groups. Different values would
        // give groups that do not fit the columns.
        auto rows = BuildColumnList(grid.columns, RuleSet::Standard, c.formCommand, c.pickResult);
        if (c.edit) c.edit(rows);
        GridPrintOptions opt;
        opt.formCommand = c.formCommand;
        opt.pickResult = c.pickResult;
        // A field name, a colon and a label ask for subtotals: "KOD:Razem kontrahent" prints the
        // label with the sum whenever KOD changes, here 2 + 3 + 1 = 6 and then 4.
        opt.sharedText3 = c.sharedText3;
        opt.title1 = "Zestawienie";
        // Resolves the name shown beside a GRUPA value. A1 is known and prints "Grupa:A1 Napoje";
        // B2 gets an empty name, and the expected header "Grupa:B2 " keeps its trailing space.
        opt.groupName = [](const QString& table, const QString& value) {
            return table == "GRUPYAS" && value == "A1" ? QStringLiteral("Napoje") : QString();
        };
        const Built b = print(grid, rows, opt);
        // The width limit is tested on both sides: a lone column with SZER 744 stays portrait,
        // while 745 turns the page. The next check makes sure that the prepared page follows the
        // layout.
        EXPECT_EQ(b.layout->page.orientation, c.orientation);
        EXPECT_EQ(b.pages.front().orientation, c.orientation);
        if (!c.texts.isEmpty()) {
            EXPECT_EQ(b.texts(), c.texts);
        }
    }
}

// Covers fields of the data that steer printing without being columns: TSUM marks rows to skip,
// TKOLORT gives a row's background and TKOLOR its font colour.
TEST(GridPrintout, RowsOfSubtotalsAreSkippedAndRowColoursApply) {
    report::MemoryDataSource s;
    s.addField("KOD", FieldType::Integer);
    s.addField("NAZWA", FieldType::Text);
    s.addField("TSUM", FieldType::Integer);
    s.addField("TKOLORT", FieldType::Integer);
    s.addField("TKOLOR", FieldType::Integer);
    // Both colour codes are 0, so this row shows the colours of the column; the next one carries
    // 14 and 3 and must override them.
    s.addRow({1, QStringLiteral("zwykły"), 0, 0, 0});
    s.addRow({1, QStringLiteral("czerwone tło"), 0, 14, 3});
    s.addRow({1, QStringLiteral("suma źródła"), 1, 0, 0});
    std::vector<GridColumn> cols = {column("KOD", "Kod", 40, FieldType::Integer),
                                    column("NAZWA", "Nazwa", 120, FieldType::Text)};
    // Has to happen before the grid and the list are made from cols, so that both see the colours.
    cols[1].color = QColor(Qt::yellow);
    cols[1].fontColor = QColor(Qt::darkBlue);
    GridPrint grid{&s, cols};
    GridPrintOptions opt;
    opt.formCommand = "DOWRAP";
    // With no label after the field name the subtotal line is titled "Suma", which is checked
    // below.
    opt.sharedText3 = "KOD";
    const Built b = print(grid, BuildColumnList(cols, RuleSet::Standard, opt.formCommand, {}), opt);
    // Keyed by text, so for a repeated text such as the KOD value "1" the last style wins. Look up
    // only texts that occur once on the page.
    std::map<QString, report::Style> styles;
    for (const auto& it : b.pages.front().items)
        styles[it.text] = it.style;
    EXPECT_FALSE(b.texts().contains("suma źródła"));
    EXPECT_TRUE(b.texts().contains("Suma"));
    // Stops the test if a text is absent, because operator[] on the map would otherwise insert a
    // default style and compare against that.
    ASSERT_TRUE(styles.count("zwykły") && styles.count("czerwone tło"));
    EXPECT_EQ(styles["zwykły"].background, QColor(Qt::yellow));
    EXPECT_EQ(styles["zwykły"].color, QColor(Qt::darkBlue));
    EXPECT_EQ(styles["czerwone tło"].background, core::ColorFromCode(14));
    EXPECT_EQ(styles["czerwone tło"].color, core::ColorFromCode(3));
    // Pins two codes to real colours; the checks above call the same conversion on their expected
    // side and would not notice a change in it.
    EXPECT_EQ(core::ColorFromCode(14), QColor(Qt::red));
    EXPECT_EQ(core::ColorFromCode(17), QColor(Qt::white));
}

// Walks through the window as a user would: open, deselect and select the columns, delete one, set
// titles and font size, print, and read the texts from the preview.
TEST(GridPrintout, WindowBuildsTheListFromTheGridAndPrintsThroughThePreview) {
    core::ScopedScriptedInteraction ui;
    // The window takes its title from the globals, so values left by another test would change the
    // result; the reset must come before InfoMessage is set.
    testsupport::resetGlobals();
    auto data = contractorRows(true);
    GridPrint grid{data.get(), contractorColumns({"KOD", "NAZWA", "ILOSC"})};
    core::g().InfoMessage = "Kontrahenci – ilości";
    {
        // The inner scope matters: the globals are checked after the window has been destroyed.
        TfmQryWydruk w(grid, RuleSet::Standard);
        w.FormShow();
        EXPECT_EQ(w.titleBox()->text(), "Kontrahenci – ilości");
        EXPECT_EQ(w.fontSize(), 8);
        // Hidden columns get no row, so three of the eight grid columns arrive. The later steps
        // use row numbers and rely on this count.
        ASSERT_EQ(w.store().rows().size(), 3u);
        w.btnOdznaczClick();
        for (const ColumnRow& r : w.store().rows())
            EXPECT_EQ(r.WYBOR, 0);
        // Also restores the selection for the print below, since deselected columns would be left
        // out of it.
        w.btnZaznaczClick();
        for (const ColumnRow& r : w.store().rows())
            EXPECT_EQ(r.WYBOR, 1);
        // Deleting works on the current row of the view, so a row has to be chosen first; row 0 is
        // KOD.
        w.listView()->setCurrentIndex(w.listView()->model()->index(0, 0));
        // The answer has to be queued before the call, because the question is asked while
        // deleteCurrentRow is running.
        ui.answer(core::Answer::Yes);
        w.deleteCurrentRow();
        ASSERT_EQ(w.store().rows().size(), 2u);
        w.title2Box()->setText("Stan na 13.12.2024");
        w.setFontSize(6);
        QStringList printed;
        QString name;
        // Registered now but run when printing opens its dialog. Texts and name are copied out
        // there, since the preview is reachable only during the call. The cast is to a reference,
        // so a dialog of another type throws instead of passing unnoticed.
        ui.answerModal([&](QDialog& d) {
            auto& preview = dynamic_cast<TfmPodglad&>(d);
            name = preview.documentName();
            for (const auto& p : preview.pages())
                printed << p.texts();
            return int(QDialog::Rejected);
        });
        w.btnWdrukClick();
        EXPECT_EQ(name, "fmQrGridWydruk");
        EXPECT_TRUE(printed.contains("Kontrahenci – ilości"));
        EXPECT_TRUE(printed.contains("Stan na 13.12.2024"));
        // The list compares whole entries, so "Nazwa kontrahenta" or a longer text containing
        // these letters cannot match.
        EXPECT_FALSE(printed.contains("Kod")) << "the deleted column is not printed";
        EXPECT_TRUE(printed.contains("Żuraw S.A."));
        EXPECT_TRUE(printed.contains("PODSUMOWANIE"));
    }
    // The modes handed to the window end with it.
    EXPECT_TRUE(core::g().InfoMessage.isEmpty());
    EXPECT_TRUE(core::g().FormCommand.isEmpty());
}

// Prints from a live data set through GridPrintOf instead of a memory source, so filter, field
// types and the current row all come from the data set behind the grid.
TEST(GridPrintout, GridOverADataSetPrintsItsFilteredRowsAndKeepsItsRow) {
    core::ScopedScriptedInteraction ui;
    testsupport::resetGlobals();
    data::DataSet ds;
    ds.addFieldDef("KOD", data::FieldKind::Integer);
    ds.addFieldDef("NAZWA", data::FieldKind::String, 40);
    ds.addFieldDef("KWOTA", data::FieldKind::Fixed, 0, 2);
    ds.addFieldDef("DATA", data::FieldKind::Date);
    ds.open();
    const struct {
        int kod;
        const char* nazwa;
        // Hundredths, turned into an amount by money(); the negative one belongs to the row that
        // the filter is meant to hide.
        qint64 grosze;
    } rows[] = {{1, "Łukasz Żak", 12050},
                {2, "Ścibor Ćwik", -700},
                {3, "Źdźisław Ńowak", 99999},
                {4, "Gęsiarnia", 1}};
    for (const auto& r : rows) {
        ds.append();
        ds.setValue("KOD", r.kod);
        ds.setValue("NAZWA", QString::fromUtf8(r.nazwa));
        ds.setValue("KWOTA", money(r.grosze));
        // The code doubles as the day of May, so each expected date can be read off the row's KOD.
        ds.setValue("DATA", QDate(2024, 5, r.kod));
        ds.post();
    }
    // Hides Ścibor Ćwik with -7.00 and keeps the smallest positive amount, 0.01, just above the
    // limit.
    ds.setFilterText("KWOTA > 0");
    ds.setFiltered(true);
    widgets::DBGrid grid;
    grid.setDataSet(&ds);
    widgets::GridColumn nazwa("NAZWA", "Kontrahent");
    nazwa.color = QColor(Qt::cyan);
    grid.setColumns({{"KOD"}, nazwa, {"KWOTA", "Kwota"}, {"DATA", "Data"}});
    ds.moveTo(1);
    // Taken after filtering and moving, so that it marks the row the print run has to return to
    // after reading through the data.
    const auto here = ds.bookmark();

    // Column types are derived from the field kinds, Fixed becoming Number and Date staying Date;
    // the list rules for masks and sums depend on them.
    const GridPrint gp = GridPrintOf(grid);
    ASSERT_EQ(gp.columns.size(), 4u);
    EXPECT_EQ(gp.columns[1].title, "Kontrahent");
    EXPECT_EQ(gp.columns[2].type, FieldType::Number);
    EXPECT_EQ(gp.columns[3].type, FieldType::Date);
    const Built b = print(gp, BuildColumnList(gp.columns, RuleSet::Standard, {}, {}), GridPrintOptions{});
    const QStringList texts = b.texts();
    // "Data" is the last column title, so what follows it is the table body. The total is 120.50 +
    // 999.99 + 0.01 = 1120.50; with the hidden row it would be 1113.50.
    const QStringList body = texts.mid(texts.indexOf("Data") + 1);
    // The row the filter hides is neither printed nor summed.
    EXPECT_EQ(body,
              (QStringList{"1", "Łukasz Żak", "120.50", "01.05.2024", "3", "Źdźisław Ńowak", "999.99",
                           "03.05.2024", "4", "Gęsiarnia", "0.01", "04.05.2024", "PODSUMOWANIE", "1120.50"}));
    EXPECT_EQ(ds.bookmark(), here) << "the grid stands on its row again";
    // Printing must also leave the controls attached to the data set enabled, or the grid would
    // stop following it.
    EXPECT_FALSE(ds.controlsDisabled());
}

namespace {

class GridPrintoutDb : public testsupport::DbTest {};

// The names mix Polish letters and typographic quotes; they are searched for in the text read back
// from the PDF, which tests their way through database, font and file.
const char* const kNames[] = {"Zakład Łódź", "Spółdzielnia „Żółć”", "Gęśla Jaźń sp.j.",
                              "Ćma i Syn",   "Źródło S.A.",         "Ośrodek Ńeman"};

} // namespace

// Prints 500 computed rows to a PDF, reads its text back and compares the subtotals with sums made
// by the database. The two sides share the rows but not the adding, so a lost row or a wrongly
// placed group break shows up.
TEST_F(GridPrintoutDb, FiveHundredRowsWithTwoGroupLevelsMatchTheSqlSums) {
    exec("CREATE TABLE FIX_DOKUMENTY (ID INTEGER NOT NULL PRIMARY KEY, KOD INTEGER, NAZWA VARCHAR(40), "
         "DATA DATE, NR_DOK VARCHAR(20), WARTOSC NUMERIC(12,2), ILOSC INTEGER)");
    {
        // Separate from the reading transaction of the same name below; the block ends it after
        // the commit, so the later one sees the finished rows.
        fb::Transaction tr(dm().IBDatabaseZORV());
        fb::Query q(dm().IBDatabaseZORV(), tr);
        q.setSql("INSERT INTO FIX_DOKUMENTY VALUES (:ID, :KOD, :NAZWA, :DATA, :NR, :WARTOSC, :ILOSC)");
        for (int i = 0; i < 500; ++i) {
            // Gives 1, 3, 5, 2, 4 for the first five rows and then repeats, so each code gets 100
            // rows and arrives unsorted.
            const int kod = 1 + (i * 7) % 5;
            q.setParam("ID", i + 1);
            q.setParam("KOD", kod);
            // The running number makes each name unique, while the six base names rotate through
            // the rows.
            q.setParam("NAZWA", QString::fromUtf8(kNames[(kod + i) % 6]) + QStringLiteral(" %1").arg(i + 1));
            // Spreads the rows over 1 to 20 January. Code and date both repeat within 20 rows, so
            // there are 20 pairs of 25 rows each; code 1, for instance, gets the 1st, 6th, 11th
            // and 16th.
            q.setParam("DATA", QDate(2024, 1, 1).addDays((i * 13) % 20));
            q.setParam("NR", QStringLiteral("FV/%1/2024").arg(i + 1));
            // Yields amounts from -100.00 up to at most 899.99, starting -100.00, -20.81, 58.38,
            // so that negative values take part in the sums.
            q.setParam("WARTOSC", money(qint64(i) * 7919 % 100000 - 10000));
            q.setParam("ILOSC", i % 17 + 1);
            q.execute();
        }
        tr.commit();
    }

    fb::Transaction tr(dm().IBDatabaseZORV());
    fb::Query q(dm().IBDatabaseZORV(), tr);
    // Groups form where KOD or DATA changes between neighbouring rows, so the sorting is required.
    // ID settles ties and keeps the text equal to the reference on each run.
    q.setSql("SELECT KOD, NAZWA, DATA, NR_DOK, WARTOSC, ILOSC FROM FIX_DOKUMENTY ORDER BY KOD, DATA, ID");
    // Reads through q, which in turn needs tr; the three have to outlive the layout's printing.
    report::QueryDataSource src(q);
    GridPrint grid{
        &src,
        {column("KOD", "Kod", 40, FieldType::Integer), column("NAZWA", "Nazwa", 200, FieldType::Text),
         column("DATA", "Data", 70, FieldType::Date), column("NR_DOK", "Nr dokumentu", 110, FieldType::Text),
         column("WARTOSC", "Wartość", 90, FieldType::Number),
         column("ILOSC", "Ilość", 50, FieldType::Integer)}};
    core::g().FormCommand = "DOWRAP";
    // Without a comma any occurrence counts, so both KOD and DATA drop out of the columns and
    // appear in the group lines instead.
    core::g().PickResult = "KOD;DATA";
    const auto rows =
        BuildColumnList(grid.columns, RuleSet::Standard, core::g().FormCommand, core::g().PickResult);
    GridPrintOptions opt;
    opt.formCommand = "DOWRAP";
    opt.pickResult = "KOD;DATA";
    opt.title1 = "Dokumenty kontrahentów – wartości i ilości";
    opt.title2 = "Styczeń 2024";
    opt.companyName = kFirm;
    TfmQrGridWydruk layout(grid);
    layout.Build(rows, opt);
    // This test builds the layout itself instead of calling print(), so the fixed time has to be
    // set here for the reference text to match.
    layout.printTime = kPrintTime;
    QTemporaryDir dir;
    QString written;
    ASSERT_TRUE(PrintReportToPdf({&layout, nullptr, layout.title}, dir.path(), layout.title, &written))
        << ui().messages().join('\n').toStdString();
    EXPECT_EQ(written, dir.path() + "/fmQrGridWydruk.pdf");
    const QStringList pages = reporttest::pdfPageTexts(written);
    // More than three pages are needed for groups to run across page breaks, and the later use of
    // the last page needs a list that is not empty.
    ASSERT_GT(pages.size(), 3);
    EXPECT_EQ(reporttest::pdfPageCount(written), pages.size());
    EXPECT_TRUE(reporttest::matchesReference(pages.join(u'\f'), "grid500.txt", written));
    reporttest::savePageImage(report::preparePages(layout).front(), "grid500-p1.png", 90);

    // Every page carries its number.
    for (int p = 0; p < pages.size(); ++p)
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Strona nr. %1 ").arg(p + 1)) ||
                    pages[p].contains(QStringLiteral("Strona nr. %1\n").arg(p + 1)))
            << "page " << p + 1;
    // Joined with line breaks so that the line anchors in the patterns below also work at page
    // borders.
    const QString text = pages.join(u'\n');
    EXPECT_TRUE(text.contains(kFirm));
    for (const char* n : kNames)
        EXPECT_TRUE(text.contains(QString::fromUtf8(n))) << n;

    // The subtotals, in print order, against the SQL sums.
    static const QRegularExpression dateFooter(
        "^\\s*Razem\\s+DATA: (\\d\\d\\.\\d\\d\\.\\d{4})\\s+(-?\\d+\\.\\d\\d)\\s+(\\d+)\\s*$",
        QRegularExpression::MultilineOption);
    // Needs a number straight after "Razem", so date footers, which have "DATA:" there, cannot
    // match and the two lists stay apart. The minus sign is optional because sums may be negative.
    static const QRegularExpression kodFooter("^\\s*Razem\\s+(\\d+)\\s+(-?\\d+\\.\\d\\d)\\s+(\\d+)\\s*$",
                                              QRegularExpression::MultilineOption);
    QStringList printedByDate, printedByKod;
    for (auto it = dateFooter.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        printedByDate << m.captured(1) + " " + m.captured(2) + " " + m.captured(3);
    }
    for (auto it = kodFooter.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        printedByKod << m.captured(1) + " " + m.captured(2) + " " + m.captured(3);
    }
    // Writes each result row in the form of the captured footers, "key sum quantity", with the
    // report's own number format, so both sides can be compared as text. It runs in the
    // transaction that also served the print.
    auto sqlList = [&](const QString& sql, bool dated) {
        QStringList out;
        fb::Query s(dm().IBDatabaseZORV(), tr);
        s.setSql(sql);
        for (s.open(); !s.eof(); s.next())
            out << (dated ? s.field(0).toDate().toString("dd.MM.yyyy") : s.field(0).toString()) + " " +
                       report::formatValue(s.field(1), "0.00") + " " + s.field(2).toString();
        return out;
    };
    // Sorted like the printout, so comparing the lists checks the order of the footers too.
    const QStringList sqlByDate = sqlList("SELECT DATA, SUM(WARTOSC), SUM(ILOSC) FROM FIX_DOKUMENTY "
                                          "GROUP BY KOD, DATA ORDER BY KOD, DATA",
                                          true);
    const QStringList sqlByKod =
        sqlList("SELECT KOD, SUM(WARTOSC), SUM(ILOSC) FROM FIX_DOKUMENTY GROUP BY KOD ORDER BY KOD", false);
    // Guards the comparisons below: without it, empty lists on both sides would count as equal.
    EXPECT_EQ(sqlByKod.size(), 5);
    EXPECT_EQ(printedByDate, sqlByDate);
    EXPECT_EQ(printedByKod, sqlByKod);
    // The summary is looked for on the last page, with its label on one line and the two totals on
    // the next.
    const auto grand =
        QRegularExpression("PODSUMOWANIE\\s*\\n\\s*(-?\\d+\\.\\d\\d)\\s+(\\d+)").match(pages.last());
    ASSERT_TRUE(grand.hasMatch());
    // The constant 0 fills the key column that sqlList expects; mid(2) then cuts off the leading
    // "0 " and leaves sum and quantity.
    EXPECT_EQ(grand.captured(1) + " " + grand.captured(2),
              sqlList("SELECT 0, SUM(WARTOSC), SUM(ILOSC) FROM FIX_DOKUMENTY", false).value(0).mid(2));
}

// With a temporary database registered, the window keeps its list in the table TEMP_DWY1. The test
// edits the list in one window and expects a second one to start from the same rows.
TEST_F(GridPrintoutDb, TheColumnListLivesInTheTemporaryDatabaseAndOutlivesTheWindow) {
    // The folder has to be stored before Start is called, so that the temporary database is set up
    // within the test's own folder.
    core::ParamStore().WriteValue("SciezkaDoBazyTemp", folder(), core::KindString, core::ScopeIni);
    core::g().UserId = 7;
    schema::TdmBazaFBTemp temp;
    ASSERT_TRUE(temp.Start()) << ui().messages().join('\n').toStdString();
    schema::setDmBazaFBTemp(&temp);
    // Clears the registered pointer on each way out, including a failed ASSERT, which returns
    // early. Declared after temp, it is destroyed first, so the pointer is gone before its object.
    struct Unset {
        ~Unset() { schema::setDmBazaFBTemp(nullptr); }
    } unset;
    auto data = contractorRows(true);
    GridPrint grid{data.get(), contractorColumns({"KOD", "NAZWA", "ILOSC"})};
    // Reads the table directly, past the window, in a fresh transaction each time. COALESCE is
    // needed because joining a NULL would turn the whole row into NULL.
    auto tableRows = [&temp] {
        QStringList out;
        fb::Transaction tr(temp.IBDatabaseTemp());
        fb::Query q(temp.IBDatabaseTemp(), tr);
        q.setSql("SELECT WYBOR || '|' || LP || '|' || POLE || '|' || TYTUL || '|' || SZER || '|' || "
                 "COALESCE(MASKA, '') || '|' || COALESCE(ALIGNMENT, '') || '|' || SUMA FROM TEMP_DWY1 ORDER "
                 "BY LP");
        for (q.open(); !q.eof(); q.next())
            out << q.field(0).toString();
        q.unprepare();
        tr.commit();
        return out;
    };

    // Lives outside the block because it is compared with the second window after the first one is
    // gone.
    std::vector<ColumnRow> edited;
    {
        TfmQryWydruk w(grid, RuleSet::Standard);
        w.FormShow();
        // The numbers 1, 3 and 5 are grid positions with the hidden columns counted, and NAZWA has
        // already been widened from 120 to 250 by the standard rules.
        EXPECT_EQ(tableRows(), (QStringList{"1|1|KOD|Kod|40||R|0", "1|3|NAZWA|Nazwa kontrahenta|250|||0",
                                            "1|5|ILOSC|Ilość|40||R|1"}));
        // The user retitles NAZWA, switches ILOSC off and deletes KOD in the list.
        QAbstractItemModel* m = w.listView()->model();
        // Finds a model column by its header, so the edits do not depend on column order; an
        // unknown name gives -1 and thus no usable index.
        auto column = [m](const char* name) {
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QLatin1String(name))
                    return c;
            return -1;
        };
        ASSERT_TRUE(m->setData(m->index(1, column("TYTUL")), "Kontrahent", Qt::EditRole));
        // WYBOR is edited as a check box, so the value goes in under the check role and arrives in
        // the table as 0.
        ASSERT_TRUE(m->setData(m->index(2, column("WYBOR")), int(Qt::Unchecked), Qt::CheckStateRole));
        // Deleting comes after the other edits because removing row 0 shifts the rows that they
        // address by number.
        w.listView()->setCurrentIndex(m->index(0, 0));
        ui().answer(core::Answer::Yes);
        w.deleteCurrentRow();
        edited = w.store().rows();
    }
    // The remaining rows keep LP 3 and 5; deleting does not renumber the list.
    const QStringList kept = {"1|3|NAZWA|Kontrahent|250|||0", "0|5|ILOSC|Ilość|40||R|1"};
    EXPECT_EQ(tableRows(), kept);

    // A new window finds the list as it was left, and prints from it.
    TfmQryWydruk again(grid, RuleSet::Standard);
    // Checked without FormShow, so the rows must be there as soon as the window is constructed.
    EXPECT_EQ(again.store().rows(), edited);
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited[0].TYTUL, "Kontrahent");
    QStringList printed;
    ui().answerModal([&](QDialog& d) {
        for (const auto& p : dynamic_cast<TfmPodglad&>(d).pages())
            printed << p.texts();
        return int(QDialog::Rejected);
    });
    again.btnWdrukClick();
    EXPECT_TRUE(printed.contains("Kontrahent"));
    // ILOSC is still in the list but switched off, whereas KOD was deleted from it; neither title
    // may be printed.
    EXPECT_FALSE(printed.contains("Ilość"));
    EXPECT_FALSE(printed.contains("Kod"));
    // Printing must leave the stored list as it is, including the row that is switched off.
    EXPECT_EQ(tableRows(), kept);
}
