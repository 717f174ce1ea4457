// The take-overs that single installations show in "Przejęcie danych": the
// transport panel (orders, charges and consignments linked by their package,
// the order lists, vehicles and the currency bank rows month by month), the
// production panel (colours, models, sizes, cartons) and the routes of
// settlement items, each driven from its own button.
#include "tests/takeover/TakeOverFixture.h"

#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "schema/checks/dStartBazy.h"
#include "takeover/windows/fCzytajDoFB.h"
#include "tests/support/typing/Typing.h"

#include <QButtonGroup>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using desktopdb::FieldType;
using takeover::TfmCzytajDoFB;

// Gives a day of the test year as eight digits, the form in which the tests fill date cells of
// both the Paradox and the dBase files. The fixture keeps the year as text, hence the toInt():
// month 5, day 3 gives the year followed by 0503.
QByteArray dayOf(int month, int d) {
    return QDate(year().toInt(), month, d).toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// The counterpart of dayOf for expectations: the same day in the dotted form in which rows() hands
// back a DATE column. A cell written with dayOf(5, 3) is therefore expected as shown(5, 3).
QString shown(int month, int d) {
    return QDate(year().toInt(), month, d).toString(QStringLiteral("dd.MM.yyyy"));
}

// The template with the tables of the transport orders and of the apparel
// production, which the structure check makes only where they are used.
void buildInstallationTables(const QString& path) {
    // The callback runs on the copy being built. Both options are switched on before the
    // definitions are loaded and the tables ensured; switched on later they could not influence
    // either step.
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        for (const char* o : {"UsesTransportOrders", "UsesApparelProduction"})
            core::setProfileOption(QString::fromLatin1(o), true);
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        for (const char* table : {"ZLEC_TR", "OBCIAZENIE", "PRZESYLKI", "IKONTRZL", "TYP_ZLEC", "KARTONY",
                                  "KOLORY", "MODEL", "ROZMIARY"})
            start.EnsureTable(dm, QString::fromLatin1(table));
        // Drops the two options again, so that they serve the build alone and do not stay on for
        // the tests that run in the same process afterwards. The options a test needs are set in
        // SetUp.
        core::clearProfileOverrides();
    });
}

// Fixture for the panels that appear only under installation options. It works on a database of
// its own with the extra tables, switches the options on, and offers helpers that press buttons
// and type as a user does.
class Installation : public TakeOverTest {
protected:
    // Replaces the base fixture's template by one that also holds the transport and apparel
    // tables. The file name differs because the contents do: it names the result of
    // buildInstallationTables.
    QString templatePath() override {
        return testsupport::databaseBuiltOnce(QStringLiteral("takeover_installation.fdb"),
                                              buildInstallationTables);
    }
    // The base part goes first, as the rest builds on what it prepares. The options and the folder
    // text must be in place before a window is opened; PanelsAreShownOnlyUnderTheirOptions shows
    // that without the options the panels stay hidden.
    void SetUp() override {
        TakeOverTest::SetUp();
        for (const char* o :
             {"TakesOverTransportOrders", "TakesOverProductionData", "TakesOverAgentsAndRoutes"})
            core::setProfileOption(QString::fromLatin1(o), true);
        takeover::StoreFolderText(dos());
    }
    // Chooses a caption of a panel and presses the panel's "Doczytaj", confirmed.
    void runPanel(QWidget* panel, const QString& choice, bool confirmed = true) {
        // A failed ASSERT in this helper returns from the helper alone, not from the test that
        // called it; the failure is still recorded and the caller's own checks go on.
        ASSERT_TRUE(typing::pressButton(choice, panel));
        // The answer is laid ready before the press, because the question comes up while the
        // button is being handled and the run is over when pressButton returns. Set afterwards, it
        // would come too late.
        ui().answer(confirmed ? core::Answer::Yes : core::Answer::No);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytaj"), panel));
    }
    // Types the range into the two month fields, found by their captions. It does not check the
    // order of the months, and one test passes 6 and 5 on purpose. It returns void because
    // ASSERT_TRUE can only be used in such functions.
    static void setMonths(TfmCzytajDoFB& w, int from, int to) {
        ASSERT_TRUE(typing::focusOn(QStringLiteral("Od miesiaca"), &w));
        ASSERT_TRUE(typing::retype(QString::number(from), &w));
        ASSERT_TRUE(typing::focusOn(QStringLiteral("Do miesiaca"), &w));
        ASSERT_TRUE(typing::retype(QString::number(to), &w));
        // Moves the focus off the second field, as a user would, so that the month just typed is
        // finished before a button is pressed.
        ASSERT_TRUE(typing::tab(&w));
    }
    // All messages since the last ui().clear(), one below the other; an empty string means that
    // nothing was said. One message may itself hold line breaks, so tests that care about the
    // number of messages ask messages().size() instead.
    QString said() { return ui().messages().join(u'\n'); }
};

