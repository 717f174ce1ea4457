// The orders of the older program: the amounts of a discounted line, the
// lines linked to their headers and the headers' values, the item data of
// the items table, a cancelled day and a refused line that change nothing;
// and the orders of one delivery day, replaced run after run without
// touching what else that day holds.
#include "tests/takeover/TakeOverFixture.h"

#include "core/globals/Globals.h"
#include "takeover/items/Orders.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>

namespace takeovertest {
namespace {

using desktopdb::FieldType;
using takeover::SourceKind;

// The number run() gets in the Orders tests, next to the source kind. The daily tests call their
// functions directly and don't use it.
constexpr int kOrders = 13;

// Writes a date of the fixture's year as eight digits, the form a dBase D field holds: day(5, 10)
// gives the year followed by 0510. An impossible date would give an empty value instead of an
// error.
QByteArray day(int month, int d) {
    return QDate(year().toInt(), month, d).toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// The rows passed with this list are positional: twelve values in exactly this order. In {"A1",
// "10", "01", "Z/1", ...} the 10 is KOD and Z/1 is NRDOK; the headers are matched on KOD, NRDOK
// and DATA.
const std::vector<dbase::FieldDef> kLines = {
    {"ASORT", 'C', 10, 0}, {"KOD", 'N', 6, 0},     {"MAGAZYN", 'C', 3, 0},    {"NRDOK", 'C', 15, 0},
    {"DATA", 'D', 8, 0},   {"ILOSC", 'N', 10, 3},  {"IL_ODBIOR", 'N', 10, 3}, {"CENA", 'N', 10, 2},
    {"RABAT", 'N', 6, 2},  {"NUMFAK", 'C', 20, 0}, {"DATADWP", 'D', 8, 0},    {"JAKPLACI", 'N', 2, 0}};

// Starts each test with one item card and one old order, a line and a header. A successful dBase
// run with both files must replace that order, and a cancelled or refused run must leave it as it
// is.
class Orders : public TakeOverTest {
protected:
    void SetUp() override {
        TakeOverTest::SetUp();
        // Only A1 has a card, so a line of another item shows what happens without one: B9 below
        // ends with empty unit, group and VAT code and a rate of 0.00. The table name carries the
        // year.
        exec(QStringLiteral("INSERT INTO KARTAS") + year() +
             QStringLiteral(
                 " (ASORT, NAZWA, JM, GRUPA, KOD_VAT, STAWKA_VAT) VALUES ('A1', 'Jabłka', 'kg', '007', "
                 "'23', 23)"));
        // The old order belongs to KOD 1 while the test files use 10 and above, so leftovers of it
        // can't be mistaken for lines that were taken over.
        exec(QStringLiteral(
            "INSERT INTO ZAMSPRZ (KOD, ASORT, NR_ZAMOW, KOMPUTER) VALUES (1, 'STARE', 'S/1', 0)"));
        exec(QStringLiteral("INSERT INTO ZZAMSPRZ (NR_PACZKI, KOD, NR_ZAMOW) VALUES (-5, 1, 'S/1')"));
    }
    // The day dialog: its prompt and first day checked, then confirmed or cancelled.
    void chooseDay(bool confirm) {
        // The checks sit inside the hook and run only when the code under test asks for the day.
        // The flag is captured by value because the hook is called after chooseDay() has returned.
        t->AskDay = [confirm] {
            EXPECT_EQ(core::g().InfoMessage, QStringLiteral("Od jakiego dnia doczytać zamówienia"));
            EXPECT_EQ(core::g().RangeDateFrom, QDate(year().toInt(), 1, 1));
            return confirm;
        };
    }
    // A snapshot of both order tables for before and after comparisons. The L and H tags keep
    // lines and headers apart in one sorted list, headers first.
    QStringList orders() {
        return rows(QStringLiteral("SELECT 'L', ASORT, NR_ZAMOW FROM ZAMSPRZ UNION ALL "
                                   "SELECT 'H', NR_PACZKI, NR_ZAMOW FROM ZZAMSPRZ ORDER BY 1, 2"));
    }
    // The lines with their amounts in cents and whether a header holds their package.
    QStringList lines() {
        // Amounts are multiplied by 100 and cast to integers, so the expected texts don't depend
        // on the scale of the columns: 27.00 reads as 2700. The last column counts the headers
        // holding the line's package, so 0 is an unlinked line and 2 would be a doubled package
        // number.
        return rows(QStringLiteral(
            "SELECT L.ASORT, L.JM, L.GRUPA_AS, L.KOD_VAT, L.STAWKA_VAT, CAST(L.CENA_UPUST * 100 AS INTEGER), "
            "CAST(L.WARTOSC * 100 AS INTEGER), CAST(L.KWOTA_UPUSTU * 100 AS INTEGER), L.ROKMC, "
            "(SELECT COUNT(*) FROM ZZAMSPRZ H WHERE H.NR_PACZKI = L.NR_PACZKI) FROM ZAMSPRZ L ORDER BY "
            "L.ASORT"));
    }
};

TEST_F(Orders, DbaseLinesAreDiscountedLinkedToTheirHeaderAndSummed) {
    // Only the first two lines may arrive. The third has no item, and the fourth is dated 31
    // December of the year before, ahead of the first day of 1 January that the dialog offers.
    dbf(QStringLiteral("ZAMOW/OBR_ZAM.DBF"), kLines,
        {{"A1", "10", "01", "Z/1", day(5, 10), "3", "1", "10.00", "10", "", day(5, 20), "1"},
         {"B9", "10", "01", "Z/1", day(5, 10), "2", "0", "5.00", "0", "", day(5, 20), "1"},
         {"", "10", "01", "Z/1", day(5, 10), "1", "0", "1.00", "0", "", day(5, 20), "1"},
         {"C3", "10", "01", "Z/0", QByteArray::number(year().toInt() - 1) + "1231", "1", "0", "1.00", "0", "",
          day(5, 20), "1"}});
    // One header with the KOD, NRDOK and DATA of the lines A1 and B9, so both must end up holding
    // its package.
    dbf(QStringLiteral("ZAMOW/ZEST_ZAM.DBF"),
        {{"KOD", 'N', 6, 0},
         {"NRDOK", 'C', 15, 0},
         {"DATA", 'D', 8, 0},
         {"DATADWP", 'D', 8, 0},
         {"INNE1", 'C', 40, 0},
         {"NUMFAK", 'C', 20, 0}},
        {{"10", "Z/1", day(5, 10), day(5, 20), "Pilne", ""}});
    chooseDay(true);
    ASSERT_TRUE(run(kOrders, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
    // The kept lines are dated in May, hence the period ending in .05. For A1 the price 10.00 less
    // 10 % is 9.00, and three of them make 27.00.
    const QString period = year() + QStringLiteral(".05");
    // The discount is the amount taken off: 3 x 10.00 at 10 % is 3.00.
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("A1|kg|007|23|23.00|900|2700|300|") + period + QStringLiteral("|1"),
                           QStringLiteral("B9||||0.00|500|1000|0|") + period + QStringLiteral("|1")}));
    // What every dBase line carries alike, the empty description included.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT DISTINCT TYP, PLATNIK, ILOSC2JM, ILOSC_REZMAG, ILOSC_ZD, DATA_FAKTURY, NR_DOK, "
                  "NRZAMDOST, NR_PZ, ILOSC_ZDP, SUMA_IZDP, KOD_DOST, CZYZVAT, WSK, ANUL, LP, AKWIZYTOR, "
                  "AWIZACJA, CZYREZERWOWAC, OBCY_ASORT, SR_NAWOJU, NRCENY, OCTET_LENGTH(OPIS) FROM ZAMSPRZ")),
              QStringList{QStringLiteral(
                  "1|0|0.0000|0.0000|0.0000|30.12.1899||||0.0000|0.0000|0|0|0|0|0|||0|||1|0")});
    // The header's value is the sum of its lines, 27.00 + 10.00 = 37.00. Either of the skipped
    // lines, worth 1.00 each, would show here as 3800. INNE1 arrives as INFO1 and DATADWP as
    // TERM_ZAPL.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT NR_ZAMOW, INFO1, CAST(WARTOSC * 100 AS INTEGER), TERM_ZAPL FROM ZZAMSPRZ")),
              QStringList{QStringLiteral("Z/1|Pilne|3700|") +
                          QDate(year().toInt(), 5, 20).toString(QStringLiteral("dd.MM.yyyy"))});
}

