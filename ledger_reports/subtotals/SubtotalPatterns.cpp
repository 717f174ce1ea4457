/*
 * Turns account sums into subtotal rows, following a per-group pattern in which each "+" ends a
 * subtotal level. The patterns are held by the first digit of the account. A single running
 * accumulator walks the accounts in order, keeps debit and credit for each level, and reports how
 * many inner levels a new account closes. Those levels have to be written out before the new
 * amounts are added, because adding restarts them.
 */
#include "ledger_reports/subtotals/SubtotalPatterns.h"

#include "core/helpers/Conversions.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace ledger_reports::subtotals {

void TDefinicjaAlgorytmuSumowania::Load(fb::Database& db) {
    // Cleared before reading, so a group without a row in ALGSUM ends up with an empty pattern and
    // gets no subtotals.
    patterns_ = {};
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("select ZESPOL_KONT, JAK_SUMOWAC from ALGSUM Order by ZESPOL_KONT"));
            q.open();
            for (; !q.eof(); q.next())
                SetPattern(q.field(0).toString(), q.field(1).isNull() ? QString() : q.field(1).toString());
        },
        fb::ReadOnlyOptions());
}

void TDefinicjaAlgorytmuSumowania::SetPattern(const QString& group, const QString& pattern) {
    bool ok = false;
    const int g = group.trimmed().toInt(&ok);
    // Only 0 to 9 can index the array; other group values are dropped silently.
    if (!ok || g < 0 || g > 9) return;
    patterns_[static_cast<size_t>(g)] = pattern;
}

QString TDefinicjaAlgorytmuSumowania::PatternFor(QChar first) const {
    // Also catches the null character that stands for an empty account.
    if (first < u'0' || first > u'9') return {};
    return patterns_[static_cast<size_t>(first.unicode() - u'0')];
}

// The part up to position is kept, with blanks and "+" shown as x; after it only the dashes
// survive. Account "201-5" at position 2 gives "20x-x".
QString LevelLabel(const QString& account, int position) {
    QString label = account.left(position);
    for (QChar& c : label)
        if (c == u' ' || c == u'+') c = u'x';
    QString rest = account.mid(position);
    for (QChar& c : rest)
        if (c != u'-') c = u'x';
    return label + rest;
}

void TWzorAlgorytmuSumowania::SetPattern(const QString& pattern) {
    levels_.clear();
    pattern_ = pattern;
    for (int i = 0; i < pattern.size(); ++i)
        if (pattern.at(i) == u'+') {
            TWzor w;
            // The level's key includes the character under the "+", so "+" at indexes 0 and 2
            // gives keys of 1 and 3 characters.
            w.position = i + 1;
            levels_.push_back(w);
        }
    innermostKey_.clear();
    changed_ = 0;
}

void TWzorAlgorytmuSumowania::restart(TWzor& w, const QString& account, const core::Money& debit,
                                      const core::Money& credit) const {
    w.debit = debit;
    w.credit = credit;
    // A short account keys on the whole of itself.
    w.key = account.left(w.position);
    w.label = subtotals::LevelLabel(account, w.position);
}

void TWzorAlgorytmuSumowania::Start(const QString& account) {
    for (TWzor& w : levels_)
        restart(w, account, {}, {});
    innermostKey_ = levels_.empty() ? QString() : levels_.back().key;
    changed_ = 0;
}

// Besides answering, it leaves in changed_ the number of levels, counted from the innermost, whose
// key no longer fits. With keys "2", "20", "201", account "210" fails the last two and matches
// "2", so changed_ is 2. Without levels the key is empty and every account matches.
bool TWzorAlgorytmuSumowania::SameInnermost(const QString& account) {
    if (account.left(innermostKey_.size()) == innermostKey_) {
        changed_ = 0;
        return true;
    }
    changed_ = 1;
    for (int i = Count() - 2; i >= 0; --i) {
        const QString& key = levels_[static_cast<size_t>(i)].key;
        // Keys are prefixes of one another, so once a level matches, those outside it match too.
        if (account.left(key.size()) == key) break;
        ++changed_;
    }
    return false;
}

