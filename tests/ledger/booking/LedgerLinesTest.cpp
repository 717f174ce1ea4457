// The rules every writer of ledger lines follows: the insert trigger's
// WCZYTANO, the switch that suspends the monthly balances, the start-of-month
// register and the lines that count nowhere.
#include "core/params/Param.h"
#include "tests/ledger/LedgerFixture.h"

#include <functional>

namespace ledgertest {
namespace {

// Republishes the helpers of LedgerTest as public. The case lambdas take a LedgerLines&, and C++
// refuses protected members reached through a base reference from within the derived test class.
class LedgerLines : public LedgerTest {
public:
    using LedgerTest::addLedgerLine;
    using LedgerTest::balance;
    using LedgerTest::count;
    using LedgerTest::exec;
    using LedgerTest::ledgerRows;
    using LedgerTest::save;
    using LedgerTest::zapis;
};

TEST_F(LedgerLines, RulesOfTheLedgerTables) {
    struct Case {
        const char* name;
        std::function<void(LedgerLines&)> act;
        std::function<void(LedgerLines&)> check;
    };
    const std::vector<Case> cases = {
        {"WCZYTANO given on insert reads 0",
         [](LedgerLines& t) {
             // The row offers WCZYTANO 2 and must read back 0. count() returns the one value
             // selected, here the column itself and not a number of rows.
             t.exec(QStringLiteral("INSERT INTO FK_%1 (KLUCZ, ROKMC, REJ, KONTO, TYP_FK, WCZYTANO) "
                                   "VALUES (0, '%2', 7, '100', '1', 2)")
                        .arg(year(), period(5)));
         },
         [](LedgerLines& t) { EXPECT_EQ(t.count(QStringLiteral("SELECT WCZYTANO FROM FK_") + year()), 0); }},
        {"BezAktFkMies leaves the monthly balances unchanged",
         [](LedgerLines& t) {
             core::ParamStore().WriteValue(QStringLiteral("BezAktFkMies"), true, core::KindBoolean,
                                           core::ScopeGlobal);
             EXPECT_TRUE(t.save(lines({line("100", 5000, 0), line("200", 0, 5000)})).committed);
         },
         [](LedgerLines& t) {
             // The two lines must be there, otherwise the empty FKMIES below would prove nothing
             // about the switch.
             EXPECT_EQ(t.ledgerRows().size(), 2);
             EXPECT_EQ(t.count(QStringLiteral("SELECT COUNT(*) FROM FKMIES") + year()), 0);
         }},
        {"a start-of-month line counts as turnover until the month is rebuilt",
         [](LedgerLines& t) {
             EXPECT_TRUE(t.save(lines({line("100", 7000, 0), line("200", 0, 7000)}), 0).committed);
             // The four figures are opening debit, opening credit, turnover debit and turnover
             // credit, in cents. The line is booked as turnover at first; the rebuild then moves
             // the 7000 into the opening pair.
             EXPECT_EQ(t.balance(QStringLiteral("100"), period(5)), (std::vector<qint64>{0, 0, 7000, 0}));
             t.zapis().RebuildMonthBalances(period(5), year());
         },
         [](LedgerLines& t) {
             EXPECT_EQ(t.balance(QStringLiteral("100"), period(5)), (std::vector<qint64>{7000, 0, 0, 0}));
             EXPECT_EQ(t.balance(QStringLiteral("200"), period(5)), (std::vector<qint64>{0, 7000, 0, 0}));
         }},
        {"a line of TYP_FK 0 changes no balance",
         [](LedgerLines& t) {
             t.addLedgerLine(period(5), 7, QStringLiteral("300"), 4000, 0);
             // Counted by mistake, this row would raise the turnover from 4000 to 13900. The
             // rebuild that follows has to pass it over.
             t.exec(QStringLiteral("INSERT INTO FK_%1 (KLUCZ, ROKMC, REJ, KONTO, KWOTA_WN, KWOTA_MA, TYP_FK) "
                                   "VALUES (0, '%2', 7, '300', 9900, 0, '0')")
                        .arg(year(), period(5)));
             t.zapis().RebuildMonthBalances(period(5), year());
         },
         [](LedgerLines& t) {
             EXPECT_EQ(t.balance(QStringLiteral("300"), period(5)), (std::vector<qint64>{0, 0, 4000, 0}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a fresh copy of the database.
        TearDown();
        // The framework calls SetUp before the body and TearDown after it, so each pass tears down
        // first. Four cases then give five balanced pairs, the last one closed by the framework.
        SetUp();
        c.act(*this);
        c.check(*this);
    }
}

} // namespace
} // namespace ledgertest