TEST_F(Orders, LinesOfTwoAlikeHeadersTakeTheLaterOnesPackageAndBothTheirSum) {
    // One line that fits two headers equally well, since both have its KOD, number and date.
    dbf(QStringLiteral("ZAMOW/OBR_ZAM.DBF"), kLines,
        {{"A1", "10", "01", "Z/1", day(5, 10), "3", "0", "10.00", "10", "", day(5, 20), "1"}});
    // This header file has neither INNE1 nor NUMFAK, so the run must also succeed without these
    // columns.
    const std::vector<dbase::FieldDef> headers = {
        {"KOD", 'N', 6, 0}, {"NRDOK", 'C', 15, 0}, {"DATA", 'D', 8, 0}, {"DATADWP", 'D', 8, 0}};
    // The first and third rows are alike. Z/2 stands between them and has no line at all.
    dbf(QStringLiteral("ZAMOW/ZEST_ZAM.DBF"), headers,
        {{"10", "Z/1", day(5, 10), day(5, 20)},
         {"10", "Z/2", day(5, 10), day(5, 20)},
         {"10", "Z/1", day(5, 10), day(5, 20)}});
    chooseDay(true);
    ASSERT_TRUE(run(kOrders, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
    // The run assigns the package numbers, so the test can't name them. It subtracts the highest
    // package among the Z/1 headers from the line's own, and 0 means that the line took the later
    // header.
    EXPECT_EQ(rows(QStringLiteral("SELECT L.NR_PACZKI - (SELECT MAX(H.NR_PACZKI) FROM ZZAMSPRZ H WHERE "
                                  "H.NR_ZAMOW = 'Z/1') FROM ZAMSPRZ L")),
              QStringList{QStringLiteral("0")});
    // Both Z/1 headers show 27.00 although the line is linked to only one of them, so the sum
    // follows the order's keys and not the package. Z/2 has nothing to sum and its value comes out
    // empty, not 0.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT NR_ZAMOW, CAST(WARTOSC * 100 AS INTEGER) FROM ZZAMSPRZ ORDER BY NR_ZAMOW, NR_PACZKI")),
        (QStringList{QStringLiteral("Z/1|2700"), QStringLiteral("Z/1|2700"), QStringLiteral("Z/2|")}));
}

TEST_F(Orders, DiscountedAmountsAreRoundedToTheCent) {
    // At 33 % the price 0.99 becomes 0.6633, rounded to 0.66, and the value is 3 x 0.66 = 1.98;
    // the unrounded price would give 1.99. The discount is taken from the full amount, 2.97 x 0.33
    // = 0.9801, so 0.98, and value and discount add up to 2.96, not 2.97. In the last row 12.35 x
    // 1.5 = 18.525 goes up to 18.53.
    const struct {
        const char *price, *quantity, *percent;
        const char *after, *value, *discount;
    } cases[] = {{"10.00", "3", "10", "9.00", "27.00", "3.00"},
                 {"0.99", "3", "33", "0.66", "1.98", "0.98"},
                 {"12.35", "1.5", "0", "12.35", "18.53", "0.00"}};
    for (const auto& c : cases) {
        // The parse result is dereferenced without a check, so every text in the table has to be a
        // valid number.
        const auto d = [](const char* s) { return *core::Decimal::parse(QString::fromLatin1(s)); };
        const takeover::DiscountedLine l = takeover::DiscountLine(d(c.price), d(c.quantity), d(c.percent));
        // Only the price is brought to two places before the comparison. The value and the
        // discount must already come with two, as their texts are compared directly.
        EXPECT_EQ(l.priceAfterDiscount.rescaled(2).toString(), QString::fromLatin1(c.after)) << c.price;
        EXPECT_EQ(l.value.toString(), QString::fromLatin1(c.value)) << c.price;
        EXPECT_EQ(l.discount.toString(), QString::fromLatin1(c.discount)) << c.price;
    }
}

TEST_F(Orders, ParadoxLinesKeepTheirPackageUntilAHeaderMatches) {
    // Unlike the dBase lines, these bring a package number of their own. The same field list
    // serves the sales lines and the purchase lines below.
    const std::vector<desktopdb::FieldDef> lineFields = {
        {"NR_PACZKI", FieldType::Long, 4},  {"KOD", FieldType::Long, 4},  {"ASORT", FieldType::Alpha, 10},
        {"NR_ZAMOW", FieldType::Alpha, 15}, {"DATA", FieldType::Date, 4}, {"WARTOSC", FieldType::Number, 8}};
    // Package 77 must give way to the number of the P/1 header. P/2 has no header in the file and
    // keeps 78.
    paradox(QStringLiteral("DANE/ZAMSPRZ.DB"), lineFields,
            {{"77", "10", "A1", "P/1", day(5, 3), "12.5"}, {"78", "11", "A1", "P/2", day(5, 3), "4"}});
    // The header file has no package column, so the number that the P/1 line takes over comes from
    // the run itself.
    paradox(QStringLiteral("DANE/ZZAMSPRZ.DB"),
            {{"KOD", FieldType::Long, 4},
             {"NR_ZAMOW", FieldType::Alpha, 15},
             {"DATA", FieldType::Date, 4},
             {"TERMIN_DOSTAWY", FieldType::Date, 4},
             {"TERMZAPL", FieldType::Long, 4}},
            {{"10", "P/1", day(5, 3), day(5, 9), "14"}});
    // Purchase lines come without a header file, so Z9 has to keep package 90.
    paradox(QStringLiteral("DANE/ZAMZAK.DB"), lineFields, {{"90", "20", "Z9", "K/1", day(5, 4), "1"}});
    chooseDay(true);
    ASSERT_TRUE(run(kOrders, SourceKind::Paradox)) << ui().messages().join(u'\n').toStdString();
    // Prints H where the line holds its header's package and the line's own number otherwise. The
    // left join keeps P/2, which has no header; comparing with its null package isn't true, so IIF
    // falls through to the number 78.
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT L.NR_ZAMOW, IIF(L.NR_PACZKI = H.NR_PACZKI, 'H', CAST(L.NR_PACZKI AS VARCHAR(12))) FROM "
            "ZAMSPRZ L LEFT JOIN ZZAMSPRZ H ON H.KOD = L.KOD ORDER BY L.NR_ZAMOW")),
        (QStringList{QStringLiteral("P/1|H"), QStringLiteral("P/2|78")}));
    // TERM_ZAPL is filled from TERMIN_DOSTAWY, 9 May, and TERM_DNI from TERMZAPL, 14. The value
    // 1250 is the 12.5 of the single matching line.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT TERM_ZAPL, TERM_DNI, CAST(WARTOSC * 100 AS INTEGER) FROM ZZAMSPRZ")),
        QStringList{QDate(year().toInt(), 5, 9).toString(QStringLiteral("dd.MM.yyyy")) +
                    QStringLiteral("|14|1250")});
    EXPECT_EQ(rows(QStringLiteral("SELECT NR_PACZKI, ASORT FROM ZAMZAK")),
              QStringList{QStringLiteral("90|Z9")});
    // Without their files the purchase headers and the summary stay as they were.
    EXPECT_TRUE(ui().shown(QStringLiteral("Doczytano")));
}

