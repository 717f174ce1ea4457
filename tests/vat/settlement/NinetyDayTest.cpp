// Sales invoices dated before 2013 whose VAT becomes due 90 days after issue
// without payment; those dated from 2013 on never do.

#include "admin/windows/fInicjujTabele.h"
#include "tests/vat/settlement/SettlementFixture.h"

#include "core/globals/Globals.h"

namespace vattest {
namespace {

// The template with the tables and procedures of 2012 and 2013 as well.
void buildYears(const QString& path) {
    testsupport::buildFromTemplate(
        path, [](core::TdmBazaFB& dm) { admin::TfmInicjujTabele::CheckYearRange(dm, 2012, 2013); });
}

class NinetyDayTest : public SettlementTest {
protected:
    QString templatePath() override {
        return testsupport::databaseBuiltOnce(QStringLiteral("vat_settlement_2012_2013.fdb"), buildYears);
    }
};

TEST_F(NinetyDayTest, VatOfOldSalesInvoicesFallsDueAfterNinetyDays) {
    const Columns december = {{QStringLiteral("ROKMC"), QStringLiteral("2012.12")}};
    const QDate issued(2013, 3, 31);
    // Unpaid, issued 95 days before the end of March 2013.
    entry(Side::Sales, 1, 3, QStringLiteral("A/12"), QDate(2012, 12, 31), issued.addDays(-95), "123.00",
          "100.00", "23.00", december);
    entry(Side::Sales, 2, 3, QStringLiteral("B/13"), QDate(2013, 1, 1), issued.addDays(-95), "123.00",
          "100.00", "23.00", december);
    // Half paid in December; day 90 falls before March, and in March.
    entry(Side::Sales, 3, 4, QStringLiteral("C/11"), QDate(2012, 11, 30), QDate(2012, 11, 30), "123.00",
          "100.00", "23.00", december);
    entry(Side::Sales, 4, 4, QStringLiteral("C/12"), QDate(2012, 12, 10), QDate(2012, 12, 10), "123.00",
          "100.00", "23.00", december);
    payment(Side::Sales, 4, QStringLiteral("C/11"), QDate(2012, 11, 30), QDate(2012, 12, 10), "61.50",
            QStringLiteral("KP/5"));
    payment(Side::Sales, 4, QStringLiteral("C/12"), QDate(2012, 12, 10), QDate(2012, 12, 20), "61.50",
            QStringLiteral("KP/5"));
    // A payment of March of an older invoice, so that all of them take part.
    entry(Side::Sales, 5, 9, QStringLiteral("X/1"), QDate(2012, 11, 1), QDate(2013, 3, 1), "10.00", "8.13",
          "1.87");
    payment(Side::Sales, 9, QStringLiteral("X/1"), QDate(2012, 11, 1), QDate(2013, 3, 4), "10.00");

    ASSERT_EQ(compute(Side::Sales, 12, 0, 2012), vat::settlement::Outcome::Done);
    EXPECT_EQ(settled(Side::Sales, QStringLiteral("C/11")),
              QStringList({"0 0 2012-12-10 61.50 50.00 11.50 50.00 KP/5"}));
    ASSERT_EQ(compute(Side::Sales, 3, 0, 2013), vat::settlement::Outcome::Done);
    EXPECT_EQ(settled(Side::Sales, QStringLiteral("A/12")),
              QStringList({"0 0 2013-03-26 0.00 0.00 23.00 100.00 "}));
    EXPECT_EQ(settled(Side::Sales, QStringLiteral("B/13")),
              QStringList({"0 0 1899-12-30 0.00 0.00 0.00 null "}));
    EXPECT_EQ(settled(Side::Sales, QStringLiteral("C/11")),
              QStringList(
                  {"0 0 2012-12-10 61.50 50.00 11.50 50.00 KP/5", "1 1 2013-03-01 0.00 50.00 11.50 50.00 "}));
    EXPECT_EQ(settled(Side::Sales, QStringLiteral("C/12")),
              QStringList(
                  {"0 0 2012-12-20 61.50 50.00 11.50 50.00 KP/5", "1 1 2013-03-10 0.00 50.00 11.50 50.00 "}));
    // The next month adds no second remainder.
    ASSERT_EQ(compute(Side::Sales, 4, 0, 2013), vat::settlement::Outcome::Done);
    EXPECT_EQ(settled(Side::Sales, QStringLiteral("C/11")).size(), 2);
}

} // namespace
} // namespace vattest
