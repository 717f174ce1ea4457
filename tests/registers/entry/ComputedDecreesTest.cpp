// Decree lines computed into the free template rows: the class-5
// distribution with its 490 counter-entry, the car-cost VAT halves with the
// 25 % lines, and the employee advance.
#include "registers/entry/ComputedDecrees.h"
#include "core/params/Param.h"
#include "ledger/dAutoKsiegowanie.h"
#include "tests/registers/entry/EntryFixture.h"

#include <map>

using namespace registers::entry;

namespace {

// One row of the document template. The number, column, field and description are stored in RZVAT;
// the two accounts and the amount are set later on the opened rows. Amounts are text, so each case
// states its decimals exactly.
struct Row {
    int lp;
    int kolRej;
    const char* field;
    const char* wn;
    const char* ma;
    const char* amount;
    const char* opis = "";
};

class ComputedDecreesTest : public regtest::EntryTest {
protected:
    // The dialog hook is shared by the whole program and may hold a lambda that captures this
    // test, so it is emptied first. The module was built on the fixture's dm() and has to go
    // before the base class tears that down.
    void TearDown() override {
        ledger::TdmAutoKsiegowanie::Class5Dialog() = nullptr;
        module_.reset();
        EntryTest::TearDown();
    }
    // Works in two passes, since the template must be stored before it can be opened: first the
    // rows go into RZVAT for register 5, then each is found again by its LP and given its accounts
    // and amount. The reference returned is the shared TblRzVat set, so a later call changes what
    // an earlier reference shows. RZVAT has to be emptied between calls, or the same LPs are
    // stored twice.
    data::DataSet& rowsOf(const std::vector<Row>& rowsWanted) {
        for (const Row& r : rowsWanted)
            templateRow(QStringLiteral("RZVAT"), 5, r.lp, r.kolRej, QLatin1String(r.field),
                        QStringLiteral("T"), {}, {}, QString::fromUtf8(r.opis));
        entry().OpenDocumentTemplate(0);
        data::DataSet& rows = core::dmFBDane().TblRzVat();
        for (const Row& r : rowsWanted) {
            EXPECT_TRUE(rows.locate(QStringLiteral("LP"), {r.lp})) << r.lp;
            rows.edit();
            rows.setValue(QStringLiteral("KONTO_WN"), QString::fromLatin1(r.wn));
            rows.setValue(QStringLiteral("KONTO_MA"), QString::fromLatin1(r.ma));
            // The parsed value is used directly, so each amount must be valid decimal text, "0"
            // and not "" for a free row.
            rows.setValue(QStringLiteral("KWOTA"), *core::Decimal::parse(QLatin1String(r.amount)));
            rows.post();
        }
        rows.first();
        return rows;
    }
    // "LP:Wn/Ma=amount" of every row with an amount.
    static QStringList lines(data::DataSet& rows, int fromLp = 1) {
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next()) {
            const int lp = static_cast<int>(rows.value(QStringLiteral("LP")).toInt());
            // Rows without an amount are left out, so a row missing from an expected list also
            // asserts that its amount is zero.
            if (lp < fromLp || rows.value(QStringLiteral("KWOTA")).toMoney().isZero()) continue;
            out << QString::number(lp) + u':' + rows.value(QStringLiteral("KONTO_WN")).toString().trimmed() +
                       u'/' + rows.value(QStringLiteral("KONTO_MA")).toString().trimmed() + u'=' +
                       rows.value(QStringLiteral("KWOTA")).toMoney().toDecimal().toString();
        }
        return out;
    }
    ledger::TdmAutoKsiegowanie& module() {
        // Built on first use and then kept, so that successive calls in one test work on the same
        // class-5 set until CloseClass5Set is called.
        if (!module_) module_ = std::make_unique<ledger::TdmAutoKsiegowanie>(dm());
        return *module_;
    }
    // The dialog confirms with the amounts given per class-5 account and
    // records the preset amounts it was shown.
    void confirmWith(std::map<QString, const char*> amounts) {
        // The amounts are captured by copy because the dialog runs later, inside
        // Team5Distribution::Run, when the argument no longer exists.
        ledger::TdmAutoKsiegowanie::Class5Dialog() = [this, amounts](ledger::TdmAutoKsiegowanie& m) {
            // Cleared at each showing, so presets describes the latest dialog and does not collect
            // several.
            presets.clear();
            data::DataSet& set = m.mTblDekrety5();
            for (set.first(); !set.eof(); set.next()) {
                const QString account = set.value(QStringLiteral("KONTO")).toString().trimmed();
                // Recorded before the amount is overwritten, so this is what the dialog was
                // offered and not what it answered.
                presets << account + u'=' +
                               set.value(QStringLiteral("KWOTA")).toMoney().toDecimal().toString();
                // An account not named in the map keeps its preset; confirmWith({}) thus accepts
                // the proposal unchanged.
                if (auto it = amounts.find(account); it != amounts.end()) {
                    set.edit();
                    set.setValue(QStringLiteral("KWOTA"), *core::Money::parse(QLatin1String(it->second)));
                    set.post();
                }
            }
            // True stands for the confirmed dialog.
            return true;
        };
    }
    void setParam(const char* name, const QString& value) {
        core::ParamStore().WriteValue(QLatin1String(name), value, core::KindString, core::ScopeGlobal);
    }
    std::unique_ptr<ledger::TdmAutoKsiegowanie> module_;
    QStringList presets;
};