TEST_F(Orders, ACancelledDayOrARefusedLineLeavesTheOrders) {
    const QStringList before = orders();
    // A line that would be accepted, so only the cancelled dialog can be the reason that nothing
    // changes.
    dbf(QStringLiteral("ZAMOW/OBR_ZAM.DBF"), kLines,
        {{"A1", "10", "01", "Z/1", day(5, 10), "1", "0", "1.00", "0", "", day(5, 20), "1"}});
    chooseDay(false);
    EXPECT_FALSE(run(kOrders, SourceKind::Dbase));
    EXPECT_FALSE(ui().shown(QStringLiteral("Doczytano")));
    EXPECT_EQ(orders(), before);

    // A number too long for the order column is refused by the server.
    dbf(QStringLiteral("ZAMOW/OBR_ZAM.DBF"),
        {{"ASORT", 'C', 10, 0}, {"KOD", 'N', 6, 0}, {"NRDOK", 'C', 60, 0}, {"DATA", 'D', 8, 0}},
        {{"A1", "10", "Z/1", day(5, 10)}, {"A2", "10", QByteArray(60, 'N'), day(5, 10)}});
    // Drops the messages of the cancelled run, so that the checks below see only those of the
    // refused one.
    ui().clear();
    chooseDay(true);
    EXPECT_FALSE(run(kOrders, SourceKind::Dbase));
    // Stops the test here when there is no message, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(ui().messages().isEmpty());
    // The message names the refused line by item and order number, followed by a carriage return,
    // so the user can find it in the file.
    EXPECT_TRUE(ui().messages().last().startsWith(QStringLiteral("BLAD:A2 ") + QString(60, u'N') + u'\r'))
        << ui().messages().last().toStdString();
    EXPECT_FALSE(ui().shown(QStringLiteral("Doczytano")));
    // A1 comes before the refused A2 in the file and is valid by itself. Equal snapshots therefore
    // mean that the lines accepted before the failure are undone too.
    EXPECT_EQ(orders(), before);
}

