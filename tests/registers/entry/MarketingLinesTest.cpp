// "Wczyt.R.mark/Gazetka": marketing discounts and promotion costs spread
// over the customers as decree rows above 113, on the regional manager's
// account or the fixed one; the refusals, the rounding remainder, the rows
// that are never touched, and the customers left out for want of rows.
#include "registers/entry/MarketingLines.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "schema/checks/dStartBazy.h"
#include "tests/registers/removal/RemovalFixture.h"

namespace regtest {
namespace {

using namespace registers::entry;

// The others get the cost divided by the count, rounded to cents, and the first gets what is left.
// For 100.00 over 3 that is 33.33 twice and 100.00 - 66.66 = 33.34; for 0.05 over 2 the share
// rounds to 0.03 and the first gets 0.02. A count of 0 gives an empty list, with no division.
TEST(MarketingSpread, TheFirstCustomerTakesTheRoundingRemainder) {
    const struct {
        qint64 cost;
        int count;
        QStringList amounts;
    } cases[] = {
        {10000, 3, {"33.34", "33.33", "33.33"}},
        {-5, 2, {"-0.02", "-0.03"}}, // -0.025 rounds away from zero to -0.03
        {5, 2, {"0.02", "0.03"}},
        {1, 3, {"0.01", "0.00", "0.00"}},
        {700, 1, {"7.00"}},
        {700, 0, {}},
    };
    for (const auto& c : cases) {
        // Names the cost in a failure message, as the cases share the same comparison.
        SCOPED_TRACE(c.cost);
        QStringList got;
        for (const core::Money& m : SpreadCost(core::Money::fromCents(c.cost), c.count))
            got << m.toString();
        EXPECT_EQ(got, c.amounts);
    }
}

// Setup for reading marketing costs into decree rows. The rows exist twice: as records in rows_
// and as amounts in values_, indexed by LP. The helpers fill the source tables, lines() builds the
// object under test over both copies, and shown() prints them side by side so that a difference
// between them is seen.
class Marketing : public RemovalTest {
protected:
    void SetUp() override {
        RemovalTest::SetUp();
        // LoadDefinitions comes before EnsureTable, which creates PROW_MAR from the loaded
        // definitions.
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        start.EnsureTable(dm(), QStringLiteral("PROW_MAR"));
        for (int kod : {11, 12, 13, 14})
            addContractor(kod, QStringLiteral("K%1").arg(kod), QStringLiteral("Klient %1").arg(kod));
        // A dataset built in memory: its fields have to be defined before open(), and rows can be
        // appended after it.
        rows_.addFieldDef(QStringLiteral("LP"), data::FieldKind::Integer);
        rows_.addFieldDef(QStringLiteral("KWOTA"), data::FieldKind::Fixed, 0, 2);
        rows_.addFieldDef(QStringLiteral("KONTO_WN"), data::FieldKind::String, 20);
        rows_.addFieldDef(QStringLiteral("KONTO_MA"), data::FieldKind::String, 20);
        rows_.addFieldDef(QStringLiteral("RO_KO2"), data::FieldKind::Integer);
        rows_.open();
        // Row 113 is the boundary that must stay untouched, and 117 is missing on purpose, so the
        // free rows are 114, 115, 116 and 118. Row 118 starts with 9.99 and RO_KO2 5, leftovers
        // that reveal whether a reading cleared the rows first.
        for (int lp : {1, 113, 114, 115, 116, 118})
            row(lp, lp == 118 ? 999 : 0, lp == 118 ? 5 : 0);
    }
    // The button belongs to installations with extra cost types; there the
    // structure check gives the tables the columns the reading needs.
    void addReadColumns() {
        // Set before the definitions are loaded, since the extra columns belong to this kind of
        // installation.
        core::setProfileValue(QStringLiteral("UsesExtraCostTypes"), 1);
        schema::TdmStartBazy start;
        start.LoadDefinitions();
        for (const QString& table :
             {QStringLiteral("KARTOD"), QStringLiteral("RABATY"), QStringLiteral("MAGA") + year,
              QStringLiteral("MAGA") + QString::number(year.toInt() - 1)})
            start.EnsureTable(dm(), table);
        // Managers: M1 with an account, M2 without one.
        insert(QStringLiteral("SLOW_KART"),
               {{"TYP", 13}, {"KOD", 1}, {"ID", QStringLiteral("M1")}, {"KONTO", QStringLiteral("527-01 ")}});
        insert(QStringLiteral("SLOW_KART"), {{"TYP", 13}, {"KOD", 2}, {"ID", QStringLiteral("M2")}});
        // Customer 12 is left without a manager, and 14 gets one without an account: two different
        // ways of ending up on the fixed account. M1's account was stored with a trailing space,
        // which must not reach the decree.
        exec(QStringLiteral("UPDATE KARTOD SET KIER_REGIONU='M1' WHERE KOD IN (11, 13)"));
        exec(QStringLiteral("UPDATE KARTOD SET KIER_REGIONU='M2' WHERE KOD=14"));
    }
    void row(int lp, qint64 cents, int roKo2) {
        rows_.append();
        rows_.setValue(QStringLiteral("LP"), lp);
        rows_.setValue(QStringLiteral("KWOTA"), core::Money::fromCents(cents));
        // Row 1 alone carries accounts, so a reading that strayed below row 114 would show in the
        // printed rows.
        rows_.setValue(QStringLiteral("KONTO_WN"), lp == 1 ? QStringLiteral("401") : QString());
        rows_.setValue(QStringLiteral("KONTO_MA"), lp == 1 ? QStringLiteral("202") : QString());
        rows_.setValue(QStringLiteral("RO_KO2"), roKo2);
        rows_.post();
        // Keeps the second copy of the amount in step with the record, under the same LP.
        values_[static_cast<size_t>(lp)] = core::Money::fromCents(cents).toDecimal();
    }
    // The type separates the two uses: the tests put discount groups under 100 and promotion
    // groups under 10. The owner is the contractor code later passed to the Load methods or Run.
    void group(int type, int kod, int owner) {
        insert(QStringLiteral("SLOW_KART"), {{"TYP", type}, {"KOD", kod}, {"KOD_ADRES", owner}});
    }
    // LP|KWOTA|KONTO_WN|KONTO_MA|RO_KO2|row value, by LP.
    QStringList shown() {
        QStringList out;
        // Walks the dataset itself, so the cursor stands past the last row afterwards.
        for (rows_.first(); !rows_.eof(); rows_.next()) {
            const int lp = static_cast<int>(rows_.value(QStringLiteral("LP")).toInt());
            out << QStringList{QString::number(lp),
                               rows_.value(QStringLiteral("KWOTA")).toMoney().toString(),
                               rows_.value(QStringLiteral("KONTO_WN")).toString().trimmed(),
                               rows_.value(QStringLiteral("KONTO_MA")).toString().trimmed(),
                               rows_.value(QStringLiteral("RO_KO2")).toString(),
                               core::Money::fromDecimal(values_[static_cast<size_t>(lp)]).toString()}
                       .join(u'|');
        }
        return out;
    }
    // Builds the reading with its dialogs replaced by fixed answers. The period is accepted as
    // proposed; the group question gets chosenGroups and the other one chosenIds, and an empty
    // choice counts as a cancelled dialog. The fixture must outlive the returned object, because
    // the answers write to it.
    MarketingLines lines(QStringList chosenGroups, QStringList chosenIds = {}) {
        MarketingDialogs d;
        d.choosePeriod = [](QDate&, QDate&) { return true; };
        d.chooseMany = [this, chosenGroups, chosenIds](data::DataSet&, const QString& field, const QString&,
                                                       QStringList& chosen) {
            // Records which questions were put and in what order, for the tests to compare.
            offered << field;
            chosen = field == u"NR_GRP" ? chosenGroups : chosenIds;
            return !chosen.isEmpty();
        };
        return MarketingLines(dm().IBDatabaseZORV(), rows_, values_, period(), year, std::move(d));
    }
    void commission(int kod, int grp, const QString& rokmc, qint64 cents, int typKodu = 2) {
        // Static, so keys keep growing from call to call and KLUCZ does not repeat. The default
        // code kind 2 is the one the reading takes; a test passes 1 to get a record that must be
        // ignored.
        static int key = 0;
        insert(QStringLiteral("PROW_MAR"), {{"KLUCZ", ++key},
                                            {"KOD", kod},
                                            {"NR_GRP", grp},
                                            {"ROKMC", rokmc},
                                            {"RP", 1},
                                            {"TYPKODU", typKodu},
                                            {"TYP_REKORDU", 1},
                                            {"PROWIZJA", core::Money::fromCents(cents)}});
    }
    // A promotion running from day 1 to day 20, with its whole cost in KOSZT_PROM. Group 0 stands
    // for a record of the contractor's own, outside the groups.
    void promotion(int kod, int grp, const QString& id, qint64 cents) {
        static int key = 0;
        insert(QStringLiteral("RABATY"), {{"KLUCZ", ++key},
                                          {"KOD", kod},
                                          {"NR_GRP", grp},
                                          {"ID_AKCJI", id},
                                          {"OD_DNIA", day(1)},
                                          {"DO_DNIA", day(20)},
                                          {"KOSZT_PROM", core::Money::fromCents(cents)}});
    }
    // Sales lie in a table per year, so yearsBack = 1 puts the sale into last year's table.
    void sold(int kod, const QString& id, int yearsBack = 0) {
        static int key = 0;
        insert(QStringLiteral("MAGA") + QString::number(year.toInt() - yearsBack),
               {{"KLUCZ", ++key}, {"KOD", kod}, {"ID_AKCJI", id}, {"TYPS", 1}, {"TYPM", 1}});
    }

