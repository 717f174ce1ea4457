// Small lists of the older program: market groups with their discounts and
// memberships added once, the producer list only from dBase, and the routes
// made from the contractors that are routes.
#include "tests/takeover/TakeOverFixture.h"

#include <QDate>
#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using takeover::SourceKind;

// These numbers choose the take-over that run() starts; its second argument says whether the old
// data are dBase or Paradox. The tests below fill tables or DOS files, start one item and compare
// the target tables as text. Several run the item twice on the same data, since a rerun must
// neither double rows nor lose them.
constexpr int kProducers = 27;
constexpr int kRoutes = 28;
constexpr int kOraz = 26;
constexpr int kMarketGroups = 36;
constexpr int kContainers = 37;

class SmallLists : public TakeOverTest {};

// The group list is replaced, so group 99 disappears, whereas memberships are only added to. The
// second pass must find both tables as the first one left them.
TEST_F(SmallLists, MarketGroupsReplaceTheGroupsAndAddMissingMemberships) {
    exec(QStringLiteral("INSERT INTO SLOW_KART (TYP, KOD, NAZWA) VALUES (10, 99, 'Stara')"));
    // Contractor 5 already belongs to group 3, and the file names that group for it again; the
    // pair must still appear once.
    exec(QStringLiteral("INSERT INTO KGRUPY (KOD, NR) VALUES (5, 3)"));
    dbf(QStringLiteral("MARK_LGR.DBF"), {{"NR", 'C', 4, 0}, {"NAZWA", 'C', 40, 0}},
        {{"3", "Sieci"}, {"7", "Hurt"}});
    dbf(QStringLiteral("MARK_GR.DBF"),
        {{"NR", 'C', 4, 0}, {"ASORT", 'C', 10, 0}, {"CENA", 'N', 10, 2}, {"PR_RABATU", 'N', 6, 2}},
        {{"3", "A1", "0", "5"}});
    // GR_MARKET holds a list parted by semicolons: "3;7" puts contractor 5 into two groups, the
    // empty text puts 6 into none, and "7" gives 8 a single one.
    dbf(QStringLiteral("KART.DBF"), {{"KOD", 'N', 6, 0}, {"GR_MARKET", 'C', 20, 0}},
        {{"5", "3;7"}, {"6", ""}, {"8", "7"}});
    for (int pass = 1; pass <= 2; ++pass) {
        ui().clear();
        ASSERT_TRUE(run(kMarketGroups, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT KOD, NAZWA FROM SLOW_KART WHERE TYP = 10 ORDER BY KOD")),
                  (QStringList{QStringLiteral("3|Sieci"), QStringLiteral("7|Hurt")}));
        EXPECT_EQ(rows(QStringLiteral("SELECT KOD, NR FROM KGRUPY ORDER BY KOD, NR")),
                  (QStringList{QStringLiteral("5|3"), QStringLiteral("5|7"), QStringLiteral("8|7")}))
            << "pass " << pass;
        // The discount row for group 3 must also stay single after the second pass. It stands
        // under KOD 0, as it belongs to a group and not to one contractor.
        EXPECT_EQ(rows(QStringLiteral("SELECT NR_GRP, ASORT FROM RABATY WHERE KOD = 0")),
                  QStringList{QStringLiteral("3|A1")});
    }
}

// Container balances are entered as an opening state dated the day before the active month begins,
// and a second run must leave two rows, not four.
TEST_F(SmallLists, ContainersStandOnTheLastDayBeforeTheMonthAndARerunReplacesThem) {
    const int y = year().toInt();
    const struct {
        int month;
        QDate day;
    } cases[] = {{5, QDate(y, 4, 30)}, {1, QDate(y - 1, 12, 31)}};
    // May gives 30.04 of the same year. January is the edge case: its rows are dated 31.12 of the
    // year before, with that year's ROKMC, yet they are looked up in the MAGA table of the active
    // year.
    for (const auto& c : cases) {
        activeMonth(c.month, y);
        // Builds the month's folder name from a two-digit month and a two-digit year, so May 2010
        // would be "DANE_05.10".
        const QString folder = QStringLiteral("DANE_%1.").arg(c.month, 2, 10, QChar(u'0')) + year().right(2);
        dbf(folder + QStringLiteral("/KAPOJ.DBF"),
            {{"KOD", 'N', 6, 0}, {"ASORT", 'C', 10, 0}, {"SP", 'N', 10, 2}},
            {{"10", "SKR", "12"}, {"11", "PAL", "3"}});
        const QString expected = c.day.toString(QStringLiteral("yyyy.MM")) + u'|' +
                                 c.day.toString(QStringLiteral("dd.MM.yyyy")) +
                                 QStringLiteral("|BO_STAN|POJ|4578|");
        for (int pass = 1; pass <= 2; ++pass) {
            ui().clear();
            ASSERT_TRUE(run(kContainers, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
            EXPECT_EQ(
                rows(QStringLiteral("SELECT ROKMC, DATA_FAKTURY, NUMFAK, MAGAZYN, KOMPUTER, KOD, ASORT, "
                                    "CAST(ILOSC AS INTEGER) FROM MAGA") +
                     year() + QStringLiteral(" WHERE NR_PACZKI = -4578 AND TYPP = 1 ORDER BY KOD")),
                (QStringList{expected + QStringLiteral("10|SKR|12"), expected + QStringLiteral("11|PAL|3")}))
                << c.month << " pass " << pass;
        }
        // Both months write to the same MAGA table under the same package number, and the query
        // above does not filter by month. Without this the May rows would appear among the January
        // ones.
        exec(QStringLiteral("DELETE FROM MAGA") + year() + QStringLiteral(" WHERE NR_PACZKI = -4578"));
    }
}

// A file row finds its purchase by invoice number and takes over that purchase's package number,
// so FZ/1 is stored under 501. The month's earlier rows are removed first, and rows of other
// months stay.
TEST_F(SmallLists, SingleInvoiceDataBelongToTheirPurchaseOncePerPackage) {
    const QDate may7(year().toInt(), 5, 7);
    exec(QStringLiteral(
             "INSERT INTO REJZAK (NR_PACZKI, ROKMC, NUMFAK, DATA_WPLYWU) VALUES (501, :R, 'FZ/1', :D)"),
         {{QStringLiteral("R"), year() + QStringLiteral(".05")}, {QStringLiteral("D"), may7}});
    // Package 600 is dated in May and must vanish, while 400, dated 30 April, is one day outside
    // the month and must survive.
    exec(QStringLiteral("INSERT INTO ORAZ (NR_PACZKI, NAZWA, DATA_WPLYWU) VALUES (600, 'Z maja', :D)"),
         {{QStringLiteral("D"), may7}});
    exec(QStringLiteral("INSERT INTO ORAZ (NR_PACZKI, NAZWA, DATA_WPLYWU) VALUES (400, 'Z kwietnia', :D)"),
         {{QStringLiteral("D"), QDate(year().toInt(), 4, 30)}});
    const QByteArray d = may7.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    // Of the three rows just the first is stored: FZ/9 has no purchase to belong to, and the third
    // row names FZ/1 again when package 501 already has its data.
    dbf(QStringLiteral("DANE_05.") + year().right(2) + QStringLiteral("/ORAZ.DBF"),
        {{"NAZWA", 'C', 50, 0},
         {"MIEJSCE", 'C', 30, 0},
         {"ULICA", 'C', 30, 0},
         {"NUMFAK", 'C', 30, 0},
         {"DATA", 'D', 8, 0}},
        {{"Jan Kowalski", "Opole", "Polna 1", "FZ/1", d},
         {"Bez zakupu", "Opole", "", "FZ/9", d},
         {"Drugi raz", "Opole", "", "FZ/1", d}});
    for (int pass = 1; pass <= 2; ++pass) {
        ASSERT_TRUE(run(kOraz, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
        // NIP has no field in the file and comes out empty. The kept April row shows that the
        // delete is bound to the month.
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT NR_PACZKI, NAZWA, MIEJSCE, ULICA, NIP, NUMFAK FROM ORAZ ORDER BY NR_PACZKI")),
                  (QStringList{QStringLiteral("400|Z kwietnia||||"),
                               QStringLiteral("501|Jan Kowalski|Opole|Polna 1||FZ/1")}))
            << "pass " << pass;
    }
}

// With Paradox as the source the item reports success and leaves the list alone; with dBase it
// replaces the list, so OLD disappears.
TEST_F(SmallLists, ProducersComeOnlyFromDbase) {
    exec(QStringLiteral("INSERT INTO LPRODUC (KOD_PROD, NAZWA) VALUES ('OLD', 'Stary')"));
    // The name is written in the Mazovia code page of Polish DOS programs, so the expected text
    // also proves that the letters are converted.
    dbf(QStringLiteral("LPRODUC.DBF"), {{"PRODUCENT", 'C', 25, 0}, {"ID_PROD", 'N', 6, 0}},
        {{mazovia(QStringLiteral("Żywiec Zdrój")), "4"}});
    ASSERT_TRUE(run(kProducers, SourceKind::Paradox));
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD_PROD, NAZWA FROM LPRODUC")),
              QStringList{QStringLiteral("OLD|Stary")});
    ASSERT_TRUE(run(kProducers, SourceKind::Dbase)) << ui().messages().join(u'\n').toStdString();
    // The file has no KOD_PROD, so the code is made from the first five letters of the name:
    // "Żywiec Zdrój" gives "Żywie". Letters count here and not bytes, or the accented first one
    // would shorten the code.
    EXPECT_EQ(rows(QStringLiteral("SELECT KOD_PROD, NAZWA, ID_PROD FROM LPRODUC")),
              QStringList{QStringLiteral("Żywie|Żywiec Zdrój|4")});
}

// A contractor is a route when its TRASA equals its own KOD. Contractor 10 merely travels on route
// 4, so the first run finds no route and still empties the old list.
TEST_F(SmallLists, RoutesAreTheContractorsThatAreTheirOwnRoute) {
    exec(QStringLiteral("INSERT INTO TRASY (TRASA, NAZWA) VALUES (1, 'Stara')"));
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, TRASA) VALUES (10, 'Inny', 4)"));
    ASSERT_TRUE(run(kRoutes, SourceKind::Dbase));
    EXPECT_TRUE(rows(QStringLiteral("SELECT TRASA FROM TRASY")).isEmpty());
    EXPECT_TRUE(ui().shown(QStringLiteral("KONIEC")));
    // Contractor 4 points at itself and so becomes route 4, with its contractor name as the route
    // name.
    exec(QStringLiteral("INSERT INTO KARTOD (KOD, NAZWA, TRASA) VALUES (4, 'Trasa północna', 4)"));
    ASSERT_TRUE(run(kRoutes, SourceKind::Dbase));
    EXPECT_EQ(rows(QStringLiteral("SELECT TRASA, NAZWA FROM TRASY")),
              QStringList{QStringLiteral("4|Trasa północna")});
}

} // namespace
} // namespace takeovertest