// Half of the VAT, 230 / 2 = 115, joins the costs: 1000 + 115 = 1115. A quarter of that, 278.75,
// leaves the tax costs, so row 2 becomes 1115 - 278.75 = 836.25. Rows 4 and 5 receive the plain
// halves, 500 and 115. The quarter is entered with a plus in row 7 and with a minus in row 8,
// which takes the cost account 403-01 from row 3.
TEST_F(ComputedDecreesTest, CarCostsSplitTheVatAndMoveAQuarterOffTheTaxCosts) {
    const std::vector<Row> rowsWanted = {
        {1, 1, "PODATEK", "", "", "230"},        {2, 2, "DO_OPODAT", "", "", "1000"},
        {3, 3, "WAR_23", "403-01", "", "0"},     {4, 4, "WAR_POTR_BEZPO", "", "", "0"},
        {5, 5, "VAT_POTR_BEZPO", "", "", "0"},   {6, 6, "VAT_DO_ROZLICZ", "221", "", "7"},
        {7, 7, "", "", "", "0", "koszty 25% +"}, {8, 8, "", "", "", "0", "koszty 25% -"},
    };
    data::DataSet& rows = rowsOf(rowsWanted);
    RowValues values{};
    SplitCarCostVat(rows, values, false);
    // Row 6 began with 7 and is missing here: its old amount is cleared, not kept.
    EXPECT_EQ(lines(rows), (QStringList{"1:/=230.00", "2:/=836.25", "4:/=500.00", "5:/=115.00", "7:/=278.75",
                                        "8:403-01/=-278.75"}));
    // The values follow the rows changed by the split. LP and column number agree in these rows,
    // so index 2 is the base and index 8 the negative quarter.
    EXPECT_EQ(values[2], *core::Decimal::parse(QStringLiteral("836.25")));
    EXPECT_EQ(values[8], *core::Decimal::parse(QStringLiteral("-278.75")));
}

// Halving -0.05 gives -0.025, stored as -0.03, and halving -0.01 gives -0.005, stored as -0.01;
// rounding towards zero would give -0.02 and 0.00.
TEST_F(ComputedDecreesTest, OnlyTheVatHalvesAndANegativeHalfRoundsAwayFromZero) {
    struct Case {
        const char* tax;
        const char* base;
        QStringList expected;
    } cases[] = {
        {"230", "1000", {"1:/=230.00", "2:/=1000.00", "4:/=500.00", "5:/=115.00"}},
        {"-0.01", "-0.05", {"1:/=-0.01", "2:/=-0.05", "4:/=-0.03", "5:/=-0.01"}},
    };
    bool first = true;
    for (const Case& c : cases) {
        // The template is stored for the first case alone. The second reuses the opened rows,
        // because storing them again would repeat their LPs.
        if (first) {
            rowsOf({{1, 1, "PODATEK", "", "", c.tax},
                    {2, 2, "DO_OPODAT", "", "", c.base},
                    {4, 4, "WAR_POTR_BEZPO", "", "", "0"},
                    {5, 5, "VAT_POTR_BEZPO", "", "", "0"},
                    {7, 7, "", "", "", "0", "koszty 25% +"}});
            first = false;
        }
        data::DataSet& rows = core::dmFBDane().TblRzVat();
        for (rows.first(); !rows.eof(); rows.next()) {
            const int lp = static_cast<int>(rows.value(QStringLiteral("LP")).toInt());
            rows.edit();
            // All rows except tax and base go back to 0, so the halves computed for the previous
            // case cannot pass for results of this one.
            rows.setValue(QStringLiteral("KWOTA"), *core::Decimal::parse(QLatin1String(lp == 1   ? c.tax
                                                                                       : lp == 2 ? c.base
                                                                                                 : "0")));
            rows.post();
        }
        RowValues values{};
        // With the last argument true the base keeps its full amount and the "koszty 25% +" row
        // stays at zero; the halves alone are computed.
        SplitCarCostVat(rows, values, true);
        EXPECT_EQ(lines(rows), c.expected) << c.base;
    }
}

