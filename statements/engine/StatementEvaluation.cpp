#include "statements/engine/StatementEvaluation.h"

#include "platform/db/Binding.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace statements {

namespace {

// The sizes of the texts a computation holds: a term between brackets, an
// account or mask, a row's side code.
constexpr int kTermLength = 40;
constexpr int kAccountLength = 25;

struct Amounts {
    double previous = 0; // KWOTA1
    double current = 0;  // KWOTA2
};

// Where the amounts of one account come from.
struct Source {
    QString table;        // empty: the source holds nothing
    QString periodCond;   // a condition on ROKMC, or empty for every period
    bool balance = false; // totals to the end of the period (else turnovers)
};

// The accounts a term takes: one account exactly, or a mask in LIKE form
// with the prefix before its first wildcard, so that the account index
// serves the search.
struct Accounts {
    bool exact = false;
    QString account;
    QString prefix;
    QString pattern;
};

QString prefixOf(const QString& pattern) {
    qsizetype n = pattern.indexOf(u'_') + 1;
    const qsizetype percent = pattern.indexOf(u'%') + 1;
    if (n == 0 || (percent > 0 && percent < n)) n = percent;
    return n > 0 ? pattern.left(n - 1) : pattern;
}

Accounts maskOf(const QString& pattern) {
    return {false, QString(), prefixOf(pattern), pattern};
}

// Lets the server refuse a text longer than the computation holds, with its
// own message.
void mustFit(fb::Database& db, fb::Transaction& tr, const QString& text, int length) {
    if (text.size() <= length) return;
    fb::readRow(
        db, tr,
        QStringLiteral("SELECT CAST(CAST(:T AS VARCHAR(8000)) AS VARCHAR(%1)) FROM RDB$DATABASE").arg(length),
        {{QStringLiteral("T"), text}});
}

// The number of the row a term refers to; what is not plainly a number is
// converted, or refused, by the server.
int rowNumber(fb::Database& db, fb::Transaction& tr, const QString& term) {
    static const QRegularExpression digits(QStringLiteral("^ *([0-9]{1,9}) *$"));
    const QRegularExpressionMatch m = digits.match(term);
    if (m.hasMatch()) return m.captured(1).toInt();
    const auto r = fb::readRow(db, tr,
                               QStringLiteral("SELECT CAST(TRIM(CAST(:T AS VARCHAR(40))) AS INTEGER) "
                                              "FROM RDB$DATABASE"),
                               {{QStringLiteral("T"), term}});
    return r && !r->at(0).isNull() ? static_cast<int>(r->at(0).toInt()) : 0;
}

std::optional<int> optionalInt(const fb::Value& v) {
    if (v.isNull()) return std::nullopt;
    return static_cast<int>(v.toInt());
}

// The server's sums of accounts by side, one grouped read per term and
// source, each statement prepared once per computation.
class AccountSums {
public:
    AccountSums(fb::Database& db, fb::Transaction& tr, const StatementInput& in, Source current,
                Source previous, QString openingTable)
        : db_(db), tr_(tr), in_(in), current_(std::move(current)), previous_(std::move(previous)),
          opening_(std::move(openingTable)) {}

    // Adds sign * the amount of every account selected, by side; the other
    // reports' own side codes apply to the terms of their formulas only.
    // While collecting, the sums taken once over all the accounts are only
    // noted, to be read together by readNoted().
    void add(const Accounts& a, const QString& side, int sign, bool otherSides, Amounts& into) {
        if (collecting) {
            for (const Source* src : {&current_, &previous_})
                if (!src->table.isEmpty() && !perAccount(side, otherSides) &&
                    !cache_.count(keyOf(*src, a, side, otherSides)))
                    noted_.push_back({src, a, side, otherSides});
            return;
        }
        for (double v : amounts(current_, a, side, otherSides))
            into.current = into.current + sign * v;
        for (double v : amounts(previous_, a, side, otherSides))
            into.previous = into.previous + sign * v;
    }

    // Reads the noted sums, a batch of terms of one source and kind per
    // statement: one block that sums each term and takes its side.
    void readNoted() {
        std::map<std::pair<const Source*, Match>, std::vector<const Noted*>> groups;
        std::set<Key> seen;
        for (const Noted& n : noted_)
            if (seen.insert(keyOf(*n.src, n.accounts, n.side, n.otherSides)).second)
                groups[{n.src, matchOf(n.accounts)}].push_back(&n);
        for (const auto& [kind, terms] : groups)
            for (size_t from = 0; from < terms.size(); from += kBatch) {
                fb::Query& q = batch(*kind.first, kind.second);
                int p = 0;
                q.setParam(p++, in_.activePeriod);
                q.setParam(p++, in_.previousPeriod);
                q.setParam(p++, in_.comparisonMonth);
                // A short last batch repeats its first term.
                for (size_t i = 0; i < kBatch; ++i) {
                    const Noted& n = *terms[from + i < terms.size() ? from + i : from];
                    q.setParam(p++, n.side);
                    switch (kind.second) {
                    case Match::Exact:
                        q.setParam(p++, n.accounts.account);
                        break;
                    case Match::Prefix:
                        q.setParam(p++, n.accounts.prefix);
                        break;
                    case Match::Pattern:
                        q.setParam(p++, n.accounts.prefix);
                        q.setParam(p++, n.accounts.pattern);
                        break;
                    }
                }
                q.open();
                for (size_t i = 0; i < kBatch && from + i < terms.size(); ++i) {
                    const Noted& n = *terms[from + i];
                    cache_[keyOf(*n.src, n.accounts, n.side, n.otherSides)] = {
                        q.field(static_cast<int>(i)).toDouble()};
                }
                q.close();
            }
        noted_.clear();
    }

