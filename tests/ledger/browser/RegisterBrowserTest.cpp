// The register browser's logic: the list and its totals, typed conditions and
// sort keys, the order kept over an edit, and the deletion of a line.
#include "ledger/browser/RegisterBrowser.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "tests/ledger/browser/BrowserFixture.h"

#include <functional>

#include <gtest/gtest.h>

namespace browsertest {
namespace {

using ledger::browser::AccountKinds;
using ledger::browser::RegisterBrowser;

class RegisterList : public BrowserTest {
protected:
    // The list's rows as "KONTO|WN|MA" in the list's order.
    static QStringList shown(RegisterBrowser& b) {
        QStringList out;
        data::DataSet& ds = b.dataSet();
        if (!ds.active()) return out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(QStringLiteral("KONTO")).toString().trimmed() + u'|' +
                       ds.value(QStringLiteral("KWOTA_WN")).toMoney().toString() + u'|' +
                       ds.value(QStringLiteral("KWOTA_MA")).toMoney().toString();
        return out;
    }
    static QString totals(RegisterBrowser& b) {
        const ledger::browser::RegisterTotals t = b.Totals();
        return QStringList{t.debit.toString(), t.credit.toString(), t.difference().toString(),
                           t.offDebit.toString(), t.offCredit.toString()}
            .join(u'|');
    }
    QString logged() {
        QString text;
        for (const fb::Value& v :
             fb::readColumn(dm().IBDatabaseZORV(),
                            QStringLiteral("SELECT OPIS FROM COROBIL WHERE OPERACJA = :OP ORDER BY KIEDY"),
                            {{QStringLiteral("OP"), ledger::browser::TypedTextOperation()}}))
            text += v.toString();
        return text;
    }
    // Three lines of register 7: a balance account, an off-balance one and
    // one without a monthly-balance row (a balance account).
    void threeKinds() {
        kind(QStringLiteral("201-1"), QStringLiteral("B"));
        kind(QStringLiteral("990"), QStringLiteral("P"));
        line({.account = QStringLiteral("201-1"), .debit = 12000, .position = 1});
        line({.account = QStringLiteral("990"), .debit = 500, .credit = 200, .position = 2});
        line({.account = QStringLiteral("300"), .credit = 10000, .position = 3});
        // Another register and the start of the month stay out of register 7.
        line({.account = QStringLiteral("201-1"), .debit = 999, .reg = 8});
        line({.account = QStringLiteral("201-1"), .debit = 777, .reg = 0});
    }
};

TEST_F(RegisterList, AccountKindsAndTotalsSplitBalanceAndOffBalanceAccounts) {
    threeKinds();
    RegisterBrowser b(dm());
    const struct {
        AccountKinds kinds;
        QStringList rows;
    } cases[] = {
        {AccountKinds::All, {"201-1|120.00|0.00", "990|5.00|2.00", "300|0.00|100.00"}},
        {AccountKinds::Balance, {"201-1|120.00|0.00", "300|0.00|100.00"}},
        {AccountKinds::OffBalance, {"990|5.00|2.00"}},
    };
    for (const auto& c : cases) {
        b.Kinds = c.kinds;
        ASSERT_TRUE(b.LoadLines());
        EXPECT_EQ(shown(b), c.rows) << static_cast<int>(c.kinds);
    }
    b.Kinds = AccountKinds::All;
    ASSERT_TRUE(b.LoadLines());
    EXPECT_EQ(totals(b), QStringLiteral("120.00|100.00|20.00|5.00|2.00"));

    // Register 0 is the start of the month.
    core::g().ActiveRegister = QStringLiteral("0");
    ASSERT_TRUE(b.LoadLines());
    EXPECT_EQ(shown(b), QStringList{"201-1|7.77|0.00"});
    EXPECT_EQ(totals(b), QStringLiteral("7.77|0.00|7.77|0.00|0.00"));
    // The plain list writes nothing to the change log.
    EXPECT_TRUE(logged().isEmpty());
}

TEST_F(RegisterList, ATypedConditionFiltersTheListNotTheTotalsAndIsLoggedWhole) {
    threeKinds();
    RegisterBrowser b(dm());
    b.Condition = QStringLiteral("KONTO LIKE '201%'");
    ASSERT_TRUE(b.LoadLines());
    EXPECT_EQ(shown(b), QStringList{"201-1|120.00|0.00"});
    EXPECT_EQ(totals(b), QStringLiteral("120.00|100.00|20.00|5.00|2.00"));
    EXPECT_TRUE(logged().contains(QStringLiteral("Where KONTO LIKE '201%'"))) << logged().toStdString();
    EXPECT_TRUE(ui().messages().isEmpty());

    // A typed sort key orders the list.
    b.Condition.clear();
    b.SortKey = QStringLiteral("KONTO DESC");
    ASSERT_TRUE(b.LoadLines());
    EXPECT_EQ(shown(b), (QStringList{"990|5.00|2.00", "300|0.00|100.00", "201-1|120.00|0.00"}));
    EXPECT_TRUE(logged().contains(QStringLiteral("ORDER BY KONTO DESC")));
}

TEST_F(RegisterList, RefusedConditionsShowTheServersTextAndLeaveTheListClosed) {
    threeKinds();
    RegisterBrowser b(dm());
    ASSERT_TRUE(b.LoadLines());

    b.Condition = QStringLiteral("KONTOX = 1");
    EXPECT_FALSE(b.LoadLines());
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("KONTOX")))
        << ui().messages().first().toStdString();
    EXPECT_FALSE(b.dataSet().active());