// Opens the window twice, first without and then with the options. They are changed only between
// the two windows, so nothing is shown here about a change while one is open.
TEST_F(Installation, PanelsAreShownOnlyUnderTheirOptions) {
    // Undoes what SetUp has switched on; without it the panels would already be visible in the
    // first window.
    core::clearProfileOverrides();
    inWindow([&](TfmCzytajDoFB& w) {
        EXPECT_FALSE(w.PanelFeldo()->isVisible());
        EXPECT_FALSE(w.PanelKvint()->isVisible());
        EXPECT_FALSE(w.btnAkwizyt()->isVisible());
        // The window is left by its own button, and the other window bodies in these tests end the
        // same way. A failed ASSERT written directly in the lambda returns early and skips this
        // step.
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    core::setProfileOption(QStringLiteral("TakesOverTransportOrders"), true);
    core::setProfileOption(QStringLiteral("TakesOverProductionData"), true);
    core::setProfileOption(QStringLiteral("TakesOverAgentsAndRoutes"), true);
    inWindow([&](TfmCzytajDoFB& w) {
        EXPECT_TRUE(w.PanelFeldo()->isVisible());
        EXPECT_TRUE(w.PanelKvint()->isVisible());
        EXPECT_TRUE(w.btnAkwizyt()->isEnabled());
        // Only the currency rows go by month; a choice of the production panel keeps that.
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Kasa walutowa"), w.PanelFeldo()));
        EXPECT_TRUE(w.GB2()->isVisible());
        ASSERT_TRUE(typing::pressButton(QStringLiteral("KARTONY"), w.PanelKvint()));
        EXPECT_TRUE(w.GB2()->isVisible());
        // Another choice on the transport panel takes the month box away again, whereas the press
        // on the production panel just before left it alone. The box thus follows the choice made
        // on the transport panel.
        ASSERT_TRUE(typing::pressButton(QStringLiteral("POJAZDY"), w.PanelFeldo()));
        EXPECT_FALSE(w.GB2()->isVisible());
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
}

// Runs the six transport choices one after another in a single window, comparing table, messages
// and label after each, and finally joins the three tables that belong to one order.
TEST_F(Installation, TransportChoicesReplaceTheirTablesKeepingOrdersLinked) {
    // An old row in a table to be replaced. The expected lists below hold the new row alone, so a
    // run that added to the table instead of replacing it would fail; the old vehicle in the next
    // statement does the same for POJAZDY.
    exec(QStringLiteral("INSERT INTO ZLEC_TR (NR_PACZKI, NR_ZLEC) VALUES (5, 'STARE')"));
    exec(QStringLiteral("INSERT INTO POJAZDY (NR_REJ, MARKA) VALUES ('WX0', 'Stary')"));
    // One order with every column of the file filled but NR_ZLECNAD. The cells follow the order of
    // the fields. The four codes 10 to 13 differ so that a mix-up between payer, sender, receiver
    // and carrier columns would show, and the towns are in code page 852 to prove the conversion
    // of Polish letters.
    paradox(QStringLiteral("DANE/ZLEC.DB"),
            {{"RO_ZLEC", FieldType::Long, 4},      {"NR_PACZKI", FieldType::Long, 4},
             {"DATA", FieldType::Date, 4},         {"OPER", FieldType::Alpha, 12},
             {"DATA_Z", FieldType::Date, 4},       {"TYP_ZLEC", FieldType::Alpha, 5},
             {"NR_ZLEC", FieldType::Alpha, 20},    {"NR_ZLECNAD", FieldType::Alpha, 12},
             {"NR_LISTU", FieldType::Alpha, 15},   {"SKAD", FieldType::Alpha, 60},
             {"DOKAD", FieldType::Alpha, 60},      {"KOD", FieldType::Long, 4},
             {"NAZWA_PLAT", FieldType::Alpha, 25}, {"KOD_NAD", FieldType::Long, 4},
             {"NADAWCA", FieldType::Alpha, 40},    {"KOD_ODB", FieldType::Long, 4},
             {"ODBIORCA", FieldType::Alpha, 40},   {"NR_REJ", FieldType::Alpha, 10},
             {"NR_NACZEPY", FieldType::Alpha, 10}, {"KOD_PRZEW", FieldType::Long, 4},
             {"NAZWA_PRZ", FieldType::Alpha, 40},  {"NRCENY", FieldType::Alpha, 1},
             {"SYM_WAL", FieldType::Alpha, 3},     {"NR_FAKTURY", FieldType::Alpha, 15},
             {"DATA_FAKTURY", FieldType::Date, 4}, {"FA_PRZEW", FieldType::Alpha, 25},
             {"ANUL", FieldType::Long, 4}},
            {{"1",
              "17",
              dayOf(5, 3),
              "JK",
              dayOf(5, 4),
              "KR",
              "Z/17",
              "",
              "L1",
              cp852(QStringLiteral("Łódź")),
              cp852(QStringLiteral("Gdańsk")),
              "10",
              "Alfa",
              "11",
              "Beta",
              "12",
              "Gamma",
              "WX1",
              "WX2",
              "13",
              "Delta",
              "1",
              "EUR",
              "FV/9",
              dayOf(5, 20),
              "FP/1",
              "0"}});
    // The charge of the same package 17. The quantity has five decimals on purpose: 2.56789 must
    // come back as 2.5679, rounded to the four places of the table and not cut to 2.5678.
    paradox(QStringLiteral("DANE/OBCIAZ.DB"),
            {{"RO_ZLEC", FieldType::Long, 4},
             {"NR_PACZKI", FieldType::Long, 4},
             {"NR_ZLEC", FieldType::Alpha, 12},
             {"ASORT", FieldType::Alpha, 10},
             {"ILOSC", FieldType::Number, 8},
             {"CENA", FieldType::Number, 8},
             {"WARTOSC", FieldType::Number, 8},
             {"WART_BRUTTO", FieldType::Number, 8},
             {"PODATEK", FieldType::Number, 8},
             {"NRCENY", FieldType::Alpha, 1},
             {"SYM_WAL", FieldType::Alpha, 3},
             {"KOD_VAT", FieldType::Alpha, 2},
             {"STAWKA_VAT", FieldType::Number, 8},
             {"NR_FAKTURY", FieldType::Alpha, 15},
             {"DATA_FAKTURY", FieldType::Date, 4},
             {"PROCENT_UPUSTU", FieldType::Number, 8}},
            {{"1", "17", "Z/17", "FRACHT", "2.56789", "100", "256.79", "315.85", "59.06", "1", "EUR", "23",
              "23", "FV/9", dayOf(5, 20), "0"}});
    // The consignment of the same package 17, which lets the closing join find all three tables.
    // Quantity and weight carry different units, pal and kg, so that swapped columns would be
    // noticed.
    paradox(QStringLiteral("DANE/PRZESYL.DB"),
            {{"RO_ZLEC", FieldType::Long, 4},
             {"NR_PACZKI", FieldType::Long, 4},
             {"NR_ZLEC", FieldType::Alpha, 12},
             {"ILOSC", FieldType::Number, 8},
             {"JM_ILOSC", FieldType::Alpha, 3},
             {"WAGA", FieldType::Number, 8},
             {"JM_WAGA", FieldType::Alpha, 3}},
            {{"1", "17", "Z/17", "33", "pal", "1250.5", "kg"}});
    // The lists lie in WYKAZY, not in DANE like the three files before, so this also checks that
    // each choice looks in the right folder.
    paradox(QStringLiteral("WYKAZY/IKONTRZL.DB"),
            {{"KOD", FieldType::Long, 4}, {"NAZWA", FieldType::Alpha, 40}, {"ADRES", FieldType::Alpha, 50}},
            {{"10", "Alfa", cp852(QStringLiteral("Łąkowa 1"))}});
    paradox(QStringLiteral("WYKAZY/TYP_ZL.DB"),
            {{"TYP_ZLEC", FieldType::Alpha, 5}, {"OPIS", FieldType::Alpha, 20}}, {{"KR", "Krajowe"}});
    // The make is longer than the table keeps and is shortened, not refused: of "Ciężarówka bardzo
    // długa" the first 15 characters remain, "Ciężarówka bard". The count goes by characters, not
    // bytes, as three of them are Polish letters.
    paradox(QStringLiteral("WYKAZY/POJAZDY.DB"),
            {{"NR_REJ", FieldType::Alpha, 10},
             {"KOD", FieldType::Long, 4},
             {"MARKA", FieldType::Alpha, 30},
             {"LADOWNOSC", FieldType::Number, 8}},
            {{"WX1", "13", cp852(QStringLiteral("Ciężarówka bardzo długa")), "24"}});

    // One entry for each choice, run in this order. The order matters for POJAZDY, which leaves
    // the label alone and so still shows "TYP 1" from TYP_ZLEC before it. Package 17 of the files
    // is expected as -1000017, that is -1000000 - 17, in all three linked tables, while the
    // contractor codes come over unchanged.
    const struct {
        const char* choice;
        QString sql;
        QStringList expected;
        QString label; // after the run; empty: as the choice before left it
    } cases[] = {
        {"ZLECENIA",
         "SELECT NR_PACZKI, RO_ZLEC, DATA, OPERATOR, DATA_Z, TYP_ZLEC, NR_ZLEC, NR_LISTU, SKAD, DOKAD, KOD, "
         "NAZWA_PLAT, KOD_NAD, NADAWCA, KOD_ODB, ODBIORCA, NR_REJ, NR_NACZEPY, KOD_PRZEW, NAZWA_PRZ, NRCENY, "
         "SYM_WAL, NR_FAKTURY, DATA_FAKTURY, FA_PRZEW, ANUL FROM ZLEC_TR",
         {QStringLiteral("-1000017|1|") + shown(5, 3) + QStringLiteral("|JK|") + shown(5, 4) +
          QStringLiteral("|KR|Z/17|L1|Łódź|Gdańsk|10|Alfa|11|Beta|12|Gamma|WX1|WX2|13|Delta|1|EUR|FV/9|") +
          shown(5, 20) + QStringLiteral("|FP/1|0")},
         QStringLiteral("ZLECENIA 1")},
        {"OBCIAZENIE",
         "SELECT NR_PACZKI, NR_ZLEC, ASORT, ILOSC, CENA, WARTOSC, WART_BRUTTO, PODATEK, KOD_VAT, STAWKA_VAT, "
         "NR_FAKTURY FROM OBCIAZENIE",
         {QStringLiteral("-1000017|Z/17|FRACHT|2.5679|100.0000|256.7900|315.8500|59.0600|23|23.00|FV/9")},
         QStringLiteral("OBCIAZENIE 1")},
        {"PRZESYLKI",
         "SELECT NR_PACZKI, NR_ZLEC, ILOSC, JM_ILOSC, WAGA, JM_WAGA FROM PRZESYLKI",
         {QStringLiteral("-1000017|Z/17|33.0000|pal|1250.5000|kg")},
         QStringLiteral("PRZESYLKI 1")},
        {"IKONTRZL",
         "SELECT KOD, NAZWA, ADRES FROM IKONTRZL",
         {QStringLiteral("10|Alfa|Łąkowa 1")},
         QStringLiteral("IKONTRZL 1")},
        {"TYP_ZLEC",
         "SELECT TYP_ZLEC, OPIS FROM TYP_ZLEC",
         {QStringLiteral("KR|Krajowe")},
         QStringLiteral("TYP 1")},
        {"POJAZDY",
         "SELECT NR_REJ, KOD, MARKA, LADOWNOSC FROM POJAZDY",
         {QStringLiteral("WX1|13|Ciężarówka bard|24.0000")},
         QStringLiteral("TYP 1")},
    };
    inWindow([&](TfmCzytajDoFB& w) {
        for (const auto& c : cases) {
            // Forgets the messages of the choice before, so that the check below speaks of this
            // run alone.
            ui().clear();
            runPanel(w.PanelFeldo(), QString::fromLatin1(c.choice));
            EXPECT_EQ(said(), QString()) << c.choice;
            EXPECT_EQ(rows(c.sql), c.expected) << c.choice;
            EXPECT_EQ(w.LabelInfo()->text(), c.label) << c.choice;
            // The progress bar must be gone once a run has ended; the refused run in the next test
            // is held to the same rule.
            EXPECT_FALSE(w.Gauge1()->isVisible());
        }
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    // The three tables of one order meet on its package.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM ZLEC_TR Z JOIN OBCIAZENIE O ON O.NR_PACZKI = Z.NR_PACZKI "
                            "JOIN PRZESYLKI P ON P.NR_PACZKI = Z.NR_PACZKI")),
        QStringList{QStringLiteral("1")});
}

// Three runs that must change nothing: without a file, with a row the table refuses, and with the
// question answered No. The table is compared once, after all three, since a change made by one of
// them would still be seen then.
TEST_F(Installation, ARefusedMissingOrUnconfirmedTransportRunLeavesTheTable) {
    // The row that has to survive. Replacing means that old rows are removed, so its presence at
    // the end shows that the removal did not happen or was undone.
    exec(QStringLiteral("INSERT INTO PRZESYLKI (NR_PACZKI, NR_ZLEC) VALUES (5, 'STARE')"));
    // NR_ZLEC is 20 wide here, against 12 in the file of the test before, so that the 15
    // characters of "Z/1234567890123" fit into the file and are refused only by the table.
    const std::vector<desktopdb::FieldDef> fields = {
        {"RO_ZLEC", FieldType::Long, 4}, {"NR_PACZKI", FieldType::Long, 4}, {"NR_ZLEC", FieldType::Alpha, 20},
        {"ILOSC", FieldType::Number, 8}, {"JM_ILOSC", FieldType::Alpha, 3}, {"WAGA", FieldType::Number, 8},
        {"JM_WAGA", FieldType::Alpha, 3}};
    const QStringList before = rows(QStringLiteral("SELECT NR_PACZKI, NR_ZLEC FROM PRZESYLKI"));
    inWindow([&](TfmCzytajDoFB& w) {
        // No PRZESYL.DB has been written yet in this test. The run is confirmed, so the missing
        // file alone stops it, and the message must name that file.
        runPanel(w.PanelFeldo(), QStringLiteral("PRZESYLKI"));
        EXPECT_TRUE(said().startsWith(QStringLiteral("Brak pliku "))) << said().toStdString();
        EXPECT_TRUE(said().contains(QStringLiteral("PRZESYL.DB"))) << said().toStdString();

        // The second order's number is longer than the table keeps.
        paradox(QStringLiteral("DANE/PRZESYL.DB"), fields,
                {{"1", "17", "Z/17", "1", "szt", "1", "kg"},
                 {"1", "18", "Z/1234567890123", "1", "szt", "1", "kg"}});
        ui().clear();
        runPanel(w.PanelFeldo(), QStringLiteral("PRZESYLKI"));
        // The message opens with the table and the number of the row that failed, here the second.
        // Row 1 was acceptable, so the unchanged table at the end proves that rows already written
        // are undone together with the removal of the old ones.
        EXPECT_TRUE(said().startsWith(QStringLiteral("PRZESYLKI 2\n"))) << said().toStdString();
        EXPECT_FALSE(w.Gauge1()->isVisible());

        // This time the file would be accepted as a whole; the answer No is then the only thing
        // that keeps the table as it was, and it is not followed by any message.
        paradox(QStringLiteral("DANE/PRZESYL.DB"), fields, {{"1", "17", "Z/17", "1", "szt", "1", "kg"}});
        ui().clear();
        runPanel(w.PanelFeldo(), QStringLiteral("PRZESYLKI"), false);
        EXPECT_EQ(said(), QString());
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI, NR_ZLEC FROM PRZESYLKI")), before);
}

// Takes over currency rows for a range of months, first with a file missing at its end and then
// with a closed month at its start. BANKWAL is replaced month by month, keyed by ROKMC, so months
// outside the range must be left alone.
TEST_F(Installation, ForeignCashReplacesEachMonthOfTheRange) {
    const QString y = year();
    // April lies before the range and must still be there at the end, while the May row "STARY"
    // below lies inside it and must give way to the rows of the file.
    exec(QStringLiteral("INSERT INTO BANKWAL (ROKMC, REJ, NR_DOWODU) VALUES (:R, 1, 'KWIECIEN')"),
         {{QStringLiteral("R"), y + QStringLiteral(".04")}});
    exec(QStringLiteral("INSERT INTO BANKWAL (ROKMC, REJ, NR_DOWODU) VALUES (:R, 1, 'STARY')"),
         {{QStringLiteral("R"), y + QStringLiteral(".05")}});
    // The layout of the May file. It is not const because the June file adds columns to it further
    // down.
    std::vector<desktopdb::FieldDef> fields = {{"REJ", FieldType::Long, 4},
                                               {"Nr_Paczki", FieldType::Long, 4},
                                               {"DATA", FieldType::Date, 4},
                                               {"KOD", FieldType::Long, 4},
                                               {"KONTO", FieldType::Alpha, 20},
                                               {"Nr_dowodu", FieldType::Alpha, 15},
                                               {"LP", FieldType::Long, 4},
                                               {"Nr_faktury", FieldType::Alpha, 15},
                                               {"Wart_waluta", FieldType::Number, 8},
                                               {"SYM_WAL", FieldType::Alpha, 3},
                                               {"KURS_NBP", FieldType::Number, 8},
                                               {"KURS_BANKU", FieldType::Number, 8},
                                               {"KURS_SREDNI", FieldType::Number, 8},
                                               {"Wart_PLN", FieldType::Number, 8},
                                               {"KONTO_WAL", FieldType::Alpha, 20},
                                               {"KONTO_WNRK", FieldType::Alpha, 20},
                                               {"KONTO_MARK", FieldType::Alpha, 20},
                                               {"ROBR", FieldType::Long, 4},
                                               {"typ", FieldType::Long, 4},
                                               {"PARTIA", FieldType::Long, 4},
                                               {"OPERATOR", FieldType::Alpha, 12},
                                               {"NR_TABELI", FieldType::Alpha, 15},
                                               {"PW", FieldType::Logical, 1},
                                               {"KURS_FA", FieldType::Number, 8},
                                               {"DATA_FAKTURY", FieldType::Date, 4},
                                               {"NREKFA", FieldType::Long, 4},
                                               {"ROZNICA_KURS", FieldType::Number, 8}};
    // Builds one line of the bank file, its 27 cells in the order of the fields. Only the month,
    // the document number and the logical PW differ between rows; the rest is fixed so that the
    // expected lines stay comparable.
    const auto row = [&](int month, const char* number, const char* pw) -> std::vector<QByteArray> {
        return {"1",   "40",   dayOf(month, 9), "10",  "131",  number, "3", "FV/1", "100", "EUR", "4.56789",
                "4.5", "4.55", "456.79",        "132", "750",  "751",  "1", "2",    "8",   "JK",  "A/1",
                pw,    "4.4",  dayOf(month, 2), "0",   "12.34"};
    };
    // May is written before the fields are extended, so that one run over May to July meets both
    // the shorter and the longer layout. T and F in PW are expected as 1 and 0.
    paradox(QStringLiteral("ROK") + y + QStringLiteral("/DANE05/BANK.DB"), fields,
            {row(5, "W/1", "T"), row(5, "W/2", "F")});
    // The later files carry the bank's own rate difference.
    fields.push_back({"NAZWA_ROZNICA_BKURS", FieldType::Alpha, 20});
    fields.push_back({"ROZNICA_BKURS", FieldType::Number, 8});
    fields.push_back({"KONTO_WNBRK", FieldType::Alpha, 20});
    fields.push_back({"KONTO_MABRK", FieldType::Alpha, 20});
    // June is an ordinary row plus four cells, appended in the same order in which the four
    // columns were added above. For May, which lacks these columns, the difference is expected as
    // 0.0000 and both accounts as empty.
    std::vector<QByteArray> june = row(6, "W/3", "T");
    for (const char* v : {"roznica", "1.5", "755", "756"})
        june.push_back(v);
    paradox(QStringLiteral("ROK") + y + QStringLiteral("/DANE06/BANK.DB"), fields, {june});

    // Ordered by month and document, so the result can be compared as a list. Some names change on
    // the way: PARTIA of the file is read back as NPARTIA.
    const QString bankRows = QStringLiteral("SELECT ROKMC, NR_DOWODU, NR_PACZKI, NPARTIA, PW, PP, KURS_NBP, "
                                            "WART_PLN, ROZNICA_BKURS, KONTO_WNBRK, "
                                            "KONTO_MABRK FROM BANKWAL ORDER BY ROKMC, NR_DOWODU");
    const QString april = y + QStringLiteral(".04|KWIECIEN|0|0|0|0|0.000000|0.0000|0.0000||");
    inWindow([&](TfmCzytajDoFB& w) {
        // Pressed before the months are typed, because the month box is shown only with this
        // choice. runPanel presses the same caption again and the typed months stay.
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Kasa walutowa"), w.PanelFeldo()));
        // Months the wrong way round take nothing.
        setMonths(w, 6, 5);
        runPanel(w.PanelFeldo(), QStringLiteral("Kasa walutowa"));
        EXPECT_EQ(said(), QString());
        // Both rows put in at the start are still there: a range from 6 to 5 covers no month, so
        // not even May is emptied.
        EXPECT_EQ(rows(bankRows).size(), 2);

        setMonths(w, 5, 7);
        ui().clear();
        runPanel(w.PanelFeldo(), QStringLiteral("Kasa walutowa"));
        // July has no file: named, and the months before stay taken over.
        ASSERT_EQ(ui().messages().size(), 1) << said().toStdString();
        EXPECT_TRUE(said().startsWith(QStringLiteral("Brak pliku "))) << said().toStdString();
        EXPECT_TRUE(said().contains(QStringLiteral("DANE07"))) << said().toStdString();
        // The label stays on the month at which the run stopped, July, after May and June have
        // gone through.
        EXPECT_EQ(w.lbINfo()->text(), QStringLiteral("Lipiec"));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    // April is untouched, May holds its two new rows in place of "STARY", and June brings the bank
    // difference 1.5 with accounts 755 and 756. The rate 4.56789 is kept with six places as
    // 4.567900, and 456.79 is shown with four.
    EXPECT_EQ(rows(bankRows),
              (QStringList{april, y + QStringLiteral(".05|W/1|40|8|1|0|4.567900|456.7900|0.0000||"),
                           y + QStringLiteral(".05|W/2|40|8|0|0|4.567900|456.7900|0.0000||"),
                           y + QStringLiteral(".06|W/3|40|8|1|0|4.567900|456.7900|1.5000|755|756")}));

    // A closed month keeps its rows, and the months after it are not taken.
    exec(QStringLiteral("UPDATE OR INSERT INTO ENDMCAFK (ROKMC, ZAMKNIETY) VALUES (:R, 1) MATCHING (ROKMC)"),
         {{QStringLiteral("R"), y + QStringLiteral(".05")}});
    // Marks the rows in the table with package 1, while the files carry 40. A row taken over by
    // the next run would give itself away by its 40.
    exec(QStringLiteral("UPDATE BANKWAL SET NR_PACZKI = 1"));
    inWindow([&](TfmCzytajDoFB& w) {
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Kasa walutowa"), w.PanelFeldo()));
        // May is closed, but June is open and its file is still there. June keeping its marked row
        // therefore shows that the run ends at the closed month instead of passing over it.
        setMonths(w, 5, 6);
        ui().clear();
        runPanel(w.PanelFeldo(), QStringLiteral("Kasa walutowa"));
        EXPECT_EQ(ui().messages(), QStringList{core::ClosedMonthText()});
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    // A single distinct value, 1, means that no row with package 40 came in, neither for the
    // closed May nor for June after it.
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT NR_PACZKI FROM BANKWAL")),
              QStringList{QStringLiteral("1")});
}

// Each list replaces its table and writes a repeated code once. The number in the label counts the
// rows read, not the rows written: three colours in the file, two in the table, yet "KOLORY3".
TEST_F(Installation, ProductionListsWriteEachCodeOnce) {
    exec(QStringLiteral("INSERT INTO KOLORY (KOD_KOLOR) VALUES ('STARY')"));
    // CZERWONY comes twice, with another colour between, so comparing a row only with the one
    // before it would not be enough to find the repetition.
    dbf(QStringLiteral("KOLORY.DBF"), {{"KOD_KOLOR", 'C', 20, 0}}, {{"CZERWONY"}, {"ZIELONY"}, {"CZERWONY"}});
    // For a repeated model the first description wins: M1 stays "Żakiet" and "Drugi" is dropped.
    // The text is written in the Mazovia encoding here, where the Paradox files use code page 852.
    dbf(QStringLiteral("KONSTRU.DBF"), {{"KONSTRUK", 'C', 10, 0}, {"OPIS", 'C', 40, 0}},
        {{"M1", mazovia(QStringLiteral("Żakiet"))}, {"M2", "Spodnie"}, {"M1", "Drugi"}});
    // " 42" and "42" must count as one size, so the leading blank has to go before the codes are
    // compared; the three rows give 42 and 44.
    dbf(QStringLiteral("ROZMIARY.DBF"), {{"ROZMIAR", 'C', 10, 0}}, {{" 42"}, {"42"}, {"44"}});
    const struct {
        const char* choice;
        const char* sql;
        QStringList expected;
        const char* label;
    } cases[] = {
        {"KOLORY",
         "SELECT KOD_KOLOR FROM KOLORY ORDER BY 1",
         {QStringLiteral("CZERWONY"), QStringLiteral("ZIELONY")},
         "KOLORY3"},
        {"MODEL",
         "SELECT MODEL, OPIS FROM MODEL ORDER BY 1",
         {QStringLiteral("M1|Żakiet"), QStringLiteral("M2|Spodnie")},
         "MODEL3"},
        {"ROZMIARY",
         "SELECT ROZMIAR FROM ROZMIARY ORDER BY 1",
         {QStringLiteral("42"), QStringLiteral("44")},
         "ROZMIARY3"},
    };
    inWindow([&](TfmCzytajDoFB& w) {
        for (const auto& c : cases) {
            ui().clear();
            runPanel(w.PanelKvint(), QString::fromLatin1(c.choice));
            EXPECT_EQ(said(), QString()) << c.choice;
            EXPECT_EQ(rows(QString::fromLatin1(c.sql)), c.expected) << c.choice;
            EXPECT_EQ(w.LabelInfo()->text(), QString::fromLatin1(c.label));
        }
        // These lists the older program kept apart: nothing comes, nothing is said.
        for (const char* choice : {"NORMY", "ZLECENIA", "ZLECENIA archiwalne"}) {
            // No ui().clear() is needed between these choices, since the runs before them are
            // already checked to have said nothing.
            runPanel(w.PanelKvint(), QString::fromLatin1(choice));
            EXPECT_EQ(said(), QString()) << choice;
        }
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
}

// One bad code undoes the whole list: CZERWONY, read before it, must not stay, and the old "STARY"
// must be back.
TEST_F(Installation, ARefusedListRowNamesItsValueAndLeavesTheList) {
    exec(QStringLiteral("INSERT INTO KOLORY (KOD_KOLOR) VALUES ('STARY')"));
    // The field is 30 wide so that the file can hold the 23 characters of the second code; the
    // KOLORY table refuses them. Unlike the make of a vehicle, a code is not shortened to fit.
    dbf(QStringLiteral("KOLORY.DBF"), {{"KOD_KOLOR", 'C', 30, 0}},
        {{"CZERWONY"}, {"BARDZO DLUGI KOD KOLORU"}});
    inWindow([&](TfmCzytajDoFB& w) {
        runPanel(w.PanelKvint(), QStringLiteral("KOLORY"));
        // Two messages are expected. The first is the refused value alone, which tells the user
        // the row to look for; the text of the second is left open here.
        ASSERT_EQ(ui().messages().size(), 2) << said().toStdString();
        EXPECT_EQ(ui().messages().front(), QStringLiteral("BARDZO DLUGI KOD KOLORU"));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD_KOLOR FROM KOLORY")), QStringList{QStringLiteral("STARY")});
}

// Rows of one date, contractor and carton number must end up under one package key, however they
// are spread over the file. The old rows of the month are replaced and other months are kept.
TEST_F(Installation, CartonsShareOneKeyPerDateContractorAndNumber) {
    const QString y = year();
    // The May row has to disappear and the April row below has to stay. They carry different
    // packages, 1 and 2, so that the last check can tell which of them is left.
    exec(QStringLiteral("INSERT INTO KARTONY (NR_PACZKI, ROKMC, KOD, NUMER) VALUES (1, :R, 1, 1)"),
         {{QStringLiteral("R"), y + QStringLiteral(".05")}});
    exec(QStringLiteral("INSERT INTO KARTONY (NR_PACZKI, ROKMC, KOD, NUMER) VALUES (2, :R, 1, 1)"),
         {{QStringLiteral("R"), y + QStringLiteral(".04")}});
    // The folder name is made of the month and the last two digits of the year. Carton 1 comes in
    // the first and third row with carton 2 between them, so its key must be found again and not
    // merely carried over from the row before.
    dbf(QStringLiteral("DANE_05.") + y.right(2) + QStringLiteral("/KARTONY.dbf"),
        {{"KOD", 'N', 6, 0},
         {"DATA", 'D', 8, 0},
         {"NUMFAK", 'C', 25, 0},
         {"DATA_FA", 'D', 8, 0},
         {"ASORT", 'C', 20, 0},
         {"MAGAZYN", 'C', 3, 0},
         {"NUMER", 'N', 6, 0},
         {"ILOSC", 'N', 10, 3},
         {"OPERATOR", 'C', 12, 0}},
        {{"10", dayOf(5, 6), "FV/1234567890123456789", dayOf(5, 7), "A1", "M1", "1", "2.345", "JK"},
         {"10", dayOf(5, 6), "", "", "A2", "M1", "2", "1", "JK"},
         {"10", dayOf(5, 6), "", "", "A3", "M1", "1", "4", "JK"}});
    inWindow([&](TfmCzytajDoFB& w) {
        runPanel(w.PanelKvint(), QStringLiteral("KARTONY"));
        EXPECT_EQ(said(), QString());
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    // The opening columns that the three expected rows share: month, contractor and date. The
    // carton number follows separately because it differs.
    const QString may = y + QStringLiteral(".05|10|") + shown(5, 6);
    // The 22 characters of the invoice number are cut to 20, and 2.345 is rounded to 2.35, shown
    // with four places. PACZKA_FA is -111 for the row with an invoice and 0 for those without. The
    // entry date is expected to equal the carton's own date; it is cast so that a time of day
    // plays no part.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT ROKMC, KOD, DATA, NUMER, ASORT, NUMFAK, PACZKA_FA, ILOSC, MAGAZYN, "
                            "OPERATOR, CAST(DATA_WPISU AS DATE) FROM KARTONY WHERE ROKMC = '") +
             y + QStringLiteral(".05' ORDER BY ASORT")),
        (QStringList{may + QStringLiteral("|1|A1|FV/12345678901234567|-111|2.3500|M1|JK|") + shown(5, 6),
                     may + QStringLiteral("|2|A2||0|1.0000|M1|JK|") + shown(5, 6),
                     may + QStringLiteral("|1|A3||0|4.0000|M1|JK|") + shown(5, 6)}));
    // The rows of carton 1 share their key, carton 2 has its own; April's row stays.
    EXPECT_EQ(rows(QStringLiteral(
                       "SELECT NUMER, COUNT(DISTINCT NR_PACZKI), COUNT(*) FROM KARTONY WHERE ROKMC = '") +
                   y + QStringLiteral(".05' GROUP BY NUMER")),
              (QStringList{QStringLiteral("1|1|2"), QStringLiteral("2|1|1")}));
    // Outside May only package 2, the April row, may be left.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT NR_PACZKI FROM KARTONY WHERE ROKMC <> '") + y + QStringLiteral(".05'")),
        QStringList{QStringLiteral("2")});
}

// Fills routes into existing settlement items, matched with the file by contractor, invoice and
// invoice date. An item that already has a route keeps it, and a refused row undoes the whole run.
TEST_F(Installation, RoutesComeOnlyToSettlementItemsWithoutOne) {
    // The column is added for this test with only four characters, which is what makes the five
    // digits of route 12345 too long below.
    addMissingColumns(QStringLiteral("ZAPLATY"), {QStringLiteral("AKWIZYTOR VARCHAR(4)")});
    const QDate d(year().toInt(), 5, 10);
    // Four items with the same contractor and date, told apart by invoice. Only FV/2 starts with a
    // route, 5; the others have 0, which counts as having none.
    for (const char* invoice : {"FV/1", "FV/2", "FV/3", "FV/9"})
        exec(QStringLiteral("INSERT INTO ZAPLATY (KOD, NUMFAK, DATA_FAKTURY, TRASA) VALUES (10, :F, :D, :T)"),
             {{QStringLiteral("F"), QString::fromLatin1(invoice)},
              {QStringLiteral("D"), d},
              {QStringLiteral("T"), qstrcmp(invoice, "FV/2") == 0 ? 5 : 0}});
    const std::vector<desktopdb::FieldDef> fields = {{"KOD", FieldType::Long, 4},
                                                     {"NUMFAK", FieldType::Alpha, 20},
                                                     {"DATA_FAKTURY", FieldType::Date, 4},
                                                     {"TRASA", FieldType::Long, 4}};
    // The state after the second run. FV/1 gets route 7 and the same 7 as its agent, FV/2 keeps 5
    // and gets no agent although the file offers 8, FV/3 is offered 0 and stays as it was, and
    // FV/9 is not in that file. FV/4 has no item, and none is made for it.
    const QStringList routes = {QStringLiteral("FV/1|7|7"), QStringLiteral("FV/2|5|"),
                                QStringLiteral("FV/3|0|"), QStringLiteral("FV/9|0|")};
    const QString sql = QStringLiteral("SELECT NUMFAK, TRASA, AKWIZYTOR FROM ZAPLATY ORDER BY NUMFAK");
    inWindow([&](TfmCzytajDoFB& w) {
        // A route too long for the agent's column is refused, and the route given before it goes too.
        paradox(QStringLiteral("DANE/ZAPLATY.DB"), fields,
                {{"10", "FV/1", dayOf(5, 10), "7"}, {"10", "FV/9", dayOf(5, 10), "12345"}});
        // This button stands outside the two panels and needs no choice first, so runPanel is not
        // used; the answer is again given before the press.
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytaj akwizytorow i trasy"), &w));
        ASSERT_EQ(ui().messages().size(), 1);
        EXPECT_TRUE(said().startsWith(QStringLiteral("BLAD->ZAPLATY\nKOD:10 Fa:FV/9\n")))
            << said().toStdString();
        // FV/1 had been accepted before FV/9 was refused, so a count of 0 shows that its route was
        // taken back as well.
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE TRASA = 7")),
                  QStringList{QStringLiteral("0")});

        // Replaces the refused file by one whose routes all fit the agent's column, with one row
        // for each case: a route to fill in, one already set, an empty one and an invoice without
        // an item.
        paradox(QStringLiteral("DANE/ZAPLATY.DB"), fields,
                {{"10", "FV/1", dayOf(5, 10), "7"},
                 {"10", "FV/2", dayOf(5, 10), "8"},
                 {"10", "FV/3", dayOf(5, 10), "0"},
                 {"10", "FV/4", dayOf(5, 10), "9"}});
        ui().clear();
        ui().answer(core::Answer::Yes);
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Doczytaj akwizytorow i trasy"), &w));
        EXPECT_EQ(said(), QString());
        // The label gives the number of rows read and then the contractor and invoice of the last
        // one. FV/4 is counted too, although it matches no item.
        EXPECT_EQ(w.LabelInfo()->text(), QStringLiteral("4  10 FV/4"));
        ASSERT_TRUE(typing::pressButton(QStringLiteral("Wyjscie"), &w));
    });
    EXPECT_EQ(rows(sql), routes);
}

} // namespace
} // namespace takeovertest