TEST_F(Orders, DbaseLinesTakeOnlyTheirOwnHeadersAndAMissingFileLeavesItsTable) {
    // Before each run: a line that a header Z/1 of contractor 10 would take,
    // and a header of another order.
    const auto reset = [this] {
        // Removes the fixture's old order as well as the results of the previous case, so each
        // case starts from the same two rows.
        exec(QStringLiteral("DELETE FROM ZAMSPRZ"));
        exec(QStringLiteral("DELETE FROM ZZAMSPRZ"));
        // KOD, NR_ZAMOW and DATA are exactly those of the header in the test file. When the line
        // file is missing, this line must survive and be linked to the new header, whose value
        // becomes its 2.5, shown as 250.
        exec(QStringLiteral("INSERT INTO ZAMSPRZ (NR_PACZKI, KOD, ASORT, NR_ZAMOW, DATA, WARTOSC, KOMPUTER) "
                            "VALUES (7, 10, 'OLD', 'Z/1', :D, 2.5, 0)"),
             {{QStringLiteral("D"), QDate(year().toInt(), 5, 10)}});
        exec(QStringLiteral("INSERT INTO ZZAMSPRZ (NR_PACZKI, KOD, NR_ZAMOW) VALUES (-5, 10, 'Z/0')"));
    };
    const QString lineFile = QStringLiteral("ZAMOW/OBR_ZAM.DBF"),
                  headerFile = QStringLiteral("ZAMOW/ZEST_ZAM.DBF");
    // A missing line file leaves OLD in place, and a missing header file leaves Z/0. Lines that
    // find no header end with package 0, and a null in the last field means that no file may be
    // reported missing.
    const struct {
        const char* name;
        bool lines, headers;
        QStringList expected; // lines with the number of the header they hold (or their package), headers
                              // with their value
        const char* missing;
    } cases[] = {
        {"both files", true, true, {"H|Z/1|100", "L|A1|Z/1", "L|B2|0", "L|C3|0", "L|D4|0"}, nullptr},
        {"no headers", true, false, {"H|Z/0|0", "L|A1|0", "L|B2|0", "L|C3|0", "L|D4|0"}, "ZEST_ZAM.DBF"},
        {"no lines", false, true, {"H|Z/1|250", "L|OLD|Z/1"}, "OBR_ZAM.DBF"},
    };
    for (const auto& c : cases) {
        reset();
        // Files written by the previous case would still be there: without the removal, the case
        // without lines would find the line file of the case before it.
        QFile::remove(dos() + lineFile);
        QFile::remove(dos() + headerFile);
        // B2's order has no header; C3 and D4 have the number of one, of another
        // contractor or day.
        if (c.lines)
            dbf(lineFile, kLines,
                {{"A1", "10", "01", "Z/1", day(5, 10), "1", "0", "1.00", "0", "", day(5, 20), "1"},
                 {"B2", "10", "01", "Z/9", day(5, 10), "1", "0", "2.00", "0", "", day(5, 20), "1"},
                 {"C3", "11", "01", "Z/1", day(5, 10), "1", "0", "3.00", "0", "", day(5, 20), "1"},
                 {"D4", "10", "01", "Z/1", day(5, 11), "1", "0", "4.00", "0", "", day(5, 20), "1"}});
        if (c.headers)
            dbf(headerFile,
                {{"KOD", 'N', 6, 0}, {"NRDOK", 'C', 15, 0}, {"DATA", 'D', 8, 0}, {"DATADWP", 'D', 8, 0}},
                {{"10", "Z/1", day(5, 10), day(5, 20)}});
        ui().clear();
        chooseDay(true);
        ASSERT_TRUE(run(kOrders, SourceKind::Dbase)) << c.name << ui().messages().join(u'\n').toStdString();
        // Shows the number of the header that holds the line's package, or the package itself when
        // no header does, so one text tells linked and unlinked lines apart.
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT 'L', L.ASORT, COALESCE((SELECT H.NR_ZAMOW FROM ZZAMSPRZ H WHERE H.NR_PACZKI = "
                      "L.NR_PACZKI), CAST(L.NR_PACZKI AS VARCHAR(12))) FROM ZAMSPRZ L UNION ALL SELECT 'H', "
                      "H.NR_ZAMOW, CAST(CAST(H.WARTOSC * 100 AS INTEGER) AS VARCHAR(12)) FROM ZZAMSPRZ H "
                      "ORDER BY 1, 2")),
                  c.expected)
            << c.name;
        // Keeps only the messages about missing files. Exactly one is allowed, ending with the
        // expected file name, so a second report for a file that exists fails the case.
        const QStringList missingShown = ui().messages().filter(QStringLiteral("Brak pliku "));
        if (c.missing)
            EXPECT_TRUE(missingShown.size() == 1 && missingShown.first().endsWith(QLatin1String(c.missing)))
                << c.name << missingShown.join(u'\n').toStdString();
        else
            EXPECT_TRUE(missingShown.isEmpty()) << c.name;
    }
}