    bool collecting = false;

private:
    static constexpr size_t kBatch = 16;
    // How a batch's terms select their accounts. A mask whose only wildcard
    // is its closing "%" takes every account beginning with its prefix, so
    // its batch is spared matching each account against the pattern.
    enum class Match { Exact, Prefix, Pattern };
    static Match matchOf(const Accounts& a) {
        if (a.exact) return Match::Exact;
        return a.pattern == a.prefix + u'%' ? Match::Prefix : Match::Pattern;
    }
    using Key = std::tuple<bool, bool, QString, QString, QString, QString, bool>;
    struct Noted {
        const Source* src;
        Accounts accounts;
        QString side;
        bool otherSides;
    };

    bool withOpening(bool otherSides) const { return otherSides && !opening_.isEmpty(); }

    bool perAccount(const QString& side, bool otherSides) const {
        static const QStringList balances{QStringLiteral("SW"), QStringLiteral("SM")};
        static const QStringList others{QStringLiteral("SW"),  QStringLiteral("SM"),  QStringLiteral("WN"),
                                        QStringLiteral("MA"),  QStringLiteral("OWN"), QStringLiteral("OMA"),
                                        QStringLiteral("BWN"), QStringLiteral("BMA")};
        return (withOpening(otherSides) ? others : balances).contains(side);
    }

    Key keyOf(const Source& src, const Accounts& a, const QString& side, bool otherSides) const {
        return std::make_tuple(&src == &current_, a.exact, a.account, a.prefix, a.pattern, side,
                               withOpening(otherSides));
    }

    // The block summing kBatch terms of a source, each by its side: one row, a column per term.
    fb::Query& batch(const Source& src, Match match) {
        QStringList header{QStringLiteral("ROKMC VARCHAR(7) = ?"), QStringLiteral("PPOP VARCHAR(7) = ?"),
                           QStringLiteral("LPMROKMC VARCHAR(7) = ?")};
        QString body;
        const QString period =
            src.periodCond.isEmpty() ? QString() : QStringLiteral(" AND ") + src.periodCond;
        for (size_t i = 0; i < kBatch; ++i) {
            const QString n = QString::number(i);
            header << QStringLiteral("S%1 VARCHAR(3) = ?").arg(n);
            QString cond;
            switch (match) {
            case Match::Exact:
                header << QStringLiteral("A%1 VARCHAR(50) = ?").arg(n);
                cond = QStringLiteral("KONTO = :A%1").arg(n);
                break;
            case Match::Prefix:
                header << QStringLiteral("P%1 VARCHAR(25) = ?").arg(n);
                cond = QStringLiteral("KONTO STARTING WITH :P%1").arg(n);
                break;
            case Match::Pattern:
                header << QStringLiteral("P%1 VARCHAR(25) = ?").arg(n)
                       << QStringLiteral("M%1 VARCHAR(26) = ?").arg(n);
                cond = QStringLiteral("KONTO STARTING WITH :P%1 AND KONTO LIKE :M%1").arg(n);
                break;
            }
            body += QStringLiteral("  SELECT COALESCE(SUM(KWOTA_WN0), 0), COALESCE(SUM(KWOTA_MA0), 0), "
                                   "COALESCE(SUM(KWOTA_WN), 0), COALESCE(SUM(KWOTA_MA), 0)\n"
                                   "    FROM %1 WHERE %2%3 INTO :WN0, :MA0, :OWN, :OMA;\n"
                                   "  K%4 = NULL;\n"
                                   "  SELECT P.KWOTA FROM P_FKSALDOLICZB(:S%4, %5, %6) P INTO :K%4;\n")
                        .arg(src.table, cond, period, n,
                             src.balance ? QStringLiteral(":WN0 + :OWN") : QStringLiteral(":OWN"),
                             src.balance ? QStringLiteral(":MA0 + :OMA") : QStringLiteral(":OMA"));
        }
        QStringList results;
        for (size_t i = 0; i < kBatch; ++i)
            results << QStringLiteral("K%1 DOUBLE PRECISION").arg(i);
        const QString sql = QStringLiteral("EXECUTE BLOCK (") + header.join(QStringLiteral(",\n  ")) +
                            QStringLiteral(")\nRETURNS (") + results.join(QStringLiteral(", ")) +
                            QStringLiteral(") AS\n"
                                           "DECLARE VARIABLE WN0 DOUBLE PRECISION;\n"
                                           "DECLARE VARIABLE MA0 DOUBLE PRECISION;\n"
                                           "DECLARE VARIABLE OWN DOUBLE PRECISION;\n"
                                           "DECLARE VARIABLE OMA DOUBLE PRECISION;\nBEGIN\n") +
                            body + QStringLiteral("  SUSPEND;\nEND");
        std::unique_ptr<fb::Query>& q = queries_[sql];
        if (!q) {
            q = std::make_unique<fb::Query>(db_, tr_);
            q->setParamCheck(false);
            q->setSql(sql);
        }
        return *q;
    }