    // A condition that writes is refused by the read-only transaction; its
    // whole text, longer than one row of the log, is in the change log.
    run("CREATE TABLE T_SLAD (X INTEGER)");
    run("CREATE PROCEDURE P_PISZE RETURNS (KONTO VARCHAR(20)) AS BEGIN "
        "INSERT INTO T_SLAD (X) VALUES (1); KONTO = '201-1'; SUSPEND; END");
    QString typed = QStringLiteral("KONTO IN (SELECT KONTO FROM P_PISZE)");
    while (typed.size() < 160)
        typed += QStringLiteral(" AND KONTO <> 'ąę%1'").arg(typed.size());
    ui().clear();
    b.Condition = typed;
    EXPECT_FALSE(b.LoadLines());
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("P_PISZE")))
        << ui().messages().first().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_SLAD")).toInt(), 0);
    EXPECT_TRUE(logged().contains(typed));

    // A condition that would close the list's own parentheses, and so reach
    // past the register and month the list is bound to, is refused before it
    // runs, with its text logged all the same.
    const QString escaping = QStringLiteral("1=1) OR (1=1");
    ui().clear();
    b.Condition = escaping;
    EXPECT_FALSE(b.LoadLines());
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(b.dataSet().active());
    EXPECT_TRUE(logged().contains(escaping));

    // The totals do not depend on the condition and still come.
    EXPECT_EQ(totals(b), QStringLiteral("120.00|100.00|20.00|5.00|2.00"));
}

TEST_F(RegisterList, TheRememberedOrderServesOneReload) {
    threeKinds();
    RegisterBrowser b(dm());
    ASSERT_TRUE(b.LoadLines());
    // A title click puts its own ORDER BY in place of the list's.
    data::DataSet& ds = b.dataSet();
    QStringList sql = ds.sql();
    sql.last() = QStringLiteral("ORDER BY KONTO");
    ds.close();
    ds.setSql(sql);
    ds.open();
    b.RememberOrder();
    EXPECT_EQ(b.SavedOrderLine, QStringLiteral("ORDER BY KONTO"));
    ASSERT_TRUE(b.LoadLines());
    EXPECT_EQ(shown(b), (QStringList{"201-1|120.00|0.00", "300|0.00|100.00", "990|5.00|2.00"}));
    EXPECT_TRUE(b.SavedOrderLine.isEmpty());
    ASSERT_TRUE(b.LoadLines());
    EXPECT_EQ(shown(b), (QStringList{"201-1|120.00|0.00", "990|5.00|2.00", "300|0.00|100.00"}));
}

class LineDeletion : public RegisterList {
public:
    using BrowserTest::closeMay;
    using BrowserTest::failOnLineDeletion;

protected:
    // Stands on the line of the account.
    static void standOn(RegisterBrowser& b, const QString& account) {
        ASSERT_TRUE(b.dataSet().locate(QStringLiteral("KONTO"), {fb::Value(account)}));
    }
    static QString current(RegisterBrowser& b) {
        return b.dataSet().value(QStringLiteral("KONTO")).toString().trimmed();
    }
};

TEST_F(LineDeletion, TheLineAndItsTurnoverGoAndTheListStandsOnTheNextLine) {
    threeKinds();
    RegisterBrowser b(dm());
    ASSERT_TRUE(b.LoadLines());

    // "No" keeps everything.
    standOn(b, QStringLiteral("990"));
    ui().answer(core::Answer::No);
    EXPECT_FALSE(b.DeleteCurrentLine(*zapis_));
    EXPECT_EQ(lines().size(), 3);
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Question),
              QStringList{QStringLiteral("Skasowac tę pozycję?")});

    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(b.DeleteCurrentLine(*zapis_));
    EXPECT_EQ(lines(), (QStringList{"1|201-1|120.00|0.00", "3|300|0.00|100.00"}));
    EXPECT_EQ(turnover(QStringLiteral("990")), QStringLiteral("0.00|0.00"));
    // 201-1 keeps its turnover of register 7 and of the other two registers.
    EXPECT_EQ(turnover(QStringLiteral("201-1")), QStringLiteral("137.76|0.00"));
    EXPECT_EQ(current(b), QStringLiteral("300"));

    // The last line deleted: the list stands on the new last one.
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(b.DeleteCurrentLine(*zapis_));
    EXPECT_EQ(shown(b), QStringList{"201-1|120.00|0.00"});
    EXPECT_EQ(current(b), QStringLiteral("201-1"));
    EXPECT_EQ(turnover(QStringLiteral("300")), QStringLiteral("0.00|0.00"));
    EXPECT_TRUE(ui().messages().isEmpty());
}

