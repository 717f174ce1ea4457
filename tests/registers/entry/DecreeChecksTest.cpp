// The checks of an invoice's decree: the balance of debits and credits with
// its messages and the storing question, the contractor's settlement
// account, and the accounts of the rows against the chart.
#include "registers/entry/DecreeChecks.h"

#include "core/menu/MenuWindows.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Rights.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "tests/registers/entry/EntryFixture.h"

namespace regtest {
namespace {

using core::Decimal;
using registers::entry::CheckedRow;

// Kept outside the fixture because core::WarningBeep is a plain function pointer, which cannot
// carry a reference to the test object.
int beeps = 0;
void countBeep() {
    ++beeps;
}

class DecreeChecks : public EntryTest {
protected:
    // The counter is set to zero for each test, since it outlives the fixture.
    void SetUp() override {
        EntryTest::SetUp();
        saved_ = core::WarningBeep;
        core::WarningBeep = &countBeep;
        beeps = 0;
    }
    // The beep function and the menu windows are global, so both are put back before the base
    // fixture goes, or later tests would run with the replacements.
    void TearDown() override {
        core::WarningBeep = saved_;
        core::ResetMenuWindows();
        EntryTest::TearDown();
    }
    // The arguments follow the reading order debit, credit, amount, whereas CheckedRow itself
    // begins with the field name.
    static CheckedRow row(const char* wn, const char* ma, const char* amount, const char* field = "") {
        return {QLatin1String(field), QLatin1String(wn), QLatin1String(ma),
                *Decimal::parse(QLatin1String(amount))};
    }
    // "P" for accounts beginning with 9, "B" for the others.
    static QString kindOf(const QString& account) {
        return account.startsWith(u'9') ? QStringLiteral("P") : QStringLiteral("B");
    }
    // The defaults describe a purchase of kind 1 from contractor 1. The account kinds come from
    // kindOf, so no chart is needed for the balance.
    bool check(const std::vector<CheckedRow>& rows, bool button, int kind = 1, int kod = 1,
               bool sales = false) {
        registers::entry::BalanceCheckInput in;
        in.rows = rows;
        in.askedByButton = button;
        in.invoiceKindCode = kind;
        in.contractorCode = kod;
        in.sales = sales;
        return registers::entry::CheckDecreeBalance(in, &DecreeChecks::kindOf);
    }
    void setParam(const char* name, bool on) {
        core::ParamStore().WriteValue(QLatin1String(name), on, core::KindBoolean, core::ScopeGlobal);
    }
    void (*saved_)() = nullptr;
};

TEST_F(DecreeChecks, OffBalanceDebitsBeepAndNoOffBalanceAmountCounts) {
    // Debits add up to 100.005 + 3 + 2 = 105.005 and credits to the same. The 7 on 999 and the 5
    // on 998 are left out of both, but the debit alone sounds the beep. Fractions of a cent are
    // kept at this stage.
    const auto s = registers::entry::SumForCheck({row("401", "202-1", "100.0050"), row("999", "", "7"),
                                                  row("", "998", "5"), row("300", "300", "3"),
                                                  row("490", "490", "2"), row("501", "", "0")},
                                                 &DecreeChecks::kindOf);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(s.wn, *Decimal::parse(QStringLiteral("105.005")));
    EXPECT_EQ(s.ma, *Decimal::parse(QStringLiteral("105.005")));
    EXPECT_EQ(s.s4, *Decimal::parse(QStringLiteral("100.005")));
    EXPECT_EQ(s.s490, Decimal::fromInt(2));
    EXPECT_EQ(s.s300Wn, Decimal::fromInt(3));

    // The window rounds each row to the cent and sums classes 5, 6 and 769 too.
    const auto w =
        registers::entry::SumForWindow({row("401", "490", "0.005"), row("501", "", "1"), row("601", "", "1"),
                                        row("769", "", "1"), row("701", "", "1")},
                                       &DecreeChecks::kindOf);
    // Half a cent is rounded up in the row itself, before it enters the sum.
    EXPECT_EQ(w.s4, *Decimal::parse(QStringLiteral("0.01")));
    // One each from 501, 601 and 769; account 701 is not included.
    EXPECT_EQ(w.s5, Decimal::fromInt(3));
    EXPECT_FALSE(registers::entry::WindowBalances(w));
    EXPECT_EQ(beeps, 1);
}

TEST_F(DecreeChecks, TheSaveAndTheButtonShowTheSumsAsTheyAgree) {
    const std::vector<CheckedRow> balanced{row("401", "202-1", "123.4")};
    // The cost entry is repeated as 501 against 490, so both totals double: 2 * 1 234 567.80 = 2
    // 469 135.60.
    const std::vector<CheckedRow> mirrored{row("401", "202-1", "1234567.8"), row("501", "490", "1234567.8")};
    const std::vector<CheckedRow> unbalanced{row("401", "202-1", "100"), row("221", "", "23")};

    // A balanced invoice saves without a word.
    EXPECT_TRUE(check(balanced, false));
    EXPECT_TRUE(ui().log().empty());

    // Equal totals are not enough for the approving title. The plain pair 401 and 202-1 has a
    // difference of 0.00 but is shown under "Sprawdzenie bilansu !"; the invoice with the matching
    // 501/490 entry gets "Faktura bilansuje się !".
    const struct {
        std::vector<CheckedRow> rows;
        const char* title;
        const char* text;
    } shown[] = {
        {mirrored, "Faktura bilansuje się !",
         "KWOTA WN =    2 469 135.60\rKWOTA MA =    2 469 135.60\rRoznica    =            0.00"},
        {balanced, "Sprawdzenie bilansu !",
         "KWOTA WN =          123.40\rKWOTA MA =          123.40\rRoznica    =            0.00"},
        {unbalanced, "Sprawdzenie bilansu !",
         "KWOTA WN =          123.00\rKWOTA MA =          100.00\rRoznica    =           23.00"},
    };
    for (const auto& c : shown) {
        ui().clear();
        // The answer is queued beforehand, because the check asks and returns within one call.
        ui().answer(core::Answer::Ok);
        EXPECT_TRUE(check(c.rows, true)) << c.title;
        ASSERT_EQ(ui().log().size(), 1u) << c.title;
        EXPECT_EQ(ui().log().front().caption, QString::fromUtf8(c.title));
        EXPECT_EQ(ui().log().front().text, QString::fromUtf8(c.text));
    }
    ui().clear();
    ui().answer(core::Answer::Cancel);
    // Cancel gives false even for a balanced invoice: asked by the button, the result follows the
    // answer and not the sums.
    EXPECT_FALSE(check(balanced, true));

    // An unbalanced save: Cancel stops it, OK asks whether to store it anyway.
    ui().clear();
    ui().answer(core::Answer::Cancel);
    EXPECT_FALSE(check(unbalanced, false));
    // Cancel at the sums ends the matter, and the storing question is not reached.
    EXPECT_EQ(ui().texts(core::ScriptedInteraction::Kind::Choice), QStringList{});
    // Button 0 stores the invoice and button 1 refuses. The log holds two entries, the sums first
    // and the question last.
    for (const int button : {0, 1}) {
        ui().clear();
        ui().answer(core::Answer::Ok);
        ui().answerChoice(button);
        EXPECT_EQ(check(unbalanced, false), button == 0);
        ASSERT_EQ(ui().log().size(), 2u);
        EXPECT_EQ(ui().log().back().caption, QStringLiteral("Twój wybór "));
        EXPECT_EQ(ui().log().back().text,
                  QStringLiteral("FAKTURA SIĘ NIE BILANSUJE !!!\rCzy napewno zaksiegować ?"));
    }
}

// Template rows without accounts leave the net and the VAT out of the debits;
// the contractor's account, not in the chart, still counts as a balance
// account, so the save sees the missing side.
TEST_F(DecreeChecks, ADecreeWithoutCostOrVatAccountsDoesNotBalance) {
    registers::entry::BalanceCheckInput in;
    in.rows = {row("", "", "1000", "WAR_23"), row("", "", "230", "VAT_23"),
               row("", "202-77777", "1230", "WARTOSC"), row("", "", "1000", "NETTO")};
    in.invoiceKindCode = 1;
    in.contractorCode = 1;
    ui().answer(core::Answer::Cancel);
    // Called without kindOf, so the account kinds come from the check's own default and 202-77777
    // is judged as an account missing from the chart.
    EXPECT_FALSE(registers::entry::CheckDecreeBalance(in));
    ASSERT_EQ(ui().log().size(), 1u);
    EXPECT_EQ(ui().log().front().caption, QStringLiteral("Sprawdzenie bilansu !"));
    EXPECT_TRUE(ui().log().front().text.startsWith(QStringLiteral("KWOTA WN =            0.00\rKWOTA MA =")))
        << ui().log().front().text.toStdString();
    // The credit side shows the full 1 230.00 against debits of zero; had the unknown account been
    // skipped, both sides would be zero and seem to agree.
    EXPECT_TRUE(ui().log().front().text.contains(QStringLiteral("1 230.00")));
}

TEST_F(DecreeChecks, TheSettlementAccountMustBelongToTheInvoicesContractor) {
    setParam("BadacZgodnoscKonta", true);
    // The account 202-7 belongs to contractor 7 and stands on the credit side of the WARTOSC row,
    // where a purchase settles.
    const std::vector<CheckedRow> purchase{row("401", "202-7", "10", "WARTOSC")};
    const struct {
        int kind, kod;
        bool passes;
    } cases[] = {{1, 7, true}, {1, 8, false}, {9, 8, true}, {7, 8, true}};
    for (const auto& c : cases) {
        ui().clear();
        EXPECT_EQ(check(purchase, false, c.kind, c.kod), c.passes) << c.kind << "/" << c.kod;
        EXPECT_EQ(ui().messages(),
                  c.passes ? QStringList{}
                           : QStringList{
                                 QStringLiteral("Konto rozrachunkowe jest niezgodne z kodem kontrahenta.")});
    }
    // In a sales register the contractor side is the debit.
    ui().clear();
    EXPECT_TRUE(check({row("202-8", "701", "10", "WARTOSC")}, false, 1, 8, true));
}

TEST_F(DecreeChecks, TheWindowOfSumsDecidesUnderBilans490) {
    setParam("BILANS490", true);
    const std::vector<CheckedRow> rows{row("401", "202-1", "10")};
    std::vector<std::pair<QString, bool>> asked;
    // This function takes the place of the window of sums. It returns the opposite of button, so
    // the two results below can be traced to its answer and not to the balance of the rows.
    const auto previous =
        registers::entry::SetBalanceWindow([&](const registers::entry::BalanceSums& s, bool button) {
            asked.emplace_back(s.s4.toString(), button);
            return !button;
        });
    EXPECT_TRUE(check(rows, false));
    EXPECT_FALSE(check(rows, true));
    EXPECT_EQ(asked, (std::vector<std::pair<QString, bool>>{{"10.00", false}, {"10.00", true}}));
    // The window replaces the usual message of sums, so nothing is logged.
    EXPECT_TRUE(ui().log().empty());
    // The installed function refers to the local list asked and must not stay in place after the
    // test ends.
    registers::entry::SetBalanceWindow(previous);
}

TEST_F(DecreeChecks, AnAccountExistsInTheChartOrByItsPatternOfTheSecondSegment) {
    // The number signs let any digits stand in the second segment: 401-123-45 fits, while
    // 401-123-46 differs in the last segment, 301-123-45 in the first, and 401-12 lacks one.
    chartAccount("401-###-45");
    chartAccount("201-01");
    const struct {
        const char* account;
        bool exists;
    } cases[] = {
        {"201-01", true},  {"401-123-45", true}, {"401-123-46", false}, {"301-123-45", false},
        {"401-12", false}, {"2X1-01", false},    {"201-0Z", false},     {"202-15", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registers::entry::DecreeAccountExists(QLatin1String(c.account)), c.exists) << c.account;
}

TEST_F(DecreeChecks, LeavingTheGridChecksTheAccountOfItsColumn) {
    chartAccount("401-###-45");
    // An empty function means that the completion dialog changes nothing, so an account with an X
    // stays incomplete.
    core::SetMenuWindow(QStringLiteral("TfmXY"), {});
    data::DataSet& rows = decreeRows(
        {{"401--12", "", "10"}, {"301-123-45", "401-123-45", "10"}, {"999", "998", "0"}, {"4X1", "", "10"}});
    const struct {
        // Rows count from 0. Column 2 is the debit account and column 3 the credit account.
        int row, column;
        const char* message;
        const char* wn;
        const char* ma;
    } cases[] = {
        {0, 2, "Zle wpisane konto401--12", "401--12", ""},
        {1, 3, "", "301-123-45", "401-123-45"},
        {1, 2, "Zle konto:301-123-45", "", "401-123-45"},
        {2, 2, "", "999", "998"},
        {2, 3, "", "999", "998"},
        {3, 2, "Zle konto:4X1", "4X1", ""},
    };
    // The cases share one set of rows, so their order counts: row 1 is first checked in the credit
    // column with its debit account still present, and the next case then clears that account.
    // Malformed 401--12 and incomplete 4X1 are reported but left for the user to correct, and row
    // 2 is passed over because its amount is 0.
    for (const auto& c : cases) {
        ui().clear();
        rows.moveTo(c.row);
        registers::entry::CheckDecreeRowAccounts(rows, c.column);
        EXPECT_EQ(ui().messages().join(u'|'), QString::fromUtf8(c.message)) << c.row << "/" << c.column;
        EXPECT_EQ(rows.value(QStringLiteral("KONTO_WN")).toString().trimmed(), QLatin1String(c.wn));
        EXPECT_EQ(rows.value(QStringLiteral("KONTO_MA")).toString().trimmed(), QLatin1String(c.ma));
    }

    // The completion dialog answers: placed at 400, its account written.
    int top = 0;
    // The dialog receives its account in ChosenAccount and answers in the same place: 4X1 becomes
    // 401. The position is copied during the call, when it is known to be set for this dialog.
    core::SetMenuWindow(QStringLiteral("TfmXY"), [&](const QVariantList&) {
        top = core::g().XYDialogTop;
        core::g().ChosenAccount = core::g().ChosenAccount.replace(u'X', u'0');
    });
    ui().clear();
    rows.moveTo(3);
    registers::entry::CheckDecreeRowAccounts(rows, 2);
    EXPECT_EQ(top, 400);
    // The completed 401 is checked in turn. The chart holds just 401-###-45, so it is reported and
    // the field is emptied.
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Zle konto:401")});
    EXPECT_EQ(rows.value(QStringLiteral("KONTO_WN")).toString().trimmed(), QString());
}

TEST_F(DecreeChecks, TheSaveStopsOnTheFirstRowWithAnUnknownOrIncompleteAccount) {
    chartAccount("401-###-45");
    chartAccount("201-01");
    core::SetMenuWindow(QStringLiteral("TfmXY"), {});
    // Row 0 has unknown accounts but no amount and is passed over, and row 1 is in order. Row 2
    // holds the unknown 501, and row 3 the incomplete 4X1-1.
    data::DataSet& rows = decreeRows({{"999", "777", "0"},
                                      {"401-123-45", "201-01", "10"},
                                      {"401-555-45", "501", "10"},
                                      {"201-01", "4X1-1", "5"}});
    ui().clear();
    // True means that the save has to stop.
    EXPECT_TRUE(registers::entry::CheckAllDecreeAccounts(rows));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nie ma konta :501  w planie kont !")});
    // The cursor stays on the offending row, counted from 0, so the user sees which one is meant.
    EXPECT_EQ(rows.recNo(), 2);

    // The option lets the unknown 501 through but not an incomplete account, so the search goes on
    // to row 3.
    core::setProfileOption(QStringLiteral("AcceptsUnknownDecreeAccounts"), true);
    ui().clear();
    EXPECT_TRUE(registers::entry::CheckAllDecreeAccounts(rows));
    EXPECT_EQ(ui().messages(), QStringList{QStringLiteral("Nieprawidlowe konto :4X1-1")});
    EXPECT_EQ(rows.recNo(), 3);

    rows.edit();
    rows.setValue(QStringLiteral("KONTO_MA"), QStringLiteral("401-123-45"));
    rows.post();
    ui().clear();
    EXPECT_FALSE(registers::entry::CheckAllDecreeAccounts(rows));
    EXPECT_TRUE(ui().messages().isEmpty());
    // A passed check leaves the cursor on the first row.
    EXPECT_EQ(rows.recNo(), 0);
    // The override is global and would otherwise loosen the account check in later tests.
    core::clearProfileOverrides();
}

} // namespace
} // namespace regtest
