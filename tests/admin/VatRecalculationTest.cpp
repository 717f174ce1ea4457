// The month's 23 % and 8 % VAT recomputed from the registers' net amounts.
#include "admin/VatRecalculation.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Rows are inserted with a placeholder VAT of 1 in both rates, the recalculation is run on the
// database, and vat() reads the registers back. A row that still shows 1.00/1.00 was left alone.
class VatRecalculation : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        core::g().ActiveMonth = QStringLiteral("03") + year;
    }
    // Profile options are global, so the one switched on in the test is withdrawn here and cannot
    // affect the tests that follow.
    void TearDown() override {
        core::clearProfileOverrides();
        DbTest::TearDown();
    }
    // Replaces the inherited exec within this class to accept named parameters.
    void exec(const QString& sql, const fb::Params& params = {}) {
        fb::execute(dm().IBDatabaseZORV(), sql, params);
    }
    // Gives each row as number:VAT_23/VAT_08/WAR_04, rounded to money. WAR_04 is included because
    // the recalculation changes it too.
    QStringList vat(const QString& table) {
        QStringList out;
        fb::inOwnTransaction(dm().IBDatabaseZORV(), [&](fb::Transaction& tr) {
            fb::Query q(dm().IBDatabaseZORV(), tr);
            q.setSql(QStringLiteral("SELECT NR_PACZKI, VAT_23, VAT_08, WAR_04 FROM ") + table +
                     QStringLiteral(" ORDER BY NR_PACZKI"));
            for (q.open(); !q.eof(); q.next())
                out << q.field(0).toString() + u':' + q.field(1).toMoney().toString() + u'/' +
                           q.field(2).toMoney().toString() + u'/' + q.field(3).toMoney().toString();
        });
        return out;
    }
    const QString year = QString::number(QDate::currentDate().year());
};

TEST_F(VatRecalculation, TheMonthsVatIsRecomputedFromTheNetAmounts) {
    const QString period = year + QStringLiteral(".03");
    // The amounts are passed as text and parsed as decimals, which keeps them exact. Each must be
    // a valid number, as the result of the parse is used unchecked.
    const auto row = [&](const char* table, int package, const char* war23, const char* war08,
                         const char* war04, const char* vat04, const char* month = "03") {
        exec(QStringLiteral("INSERT INTO ") + QLatin1String(table) +
                 QStringLiteral("(NR_PACZKI, ROKMC, WAR_23, VAT_23, WAR_08, VAT_08, WAR_04, VAT_04) "
                                "VALUES(:P, :ROKMC, :W23, 1, :W08, 1, :W04, :V04)"),
             {{QStringLiteral("P"), package},
              {QStringLiteral("ROKMC"), QString(year + u'.' + QLatin1String(month))},
              {QStringLiteral("W23"), *core::Decimal::parse(QLatin1String(war23))},
              {QStringLiteral("W08"), *core::Decimal::parse(QLatin1String(war08))},
              {QStringLiteral("W04"), *core::Decimal::parse(QLatin1String(war04))},
              {QStringLiteral("V04"), *core::Decimal::parse(QLatin1String(vat04))}});
    };
    // In REJZAK the month alone decides. Row 1 gets 1000 × 0.23 = 230.00 and 100 × 0.08 = 8.00.
    // Row 2 gets -0.5 × 0.23 = -0.115, rounded away from zero to -0.12, and its WAR_04 of 10 is
    // cleared. Row 3 belongs to April and keeps its placeholders.
    row("REJZAK", 1, "1000", "100", "0", "0");
    row("REJZAK", 2, "-0.5", "-0.5", "10", "0.4");
    row("REJZAK", 3, "1000", "100", "0", "0", "04");
    // In REJSPRZ a row of the month also needs an amount in WAR_04 or VAT_04. Row 11 has neither
    // and stays at 1.00, row 12 qualifies by WAR_04 and row 13 by VAT_04, which gives 200 × 0.23 =
    // 46.00.
    row("REJSPRZ", 11, "1000", "100", "0", "0");
    row("REJSPRZ", 12, "1000", "100", "10", "0");
    row("REJSPRZ", 13, "200", "0", "0", "0.4");
    // A payment without an exchange difference, which the first run must leave null because the
    // profile option is not yet set.
    exec(QStringLiteral("INSERT INTO ZAPLATY(KLUCZ, NR_PACZKI, ROZNICA_KURS) VALUES(1, 1, NULL)"));
    admin::RecalculateVat23And8(dm().IBDatabaseZORV());
    EXPECT_EQ(vat(QStringLiteral("REJZAK")),
              (QStringList{"1:230.00/8.00/0.00", "2:-0.12/-0.04/0.00", "3:1.00/1.00/0.00"}));
    EXPECT_EQ(vat(QStringLiteral("REJSPRZ")),
              (QStringList{"11:1.00/1.00/0.00", "12:230.00/8.00/0.00", "13:46.00/0.00/0.00"}));
    EXPECT_EQ(fb::readColumn(dm().IBDatabaseZORV(),
                             QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE ROZNICA_KURS IS NULL"))
                  .value(0)
                  .toInt(),
              1);
    // The same call now also fills the missing difference, so no null remains.
    core::setProfileOption(QStringLiteral("ZeroesNullExchangeDifferences"), true);
    admin::RecalculateVat23And8(dm().IBDatabaseZORV());
    EXPECT_EQ(fb::readColumn(dm().IBDatabaseZORV(),
                             QStringLiteral("SELECT COUNT(*) FROM ZAPLATY WHERE ROZNICA_KURS IS NULL"))
                  .value(0)
                  .toInt(),
              0);
}

} // namespace