TEST_F(ComputedDecreesTest, Class5AccountsOfTheCostKindSegmentArePresetOnlyWhenAlone) {
    // Two characters from the fifth on: in 401-12-03 they are "12", so class-5 accounts with "12"
    // at the same place are looked for.
    setParam("PolozenieRodzajuKosztu", QStringLiteral("5;2"));
    // Accounts of another length or segment never match "5___12".
    chartAccount(QStringLiteral("501-12"));
    // 501-13 fails by its segment and 5011-12 by its length, so 501-12 is the one match at first.
    chartAccount(QStringLiteral("501-13"));
    chartAccount(QStringLiteral("5011-12"));
    struct Case {
        const char* added;
        QStringList presets;
        // A single matching account is offered the whole 100.00. As soon as 502-12 joins it, both
        // are offered 0.00 and the division is left to the dialog; accepted unchanged, it writes
        // no lines.
        QStringList lines;
    } cases[] = {
        {nullptr, {"501-12=100.00"}, {"33:501-12/=100.00"}},
        {"502-12", {"501-12=0.00", "502-12=0.00"}, {}},
    };
    for (const Case& c : cases) {
        // The chart grows from case to case: the second still contains 501-12, so the order of the
        // cases matters.
        if (c.added) chartAccount(QLatin1String(c.added));
        // A set left open would bring its earlier amounts back instead of fresh presets.
        module().CloseClass5Set();
        exec(QStringLiteral("DELETE FROM RZVAT"));
        data::DataSet& rows = rowsOf(
            {{1, 1, "WAR_23", "401-12-03", "", "100"}, {33, 0, "", "", "", "0"}, {34, 0, "", "", "", "0"}});
        confirmWith({});
        Team5Distribution team(module(), rows);
        EXPECT_EQ(team.Run(), Team5Distribution::Outcome::Posted);
        EXPECT_EQ(presets, c.presets);
        EXPECT_EQ(lines(rows, 33), c.lines);
        // The class-4 total is the 100.00 of row 1 in both cases, whether or not any of it was
        // distributed.
        EXPECT_EQ(core::g().Class4Total, core::Money::fromCents(10000));
    }
}

TEST_F(ComputedDecreesTest, Class5LinesTakeFreeRowsAboveRow32AndASecondPressReplacesThem) {
    setParam("PolozenieRodzajuKosztu", QStringLiteral("5;2"));
    chartAccount(QStringLiteral("501-12"));
    chartAccount(QStringLiteral("502-12"));
    for (bool counterEntry : {true, false}) {
        module().CloseClass5Set();
        // An empty parameter turns the counter-entry off; the class-5 lines are then written
        // alone.
        setParam("Konto490DlaZespolu5", counterEntry ? QStringLiteral("490") : QString());
        exec(QStringLiteral("DELETE FROM RZVAT"));
        // Row 32 is as empty as the later ones, yet must stay unused. Three lines need rows 33 to
        // 35, so row 36 is the one to spare, and a second press that added lines instead of
        // replacing them would run out of rows.
        data::DataSet& rows = rowsOf({{1, 1, "WAR_23", "401-12-03", "", "100"},
                                      {32, 0, "", "", "", "0"},
                                      {33, 0, "", "", "", "0"},
                                      {34, 0, "", "", "", "0"},
                                      {35, 0, "", "", "", "0"},
                                      {36, 0, "", "", "", "0"}});
        Team5Distribution team(module(), rows);
        confirmWith({{QStringLiteral("501-12"), "60"}, {QStringLiteral("502-12"), "40"}});
        ASSERT_EQ(team.Run(), Team5Distribution::Outcome::Posted);
        const QStringList first = counterEntry
                                      ? QStringList{"33:501-12/=60.00", "34:502-12/=40.00", "35:/490=100.00"}
                                      : QStringList{"33:501-12/=60.00", "34:502-12/=40.00"};
        // The counter-entry stands on the credit side with the sum of the class-5 lines, 60 + 40 =
        // 100, and the class-4 line in row 1 is unchanged.
        EXPECT_EQ(lines(rows, 1), QStringList{"1:401-12-03/=100.00"} + first) << counterEntry;

        // The class-5 set is deliberately not closed between the presses, so the dialog opens with
        // the 60 and 40 confirmed before.
        confirmWith({{QStringLiteral("501-12"), "70"}, {QStringLiteral("502-12"), "30"}});
        ASSERT_EQ(team.Run(), Team5Distribution::Outcome::Posted);
        const QStringList second = counterEntry
                                       ? QStringList{"33:501-12/=70.00", "34:502-12/=30.00", "35:/490=100.00"}
                                       : QStringList{"33:501-12/=70.00", "34:502-12/=30.00"};
        EXPECT_EQ(lines(rows, 1), QStringList{"1:401-12-03/=100.00"} + second) << counterEntry;
        // The second press edits the distribution confirmed before.
        EXPECT_EQ(presets, (QStringList{"501-12=60.00", "502-12=40.00"}));
    }
}