TEST_F(LineDeletion, ASettlementLineTakesItsSettlementRowAlong) {
    line({.account = QStringLiteral("201-7"),
          .debit = 25000,
          .kind = ledger::browser::SettlementLineKind,
          .package = 41,
          .code = 7,
          .invoice = QStringLiteral("FV 1/05")});
    const auto settlement = [&](int package, const char* invoice) {
        fb::execute(dm().IBDatabaseZORV(),
                    QStringLiteral("INSERT INTO ZAPLATY (NR_PACZKI, KOD, NUMFAK, WARTOSC, ZAPLATA, ROBR) "
                                   "VALUES (:P, 7, :N, 250, 0, 2)"),
                    {{QStringLiteral("P"), package}, {QStringLiteral("N"), QString::fromUtf8(invoice)}});
    };
    settlement(41, "FV 1/05");
    settlement(42, "FV 1/05"); // another package's row of the same invoice stays
    RegisterBrowser b(dm());
    ASSERT_TRUE(b.LoadLines());
    // Such a line is not corrected...
    EXPECT_FALSE(b.MayCorrectCurrentLine());
    EXPECT_EQ(ui().messages(), QStringList{ledger::browser::SettlementLineText()});
    EXPECT_EQ(
        ledger::browser::SettlementLineText(),
        QStringLiteral("Ta pozycja dotyczy też danych w windykacjach.\rZe względu na złożoność operacji "
                       "należy ją anulować i wprowadzić jeszcze raz"));
    // ...but deleted, with its settlement row and its turnover.
    ui().answer(core::Answer::Yes);
    EXPECT_TRUE(b.DeleteCurrentLine(*zapis_));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(turnover(QStringLiteral("201-7")), QStringLiteral("0.00|0.00"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(NR_PACZKI) FROM ZAPLATY")).toString(), QStringLiteral("42"));
}

TEST_F(LineDeletion, RefusalsAndFailuresChangeNothing) {
    // Each case adds to the database what refuses its deletion; the later
    // cases keep the earlier causes, which come after theirs in the save.
    const struct {
        const char* name;
        QString posted;
        std::function<void(LineDeletion&)> before;
        int answers; // "Yes" answers queued
        QString message;
    } cases[] = {
        {"posted", QStringLiteral("T"), nullptr, 0, QStringLiteral("POZYCJA ZAKSIĘGOWANA !!")},
        {"failing delete", QString(), [](LineDeletion& t) { t.failOnLineDeletion(); }, 1,
         QStringLiteral("awaria testowa")},
        {"closed month", QString(), [](LineDeletion& t) { t.closeMay(); }, 1, core::ClosedMonthText()},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString account = QStringLiteral("201-%1").arg(++n);
        const qint64 key = line({.account = account, .debit = 1000, .position = n, .posted = c.posted});
        if (c.before) c.before(*this);
        RegisterBrowser b(dm());
        ASSERT_TRUE(b.LoadLines(key));
        ui().clear();
        for (int i = 0; i < c.answers; ++i)
            ui().answer(core::Answer::Yes);
        EXPECT_FALSE(b.DeleteCurrentLine(*zapis_));
        ASSERT_EQ(ui().messages().size(), 1);
        EXPECT_TRUE(ui().messages().first().contains(c.message)) << ui().messages().first().toStdString();
        EXPECT_EQ(lines().size(), n);
        EXPECT_EQ(turnover(account), QStringLiteral("10.00|0.00"));
        EXPECT_EQ(b.CurrentKey(), key);
    }
}

TEST_F(RegisterList, CompensationIsOfferedOnlyAtTheStartOfTheFiscalYear) {
    const struct {
        QString month;
        int mode;
        bool offered;
    } cases[] = {
        {QStringLiteral("01"), 0, true},
        {QStringLiteral("01"), 1, false},
        {QStringLiteral("05"), 0, false},
    };
    for (const auto& c : cases) {
        core::g().ActiveMonth = c.month + year;
        EXPECT_EQ(ledger::browser::OffersOpeningBalanceCompensation(c.mode), c.offered)
            << c.month.toStdString() << ' ' << c.mode;
    }
}

} // namespace
} // namespace browsertest