// Inherits the old order of KOD 1. The daily tests use KOD 10, which lets marked() leave the old
// order out.
class DailyOrders : public Orders {
protected:
    QDate chosen() const { return QDate(year().toInt(), 5, 12); }
    // The folder is named by month and two-digit year, the file by prefix, day and month: for a
    // year ending in 24, G1__ gives PLAN_05.24/G1__1205.DBF. The 12 May is fixed in these names
    // and must agree with chosen().
    void dayFile(const char* prefix, const Rows& rows) {
        dbf(QStringLiteral("PLAN_05.") + year().right(2) + u'/' + QLatin1String(prefix) +
                QStringLiteral("1205.DBF"),
            {{"ASORT", 'C', 10, 0},
             {"KOD", 'N', 6, 0},
             {"NUMFAK", 'C', 15, 0},
             {"MAGAZYN", 'C', 3, 0},
             {"DATA", 'D', 8, 0},
             {"ILOSC", 'N', 10, 3},
             {"ILOSC_ZAM", 'N', 10, 3},
             {"CENA", 'N', 10, 2},
             {"UPUST", 'N', 6, 2},
             {"NRCENY", 'C', 2, 0},
             {"TERM_ZAP", 'N', 3, 0},
             {"TRASA", 'N', 4, 0},
             {"JAKPLACI", 'N', 2, 0}},
            rows);
    }
    // The last column differs by row kind: for a line the number of headers with its package, for
    // a header its TERM_DNI. The empty item of the headers only keeps both halves of the union
    // equally wide.
    QStringList marked() {
        return rows(QStringLiteral("SELECT 'L', L.ASORT, L.NR_ZAMOW, L.TERMIN_DOSTAWY, L.KOMPUTER, "
                                   "CAST(L.WARTOSC * 100 AS INTEGER), "
                                   "(SELECT COUNT(*) FROM ZZAMSPRZ H WHERE H.NR_PACZKI = L.NR_PACZKI) FROM "
                                   "ZAMSPRZ L WHERE L.KOD = 10 "
                                   "UNION ALL SELECT 'H', '', H.NR_ZAMOW, H.TERMIN_DOSTAWY, H.KOMPUTER, "
                                   "CAST(H.WARTOSC * 100 AS INTEGER), "
                                   "H.TERM_DNI FROM ZZAMSPRZ H WHERE H.KOD = 10 ORDER BY 1, 2, 3"));
    }
};

