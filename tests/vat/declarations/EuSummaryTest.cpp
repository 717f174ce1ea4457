// The VAT-UE computation: which registers feed which section, the exact sum
// of a contractor over registers rounded once, the printed VAT numbers, the
// numbering per section, the taxpayer's row, and the row lock.

#include "tests/vat/declarations/DeclarationsFixture.h"

#include "core/params/InstallationProfile.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"

#include <functional>

namespace declarationstest {
namespace {

using vat::declarations::Outcome;

// Runs the VAT-UE computation on register rows written for each test and compares TEMP_VAT_UE,
// read back as sorted text, with the expected lines. The table of cases drives the first test: a
// case writes its contractors and rows through the fixture, the computation is called with the
// case's registers, months and options, and the whole result is compared at once. The other tests
// check what surrounds the computation: the request made from the profile option, the refusal of a
// malformed services register, the lock taken from a second connection, and the PLATNIK row. Work
// table rows outlive a computation, so the refusal tests can show that a refused run left them
// alone.
struct EuCase {
    const char* name;
    // Takes the fixture by reference because the row helpers are its members; the same fixture
    // later runs the computation on those rows.
    std::function<void(DeclarationsTest&)> data;
    QList<std::pair<int, QString>> registers;
    // Both months count: the case for 2 to 3 takes a February purchase and a March sale and leaves
    // out an April sale.
    int fromMonth = 3, toMonth = 3;
    QString services;
    bool strip = false;
    // KOD stands before LP in the text, so lines sort by contractor code and not by number: "10 1
    // 2 222" comes before "10 2 1 111". An empty country leaves two blanks before the value, a
    // null one reads "null".
    QStringList expected; // "ROBR KOD LP NIP_UE KOD_KRAJU WARTOSC", sorted as text
};

using EuSummaryTest = DeclarationsTest;

TEST_F(EuSummaryTest, SectionsSumsAndNumbers) {
    const std::vector<EuCase> cases = {
        {"the services register of a purchase kind counts as services and as acquisitions",
         [](DeclarationsTest& t) {
             // Register 5 is both chosen as kind Z and named as the services register. Its
             // purchase of 200.00 lands in section 20 and its sale of 300.00 in section 30, each
             // with LP 1.
             t.contractor(1, QStringLiteral("111"), QStringLiteral("DE"));
             t.sale(5, 1, 3, "300.00");
             t.purchase(5, 1, 3, "200.00");
         },
         {{5, QStringLiteral("Z")}},
         3,
         3,
         QStringLiteral("5"),
         false,
         {QStringLiteral("20 1 1 111 DE 200.00"), QStringLiteral("30 1 1 111 DE 300.00")}},
        {"one contractor in two registers is rounded once: 100.40 + 100.40 gives 201",
         [](DeclarationsTest& t) {
             // Rounding each register by itself would give 100 + 100 = 200. The exact sum is
             // 200.80, and rounding that once gives 201.
             t.contractor(1, QStringLiteral("111"), QStringLiteral("CZ"));
             t.sale(1, 1, 3, "100.40");
             t.sale(2, 1, 3, "100.40");
         },
         {{1, QStringLiteral("S")}, {2, QStringLiteral("S")}},
         3,
         3,
         {},
         false,
         {QStringLiteral("10 1 1 111 CZ 201.00")}},
        {"a negative half rounds away from zero",
         [](DeclarationsTest& t) {
             // Rounding the half upwards would give -100.00; the expected -101.00 pins the
             // direction for corrections below zero.
             t.contractor(1, QStringLiteral("111"));
             t.sale(1, 1, 3, "-100.50");
         },
         {{1, QStringLiteral("S")}},
         3,
         3,
         {},
         false,
         {QStringLiteral("10 1 1 111  -101.00")}},
        {"dashes leave the VAT number",
         [](DeclarationsTest& t) {
             // The strip option is off here, so the removal of dashes does not depend on it. A
             // register of kind Z feeds section 20.
             t.contractor(1, QStringLiteral("123-456-78-90"), QStringLiteral("PL"));
             t.purchase(3, 1, 3, "10.00");
         },
         {{3, QStringLiteral("Z")}},
         3,
         3,
         {},
         false,
         {QStringLiteral("20 1 1 1234567890 PL 10.00")}},
        {"the profile that strips the country prefix",
         [](DeclarationsTest& t) {
             // The number starts with the same two letters as the contractor's country, and with
             // the option on they go: DE123456789 becomes 123456789.
             t.contractor(1, QStringLiteral("DE123456789"), QStringLiteral("DE"), 1);
             t.sale(1, 1, 3, "10.00");
         },
         {{1, QStringLiteral("S")}},
         3,
         3,
         {},
         true,
         {QStringLiteral("10 1 1 123456789 DE 10.00")}},
        {"without that profile the prefix stays",
         [](DeclarationsTest& t) {
             // The same rows as in the case before with the option off, so the difference in the
             // result comes from the option alone.
             t.contractor(1, QStringLiteral("DE123456789"), QStringLiteral("DE"), 1);
             t.sale(1, 1, 3, "10.00");
         },
         {{1, QStringLiteral("S")}},
         3,
         3,
         {},
         false,
         {QStringLiteral("10 1 1 DE123456789 DE 10.00")}},
        {"a contractor missing from the cards keeps an empty number and its place of appending",
         [](DeclarationsTest& t) {
             // Code 99 has a sale but no card, so its number is empty and its country null. Sorted
             // by number it would come first; it gets LP 3 instead, after 111 with LP 1 and 222
             // with LP 2.
             auto& e = t;
             e.contractor(1, QStringLiteral("222"));
             e.contractor(2, QStringLiteral("111"));
             e.sale(1, 1, 3, "10.00");
             e.sale(1, 2, 3, "20.00");
             e.sale(2, 99, 3, "30.00");
         },
         {{1, QStringLiteral("S")}, {2, QStringLiteral("S")}},
         3,
         3,
         {},
         false,
         {QStringLiteral("10 1 2 222  10.00"), QStringLiteral("10 2 1 111  20.00"),
          QStringLiteral("10 99 3  null 30.00")}},
        {"numbers run from 1 in each section in the order of the VAT numbers",
         [](DeclarationsTest& t) {
             // The order of codes differs from the order of numbers on purpose. Contractor 1 with
             // 333 is third in section 10, but second in section 20, where 111 has no purchase.
             auto& e = t;
             e.contractor(1, QStringLiteral("333"));
             e.contractor(2, QStringLiteral("111"));
             e.contractor(3, QStringLiteral("222"));
             e.sale(1, 1, 3, "1.00");
             e.sale(1, 2, 3, "2.00");
             e.sale(1, 3, 3, "3.00");
             e.purchase(4, 1, 3, "4.00");
             e.purchase(4, 3, 3, "5.00");
         },
         {{1, QStringLiteral("S")}, {4, QStringLiteral("Z")}},
         3,
         3,
         {},
         false,
         {QStringLiteral("10 1 3 333  1.00"), QStringLiteral("10 2 1 111  2.00"),
          QStringLiteral("10 3 2 222  3.00"), QStringLiteral("20 1 2 333  4.00"),
          QStringLiteral("20 3 1 222  5.00")}},
        {"only EU rows of the period count: not domestic, not goods receipts, not other months, not other "
         "registers",
         [](DeclarationsTest& t) {
             // The extra columns replace the helper's defaults, making the row domestic, of
             // another ROBR or of another FV. The unwanted amounts are in thousands, so one
             // counted by mistake shows in the sum: 10.00 would turn into 1010.00 with the
             // domestic row.
             auto& e = t;
             e.contractor(1, QStringLiteral("111"));
             e.sale(1, 1, 3, "10.00");
             e.sale(1, 1, 3, "1000.00", {{QStringLiteral("STATUS_UE"), 0}});
             e.sale(1, 1, 3, "2000.00", {{QStringLiteral("ROBR"), 1}});
             e.sale(1, 1, 4, "3000.00");
             e.sale(7, 1, 3, "4000.00");
             e.purchase(4, 1, 2, "20.00");
             e.purchase(4, 1, 3, "5000.00", {{QStringLiteral("FV"), 111}});
         },
         {{1, QStringLiteral("S")}, {4, QStringLiteral("Z")}},
         2,
         3,
         {},
         false,
         {QStringLiteral("10 1 1 111  10.00"), QStringLiteral("20 1 1 111  20.00")}},
    };
    for (const EuCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and reuse codes and registers, so the source tables are
        // emptied first. TEMP_VAT_UE is left as it is: a match also shows that the computation
        // replaced the rows of the case before.
        exec(QStringLiteral("DELETE FROM REJSPRZ"));
        exec(QStringLiteral("DELETE FROM REJZAK"));
        exec(QStringLiteral("DELETE FROM KARTOD"));
        c.data(*this);
        ASSERT_EQ(computeEu(c.registers, c.fromMonth, c.toMonth, c.services, c.strip), Outcome::Done);
        EXPECT_EQ(euRows(), c.expected);
    }
}

TEST_F(EuSummaryTest, ProfileOptionDecidesTheStrippingOfTheWindowsRequest) {
    for (bool on : {false, true}) {
        core::setProfileOption(QStringLiteral("StripsEuNipCountryPrefix"), on);
        // The request is built after the option is set, and its flag has to follow the option in
        // both positions.
        EXPECT_EQ(vat::declarations::EuSummaryRequestFor(d(3, 1), d(3, 31), QStringLiteral(" 5 "))
                      .stripCountryPrefix,
                  on);
    }
}

TEST_F(EuSummaryTest, ABadServicesRegisterChangesNothing) {
    contractor(1, QStringLiteral("111"));
    sale(1, 1, 3, "10.00");
    // A good run comes first so that there is a row to lose; on an empty table the comparison at
    // the end would prove nothing.
    ASSERT_EQ(computeEu({{1, QStringLiteral("S")}}, 3, 3), Outcome::Done);
    const QStringList before = euRows();
    ASSERT_EQ(before.size(), 1);
    // A malformed register is reported by an exception and not by an Outcome, so callers have to
    // catch it.
    EXPECT_THROW(computeEu({{1, QStringLiteral("S")}}, 3, 3, QStringLiteral("1a")),
                 vat::declarations::BadServicesRegister);
    EXPECT_EQ(euRows(), before);
}

TEST_F(EuSummaryTest, ASecondWorkstationIsRefusedWhileTheFirstComputes) {
    contractor(1, QStringLiteral("111"));
    contractor(2, QStringLiteral("222"));
    sale(1, 1, 3, "10.00");
    sale(2, 2, 3, "20.00");
    ASSERT_EQ(computeEu({{1, QStringLiteral("S")}}, 3, 3), Outcome::Done);
    // Another workstation is computing: it holds the table's lock.
    std::unique_ptr<fb::Database> other = secondConnection();
    // The lock belongs to this transaction on the other connection and lasts until the rollback
    // below.
    fb::Transaction running(*other, vat::declarations::NoWaitOptions());
    running.start();
    ASSERT_TRUE(vat::declarations::LockWorkTable(*other, running, QStringLiteral("TEMP_VAT_UE")));
    // Register 2 would have given contractor 2 with 20.00. The row of contractor 1 is still there,
    // so the refused run neither deleted nor wrote anything.
    EXPECT_EQ(computeEu({{2, QStringLiteral("S")}}, 3, 3), Outcome::Busy);
    EXPECT_EQ(euRows(), QStringList{QStringLiteral("10 1 1 111  10.00")});
    running.rollback();
    // The very same call succeeds once the lock is gone, and it replaces the old row.
    EXPECT_EQ(computeEu({{2, QStringLiteral("S")}}, 3, 3), Outcome::Done);
    EXPECT_EQ(euRows(), QStringList{QStringLiteral("10 2 1 222  20.00")});
}

TEST_F(EuSummaryTest, TheTaxpayersRowIsMadeOnceAndNamedAfterTheFirm) {
    fb::Database& db = dm().IBDatabaseZORV();
    // With no row in the table, opening has to make one, and its name can come only from the
    // argument.
    exec(QStringLiteral("DELETE FROM PLATNIK"));
    vat::declarations::Payer p = vat::declarations::OpenPayer(db, QStringLiteral("Firma Testowa"));
    EXPECT_EQ(p.text(QStringLiteral("NAZWA")), QStringLiteral("Firma Testowa"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PLATNIK")).toInt(), 1);
    p.texts[QStringLiteral("NIP")] = QStringLiteral("5260001246");
    p.texts[QStringLiteral("USKARBOWY")] = QStringLiteral("Urząd Skarbowy Kraków-Krowodrza");
    p.rodzaj = 2;
    vat::declarations::SavePayer(db, p);
    // Opened again: the same row, as it was written.
    const vat::declarations::Payer again = vat::declarations::OpenPayer(db, QStringLiteral("Inna Firma"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PLATNIK")).toInt(), 1);
    EXPECT_EQ(again.text(QStringLiteral("NAZWA")), QStringLiteral("Firma Testowa"));
    EXPECT_EQ(again.text(QStringLiteral("USKARBOWY")), QStringLiteral("Urząd Skarbowy Kraków-Krowodrza"));
    EXPECT_EQ(again.rodzaj, 2);
    // A row whose name was cleared gets the firm's name.
    exec(QStringLiteral("UPDATE PLATNIK SET NAZWA=''"));
    EXPECT_EQ(vat::declarations::OpenPayer(db, QStringLiteral("Inna Firma")).text(QStringLiteral("NAZWA")),
              QStringLiteral("Inna Firma"));
}

} // namespace
} // namespace declarationstest