    // The amounts to add, in the order the accounts are read: one for the
    // sides that are linear in the totals (their sum over all the accounts
    // taken once), one per account for debit and credit balances and for the
    // other reports' own side codes.
    std::vector<double> amounts(const Source& src, const Accounts& a, const QString& side, bool otherSides) {
        if (src.table.isEmpty()) return {};
        const bool opening = withOpening(otherSides);
        const bool each = perAccount(side, otherSides);
        const Key key = keyOf(src, a, side, otherSides);
        const auto known = cache_.find(key);
        if (known != cache_.end()) return known->second;

        fb::Query& q = query(src, a.exact, each, opening && each);
        q.setParam(QStringLiteral("S"), side);
        if (a.exact) {
            q.setParam(QStringLiteral("KONTO"), a.account);
        } else {
            q.setParam(QStringLiteral("PREFIKS"), a.prefix);
            q.setParam(QStringLiteral("MASKA"), a.pattern);
        }
        bindPeriods(q);
        std::vector<double> out;
        for (q.open(); !q.eof(); q.next()) {
            // WN0, MA0, the turnovers, the side's amount, then the opening balances.
            const double wn0 = q.field(0).toDouble(), ma0 = q.field(1).toDouble();
            const double turnWn = q.field(2).toDouble(), turnMa = q.field(3).toDouble();
            double kwota = q.field(4).toDouble();
            if (opening && each) {
                const double totalWn = src.balance ? wn0 + turnWn : turnWn;
                const double totalMa = src.balance ? ma0 + turnMa : turnMa;
                const double boWn = q.field(5).toDouble(), boMa = q.field(6).toDouble();
                if (side == QStringLiteral("WN"))
                    kwota = turnWn;
                else if (side == QStringLiteral("MA"))
                    kwota = turnMa;
                else if (side == QStringLiteral("OWN"))
                    kwota = totalWn - boWn;
                else if (side == QStringLiteral("OMA"))
                    kwota = totalMa - boMa;
                else if (side == QStringLiteral("BWN"))
                    kwota = boWn;
                else if (side == QStringLiteral("BMA"))
                    kwota = boMa;
            }
            out.push_back(kwota);
            // A sum over all the accounts is one row: no need to ask for another.
            if (!each) break;
        }
        q.close();
        cache_.emplace(key, out);
        return out;
    }

    // A source's period condition names some of the periods, or none.
    void bindPeriods(fb::Query& q) const {
        fb::bindPresent(q, {{QStringLiteral("ROKMC"), in_.activePeriod},
                            {QStringLiteral("PPOP"), in_.previousPeriod},
                            {QStringLiteral("LPMROKMC"), in_.comparisonMonth},
                            {QStringLiteral("PBO"), in_.openingPeriod}});
    }

    fb::Query& query(const Source& src, bool exact, bool perAccount, bool withOpening) {
        const QString cond =
            (exact ? QStringLiteral("KONTO = CAST(:KONTO AS VARCHAR(50))")
                   : QStringLiteral("KONTO STARTING WITH CAST(:PREFIKS AS VARCHAR(25)) AND "
                                    "KONTO LIKE CAST(:MASKA AS VARCHAR(26))")) +
            (src.periodCond.isEmpty() ? QString() : QStringLiteral(" AND ") + src.periodCond);
        const QString sums = QStringLiteral("COALESCE(SUM(KWOTA_WN0), 0) AS WN0, COALESCE(SUM(KWOTA_MA0), 0) "
                                            "AS MA0, COALESCE(SUM(KWOTA_WN), 0) AS OWN, "
                                            "COALESCE(SUM(KWOTA_MA), 0) AS OMA");
        const QString wn = src.balance ? QStringLiteral("T.WN0 + T.OWN") : QStringLiteral("T.OWN");
        const QString ma = src.balance ? QStringLiteral("T.MA0 + T.OMA") : QStringLiteral("T.OMA");
        QString sql = QStringLiteral("SELECT T.WN0, T.MA0, T.OWN, T.OMA, (SELECT CAST(P.KWOTA AS DOUBLE "
                                     "PRECISION) FROM P_FKSALDOLICZB(:S, %1, %2) P)")
                          .arg(wn, ma);
        if (withOpening)
            sql +=
                QStringLiteral(", (SELECT FIRST 1 COALESCE(O.KWOTA_WN0, 0) FROM %1 O WHERE O.KONTO = T.KONTO "
                               "AND O.ROKMC = :PBO), (SELECT FIRST 1 COALESCE(O.KWOTA_MA0, 0) FROM %1 O "
                               "WHERE O.KONTO = T.KONTO AND O.ROKMC = :PBO)")
                    .arg(opening_);
        sql += perAccount ? QStringLiteral(" FROM (SELECT KONTO, %1 FROM %2 WHERE %3 GROUP BY KONTO) T")
                          : QStringLiteral(" FROM (SELECT %1 FROM %2 WHERE %3) T");
        sql = sql.arg(sums, src.table, cond);
        std::unique_ptr<fb::Query>& q = queries_[sql];
        if (!q) {
            q = std::make_unique<fb::Query>(db_, tr_);
            q->setSql(sql);
        }
        return *q;
    }

    fb::Database& db_;
    fb::Transaction& tr_;
    const StatementInput& in_;
    Source current_, previous_;
    QString opening_;
    std::map<QString, std::unique_ptr<fb::Query>> queries_;
    std::map<Key, std::vector<double>> cache_;
    std::vector<Noted> noted_;
};

// An account list row of KBILRA.
struct ListedAccount {
    QString account;
    QString side;
    int multiplier = 1;
};

class Computation {
public:
    Computation(fb::Database& db, fb::Transaction& tr, const StatementInput& in,
                const std::vector<ComputationRow>& rows)
        : db_(db), tr_(tr), in_(in), rows_(rows), values_(rows.size()),
          sums_(db, tr, in, current(), previous(), openingTable()) {
        for (size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].column && rows_[i].lp) byNumber_.try_emplace({*rows_[i].column, *rows_[i].lp}, i);
    }

