// CheckAccount and SuggestAccount: a typed account accepted in its template
// layout, through the server's account rules or its "###" form, refused or
// suggested; settlement accounts built from a chosen contractor; the account
// search filtered by name or beginning.
#include "tests/masterdata/accounts/AccountsFixture.h"

#include "core/lookups/Lookups.h"
#include "masterdata/AccountSuggestion.h"
#include "masterdata/windows/AccountEntry.h"
#include "masterdata/windows/fSzukKonta.h"
#include "masterdata/windows/fSzukKontrah.h"
#include "platform/data/DataSet.h"

#include <QTableView>
#include <QTest>

using accounttest::AccountsTest;
using core::Answer;
using core::ScriptedInteraction;

namespace {

class AccountCheck : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        accountTemplate(QStringLiteral("401"), QStringLiteral("401-XXX-XXX"));
        account(QStringLiteral("401-###-123"), QStringLiteral("Koszty wydziałowe"));
        account(QStringLiteral("501-###-"), QStringLiteral("Koszty działalności"));
        account(QStringLiteral("130"), QStringLiteral("Rachunek bankowy"));
        account(QStringLiteral("200-00001"), QStringLiteral("Odbiorca Alfa"));
        account(QStringLiteral("200-00002"), QStringLiteral("Odbiorca Beta"));
        account(QStringLiteral("202-00001"), QStringLiteral("Inny rachunek"));
        // Customers' accounts: "200-" and five code digits.
        accountRules({{"200", 1, 5, 5, "200-"}});
        addContractor(17, QStringLiteral("GAMMA"), QStringLiteral("Gamma sp. z o.o."));
    }
};

// The account search window, as the user leaves it: the accounts it listed
// and where it stood are recorded; confirm picks the current row.
struct SearchSeen {
    QStringList listed;
    QString current;
};
ScriptedInteraction::ModalScript searchWindow(SearchSeen& seen, bool confirm) {
    return [&seen, confirm](QDialog& d) {
        auto& w = static_cast<masterdata::TfmSzukKonta&>(d);
        seen.current = w.list().value(QStringLiteral("KONTO")).toString();
        for (w.list().first(); !w.list().eof(); w.list().next())
            seen.listed << w.list().value(QStringLiteral("KONTO")).toString();
        w.list().locate(QStringLiteral("KONTO"), {fb::Value(seen.current)});
        if (confirm)
            w.Confirm();
        else
            w.reject();
        return d.result();
    };
}

// The contractor search choosing a contractor (0: cancelled).
ScriptedInteraction::ModalScript contractorSearch(int code) {
    return [code](QDialog& d) {
        if (code == 0) return int(QDialog::Rejected);
        auto& w = static_cast<ui::TfmSzukKontrah&>(d);
        EXPECT_TRUE(w.list().locate(QStringLiteral("KOD"), {fb::Value(code)}));
        w.Choose(false);
        return d.result();
    };
}

TEST(ContractorSettlementAccounts, TheCodeFollowsTheTypedBeginningTheMarkerAndThePattern) {
    struct Case {
        const char* typed;
        int pkwk;
        const char* pattern;
        const char* marker;
        const char* account;
    } cases[] = {
        {"200-", 5, "200-", "", "200-00017"},
        {"200-123", 5, "200-", "", "200-00017"},
        // The marker stands just before the code.
        {"200-", 5, "200-", "K", "200K00017"},
        // "X" of the pattern: the typed beginning is extended by the pattern,
        // the marker's first character takes the place of the "X".
        {"20", 5, "20X-", "3", "203-00017"},
        {"20", 5, "20X-", "", "20X-00017"},
    };
    for (const Case& c : cases) {
        core::TDaneOkoncie rules;
        rules.Pkwk = c.pkwk;
        rules.Prefix = QString::fromLatin1(c.pattern);
        EXPECT_EQ(masterdata::ContractorSettlementAccount(QString::fromLatin1(c.typed), rules, 17,
                                                          QString::fromLatin1(c.marker), 5),
                  QString::fromLatin1(c.account))
            << c.typed << " " << c.pattern << " " << c.marker;
    }
}