TEST_F(DailyOrders, TwoRunsLeaveOneMarkedSetAndTheRestOfTheDay) {
    const QString d12 = chosen().toString(QStringLiteral("dd.MM.yyyy"));
    const QString d14 = QDate(year().toInt(), 5, 14).toString(QStringLiteral("dd.MM.yyyy"));
    // A line of that day typed in the system, without the marker.
    exec(QStringLiteral("INSERT INTO ZAMSPRZ (KOD, ASORT, NR_ZAMOW, TERMIN_DOSTAWY, KOMPUTER, DATA, WARTOSC) "
                        "VALUES (10, 'R1', 'R/1', :D, 0, :D, 1)"),
         {{QStringLiteral("D"), chosen()}});
    // A1 is 2 x 3.00 = 6.00 and B2 is 2.00 less 50 % = 1.00, which gives the D/1 header 7.00. Z0
    // is dated before the chosen day and must not appear. TERM_DNI is expected as 1 although
    // TERM_ZAP is 0.
    dayFile("G1__", {{"A1", "10", "D/1", "01", day(5, 12), "2", "2", "3.00", "0", "1", "0", "4", "1"},
                     {"B2", "10", "D/1", "01", day(5, 12), "1", "1", "2.00", "50", "1", "0", "4", "1"},
                     {"C3", "10", "D/2", "01", day(5, 14), "1", "1", "5.00", "0", "1", "0", "4", "1"},
                     {"Z0", "10", "D/0", "01", day(5, 11), "1", "1", "5.00", "0", "1", "0", "4", "1"}});
    // The line dated after the day is delivered on its own date: a later
    // run for the day neither deletes it nor gives it a header.
    const QStringList expected = {QStringLiteral("H||D/1|") + d12 + QStringLiteral("|444|700|1"),
                                  QStringLiteral("L|A1|D/1|") + d12 + QStringLiteral("|444|600|1"),
                                  QStringLiteral("L|B2|D/1|") + d12 + QStringLiteral("|444|100|1"),
                                  QStringLiteral("L|C3|D/2|") + d14 + QStringLiteral("|444|500|0"),
                                  QStringLiteral("L|R1|R/1|") + d12 + QStringLiteral("|0|100|0")};
    ASSERT_TRUE(takeover::TakeOverDailyOrders(*t, chosen())) << ui().messages().join(u'\n').toStdString();
    ui().clear();
    // The file now lacks C3, so the C3 row still expected below can only be the one left by the
    // first run.
    dayFile("G1__", {{"A1", "10", "D/1", "01", day(5, 12), "2", "2", "3.00", "0", "1", "0", "4", "1"},
                     {"B2", "10", "D/1", "01", day(5, 12), "1", "1", "2.00", "50", "1", "0", "4", "1"}});
    // With the run above this makes three. The same list each time shows that the marked D/1 order
    // is replaced and not added again, while R1, whose KOMPUTER is 0, stays.
    for (int pass = 1; pass <= 2; ++pass) {
        ASSERT_TRUE(takeover::TakeOverDailyOrders(*t, chosen())) << ui().messages().join(u'\n').toStdString();
        EXPECT_TRUE(ui().shown(QStringLiteral("Doczytano")));
        EXPECT_EQ(marked(), expected) << "pass " << pass;
    }
}

TEST_F(DailyOrders, WithoutDayFilesNothingIsInsertedAndTheRunIsDone) {
    const QStringList before = orders();
    // The daily dialog has its own prompt and offers today. The hook writes the chosen day into
    // the shared globals before confirming, as the user would.
    t->AskDay = [this] {
        EXPECT_EQ(core::g().InfoMessage, QStringLiteral("Doczytać zamówienia z dnia  "));
        EXPECT_EQ(core::g().RangeDateFrom, QDate::currentDate());
        core::g().RangeDateFrom = chosen();
        return true;
    };
    // No day file was written for 12 May. That counts as a completed run with the usual closing
    // message, not as a failure.
    ASSERT_TRUE(takeover::AskDailyOrdersDay(*t));
    EXPECT_TRUE(ui().shown(QStringLiteral("Doczytano")));
    EXPECT_EQ(orders(), before);
}

} // namespace
} // namespace takeovertest