    void run() {
        const bool balance = in_.kind == StatementKind::Balance;
        readAccountLists();
        readJanuaryAmounts();
        // Pass 1: every row (the balance sheet: rows with a side) from its
        // terms, its account list or, in the balance sheet, its formula as an
        // account. The sums it takes over all the accounts of a term are read
        // together first.
        sums_.collecting = true;
        for (size_t i = 0; i < rows_.size(); ++i)
            if (!balance || !rows_[i].side.isEmpty()) firstPass(rows_[i]);
        sums_.collecting = false;
        sums_.readNoted();
        for (size_t i = 0; i < rows_.size(); ++i)
            if (!balance || !rows_[i].side.isEmpty()) values_[i] = firstPass(rows_[i]);
        // Passes 2 to 6: the calculated rows again, from row references only.
        for (int pass = 2; pass <= 6; ++pass)
            for (size_t i = 0; i < rows_.size(); ++i)
                if (rows_[i].rowType == 1) {
                    bool anyTerm = false;
                    Amounts w = walk(rows_[i], false, anyTerm);
                    takeWhen(rows_[i], w);
                    values_[i] = w;
                }
        writeDefinitionAmounts();
        writeStatementRows();
    }

private:
    Source current() const {
        Source s{in_.currentTable, QString(), in_.kind == StatementKind::Balance};
        switch (in_.kind) {
        case StatementKind::Balance:
            s.periodCond = QStringLiteral("ROKMC = :ROKMC");
            break;
        case StatementKind::Income:
            s.periodCond = in_.type == QStringLiteral("RW1M") ? QStringLiteral("ROKMC = :ROKMC")
                                                              : QStringLiteral("ROKMC <= :ROKMC");
            break;
        case StatementKind::Cumulative:
            s.periodCond = QStringLiteral("ROKMC <= :ROKMC");
            break;
        }
        return s;
    }

    Source previous() const {
        Source s{in_.previousTable, QString(), in_.kind == StatementKind::Balance};
        switch (in_.kind) {
        case StatementKind::Balance:
            s.periodCond = QStringLiteral("ROKMC = :PPOP");
            break;
        case StatementKind::Income:
            if (in_.sameMonthComparison) s.periodCond = QStringLiteral("ROKMC <= :LPMROKMC");
            break;
        case StatementKind::Cumulative:
            s.table = in_.currentTable;
            s.periodCond = QStringLiteral("ROKMC = :ROKMC");
            break;
        }
        return s;
    }

    QString openingTable() const {
        return in_.kind == StatementKind::Balance && IsOtherReportType(in_.type) ? in_.currentTable
                                                                                 : QString();
    }

    bool januaryRule() const {
        return in_.kind == StatementKind::Income && in_.type == QStringLiteral("RW1M") &&
               in_.activePeriod.mid(5, 2) != QStringLiteral("01");
    }

    void readAccountLists() {
        fb::Query q(db_, tr_);
        q.setSql(QStringLiteral("SELECT KOLUMNA, LP, KONTO, TRIM(COALESCE(STRONA, '')), COALESCE(MNOZNIK, 1) "
                                "FROM KBILRA WHERE TYPRAP = :T ORDER BY KOLUMNA, LP, KONTO"));
        q.setParam(QStringLiteral("T"), in_.type);
        for (q.open(); !q.eof(); q.next())
            lists_[{static_cast<int>(q.field(0).toInt()), static_cast<int>(q.field(1).toInt())}].push_back(
                {q.field(2).toString(), q.field(3).toString(), static_cast<int>(q.field(4).toInt())});
    }

    // The one-month statement takes its previous amounts from the statement
    // of the fiscal year's first month where it holds the row.
    void readJanuaryAmounts() {
        const QString first = in_.reportNumber.left(4) + QStringLiteral(".01");
        // With the opening recomputed the report's own rows are replaced, so they give nothing.
        if (!januaryRule() || (in_.recomputeOpening && first == in_.reportNumber)) return;
        fb::Query q(db_, tr_);
        q.setSql(
            QStringLiteral("SELECT LP, COALESCE(KWOTA1_1, 0) FROM BILRAWYN WHERE TYPRAP = :T AND ROKMC = "
                           ":P AND NRRAP = :P AND LP IS NOT NULL ORDER BY LP, KLUCZ"));
        q.setParam(QStringLiteral("T"), in_.type);
        q.setParam(QStringLiteral("P"), first);
        for (q.open(); !q.eof(); q.next())
            january_.try_emplace(static_cast<int>(q.field(0).toInt()), q.field(1).toDouble());
    }

    // The formula as the computation reads it: cut to its length, without blanks.
    QString formulaOf(const ComputationRow& r) const {
        QString f = r.formula.left(in_.formulaLength);
        f.remove(u' ');
        return f;
    }

    Amounts firstPass(const ComputationRow& r) {
        bool anyTerm = false;
        Amounts w = walk(r, true, anyTerm);
        const QString f = formulaOf(r);
        if (!anyTerm && f.isEmpty() && r.column && r.lp) {
            // The account list of a row without a formula: exact accounts, each by its own side.
            const auto list = lists_.find({*r.column, *r.lp});
            if (list != lists_.end())
                for (const ListedAccount& a : list->second)
                    sums_.add({true, a.account, {}, {}}, a.side, a.multiplier == -1 ? -1 : 1, false, w);
        }
        if (in_.kind == StatementKind::Balance && !anyTerm && !f.isEmpty()) {
            // The whole formula as one account, or as a mask when it holds a wildcard.
            mustFit(db_, tr_, f, kAccountLength);
            QString pattern = f;
            if (f.contains(u'?') || f.contains(u'%') || f.contains(u'_')) {
                pattern.replace(u'?', u'_');
                if (!pattern.contains(u'%')) pattern += u'%';
            }
            // A row multiplier of -1 negates; 2 is how earlier editors stored "-1".
            const int sign = r.multiplier == -1 || r.multiplier == 2 ? -1 : 1;
            sums_.add(maskOf(pattern), r.side, sign, false, w);
        }
        takeWhen(r, w);
        if (januaryRule() && r.lp) {
            const auto j = january_.find(*r.lp);
            if (j != january_.end()) w.previous = j->second;
        }
        return w;
    }