TEST_F(AccountCheck, TypedAccountsAreAcceptedRefusedOrSuggested) {
    struct Case {
        const char* typed;
        std::optional<Answer> answer; // the question, when it is asked
        const char* result;
    } cases[] = {
        {"130", std::nullopt, "130"},
        // Known to the server's rules, not to the chart.
        {"200-00017", std::nullopt, "200-00017"},
        // Laid into 401-XXX-XXX and accepted through its "###" form.
        {"401555123", std::nullopt, "401-555-123"},
        // Six characters never try "###" ("501-###-" is in the chart).
        {"501555", Answer::No, ""},
        {"", std::nullopt, ""},
        {"999", Answer::No, ""},
    };
    for (const Case& c : cases) {
        ui().clear();
        if (c.answer) ui().answer(*c.answer);
        EXPECT_EQ(masterdata::CheckAccount(QString::fromLatin1(c.typed)), QString::fromLatin1(c.result))
            << c.typed;
        const QStringList asked = ui().texts(ScriptedInteraction::Kind::Question);
        EXPECT_EQ(asked.size(), c.answer ? 1 : 0) << c.typed;
        for (const QString& q : asked)
            EXPECT_EQ(q, QStringLiteral(
                             "Nie ma takiego konta w planie kont !\nCzy chcesz skorzystac z podpowiedzi ?"));
    }
}

TEST_F(AccountCheck, SuggestionsBuildTheAccountOrSearchTheChart) {
    struct Case {
        const char* typed;
        int contractor;        // -1: no contractor search; 0: cancelled
        bool confirmInSearch;  // whether the account search is shown and confirmed (false: not shown)
        const char* listed;    // what the account search listed
        const char* startedOn; // where it stood
        const char* result;
    } cases[] = {
        // PKWK 5, five code digits, contractor 17 after "200-" (no template for 200).
        {"200-", 17, false, "", "", "200-00017"},
        // The contractor search cancelled: the accounts beginning with the first three characters.
        {"2000", 0, true, "200-00001 200-00002", "200-00001", "200-00001"},
        // A name, whatever its case.
        {"koszty", -1, true, "401-###-123 501-###-", "401-###-123", "401-###-123"},
        // Not a settlement account: the accounts of its beginning, standing on the typed start.
        {"200", -1, true, "200-00001 200-00002", "200-00001", "200-00001"},
        {"13", -1, true, "130 200-00001 200-00002 202-00001 401-###-123 501-###-", "130", "130"},
    };
    accountRules({{"2000", 1, 5, 5, "200-"}, {"200-", 1, 5, 5, "200-"}});
    for (const Case& c : cases) {
        ui().clear();
        SearchSeen seen;
        if (c.contractor >= 0) ui().answerModal(contractorSearch(c.contractor));
        if (c.confirmInSearch) ui().answerModal(searchWindow(seen, true));
        const QString result = masterdata::SuggestAccount(QString::fromLatin1(c.typed));
        EXPECT_EQ(result, QString::fromLatin1(c.result)) << c.typed;
        EXPECT_EQ(core::g().ChosenAccount, result) << c.typed;
        EXPECT_EQ(ui().pendingReplies(), 0) << c.typed;
        if (c.confirmInSearch && *c.listed) {
            EXPECT_EQ(seen.listed.join(u' '), QString::fromLatin1(c.listed)) << c.typed;
            EXPECT_EQ(seen.current, QString::fromLatin1(c.startedOn)) << c.typed;
        }
    }
}

TEST_F(AccountCheck, NoToTheQuestionEmptiesAndYesSuggests) {
    ui().answer(Answer::Yes);
    SearchSeen seen;
    ui().answerModal(searchWindow(seen, true));
    EXPECT_EQ(masterdata::CheckAccount(QStringLiteral("13")), QStringLiteral("130"));
    EXPECT_EQ(seen.current, QStringLiteral("130"));

    ui().clear();
    ui().answer(Answer::Yes);
    SearchSeen left;
    ui().answerModal(searchWindow(left, false));
    EXPECT_EQ(masterdata::CheckAccount(QStringLiteral("13")), QString());
}

} // namespace
