#pragma once
// The account turnover and balance browser ("KARTOTEKA OBROTÓW NA KONTACH"):
// every account of the active month from P_FKOBROTY of the year, analytic or
// summed by synthetic account, under the balance choice and a filter. Ranges,
// masks and ticked accounts are bound; a typed expression runs through the
// typed-statement helper.

#include "base/types/Money.h"
#include "ledger_reports/browsers/BrowserList.h"
#include "ledger_reports/browsers/TurnoverDefinitions.h"

#include <array>

namespace ledger_reports {

enum class BalanceChoice { All = 0, Balance = 1, OffBalance = 2 };
enum class TurnoverPage { Analytic = 0, Synthetic = 1 };

// The browser's statement of one loading or filter: text and bound values.
struct BrowserStatement {
    QString sql;
    fb::Params params;
};

// The sums panel ("Sumy zbiorcze "): debit and credit of the opening
// balance, the turnover from the start of the year, the month's turnover and
// the closing balance.
struct TurnoverSums {
    std::array<core::Money, 4> wn{};
    std::array<core::Money, 4> ma{};
};
const QStringList& TurnoverSumsRows();

class TurnoverBrowser {
public:
    explicit TurnoverBrowser(fb::Database& db);

    data::DataSet& list() { return list_.dataSet(); }
    BrowserList& browserList() { return list_; }

    BalanceChoice balance = BalanceChoice::All;
    TurnoverPage page = TurnoverPage::Analytic;
    // The first period of the fiscal year, fixed when the browser is made.
    const QString& firstPeriod() const { return firstPeriod_; }

    // The statements, built without running them.
    BrowserStatement LoadStatement() const;
    BrowserStatement RangeStatement(const QString& from, const QString& to) const;
    // nullopt for an empty mask.
    std::optional<BrowserStatement> MaskStatement(const QString& mask) const;
    BrowserStatement ExpressionStatement(const QString& first, const QString& second) const;
    // nullopt when no account is given.
    std::optional<BrowserStatement> TickedStatement(const QStringList& accounts) const;

    // Loading (first activation, a balance choice, a change of page).
    bool Load();
    // FiltrujFK kinds 1, 2, 3, 4 and 5; refusals ("Nie wybrano żadnego konta",
    // "Nie wybrano KONT") and database errors are shown. Answers whether the list opened.
    bool FilterRange(const QString& from, const QString& to);
    bool FilterMask(const QString& mask);
    bool FilterExpression(const QString& first, const QString& second);
    bool FilterTicked(const QStringList& accounts);
    bool FilterNone();
    // "URUCHOM SQL Z LISTY" with the chosen definition.
    bool RunDefinition(const TurnoverDefinition& def);

    // Moves to the first account beginning with the text, when it begins with a digit.
    bool Search(const QString& text);
    // "&Sumy kont" over every row of the current list.
    TurnoverSums Sums();
    // The default printout title of the active month.
    static QString DefaultTitle();

private:
    QString balanceCondition() const;
    QString fromProcedure(bool withMask) const;
    BrowserStatement select(const QString& term, const fb::Params& extra, bool withMask = false) const;
    bool open(const BrowserStatement& s, const QString& typedOperation = {});

    BrowserList list_;
    QString year_;
    QString firstPeriod_;
};

} // namespace ledger_reports