    // Walks a formula left to right. Row references combine into the result
    // by the pending operator (the character behind "]" sets the next one).
    // In the first pass account terms add their accounts, signed by the
    // pending subtraction and the character before "[", and procedure terms
    // add their two amounts; later passes read row references only.
    Amounts walk(const ComputationRow& r, bool firstPass, bool& anyTerm) {
        const QString f = formulaOf(r);
        Amounts w;
        QChar oper = u'+';
        QChar before;
        QString term;
        bool inTerm = false;
        for (qsizetype i = 0; i < f.size(); ++i) {
            const QChar c = f.at(i);
            if (c == u'[') {
                before = i > 0 ? f.at(i - 1) : QChar();
                term.clear();
                inTerm = true;
            } else if (c == u']' && inTerm) {
                inTerm = false;
                anyTerm = true;
                if (firstPass && accountTerm(r, term, oper, before, w)) continue;
                // Collecting, only the account terms count.
                if (sums_.collecting) continue;
                if (firstPass && term.contains(QStringLiteral("PROCEDURA:"))) {
                    const Amounts p = procedure(term.mid(10).trimmed().toUpper());
                    w.previous = w.previous + p.previous;
                    w.current = w.current + p.current;
                    continue;
                }
                const Amounts ref = rowValue(r.column, rowNumber(db_, tr_, term));
                combine(w, ref, oper);
                if (i + 1 < f.size()) {
                    const QChar next = f.at(i + 1);
                    oper = next == u'-' || next == u'/' || next == u'*' ? next : QChar(u'+');
                }
            } else if (inTerm) {
                term += c;
                mustFit(db_, tr_, term, kTermLength);
            }
        }
        return w;
    }

    static void combine(Amounts& w, const Amounts& r, QChar oper) {
        if (oper == u'*') {
            w.previous = w.previous * r.previous;
            w.current = w.current * r.current;
        } else if (oper == u'/') {
            if (r.previous != 0) w.previous = w.previous / r.previous;
            if (r.current != 0) w.current = w.current / r.current;
        } else if (oper == u'-') {
            w.previous = w.previous - r.previous;
            w.current = w.current - r.current;
        } else {
            w.previous = w.previous + r.previous;
            w.current = w.current + r.current;
        }
    }

    bool accountTerm(const ComputationRow& r, const QString& term, QChar oper, QChar before, Amounts& w) {
        QString side = r.side;
        QString account;
        if (term.contains(QStringLiteral("KONTO:")))
            account = term.mid(6);
        else if (term.contains(QStringLiteral("K:")))
            account = term.mid(2);
        else if (term.contains(QStringLiteral("SW:")))
            side = QStringLiteral("SW"), account = term.mid(3);
        else if (term.contains(QStringLiteral("SM:")))
            side = QStringLiteral("SM"), account = term.mid(3);
        else if (term.contains(QStringLiteral("SA:")))
            side = QStringLiteral("SA"), account = term.mid(3);
        else
            return false;
        mustFit(db_, tr_, account, kAccountLength);
        QString pattern = account;
        pattern.replace(u'?', u'_');
        if (!pattern.contains(u'%')) pattern += u'%';
        int sign = 1;
        if (oper == u'-') sign = -sign;
        if (before == u'-') sign = -sign;
        sums_.add(maskOf(pattern), side, sign, true, w);
        return true;
    }

    // A stored procedure named in a formula, called as a quoted name with the period bound.
    Amounts procedure(const QString& name) {
        fb::Query q(db_, tr_);
        q.setParamCheck(false);
        q.setSql(QStringLiteral(
            "EXECUTE BLOCK (PNAZWA VARCHAR(40) = ?, ROKMC VARCHAR(7) = ?)\n"
            "RETURNS (K1 DOUBLE PRECISION, K2 DOUBLE PRECISION) AS\nBEGIN\n  K1 = 0; K2 = 0;\n"
            "  EXECUTE STATEMENT ('SELECT KWOTA1, KWOTA2 FROM \"' || REPLACE(PNAZWA, '\"', '\"\"') || "
            "'\"(?)') (:ROKMC)\n    INTO :K1, :K2;\n  SUSPEND;\nEND"));
        q.setParam(0, name);
        q.setParam(1, in_.activePeriod);
        q.open();
        const Amounts out{q.field(0).toDouble(), q.field(1).toDouble()};
        q.close();
        return out;
    }

    // A row's amounts as they stand; a row that does not exist reads 0.
    Amounts rowValue(const std::optional<int>& column, int lp) const {
        if (!column) return {};
        const auto it = byNumber_.find({*column, lp});
        return it == byNumber_.end() ? Amounts{} : values_[it->second];
    }

    static void takeWhen(const ComputationRow& r, Amounts& w) {
        if (r.takeWhen == 1) {
            if (w.previous < 0) w.previous = 0;
            if (w.current < 0) w.current = 0;
        } else if (r.takeWhen == 2) {
            if (w.previous > 0) w.previous = 0;
            if (w.current > 0) w.current = 0;
        }
    }

    // The definition rows keep their amounts; a row whose stored amounts
    // already are the result is left as it is.
    void writeDefinitionAmounts() {
        fb::Query q(db_, tr_);
        q.setSql(QStringLiteral("UPDATE DEFBILRA SET KWOTA1 = :A, KWOTA2 = :B WHERE KLUCZ = :K"));
        for (size_t i = 0; i < rows_.size(); ++i) {
            const ComputationRow& r = rows_[i];
            const Amounts& v = values_[i];
            if (r.stored1 && r.stored2 && *r.stored1 == v.previous && *r.stored2 == v.current) continue;
            q.setParam(QStringLiteral("A"), v.previous);
            q.setParam(QStringLiteral("B"), v.current);
            q.setParam(QStringLiteral("K"), r.key);
            q.execute();
        }
    }