void TWzorAlgorytmuSumowania::AddAmounts(const QString& account, const core::Money& debit,
                                         const core::Money& credit) {
    if (SameInnermost(account)) {
        for (TWzor& w : levels_) {
            w.debit += debit;
            w.credit += credit;
        }
    } else {
        const int unchanged = Count() - changed_;
        for (int i = 0; i < Count(); ++i) {
            TWzor& w = levels_[static_cast<size_t>(i)];
            if (i < unchanged) {
                w.debit += debit;
                w.credit += credit;
            } else {
                // The restarted level begins with this account's amounts, not with zero.
                restart(w, account, debit, credit);
            }
        }
        if (!levels_.empty()) innermostKey_ = levels_.back().key;
    }
    changed_ = 0;
}

QString TWzorAlgorytmuSumowania::LevelLabel(int level) const {
    return level >= 0 && level < Count() ? levels_[static_cast<size_t>(level)].label : QString();
}

core::Money TWzorAlgorytmuSumowania::LevelDebit(int level) const {
    return level >= 0 && level < Count() ? levels_[static_cast<size_t>(level)].debit : core::Money();
}

core::Money TWzorAlgorytmuSumowania::LevelCredit(int level) const {
    return level >= 0 && level < Count() ? levels_[static_cast<size_t>(level)].credit : core::Money();
}

QString SubtotalDescription(const QString& label) {
    return core::PadRightCut(QStringLiteral("SUMA KONT ") + label, QStringLiteral(" "), 30);
}

// Accounts must arrive sorted, as groups and levels are closed as soon as the prefix changes; a
// prefix that came back later would get a second subtotal.
void WriteSubtotalRows(const std::vector<AccountSums>& accounts, const TDefinicjaAlgorytmuSumowania& patterns,
                       AccountMode mode, const QSet<QString>& chosen, int registerNo,
                       const QString& registerName, const std::function<void(const SubtotalRow&)>& write) {
    TWzorAlgorytmuSumowania wzor;
    const auto writeLevel = [&](int level) {
        SubtotalRow r;
        r.registerNo = registerNo;
        r.name = registerName;
        r.description = SubtotalDescription(wzor.LevelLabel(level));
        r.debit = wzor.LevelDebit(level);
        r.credit = wzor.LevelCredit(level);
        write(r);
    };
    const auto groupOf = [](const AccountSums& a) { return a.account.isEmpty() ? QChar() : a.account.at(0); };

    size_t i = 0;
    while (i < accounts.size()) {
        const QChar group = groupOf(accounts[i]);
        const QString pattern = patterns.PatternFor(group);
        if (pattern.trimmed().isEmpty()) {
            // A group without a pattern is passed over whole.
            while (i < accounts.size() && groupOf(accounts[i]) == group)
                ++i;
            continue;
        }
        wzor.SetPattern(pattern);
        wzor.Start(accounts[i].account);
        for (; i < accounts.size() && groupOf(accounts[i]) == group; ++i) {
            const AccountSums& a = accounts[i];
            if (mode == AccountMode::Chosen && !chosen.contains(a.account)) continue;
            // Finished levels are written innermost first, while they still hold the old label and
            // sums.
            if (!wzor.SameInnermost(a.account))
                for (int level = wzor.Count() - 1; level >= wzor.Count() - wzor.Changed(); --level)
                    writeLevel(level);
            wzor.AddAmounts(a.account, a.debit, a.credit);
        }
        // No further account closes the last levels of the group, so all are written here.
        for (int level = wzor.Count() - 1; level >= 0; --level)
            writeLevel(level);
    }
}

// Replaces the list's contents and leaves the data set open, positioned past its last row.
void ListAllRegisters(data::DataSet& registers, QStringList& list) {
    list.clear();
    if (!registers.active()) registers.open();
    for (registers.first(); !registers.eof(); registers.next())
        list << registers.value(QStringLiteral("REJ")).toString().trimmed();
}

} // namespace ledger_reports::subtotals
