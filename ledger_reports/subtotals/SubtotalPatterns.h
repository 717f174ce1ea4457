#pragma once
// Account subtotal patterns (ALGSUM): per account group, the first character
// of an account ("0" to "9"), a pattern whose "+" characters mark the
// positions of the account number at which a subtotal closes. The classes
// hold the patterns and the running levels of one group; WriteSubtotalRows
// turns a list of accounts with their sums, ordered by account, into the
// subtotal rows, innermost level first.

#include "base/types/Money.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace fb {
class Database;
}
namespace data {
class DataSet;
}

namespace ledger_reports::subtotals {

// The loaded patterns, indexed by the group digit.
class TDefinicjaAlgorytmuSumowania {
public:
    // Reads every ALGSUM row; a row whose group is not a digit is skipped.
    void Load(fb::Database& db);
    // Puts a pattern under a group given as text, as Load does with a row.
    void SetPattern(const QString& group, const QString& pattern);
    // The group's pattern when the character is a digit, else empty.
    QString PatternFor(QChar first) const;

private:
    std::array<QString, 10> patterns_;
};

// One level: its sums, its key (the account's first positions) and label.
struct TWzor {
    core::Money debit, credit;
    QString key, label;
    int position = 0; // of its "+", counted from 1
};

// The level label of an account at a position: the first positions with
// blanks and "+" as "x", the rest with everything but "-" as "x".
QString LevelLabel(const QString& account, int position);

// The levels of the current group.
class TWzorAlgorytmuSumowania {
public:
    // One level per "+", left to right; the old levels are dropped.
    void SetPattern(const QString& pattern);
    // Every level restarts on the account with zero sums.
    void Start(const QString& account);
    // Whether the account falls into the innermost level's subtotal; when not,
    // Changed() tells how many levels, innermost outward, it closes.
    bool SameInnermost(const QString& account);
    // Adds the account's sums; the levels it closes restart on it.
    void AddAmounts(const QString& account, const core::Money& debit, const core::Money& credit);

    int Count() const { return static_cast<int>(levels_.size()); }
    int Changed() const { return changed_; }
    const QString& Pattern() const { return pattern_; }
    // Empty or zero for an index outside the levels.
    QString LevelLabel(int level) const;
    core::Money LevelDebit(int level) const;
    core::Money LevelCredit(int level) const;

private:
    void restart(TWzor& w, const QString& account, const core::Money& debit, const core::Money& credit) const;

    std::vector<TWzor> levels_;
    QString pattern_;
    QString innermostKey_;
    int changed_ = 0;
};

// A row of the accounts query: one account with its sums.
struct AccountSums {
    QString account;
    core::Money debit, credit;
};

// A subtotal row: REJ, NAZWA, OPIS, KWOTA_WN, KWOTA_MA of the work table.
struct SubtotalRow {
    int registerNo = 0;
    QString name;
    QString description; // "SUMA KONT " + label, exactly 30 characters
    core::Money debit, credit;
};

enum class AccountMode { All = 0, Range = 1, Chosen = 2 };

// Writes the subtotal rows of accounts (ordered by account) through write,
// each as soon as its level closes. In AccountMode::Chosen only the accounts
// of chosen take part.
void WriteSubtotalRows(const std::vector<AccountSums>& accounts, const TDefinicjaAlgorytmuSumowania& patterns,
                       AccountMode mode, const QSet<QString>& chosen, int registerNo,
                       const QString& registerName, const std::function<void(const SubtotalRow&)>& write);

// The "SUMA KONT " description of a label, cut or padded to 30.
QString SubtotalDescription(const QString& label);

// Every register number of the registers dataset, in its order.
void ListAllRegisters(data::DataSet& registers, QStringList& list);

} // namespace ledger_reports::subtotals