    // The results, in whole cents, into the statement rows: row n of both
    // columns side by side. A statement row this run makes takes the
    // previous amounts of both columns; a row already stored keeps its
    // previous amounts unless the opening is recomputed. Then the report's
    // rows are replaced: a stored row that already holds the result is left
    // as it is, one that differs is written over in place, and the rows of
    // numbers the definitions no longer have are deleted.
    void writeStatementRows() {
        std::vector<size_t> order(rows_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        const auto nullsFirst = [](const std::optional<int>& a, const std::optional<int>& b) {
            return a.has_value() == b.has_value() ? (a && *a < *b) : !a.has_value();
        };
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const ComputationRow &x = rows_[a], &y = rows_[b];
            if (x.lp != y.lp) return nullsFirst(x.lp, y.lp);
            return nullsFirst(x.column, y.column);
        });
        // The keys of the stored rows by number (a row without a number under none).
        std::map<std::optional<int>, std::vector<int>> stored;
        {
            fb::Query q(db_, tr_);
            q.setSql(QStringLiteral("SELECT KLUCZ, LP FROM BILRAWYN WHERE TYPRAP = :T AND ROKMC = :R AND "
                                    "NRRAP = :R ORDER BY LP, KLUCZ"));
            q.setParam(QStringLiteral("T"), in_.type);
            q.setParam(QStringLiteral("R"), in_.reportNumber);
            for (q.open(); !q.eof(); q.next())
                stored[optionalInt(q.field(1))].push_back(static_cast<int>(q.field(0).toInt()));
        }
        const bool inPlace = in_.recomputeOpening && readDefaults();
        for (size_t at = 0; at < order.size();) {
            // The rows of one statement row: one number (a row without a number stands alone).
            size_t end = at + 1;
            const std::optional<int> lp = rows_[order[at]].lp;
            if (lp)
                while (end < order.size() && rows_[order[end]].lp == lp)
                    ++end;
            const auto found = lp ? stored.find(lp) : stored.end();
            if (found == stored.end()) {
                insertStatementRow(order, at, end);
            } else if (!in_.recomputeOpening) {
                for (size_t k = at; k < end; ++k)
                    updateStatementRow(order[k]);
            } else {
                const bool one = inPlace && found->second.size() == 1;
                if (one) {
                    rewriteStatementRow(found->second.front(), order, at, end);
                } else {
                    deleteStatementRows(found->second);
                    insertStatementRow(order, at, end);
                }
                stored.erase(found);
            }
            at = end;
        }
        if (in_.recomputeOpening)
            for (const auto& [lp, keys] : stored)
                deleteStatementRows(keys);
    }

    void deleteStatementRows(const std::vector<int>& keys) {
        fb::Query& q = statement(QStringLiteral("DELETE FROM BILRAWYN WHERE KLUCZ = :K"));
        for (int key : keys) {
            q.setParam(QStringLiteral("K"), key);
            q.execute();
        }
    }

    // The defaults of the statement row's columns that a new row leaves
    // unset; false when one of them is not a plain value (the rows are then
    // deleted and inserted anew).
    bool readDefaults() {
        fb::Query q(db_, tr_);
        q.setSql(QStringLiteral(
            "SELECT TRIM(RF.RDB$FIELD_NAME), COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) "
            "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME = 'BILRAWYN'"));
        static const QRegularExpression integer(QStringLiteral("^-?[0-9]{1,18}$"));
        static const QRegularExpression decimal(QStringLiteral("^-?[0-9]*\\.[0-9]+$"));
        std::map<QString, std::optional<fb::Value>> all;
        for (q.open(); !q.eof(); q.next()) {
            std::optional<fb::Value> v = fb::Value();
            QString t = q.field(1).toString().trimmed();
            if (t.startsWith(QStringLiteral("DEFAULT"), Qt::CaseInsensitive)) t = t.mid(7).trimmed();
            if (t.isEmpty() || t.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0)
                v = fb::Value();
            else if (integer.match(t).hasMatch())
                v = fb::Value(t.toLongLong());
            else if (decimal.match(t).hasMatch())
                v = fb::Value(t.toDouble());
            else if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\'') &&
                     !t.mid(1, t.size() - 2).contains(u'\''))
                v = fb::Value(t.mid(1, t.size() - 2));
            else
                v = std::nullopt;
            all[q.field(0).toString().toUpper()] = v;
        }
        defaults_.clear();
        QStringList names{QStringLiteral("E_SPR"), QStringLiteral("KOLUMNA")};
        for (const char* column : {"BOLD", "CIEN", "DRUK", "E_SPR", "BLOK"})
            for (const char* n : {"1", "2"})
                names << QLatin1String(column) + QLatin1String(n);
        for (const QString& name : names) {
            const auto it = all.find(name);
            if (it == all.end()) {
                // The two columns no computation writes may be missing from an older table.
                if (name == QStringLiteral("E_SPR") || name == QStringLiteral("KOLUMNA")) continue;
                return false;
            }
            if (!it->second) return false;
            defaults_[name] = *it->second;
        }
        return true;
    }

    // A stored row written over with what a new row of this number would
    // hold, unless it holds exactly that already.
    void rewriteStatementRow(int key, const std::vector<size_t>& order, size_t from, size_t to) {
        std::optional<size_t> of[3];
        for (size_t k = from; k < to; ++k)
            of[columnOf(rows_[order[k]])] = order[k];
        QList<std::pair<QString, QString>> columns{{QStringLiteral("WERSJA"), QStringLiteral("''")},
                                                   {QStringLiteral("KLUCZDEF"), QStringLiteral(":KD")}};
        for (const QString& n : {QStringLiteral("1"), QStringLiteral("2")}) {
            columns << std::pair{QStringLiteral("ID") + n, QStringLiteral(":ID") + n}
                    << std::pair{QStringLiteral("OPIS") + n, QStringLiteral(":OPIS") + n}
                    << std::pair{QStringLiteral("KWOTA%1_1").arg(n), rounded(QStringLiteral("A") + n)}
                    << std::pair{QStringLiteral("KWOTA%1_2").arg(n), rounded(QStringLiteral("B") + n)};
            for (const char* c : {"BOLD", "CIEN", "DRUK", "E_SPR", "BLOK"})
                columns << std::pair{QLatin1String(c) + n, u':' + QLatin1String(c) + n};
        }
        for (const QString& c : {QStringLiteral("E_SPR"), QStringLiteral("KOLUMNA")})
            if (defaults_.count(c)) columns << std::pair{c, u':' + c + QStringLiteral("_0")};
        QStringList set, same;
        for (const auto& [column, value] : columns) {
            set << column + QStringLiteral(" = ") + value;
            same << column + QStringLiteral(" IS NOT DISTINCT FROM ") + value;
        }
        fb::Query& q =
            statement(QStringLiteral("UPDATE BILRAWYN SET %1 WHERE KLUCZ = :K AND NOT (%2)")
                          .arg(set.join(QStringLiteral(", ")), same.join(QStringLiteral(" AND "))));
        q.setParam(QStringLiteral("K"), key);
        q.setParam(QStringLiteral("KD"), rows_[order[from]].key);
        for (int c = 1; c <= 2; ++c) {
            const QString n = QString::number(c);
            if (of[c]) {
                const ComputationRow& r = rows_[*of[c]];
                q.setParam(QStringLiteral("ID") + n, r.id);
                q.setParam(QStringLiteral("OPIS") + n, r.description);
                q.setParam(QStringLiteral("A") + n, values_[*of[c]].previous);
                q.setParam(QStringLiteral("B") + n, values_[*of[c]].current);
                q.setParam(QStringLiteral("BOLD") + n, r.bold);
                q.setParam(QStringLiteral("CIEN") + n, r.shade);
                q.setParam(QStringLiteral("DRUK") + n, r.print);
                q.setParam(QStringLiteral("E_SPR") + n, r.eCode);
                q.setParam(QStringLiteral("BLOK") + n, 0);
            } else {
                q.setParam(QStringLiteral("ID") + n, QString());
                q.setParam(QStringLiteral("OPIS") + n, QString());
                q.setParam(QStringLiteral("A") + n, 0.0);
                q.setParam(QStringLiteral("B") + n, 0.0);
                for (const char* c2 : {"BOLD", "CIEN", "DRUK", "E_SPR", "BLOK"})
                    q.setParam(QLatin1String(c2) + n, defaults_.at(QLatin1String(c2) + n));
            }
        }
        for (const QString& c : {QStringLiteral("E_SPR"), QStringLiteral("KOLUMNA")})
            if (defaults_.count(c)) q.setParam(c + QStringLiteral("_0"), defaults_.at(c));
        q.execute();
    }

    static int columnOf(const ComputationRow& r) { return r.column.value_or(1) == 2 ? 2 : 1; }

    static QString rounded(const QString& param) {
        return QStringLiteral("ROUND(CAST(COALESCE(CAST(:%1 AS DOUBLE PRECISION), 0) AS NUMERIC(18,4)), 2)")
            .arg(param);
    }

    fb::Query& statement(const QString& sql) {
        std::unique_ptr<fb::Query>& q = writes_[sql];
        if (!q) {
            q = std::make_unique<fb::Query>(db_, tr_);
            q->setSql(sql);
        }
        return *q;
    }

    void bindColumn(fb::Query& q, const QString& suffix, size_t i) {
        const ComputationRow& r = rows_[i];
        fb::bind(q, {{QStringLiteral("ID") + suffix, r.id},
                     {QStringLiteral("OPIS") + suffix, r.description},
                     {QStringLiteral("B") + suffix, values_[i].current},
                     {QStringLiteral("BOLD") + suffix, r.bold},
                     {QStringLiteral("CIEN") + suffix, r.shade},
                     {QStringLiteral("DRUK") + suffix, r.print},
                     {QStringLiteral("E") + suffix, r.eCode}});
        // A row already stored keeps its previous amount: its statement names none.
        fb::bindPresent(q, {{QStringLiteral("A") + suffix, values_[i].previous}});
    }

    // A row already stored: the definition row's column written over, its previous amount kept.
    void updateStatementRow(size_t i) {
        const QString c = QString::number(columnOf(rows_[i]));
        fb::Query& q =
            statement(QStringLiteral("UPDATE BILRAWYN SET ID%1 = :ID, OPIS%1 = :OPIS, KWOTA%1_2 = %2, "
                                     "BOLD%1 = :BOLD, CIEN%1 = :CIEN, BLOK%1 = 0, DRUK%1 = :DRUK, "
                                     "E_SPR%1 = :E WHERE TYPRAP = :T AND ROKMC = :R AND NRRAP = :R AND "
                                     "LP = :LP")
                          .arg(c, rounded(QStringLiteral("B"))));
        bindColumn(q, QString(), i);
        q.setParam(QStringLiteral("T"), in_.type);
        q.setParam(QStringLiteral("R"), in_.reportNumber);
        q.setParam(QStringLiteral("LP"), *rows_[i].lp);
        q.execute();
    }

    // A new statement row from the definition rows of its number: each
    // column from the last of them in that column, a column none of them
    // fills left empty; the first of them is the row's definition.
    void insertStatementRow(const std::vector<size_t>& order, size_t from, size_t to) {
        std::optional<size_t> of[3];
        for (size_t k = from; k < to; ++k)
            of[columnOf(rows_[order[k]])] = order[k];
        QStringList columns{QStringLiteral("WERSJA"), QStringLiteral("TYPRAP"), QStringLiteral("ROKMC"),
                            QStringLiteral("NRRAP"),  QStringLiteral("LP"),     QStringLiteral("KLUCZDEF")};
        QStringList values{QStringLiteral("''"), QStringLiteral(":T"),  QStringLiteral(":R"),
                           QStringLiteral(":R"), QStringLiteral(":LP"), QStringLiteral(":KD")};
        for (int c = 1; c <= 2; ++c) {
            const QString n = QString::number(c);
            columns << QStringLiteral("ID") + n << QStringLiteral("OPIS") + n
                    << QStringLiteral("KWOTA%1_1").arg(n) << QStringLiteral("KWOTA%1_2").arg(n);
            if (of[c]) {
                values << QStringLiteral(":ID") + n << QStringLiteral(":OPIS") + n
                       << rounded(QStringLiteral("A") + n) << rounded(QStringLiteral("B") + n);
                columns << QStringLiteral("BOLD") + n << QStringLiteral("CIEN") + n
                        << QStringLiteral("DRUK") + n << QStringLiteral("E_SPR") + n
                        << QStringLiteral("BLOK") + n;
                values << QStringLiteral(":BOLD") + n << QStringLiteral(":CIEN") + n
                       << QStringLiteral(":DRUK") + n << QStringLiteral(":E") + n << QStringLiteral("0");
            } else {
                values << QStringLiteral("''") << QStringLiteral("''") << QStringLiteral("0")
                       << QStringLiteral("0");
            }
        }
        fb::Query& q =
            statement(QStringLiteral("INSERT INTO BILRAWYN (%1) VALUES (%2)")
                          .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
        q.setParam(QStringLiteral("T"), in_.type);
        q.setParam(QStringLiteral("R"), in_.reportNumber);
        q.setParam(QStringLiteral("LP"),
                   rows_[order[from]].lp ? fb::Value(*rows_[order[from]].lp) : fb::Value());
        q.setParam(QStringLiteral("KD"), rows_[order[from]].key);
        for (int c = 1; c <= 2; ++c)
            if (of[c]) bindColumn(q, QString::number(c), *of[c]);
        q.execute();
    }

    fb::Database& db_;
    fb::Transaction& tr_;
    const StatementInput& in_;
    const std::vector<ComputationRow>& rows_;
    std::vector<Amounts> values_;
    AccountSums sums_;
    std::map<std::pair<int, int>, size_t> byNumber_;
    std::map<std::pair<int, int>, std::vector<ListedAccount>> lists_;
    std::map<int, double> january_;
    std::map<QString, fb::Value> defaults_;
    std::map<QString, std::unique_ptr<fb::Query>> writes_;
};