// Two class-5 lines and the 490 counter-entry need three rows. Row 33 is the one free row, since
// row 34 already carries 5.00, so 3 - 1 = 2 are missing.
TEST_F(ComputedDecreesTest, TooFewFreeRowsWriteNothingAndSayHowManyAreMissing) {
    setParam("PolozenieRodzajuKosztu", QStringLiteral("5;2"));
    setParam("Konto490DlaZespolu5", QStringLiteral("490"));
    chartAccount(QStringLiteral("501-12"));
    chartAccount(QStringLiteral("502-12"));
    data::DataSet& rows = rowsOf(
        {{1, 1, "WAR_23", "401-12-03", "", "100"}, {33, 0, "", "", "", "0"}, {34, 0, "", "", "", "5"}});
    confirmWith({{QStringLiteral("501-12"), "60"}, {QStringLiteral("502-12"), "40"}});
    Team5Distribution team(module(), rows);
    EXPECT_EQ(team.Run(), Team5Distribution::Outcome::TooFewRows);
    // Row 33 could have held the first line but is still empty: the rows are counted before
    // anything is written.
    EXPECT_EQ(lines(rows), (QStringList{"1:401-12-03/=100.00", "34:/=5.00"}));
    ASSERT_FALSE(ui().messages().isEmpty());
    EXPECT_TRUE(ui().messages().last().endsWith(QStringLiteral("Brakuje wierszy: 2")))
        << ui().messages().last().toStdString();

    // Without class-4 rows there is nothing to distribute.
    module().CloseClass5Set();
    exec(QStringLiteral("DELETE FROM RZVAT"));
    // Account 301 belongs to class 3, so this invoice has nothing in class 4.
    data::DataSet& none = rowsOf({{1, 1, "WAR_23", "301", "", "100"}});
    Team5Distribution empty(module(), none);
    EXPECT_EQ(empty.Run(), Team5Distribution::Outcome::NoClass4Rows);
    EXPECT_EQ(ui().messages().last(), QStringLiteral("Nie ma księgowań na zespole 4"));
    // The refusal comes without leaving the class-5 set open.
    EXPECT_FALSE(module().Class5SetOpen());
}

TEST_F(ComputedDecreesTest, TheEmployeeAdvanceTakesTheFirstColumn17Row) {
    data::DataSet& rows =
        rowsOf({{1, 1, "WARTOSC", "", "202-7", "246"}, {2, 17, "", "", "", "0"}, {3, 17, "", "", "", "0"}});
    // The advance row is debited with the credit account of the value row, 202-7, and credited
    // with the account passed in, for the value's amount of 246. The second column-17 row stays
    // empty and is therefore not listed.
    EXPECT_TRUE(ApplyEmployeeAdvance(rows, QStringLiteral("234-05")));
    EXPECT_EQ(lines(rows), (QStringList{"1:/202-7=246.00", "2:202-7/234-05=246.00"}));

    exec(QStringLiteral("DELETE FROM RZVAT"));
    data::DataSet& without = rowsOf({{1, 1, "WARTOSC", "", "202-7", "246"}});
    // Without a column-17 row there is nowhere to enter the advance, which the caller learns from
    // the false result.
    EXPECT_FALSE(ApplyEmployeeAdvance(without, QStringLiteral("234-05")));
}

} // namespace
