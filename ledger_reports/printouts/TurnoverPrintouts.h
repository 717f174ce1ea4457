#pragma once
// The printouts of the turnover-and-balance statements over the login's
// rows of TEMP_WYDRFK1: the horizontal statement (one line per account with
// eight amounts, subtotals per class, synthetic account and optional groups,
// page sums carried from page to page), the vertical statement (a block of
// four lines per account, with or without the account's ledger lines), the
// start and end balances, and the monthly sums with their month summary.

#include "base/types/Money.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "ledger_reports/turnover/RowGrouping.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <memory>

namespace fb {
class Database;
}

namespace ledger_reports::printouts {

using ledger::printouts::Rows;

// The login's statement rows ordered by account; onlyWithTurnover keeps
// those with a month turnover.
Rows StatementRows(fb::Database& db, int session, bool onlyWithTurnover);
// The length of the synthetic part of the accounts: up to a "-" standing
// after the fourth character of the first account, else three.
int SyntheticLength(const QString& firstAccount);
// Names of the chart of the year for synthetic values: the first of value,
// value + "-" and value + "-000-000" found.
QHash<QString, QString> SyntheticNames(fb::Database& db, const QString& year, const QStringList& values);

// ---------------------------------------------------------------------------
// Horizontal statement

struct HorizontalSettings {
    int type = 2;                   // 1 synthetic, 2 horizontal analytical
    QString title, title2;          // title2 "KONTA POZABILANSOWE" or empty
    bool syntheticGroup = true;     // off for the synthetic statement "Po 3 znaku"
    bool twoCharacterGroup = false; // "Też sumy po 2 znaku"
    QString extra2, extra3;         // analytical only: the texts whose lengths make two more groups
    int accountWidthPixels = 130;   // "Szerokość pola KONTO (pixel)"
};

class TfmQrWSynt {
public:
    static constexpr int kAmounts = 8;
    using Sums = std::array<core::Money, kAmounts>;

    TfmQrWSynt(const HorizontalSettings& s, const Rows& rows, const QHash<QString, QString>& syntheticNames);
    report::CompositeReport& composite() { return composite_; }
    report::Report& report() { return report_; }
    // The name column's width in pixels for an account column of that width.
    static int NameWidthPixels(int accountWidthPixels) { return 360 - accountWidthPixels; }

private:
    struct Level {
        QString field;
        QString key; // the group's value while it runs
        Sums sums{};
        int lines = 0;
        core::Money closingDebit, closingCredit; // Σ(BO_WN + KWOTA_WN), Σ(BO_MA + KWOTA_MA)
        bool settlement = false;
    };
    void reset();
    Level& level(const QString& field);

    HorizontalSettings settings_;
    report::Report report_;
    report::CompositeReport composite_;
    report::MemoryDataSource source_;
    std::vector<std::unique_ptr<Level>> levels_;
    Sums page_{}, carried_{}, running_{};
    Sums syntheticSummary_{}; // opening split, month and year turnovers, closing split
};

// ---------------------------------------------------------------------------
// Vertical statement

struct VerticalSettings {
    QString title, title2;
    bool withLedgerLines = false; // "Czy drukowac w rozbiciu na dokumenty" "TAK"
    int sort = 0;                 // RGsort
    bool settlementsTogether = true;
    QList<int> registers; // chosen registers, none for all
};

// The ledger lines of the active period printed under the accounts, in the order of sort.
Rows VerticalLedgerLines(fb::Database& db, const QString& year, const QString& period, int sort,
                         const QList<int>& registers);

class TfmQRwanal2 {
public:
    TfmQRwanal2(const VerticalSettings& s, const Rows& rows, const QHash<QString, QString>& syntheticNames);
    report::CompositeReport& composite() { return composite_; }

private:
    report::Report report_;
    report::CompositeReport composite_;
    report::MemoryDataSource source_;
};

class TfmQrWAnal11 {
public:
    TfmQrWAnal11(const VerticalSettings& s, const Rows& rows, const Rows& lines);
    report::CompositeReport& composite() { return composite_; }

private:
    report::Report report_;
    report::CompositeReport composite_;
    report::MemoryDataSource source_;
};

// ---------------------------------------------------------------------------
// Start and end balances

struct BalanceSettings {
    int kind = 7; // 5 start, 7 end of the active month
    int mode = 3; // 1, 3 analytical; 2, 4 synthetic
    bool offBalance = false;
};

class TfmQrWSalda {
public:
    TfmQrWSalda(const BalanceSettings& s, const Rows& rows, const QHash<QString, QString>& syntheticNames,
                core::Money class4Debit, core::Money class4Credit);
    report::CompositeReport& composite() { return composite_; }
    static QString Title(const BalanceSettings& s);
    static QString Title2(const BalanceSettings& s);

private:
    report::Report report_;
    report::CompositeReport composite_;
    report::MemoryDataSource source_;
    std::array<core::Money, 4> group_{};
    int groupLines_ = 0;
    bool groupSettlement_ = false;
    core::Money synthDebit_, synthCredit_;
};

// The class-4 total of the balances: accounts beginning "4" but not "490".
std::pair<core::Money, core::Money> Class4Total(fb::Database& db, int session);

// ---------------------------------------------------------------------------
// Monthly sums

class TfmQRmszk {
public:
    // byAccount: one row per account and month; byMonth: one row per month.
    TfmQRmszk(const QString& title, const QString& firstPeriod, const RowTable& byAccount,
              const RowTable& byMonth);
    report::CompositeReport& composite() { return composite_; }
    static QString MonthCaption(const QString& period);

private:
    report::Report accounts_, QRSumy_;
    report::CompositeReport composite_;
    report::MemoryDataSource accountSource_, monthSource_;
};

// ---------------------------------------------------------------------------
// Entry points of the statement window: each reads the login's rows, lays
// them out and previews them; a database or layout error is shown and prints
// nothing.

bool PrintHorizontal(fb::Database& db, const QString& year, int session, bool onlyWithTurnover,
                     const HorizontalSettings& s);
bool PrintVertical(fb::Database& db, const QString& year, const QString& period, int session,
                   bool onlyWithTurnover, const VerticalSettings& s);
bool PrintBalances(fb::Database& db, const QString& year, int session, const BalanceSettings& s);
bool PrintMonthlySums(const QString& title, const QString& firstPeriod, const RowTable& blockRows);

} // namespace ledger_reports::printouts