std::optional<double> optionalDouble(const fb::Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

} // namespace

bool IsOtherReportType(const QString& type) {
    return type.startsWith(u'X');
}

std::vector<ComputationRow> ReadDefinitionRows(fb::Database& db, fb::Transaction& tr, const QString& type) {
    fb::Query q(db, tr);
    // The formula's text is cut and cast in its own character set: cast to
    // the connection's, the server converts each row's text as a blob of its
    // own, which cost more than the rest of the computation's reads.
    q.setSql(QStringLiteral("SELECT KLUCZ, KOLUMNA, LP, TRIM(COALESCE(STRONA, '')), COALESCE(MNOZNIK, 1), "
                            "COALESCE(BRAC0, 0), "
                            "TYPWIERSZA, COALESCE(CAST(SUBSTRING(FORMULA FROM 1 FOR %1) AS "
                            "VARCHAR(%1) CHARACTER SET WIN1250), ''), COALESCE(ID, ''), "
                            "COALESCE(OPIS, ''), BOLD, CIEN, DRUK, E_SPR, KWOTA1, KWOTA2, "
                            "IIF(POSITION('PROCEDURA' IN FORMULA) > 0, FORMULA, NULL) "
                            "FROM DEFBILRA WHERE TYPRAP = :T ORDER BY KOLUMNA, LP, KLUCZ")
                 .arg(kFormulaRead));
    q.setParam(QStringLiteral("T"), type);
    std::vector<ComputationRow> rows;
    for (q.open(); !q.eof(); q.next()) {
        ComputationRow r;
        r.key = static_cast<int>(q.field(0).toInt());
        r.column = optionalInt(q.field(1));
        r.lp = optionalInt(q.field(2));
        r.side = q.field(3).toString();
        r.multiplier = static_cast<int>(q.field(4).toInt());
        r.takeWhen = static_cast<int>(q.field(5).toInt());
        r.rowType = q.field(6).isNull() ? 0 : static_cast<int>(q.field(6).toInt());
        r.formula = q.field(7).toString();
        r.id = q.field(8).toString();
        r.description = q.field(9).toString();
        r.bold = q.field(10);
        r.shade = q.field(11);
        r.print = q.field(12);
        r.eCode = q.field(13);
        r.stored1 = optionalDouble(q.field(14));
        r.stored2 = optionalDouble(q.field(15));
        r.procedureText = q.field(16).toString();
        rows.push_back(std::move(r));
    }
    return rows;
}

void ComputeStatement(fb::Database& db, fb::Transaction& tr, const StatementInput& in,
                      const std::vector<ComputationRow>& rows) {
    Computation(db, tr, in, rows).run();
}

} // namespace statements