    data::DataSet rows_;
    RowValues values_{};
    QStringList offered;
};

TEST_F(Marketing, TheManagersAccountOrTheFixedOne) {
    // Without the manager column in the card every prefix is empty.
    EXPECT_EQ(MarketingAccountOf(dm().IBDatabaseZORV(), 11), QString());
    addReadColumns();
    // Stored as "527-01 " and returned without the space, so that a suffix can be joined to it
    // directly.
    EXPECT_EQ(MarketingAccountOf(dm().IBDatabaseZORV(), 11), QStringLiteral("527-01"));
    EXPECT_EQ(MarketingAccountOf(dm().IBDatabaseZORV(), 12), QString()); // no manager
    EXPECT_EQ(MarketingAccountOf(dm().IBDatabaseZORV(), 14), QString()); // a manager without an account
}

TEST_F(Marketing, DiscountCustomersLandInTheRowsAbove113InTurn) {
    addReadColumns();
    group(100, 501, 1);
    group(100, 502, 1);
    // Customer 11 has commissions in both chosen groups, 10.00 and 2.34, which must meet in one
    // row as 12.34.
    commission(11, 501, period(), 1000);
    commission(11, 502, period(), 234);
    commission(12, 502, period(), 500);
    commission(13, 501, period(), 300);
    commission(14, 503, period(), 777);                  // a group not chosen
    commission(12, 501, period(), 100, 1);               // another code kind
    commission(13, 501, QStringLiteral("1999.01"), 900); // outside the period
    MarketingLines m = lines({"501", "502"});
    m.LoadDiscounts(1);
    EXPECT_EQ(offered, QStringList{"NR_GRP"});
    // The manager's account gets the suffix -304, and customers without one fall back to
    // 525-090-304. The customer's code goes into RO_KO2. Row 118 keeps its 9.99, as three
    // customers need three rows and this branch does not clear the rest.
    EXPECT_EQ(shown(), (QStringList{"1|0.00|401|202|0|0.00", "113|0.00|||0|0.00",
                                    "114|12.34|527-01-304||11|12.34", "115|5.00|525-090-304||12|5.00",
                                    "116|3.00|527-01-304||13|3.00", "118|9.99|||5|9.99"}));
    EXPECT_EQ(ui().messages(), QStringList{"Wczytano"});
}

TEST_F(Marketing, PromotionCostSpreadOverTheCustomersWhoBought) {
    addReadColumns();
    group(10, 601, 1);
    group(10, 602, 1);
    promotion(1, 601, QStringLiteral("GAZ1"), 10000);
    promotion(1, 602, QStringLiteral("GAZ2"), 600);
    sold(11, QStringLiteral("GAZ1"));
    // Bought last year, and must still count as a customer of GAZ1.
    sold(12, QStringLiteral("GAZ1"), 1);
    sold(13, QStringLiteral("GAZ1"));
    sold(13, QStringLiteral("GAZ1")); // twice: one customer
    sold(12, QStringLiteral("GAZ2"));
    sold(14, QStringLiteral("GAZ2"));
    MarketingLines m = lines({"601", "602"}, {"GAZ1", "GAZ2"});
    m.LoadPromotion(1);
    // The groups are asked for first, then the promotions found for them.
    EXPECT_EQ(offered, (QStringList{"NR_GRP", "ID_AKCJI"}));
    // 100.00 over 11, 12, 13 (the first takes the remainder); 6.00 over 12 and 14,
    // 12 adding to its own row and 14 taking the next free one. Row 118 was cleared first.
    EXPECT_EQ(shown(), (QStringList{"1|0.00|401|202|0|0.00", "113|0.00|||0|0.00",
                                    "114|33.34|527-01-310||11|33.34", "115|36.33|525-090-310||12|36.33",
                                    "116|33.33|527-01-310||13|33.33", "118|3.00|525-090-310||14|3.00"}));
    EXPECT_EQ(ui().messages(), QStringList{"Wczytano"});
}

TEST_F(Marketing, RefusalsAndStops) {
    addReadColumns();
    // The cases share the same decree rows, which are not rebuilt between them. The one that
    // clears the rows has to come last, or row 118 would already be empty for the others.
    const struct {
        const char* name;
        std::function<void()> arrange;
        bool promotionBranch;
        QStringList messages;
        bool rowsAbove113Cleared;
    } cases[] = {
        {"no discount groups", [] {}, false, {"Brak danych"}, false},
        {"no promotion groups nor own rows",
         [this] { promotion(1, 0, QString(), 500); },
         true,
         {"Brak danych "},
         false},
        {"zero cost of the first promotion",
         [this] {
             // GAZ0 is inserted second but comes first among the chosen promotions. Its zero cost
             // stops the reading after the rows above 113 have been cleared.
             promotion(1, 0, QStringLiteral("GAZ1"), 500);
             promotion(1, 0, QStringLiteral("GAZ0"), 0);
         },
         true,
         {"Koszt gazetki=0"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the promotions of the previous case, which would otherwise be found by the next
        // one.
        exec(QStringLiteral("DELETE FROM RABATY"));
        ui().clear();
        c.arrange();
        // No groups are chosen, so the promotion branch can go on only with the contractor's own
        // records.
        MarketingLines m = lines({}, {"GAZ0", "GAZ1"});
        if (c.promotionBranch)
            m.LoadPromotion(1);
        else
            m.LoadDiscounts(1);
        EXPECT_EQ(ui().messages(), c.messages);
        // Row 118 is the witness: still 9.99 when the refusal came before the clearing, zero when
        // it came after.
        EXPECT_EQ(shown().last(), c.rowsAbove113Cleared ? QStringLiteral("118|0.00|||0|0.00")
                                                        : QStringLiteral("118|9.99|||5|9.99"));
        EXPECT_EQ(shown().first(), QStringLiteral("1|0.00|401|202|0|0.00"));
    }
}

// Amounts that find no row above 113 are named with their customers
// instead of vanishing behind "Wczytano".
TEST_F(Marketing, CustomersWithoutAFreeRowAreNamed) {
    addReadColumns();
    group(10, 601, 1);
    promotion(1, 601, QStringLiteral("GAZ1"), 5000);
    for (int kod : {11, 12, 13, 14})
        sold(kod, QStringLiteral("GAZ1"));
    // Only rows 114, 115, 116 and 118 are free: four customers fit; a fifth would not.
    addContractor(15, QStringLiteral("K15"), QStringLiteral("Klient 15"));
    // Five customers share 50.00, so each is due 10.00. The four free rows take 11 to 14, and
    // customer 15 is left over with his amount.
    sold(15, QStringLiteral("GAZ1"));
    MarketingLines m = lines({"601"}, {"GAZ1"});
    m.LoadPromotion(1);
    EXPECT_EQ(m.leftOut(), QStringList{"15 10.00"});
    // One message replaces the usual "Wczytano": a plain success notice would hide that 10.00 is
    // missing from the decree.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("15 10.00")));
    EXPECT_FALSE(ui().shown(QStringLiteral("Wczytano")));
}

TEST_F(Marketing, TheButtonsChoiceLeadsToTheBranches) {
    addReadColumns();
    group(100, 501, 1);
    commission(11, 501, period(), 1000);
    // The answer is the index of the button, and 2 is the one that gives up. Item 2 of the printed
    // rows is LP 114, the first row a reading would fill, so its zeros show that nothing was read.
    ui().answerChoice(2); // "&3 Rezygnacja "
    lines({"501"}).Run(1);
    EXPECT_EQ(shown().at(2), QStringLiteral("114|0.00|||0|0.00"));
    // Index 0 leads to the discounts, as the suffix -304 in the expected row confirms.
    ui().answerChoice(0);
    lines({"501"}).Run(1);
    EXPECT_EQ(shown().at(2), QStringLiteral("114|10.00|527-01-304||11|10.00"));
    EXPECT_TRUE(ui().shown(QStringLiteral("Jakie dane doczytać ?")));
}

} // namespace
} // namespace regtest
