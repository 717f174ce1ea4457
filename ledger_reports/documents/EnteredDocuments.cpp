/*
 * Selects the active month's ledger lines from the year's FK_ table, orders and sums them, and
 * previews them as a full printout or as account sums alone. PrintEnteredDocuments picks one of
 * two preparations, and both begin with startPrintout, which fixes the year, the condition, the
 * subtotal patterns and the registers. The full path reads the lines once, sorts them here and
 * takes the account sums from the same rows, while the sums path lets the server group them. Each
 * path then creates and empties its work tables, fills them in one transaction and reads the
 * printout back from them. The condition text and its parameters must stay in step: a register
 * marker is written just when one register is chosen, and the readers bind it on the same test.
 */
#include "ledger_reports/documents/EnteredDocuments.h"

#include "base/interaction/Interaction.h"
#include "base/model/DefinicjaTabeli.h"
#include "base/types/Win1250.h"
#include "core/db/SqlNames.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "ledger_reports/MoneyValue.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/PrintPort.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <stdexcept>

namespace ledger_reports::documents {

namespace {

using core::Money;

// The INSERT, DELETE and SELECT texts below spell these table names out again, so a renamed table
// has to be changed there too.
const QString kSubtotalTable = QStringLiteral("TEMP_WYDRFK11");
const QString kRegisterTable = QStringLiteral("TEMP_WYDRFK12");
const QString kPooledTable = QStringLiteral("TEMP_WYDRFK14");

// Amounts kept exact; LP keeps the subtotals in the order they were written.
schema::TDefinicjaTabeli subtotalDefinition(int nameWidth) {
    // The nameWidth given here must equal the one given to SubtotalWriter, which cuts the names to
    // it: 50 in the full printout, 30 in the sums.
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("REJ"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("NAZWA"), schema::ftString, nameWidth, 0);
    t.AddField(QStringLiteral("KWOTA_WN"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("KWOTA_MA"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("OPIS"), schema::ftString, 30, 0);
    t.AddField(QStringLiteral("LP"), schema::ftInteger, 0, 0);
    return t;
}

schema::TDefinicjaTabeli registerDefinition() {
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("REJ"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("NAZWA"), schema::ftString, 30, 0);
    return t;
}

schema::TDefinicjaTabeli pooledDefinition() {
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("REJ"), schema::ftInteger, 0, 0);
    // Accounts are inserted here uncut, so the column has to be as wide as the accounts read from
    // the ledger.
    t.AddField(QStringLiteral("KONTO"), schema::ftString, core::ParamStore().AccountLength(), 0);
    t.AddField(QStringLiteral("KWOTA_WN"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("KWOTA_MA"), schema::ftCurrency, 0, 0);
    return t;
}

// Names go into the work tables cut to the column's width.
QString cut(const QString& name, int width) {
    // The second trim drops blanks that the cut leaves at the end: "AB CD" at width 3 becomes "AB
    // " and then "AB".
    return name.trimmed().left(width).trimmed();
}

struct RegisterInfo {
    QString name, letters;
};

// Keyed by register number; if a number came twice, the later row would replace the earlier one.
// Lookups go through value(), so a number without a row in REJESTRY gives an empty name and empty
// letters.
QHash<int, RegisterInfo> readRegisters(fb::Database& db) {
    QHash<int, RegisterInfo> out;
    const Rows r = ledger::printouts::ReadRows(db, QStringLiteral("SELECT REJ, NAZWA, TYP FROM REJESTRY"));
    for (size_t i = 0; i < r.rows.size(); ++i)
        out.insert(r.integer(i, QStringLiteral("REJ")),
                   {r.text(i, QStringLiteral("NAZWA")), r.text(i, QStringLiteral("TYP"))});
    return out;
}

QString printedName(int registerNo, const QHash<int, RegisterInfo>& registers) {
    // Register 0 gets this fixed name whatever REJESTRY holds. Ledger rows with a NULL register
    // are counted under 0 as well, so they print under it too.
    if (registerNo == 0) return QStringLiteral("Bilans otwarcia");
    return registers.value(registerNo).name;
}

// The year is spliced into table names such as FK_ and FKMIES, where a bound parameter cannot
// stand, so it passes through checkedYear before any statement is built from it.
QString checkedYearOf(core::TdmBazaFB& dm) {
    fb::Database& db = dm.IBDatabaseZORV();
    QString y = core::checkedYear(db, core::GetActiveYear());
    // Called for its check alone, hence the dropped result: the account names come from the FKMIES
    // table of the same year.
    core::checkedYear(db, y, QStringLiteral("FKMIES"));
    return y;
}

QString accountsSql(const QString& y, const Selection& s) {
    // Ordering by KONTO alone is enough: the split by register keeps the order read, so each
    // register ends up with its accounts in KONTO order.
    return QStringLiteral("Select REJ,KONTO,Sum(KWOTA_WN) As Kwota_wn,Sum(KWOTA_MA) As Kwota_Ma from FK_") +
           y + QStringLiteral(" Where ") + s.where + QStringLiteral(" Group by REJ,KONTO order by KONTO");
}

// Takes the parameters by value, so the shared Selection keeps its list without the register. Use
// it only with a condition that holds the :rej marker.
fb::Params withRegister(fb::Params p, int registerNo) {
    p.push_back({QStringLiteral("REJ"), registerNo});
    return p;
}

// Rows of several registers split by REJ, each register's rows in their order.
QHash<int, Rows> splitByRegister(Rows all) {
    QHash<int, Rows> out;
    // The statement must select REJ, as its position is used below without a check.
    const int reg = all.index(QStringLiteral("REJ"));
    for (size_t i = 0; i < all.rows.size(); ++i) {
        const fb::Value& v = all.rows[i][static_cast<size_t>(reg)];
        // A NULL register is filed under 0, as readLines does, so both printouts agree on where
        // such rows go.
        Rows& t = out[v.isNull() ? 0 : static_cast<int>(v.toInt())];
        // The first row of a register brings the column names and types. A register without rows
        // gets no entry at all, and callers have to cope with a missing key.
        if (t.names.isEmpty()) {
            t.names = all.names;
            t.types = all.types;
        }
        t.rows.push_back(std::move(all.rows[i]));
    }
    return out;
}

// One register is read by its own bound condition; several at once, in one
// pass over the month, and split.
QHash<int, Rows> readByRegister(fb::Database& db, const QString& sql, const Selection& sel,
                                const Choices& c) {
    // This test must match the one in startPrintout that decides whether the condition carries the
    // register marker. With several registers the read also brings in registers that were not
    // chosen; they stay in the result and are not looked up.
    if (c.registers.size() == 1)
        return splitByRegister(
            ledger::printouts::ReadRows(db, sql, withRegister(sel.params, c.registers.first())));
    return splitByRegister(ledger::printouts::ReadRows(db, sql, sel.params));
}

std::vector<subtotals::AccountSums> accountsOf(const Rows& r) {
    std::vector<subtotals::AccountSums> out;
    out.reserve(r.rows.size());
    for (size_t i = 0; i < r.rows.size(); ++i)
        out.push_back({r.text(i, QStringLiteral("KONTO")), r.money(i, QStringLiteral("KWOTA_WN")),
                       r.money(i, QStringLiteral("KWOTA_MA"))});
    return out;
}

// Strips only the space character, unlike trimmed(): a tab at the end counts in the server's
// comparison and has to stay. Account names are stored and looked up through this same function,
// so their keys match.
QString withoutTrailingBlanks(QString text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    text.truncate(n);
    return text;
}

// The ranks of a text column's values in the order the server sorts the
// database's text: by the WIN1250 bytes with trailing blanks not counting
// (so "A" and "A " tie, and "A" comes before "A" followed by a tab); 0 for
// NULL, equal texts share a rank. A month's lines repeat a few thousand
// texts, so each distinct text is encoded and compared once.
struct TextRanks {
    // Indexed by the row's position at the time of ranking, so it no longer fits the rows directly
    // once they have been reordered.
    std::vector<qint64> ofRow;
    std::vector<QString> text; // by rank, without trailing blanks; text[0] stands for NULL
    // Tells whether rank 0 was really used, as text[0] is there even when no value is NULL.
    bool anyNull = false;
};

// Numbers the distinct texts as they appear, sorts them by encoded bytes, then turns each number
// into a rank. For the rows "B", "A ", "A" and NULL the numbers are 0, 1, 2 and none; sorted, both
// forms of "A" share rank 1 and "B" gets rank 2. So ofRow is 2, 1, 1, 0 and text holds the NULL
// entry, "A" and "B".
TextRanks textRanks(const Rows& lines, int column) {
    TextRanks out;
    out.ofRow.assign(lines.rows.size(), 0);
    out.text.emplace_back();
    if (column < 0) {
        // A missing column is treated as NULL in each row: the ranks stay 0, so the column decides
        // nothing in a sort.
        out.anyNull = !lines.rows.empty();
        return out;
    }
    QHash<QString, qint64> distinct;
    // The mark -1 stands for NULL; such rows are skipped in the last loop and keep rank 0.
    std::vector<qint64> first(lines.rows.size(), -1);
    std::vector<QString> plain;
    std::vector<std::pair<QByteArray, qint64>> order;
    for (size_t i = 0; i < lines.rows.size(); ++i) {
        const fb::Value& v = lines.rows[i][static_cast<size_t>(column)];
        if (v.isNull()) {
            out.anyNull = true;
            continue;
        }
        const QString t = v.toString();
        // The lookup uses the text with its trailing blanks, so stripping and encoding run only
        // for a spelling not met before. "A" and "A " are two entries here and meet again when
        // their bytes are compared.
        auto it = distinct.constFind(t);
        if (it == distinct.cend()) {
            const auto k = static_cast<qint64>(plain.size());
            it = distinct.insert(t, k);
            plain.push_back(withoutTrailingBlanks(t));
            order.push_back({core::encodeWin1250(plain.back()), k});
        }
        first[i] = *it;
    }
    std::sort(order.begin(), order.end());
    std::vector<qint64> rankOf(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        // A new rank opens only where the bytes differ from the previous entry's. The first entry
        // opens rank 1, since place 0 in text is already taken, and the current rank is the last
        // index of text.
        if (k == 0 || order[k - 1].first != order[k].first)
            out.text.push_back(plain[static_cast<size_t>(order[k].second)]);
        rankOf[static_cast<size_t>(order[k].second)] = static_cast<qint64>(out.text.size() - 1);
    }
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i] >= 0) out.ofRow[i] = rankOf[static_cast<size_t>(first[i])];
    return out;
}

// The column's values as ranks by key; an empty value (or no column) ranks first.
template <typename Key> std::vector<qint64> valueRanks(const Rows& lines, int column, Key key) {
    // The lowest 64-bit value puts empty cells ahead of dates and numbers, negative ones included.
    // With no column the rows all tie and the next key decides.
    std::vector<qint64> ranks(lines.rows.size(), std::numeric_limits<qint64>::min());
    if (column < 0) return ranks;
    for (size_t i = 0; i < lines.rows.size(); ++i) {
        const fb::Value& v = lines.rows[i][static_cast<size_t>(column)];
        if (!v.isNull()) ranks[i] = key(v);
    }
    return ranks;
}

// Dates by day, no date first.
std::vector<qint64> dateRanks(const Rows& lines, int column) {
    return valueRanks(lines, column, [](const fb::Value& v) { return v.toDate().toJulianDay(); });
}

std::vector<qint64> integerRanks(const Rows& lines, int column) {
    return valueRanks(lines, column, [](const fb::Value& v) { return v.toInt(); });
}

// The columns of a sorting, each a text or a date.
struct SortColumn {
    const char* name;
    bool date;
};

// The columns are listed from the strongest key to the weakest. Each must be in the select list of
// PrepareFullPrintout; one that is not found makes the rows tie on it instead of raising an error.
std::vector<SortColumn> sortColumns(Sorting s) {
    switch (s) {
    case Sorting::Voucher:
        return {{"NR_DOWODU", false}, {"DATA", true}, {"NR_DOK", false}, {"KONTO", false}};
    case Sorting::Document:
        return {{"NR_DOK", false}, {"DATA", true}};
    case Sorting::Account:
        return {{"KONTO", false}, {"DATA", true}};
    case Sorting::DateDocument:
        return {{"DATA", true}, {"NR_DOK", false}, {"KONTO", false}};
    case Sorting::Invoice:
        return {{"DATA_FAKTURY", true}, {"NUMFAK", false}};
    }
    // Reached only by a value outside the enumeration; the lines then follow LP_REJ alone.
    return {};
}

// A register's lines in the sorting's order, sorted here rather than by the
// server (whose sort of a month's lines costs more than reading them). Lines
// of equal keys follow their position in the register, then the order read,
// so the printout does not change from one run to the next. Answers the
// register's accounts with their sums, in the server's order of the column
// (no account first): the lines are read anyway, so the month is not read a
// second time for the sums.
std::vector<subtotals::AccountSums> orderLines(Rows& lines, Sorting s) {
    const int konto = lines.index(QStringLiteral("KONTO"));
    // Ranked once and used twice: as the sort key for KONTO and as the index of the account's sum.
    const TextRanks accounts = textRanks(lines, konto);
    // Held by column: keys[k][row] is the row's rank under the k-th sort column, with row counted
    // in the order read.
    std::vector<std::vector<qint64>> keys;
    for (const SortColumn& c : sortColumns(s)) {
        const int at = lines.index(QLatin1String(c.name));
        if (at == konto)
            keys.push_back(accounts.ofRow);
        else
            keys.push_back(c.date ? dateRanks(lines, at) : textRanks(lines, at).ofRow);
    }
    // Added after the sorting's own columns, so it settles only lines that tie on all of them.
    keys.push_back(integerRanks(lines, lines.index(QStringLiteral("LP_REJ"))));
    // Row numbers are sorted instead of the rows, which spares moving wide rows about and keeps
    // the ranks valid, as they are indexed by the original position.
    std::vector<size_t> order(lines.rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The first key that differs decides. With voucher ranks 2 and 2 and days 105 and 104, the
    // second line comes first, and later keys are not looked at. The sort has to be stable,
    // because full ties must keep the order read.
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) {
        for (const std::vector<qint64>& k : keys)
            if (k[a] != k[b]) return k[a] < k[b];
        return false;
    });
    std::vector<std::vector<fb::Value>> sorted;
    sorted.reserve(order.size());
    // Each number occurs once in order, so each row can be moved out without being needed again.
    for (size_t i : order)
        sorted.push_back(std::move(lines.rows[i]));
    lines.rows = std::move(sorted);

    const int wn = lines.index(QStringLiteral("KWOTA_WN"));
    const int ma = lines.index(QStringLiteral("KWOTA_MA"));
    // One slot per rank, so the slots already stand in the server's order of the accounts and need
    // no sort of their own.
    std::vector<subtotals::AccountSums> sums(accounts.text.size());
    for (size_t r = 0; r < accounts.text.size(); ++r)
        sums[r].account = accounts.text[r].trimmed();
    for (size_t i = 0; i < order.size(); ++i) {
        const std::vector<fb::Value>& row = lines.rows[i];
        // Row i now holds what was read as row order[i], so the rank is looked up through order.
        // If order is 2, 0, 1, the first row's account is ofRow[2]; using ofRow[i] would add
        // amounts to the wrong accounts.
        subtotals::AccountSums& a = sums[static_cast<size_t>(accounts.ofRow[order[i]])];
        a.debit += moneyOf(row[static_cast<size_t>(wn)]);
        a.credit += moneyOf(row[static_cast<size_t>(ma)]);
    }
    // Slot 0 collects the lines without an account and is dropped when there were none. It exists
    // even for an empty register, so the erase has an element to remove.
    if (!accounts.anyNull) sums.erase(sums.begin());
    return sums;
}

// The names of the accounts with a balance row of the period.
QHash<QString, fb::Value> accountNames(fb::Database& db, const QString& y) {
    QHash<QString, fb::Value> out;
    // Rows are read by position below, so KONTO must stay first and NAZWA second in this select
    // list.
    const Rows r =
        ledger::printouts::ReadRows(db,
                                    QStringLiteral("Select KONTO,NAZWA from FKMIES") + y +
                                        QStringLiteral(" Where ROKMC=:ROKMC and KONTO is not null"),
                                    {{QStringLiteral("ROKMC"), core::ActivePeriod()}});
    // The name is kept as a database value, so a NULL name stays NULL on the lines. If an account
    // had several rows in the period, the last one read would give the name.
    for (const std::vector<fb::Value>& row : r.rows)
        out.insert(withoutTrailingBlanks(row[0].toString()), row[1]);
    return out;
}

// The lines of the selection split by register, in the order read, each
// with its account's name of the month in a last column NAZWA (NULL where
// the month has no balance row of the account). Each row is copied once,
// with room for the name: a month holds tens of thousands of lines.
QHash<int, Rows> readLines(fb::Database& db, const QString& sql, const fb::Params& params,
                           const QHash<QString, fb::Value>& names) {
    QHash<int, Rows> out;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(sql);
            fb::bind(q, params);
            q.open();
            // The column header is built once from the query and copied to each register on its
            // first row. Its order must match the rows: the query's fields, then NAZWA at the end.
            Rows shape;
            for (int i = 0; i < q.fieldCount(); ++i) {
                shape.names << q.fieldInfo(i).name;
                shape.types.push_back(report::QueryDataSource::typeOf(fb::columnKind(q.fieldInfo(i))));
            }
            shape.names << QStringLiteral("NAZWA");
            shape.types.push_back(report::FieldType::Text);
            // Both columns must be in the statement, as their positions are used without a check.
            const auto reg = static_cast<size_t>(shape.index(QStringLiteral("REJ")));
            const auto konto = static_cast<size_t>(shape.index(QStringLiteral("KONTO")));
            for (; !q.eof(); q.next()) {
                const std::vector<fb::Value>& r = q.row();
                std::vector<fb::Value> row;
                row.reserve(r.size() + 1);
                row.insert(row.end(), r.begin(), r.end());
                const fb::Value& k = r[konto];
                // A line without an account is not looked up and gets a NULL name, just like an
                // account that has no name row in the period.
                auto name = k.isNull() ? names.cend() : names.constFind(withoutTrailingBlanks(k.toString()));
                row.push_back(name == names.cend() ? fb::Value() : *name);
                // Reads the source row r, not the copy, which is moved into the register's rows at
                // the end of the pass.
                Rows& t = out[r[reg].isNull() ? 0 : static_cast<int>(r[reg].toInt())];
                if (t.names.isEmpty()) {
                    t.names = shape.names;
                    t.types = shape.types;
                }
                t.rows.push_back(std::move(row));
            }
            q.close();
        },
        fb::ReadOnlyOptions());
    return out;
}

void report(const Choices& c, const QString& activity, int done) {
    // The callback is optional. The total counts the chosen registers, not those that turned out
    // to have lines.
    if (c.progress) c.progress(activity, done, static_cast<int>(c.registers.size()));
}

QString processing(int registerNo) {
    return QStringLiteral("Przetwarzanie rejestru nr ") + QString::number(registerNo) + QStringLiteral("...");
}

QSet<QString> chosenSet(const Choices& c) {
    // Trimmed in the same way as the chosen accounts bound in SelectionCondition, so both uses of
    // the list compare the same text.
    QSet<QString> s;
    for (const QString& a : c.chosenAccounts)
        s.insert(a.trimmed());
    return s;
}

// The typed condition is written to the change log once, whole, before it runs.
void logCondition(core::TdmBazaFB& dm, const Choices& c, const QString& statement) {
    if (c.condition.trimmed().isEmpty()) return;
    // Only database errors are swallowed here; any other exception still ends the preparation.
    try {
        core::LogLongText(dm, QStringLiteral("WYDRUK_DOK"), statement);
    } catch (const fb::Error&) {
        // A log that cannot be written does not stop the printout.
    }
}

// The subtotal rows go through one prepared insert, reused for every row.
class SubtotalWriter {
public:
    // TEMP_WYDRFK11 must already exist, because the insert is prepared right here. The writer
    // belongs to the given transaction and must not be used after it ends.
    SubtotalWriter(fb::Database& db, fb::Transaction& tr, int nameWidth)
        : insert_(db, tr), width_(nameWidth) {
        insert_.setSql(QStringLiteral("INSERT INTO TEMP_WYDRFK11(REJ,NAZWA,KWOTA_WN,KWOTA_MA,OPIS,LP) "
                                      "VALUES(?,?,?,?,?,?)"));
        insert_.prepare();
    }
    void operator()(const SubtotalRow& r) {
        insert_.setParam(0, r.registerNo);
        insert_.setParam(1, cut(r.name, width_));
        insert_.setParam(2, r.debit);
        insert_.setParam(3, r.credit);
        insert_.setParam(4, r.description);
        // The number runs on across registers and is not restarted: if the first register writes
        // rows 1 to 3, the next begins at 4. One writer must therefore serve the whole printout.
        insert_.setParam(5, ++lp_);
        insert_.execute();
    }

private:
    fb::Query insert_;
    int width_;
    int lp_ = 0;
};

std::vector<SubtotalRow> readSubtotals(fb::Database& tdb, const QString& where, const fb::Params& params) {
    std::vector<SubtotalRow> out;
    // Ordering by REJ puts the pooled rows last, since kAllRegisters is 999999, provided the
    // register numbers stay below it. Within a register LP restores the order written.
    const Rows r = ledger::printouts::ReadRows(
        tdb, QStringLiteral("Select * from TEMP_WYDRFK11") + where + QStringLiteral(" order by REJ, LP"),
        params);
    for (size_t i = 0; i < r.rows.size(); ++i) {
        SubtotalRow s;
        s.registerNo = r.integer(i, QStringLiteral("REJ"));
        s.name = r.text(i, QStringLiteral("NAZWA"));
        s.description = r.at(i, QStringLiteral("OPIS")).toString();
        s.debit = r.money(i, QStringLiteral("KWOTA_WN"));
        s.credit = r.money(i, QStringLiteral("KWOTA_MA"));
        out.push_back(s);
    }
    return out;
}

} // namespace

QDate SelectionFrom(const Choices& c) {
    // With the whole month chosen, dayFrom and dayTo are ignored, whatever the window left in
    // them.
    return c.wholeMonth ? core::DateInActiveMonth(1) : core::DateInActiveMonth(c.dayFrom);
}

QDate SelectionTo(const Choices& c) {
    return c.wholeMonth ? core::DateInActiveMonth(core::DaysInActiveMonth())
                        : core::DateInActiveMonth(c.dayTo);
}

// Builds the text and its parameters side by side. With one register and the days 5 to 10 the text
// is ROKMC=:ROKMC and TYP_FK='1' and rej=:rej and DATA>=:dataOd and DATA<=:dataDo. The register's
// value is not among the parameters: the caller adds it with withRegister.
Selection SelectionCondition(const Choices& c, bool prefixed, bool oneRegister) {
    const QString f = prefixed ? QStringLiteral("F.") : QString();
    Selection s;
    // These two terms are present in each selection, so the later parts can be appended with a
    // leading "and".
    s.where = f + QStringLiteral("ROKMC=:ROKMC and ") + f + QStringLiteral("TYP_FK='1'");
    if (oneRegister) s.where += QStringLiteral(" and ") + f + QStringLiteral("rej=:rej");
    s.params.push_back({QStringLiteral("ROKMC"), core::ActivePeriod()});
    // The whole month needs no dates, as ROKMC already limits the lines to the period.
    if (!c.wholeMonth) {
        s.where += QStringLiteral(" and ") + f + QStringLiteral("DATA>=:dataOd and ") + f +
                   QStringLiteral("DATA<=:dataDo");
        s.params.push_back({QStringLiteral("dataOd"), SelectionFrom(c)});
        s.params.push_back({QStringLiteral("dataDo"), SelectionTo(c)});
    }
    // Both ends are included. Accounts compare as text, so "9" lies after "10" and would fall
    // outside a range that ends at "10".
    if (c.accountMode == AccountMode::Range) {
        s.where += QStringLiteral(" and ") + f + QStringLiteral("Konto>=:OdKonta and ") + f +
                   QStringLiteral("konto<= :doKonta");
        s.params.push_back({QStringLiteral("OdKonta"), c.fromAccount.trimmed()});
        s.params.push_back({QStringLiteral("doKonta"), c.toAccount.trimmed()});
    }
    // The brackets keep an OR in the typed text inside its own term. Without them "A=1 or A=2"
    // would also take lines with A=2 from other periods, since AND binds tighter than OR.
    if (!c.condition.trimmed().isEmpty()) s.where += QStringLiteral(" and (") + c.condition + u')';
    if (!c.operatorName.trimmed().isEmpty()) {
        s.where += QStringLiteral(" and (") + f + QStringLiteral("Operator=:OPERATOR)");
        s.params.push_back({QStringLiteral("OPERATOR"), c.operatorName.trimmed()});
    }
    // An empty list adds no term, so the selection then covers all accounts instead of none.
    if (c.accountMode == AccountMode::Chosen && !c.chosenAccounts.isEmpty()) {
        QStringList terms;
        for (int i = 0; i < c.chosenAccounts.size(); ++i) {
            // Each account gets its own parameter name; two accounts give (KONTO=:KONTO0 OR
            // KONTO=:KONTO1).
            const QString name = QStringLiteral("KONTO%1").arg(i);
            terms << f + QStringLiteral("KONTO=:") + name;
            s.params.push_back({name, c.chosenAccounts.at(i).trimmed()});
        }
        s.where += QStringLiteral(" and (") + terms.join(QStringLiteral(" OR ")) + u')';
    }
    return s;
}

QString FullTitle(const Choices& c) {
    // ActiveMonth holds two digits of the month followed by four of the year: "032024" gives month
    // 3 and the year 2024.
    if (c.wholeMonth)
        return QStringLiteral(" WYDRUK WPROWADZONYCH DOKUMENTÓW W MIESIĄCU ") +
               core::MonthName(core::g().ActiveMonth.left(2).toInt()) + u' ' +
               core::g().ActiveMonth.mid(2, 4);
    return QStringLiteral(" WYDRUK WPROWADZONYCH DOKUMENTÓW OD DNIA ") +
           core::FormatDateDMY(SelectionFrom(c)) + QStringLiteral(" DO DNIA ") +
           core::FormatDateDMY(SelectionTo(c));
}

QString SumsTitle(const Choices& c) {
    // With the whole month the title shows the month's first and last day, as selected.
    return QStringLiteral("SUMY ZBIORCZE KONT ZA OKRES OD DNIA ") + core::FormatDateDMY(SelectionFrom(c)) +
           QStringLiteral(" DO DNIA ") + core::FormatDateDMY(SelectionTo(c));
}

QString OperatorLabel(const Choices& c) {
    return c.operatorName.trimmed().isEmpty() ? QString()
                                              : QStringLiteral("Operator:") + c.operatorName.trimmed();
}

QString GroupFooterLabel(Sorting s) {
    switch (s) {
    case Sorting::Voucher:
        return QStringLiteral("Suma dowodu");
    case Sorting::Document:
    case Sorting::Invoice:
        return QStringLiteral("Suma dok");
    case Sorting::Account:
        return QStringLiteral("Suma konta");
    case Sorting::DateDocument:
        return QStringLiteral("Razem data");
    }
    // A value outside the enumeration gets an empty label.
    return {};
}

bool IsAdditionalRegister(const QString& letters) {
    return core::RegisterType(letters).additionalOnly();
}

namespace {

// What both printouts start from: the year, the condition (logged as the
// accounts' statement that it selects), the subtotal patterns and the registers.
struct PrintoutStart {
    QString year;
    Selection sel;
    subtotals::TDefinicjaAlgorytmuSumowania patterns;
    QHash<int, RegisterInfo> registers;
};

PrintoutStart startPrintout(core::TdmBazaFB& dm, const Choices& c) {
    fb::Database& db = dm.IBDatabaseZORV();
    PrintoutStart s;
    // The year comes first because the logged statement already contains it.
    s.year = checkedYearOf(dm);
    // One bound register is written into the condition only when exactly one is chosen; otherwise
    // the month is read whole and split afterwards.
    s.sel = SelectionCondition(c, false, c.registers.size() == 1);
    // Logged before the condition reaches the server, so a condition that the server refuses is on
    // record too.
    logCondition(dm, c, accountsSql(s.year, s.sel));
    s.patterns.Load(db);
    s.registers = readRegisters(db);
    return s;
}

} // namespace

FullPrintout PrepareFullPrintout(core::TdmBazaFB& dm, schema::TdmBazaFBTemp& temp, const Choices& c) {
    fb::Database& db = dm.IBDatabaseZORV();
    const PrintoutStart start = startPrintout(dm, c);
    // Named references, not a structured binding: the lambdas below capture them.
    const QString& y = start.year;
    const Selection& sel = start.sel;
    const subtotals::TDefinicjaAlgorytmuSumowania& patterns = start.patterns;
    const QHash<int, RegisterInfo>& registers = start.registers;
    // The lines are selected as the accounts are, so that a typed condition
    // sees the ledger columns alone; the order and the account names of the
    // month are added here. An account without a monthly-balance row of the
    // month still prints its lines.
    const QString linesSql = QStringLiteral("Select REJ,LP_REJ,KONTO,KWOTA_WN,KWOTA_MA,DATA,NR_DOWODU,NUMFAK,"
                                            "NR_DOK,DATA_FAKTURY,TRESC from FK_") +
                             y + QStringLiteral(" Where ") + sel.where;
    // The names are read in full before the lines, so each line can take its name while it is
    // being copied. All reading of the ledger is done here, before the temporary database is
    // touched.
    QHash<int, Rows> linesByRegister = readLines(
        db, linesSql, c.registers.size() == 1 ? withRegister(sel.params, c.registers.first()) : sel.params,
        accountNames(db, y));
    QHash<int, std::vector<subtotals::AccountSums>> accountsByRegister;
    // Sorts the register's lines in place and keeps the sums it returns, so both results come from
    // the same rows.
    for (auto it = linesByRegister.begin(); it != linesByRegister.end(); ++it)
        accountsByRegister.insert(it.key(), orderLines(it.value(), c.sorting));

    // The tables must exist before the transaction below prepares its inserts on them.
    temp.PrepareTempTable(kSubtotalTable, subtotalDefinition(50));
    temp.PrepareTempTable(kRegisterTable, registerDefinition());
    fb::Database& tdb = temp.IBDatabaseTemp();
    const QSet<QString> chosen = chosenSet(c);
    fb::inOwnTransaction(tdb, [&](fb::Transaction& tr) {
        // Clears rows of an earlier printout, which would otherwise be read back together with the
        // new ones.
        fb::execute(tdb, tr, QStringLiteral("DELETE FROM TEMP_WYDRFK11"));
        fb::execute(tdb, tr, QStringLiteral("DELETE FROM TEMP_WYDRFK12"));
        SubtotalWriter writer(tdb, tr, 50);
        fb::Query page(tdb, tr);
        page.setSql(QStringLiteral("INSERT INTO TEMP_WYDRFK12(REJ,NAZWA) VALUES(?,?)"));
        page.prepare();
        report(c, QStringLiteral("Przygotowanie..."), 0);
        int done = 0;
        // Stands in for a register without lines. It is declared outside the loop so that the
        // choice below can refer to either vector without copying one.
        const std::vector<subtotals::AccountSums> none;
        for (int reg : c.registers) {
            // Reports the count before raising it: while the third register is being processed,
            // two are shown as done.
            report(c, processing(reg), done++);
            const auto accounts = accountsByRegister.constFind(reg);
            const QString name = registers.value(reg).name;
            page.setParam(0, reg);
            // The cut must match the width of NAZWA in registerDefinition. The printed name does
            // not suffer from it, as it is taken from the register list again when the pages are
            // built.
            page.setParam(1, cut(name, 30));
            page.execute();
            // The writer goes by reference: a copy would count LP on its own, and the next
            // register's rows would repeat the same numbers.
            subtotals::WriteSubtotalRows(accounts == accountsByRegister.cend() ? none : *accounts, patterns,
                                         c.accountMode, chosen, reg, name, std::ref(writer));
        }
    });

    FullPrintout out;
    out.title = FullTitle(c);
    out.operatorLabel = OperatorLabel(c);
    out.sorting = c.sorting;
    // The pages follow the register number, not the order in which the registers were chosen.
    const Rows regs =
        ledger::printouts::ReadRows(tdb, QStringLiteral("Select rej,nazwa from TEMP_WYDRFK12 Order by rej"));
    // The subtotal rows of every register in one read, each register's in the order written.
    QHash<int, std::vector<SubtotalRow>> subtotalsByRegister;
    for (SubtotalRow& r : readSubtotals(tdb, QString(), {}))
        subtotalsByRegister[r.registerNo].push_back(std::move(r));
    for (size_t i = 0; i < regs.rows.size(); ++i) {
        RegisterPage p;
        p.registerNo = regs.integer(i, QStringLiteral("REJ"));
        p.name = printedName(p.registerNo, registers);
        p.letters = registers.value(p.registerNo).letters;
        // Takes the lines out of the hash instead of copying a month of them. A chosen register
        // without lines gets an empty set and still has its page, while registers that were read
        // but not chosen stay behind.
        p.lines = linesByRegister.take(p.registerNo);
        p.subtotals = subtotalsByRegister.value(p.registerNo);
        out.registers.push_back(std::move(p));
    }
    return out;
}

SumsPrintout PrepareSumsPrintout(core::TdmBazaFB& dm, schema::TdmBazaFBTemp& temp, const Choices& c) {
    fb::Database& db = dm.IBDatabaseZORV();
    const PrintoutStart start = startPrintout(dm, c);
    // Named references, not a structured binding: the lambdas below capture them.
    const QString& y = start.year;
    const Selection& sel = start.sel;
    const subtotals::TDefinicjaAlgorytmuSumowania& patterns = start.patterns;
    const QHash<int, RegisterInfo>& registers = start.registers;
    // The server has already summed the accounts here, so the ledger lines themselves are not
    // fetched.
    const QHash<int, Rows> accountsByRegister = readByRegister(db, accountsSql(y, sel), sel, c);
    temp.PrepareTempTable(kSubtotalTable, subtotalDefinition(30));
    temp.PrepareTempTable(kPooledTable, pooledDefinition());
    fb::Database& tdb = temp.IBDatabaseTemp();
    const QSet<QString> chosen = chosenSet(c);
    fb::inOwnTransaction(tdb, [&](fb::Transaction& tr) {
        fb::execute(tdb, tr, QStringLiteral("DELETE FROM TEMP_WYDRFK11"));
        fb::execute(tdb, tr, QStringLiteral("DELETE FROM TEMP_WYDRFK14"));
        SubtotalWriter writer(tdb, tr, 30);
        fb::Query pool(tdb, tr);
        // The fixed -1 in place of the register makes equal accounts of different registers fall
        // into one group later. If account 100 has debits of 50.00 in one register and 20.00 in
        // another, the two rows sum to 70.00.
        pool.setSql(
            QStringLiteral("INSERT INTO TEMP_WYDRFK14(REJ,KONTO,KWOTA_WN,KWOTA_MA) VALUES(-1,?,?,?)"));
        pool.prepare();
        int done = 0;
        for (int reg : c.registers) {
            report(c, processing(reg), done++);
            const std::vector<subtotals::AccountSums> accounts = accountsOf(accountsByRegister.value(reg));
            for (const subtotals::AccountSums& a : accounts) {
                pool.setParam(0, a.account);
                pool.setParam(1, a.debit);
                pool.setParam(2, a.credit);
                pool.execute();
            }
            // The same account rows serve twice: pooled above for the overall sums, and here for
            // the register's own subtotals.
            subtotals::WriteSubtotalRows(accounts, patterns, c.accountMode, chosen, reg,
                                         registers.value(reg).name, std::ref(writer));
        }
        report(c, QStringLiteral("Podsumowanie ..."), done);
        {
            fb::Query q(tdb, tr);
            // Must run after the loop, once the pool holds the rows of each chosen register. It
            // uses the same transaction, so it sees inserts that are not committed yet. The fields
            // are read by position below: 1 is the account, 2 the debit and 3 the credit.
            q.setSql(QStringLiteral("Select REJ,KONTO,Sum(Kwota_wn) As Kwota_wn,Sum(KWOTA_MA) As Kwota_ma "
                                    "from TEMP_WYDRFK14 Group by rej,konto Order by konto"));
            q.open();
            std::vector<subtotals::AccountSums> all;
            for (; !q.eof(); q.next())
                all.push_back({q.field(1).toString().trimmed(), moneyOf(q.field(2)), moneyOf(q.field(3))});
            q.close();
            // The pooled accounts pass through the same patterns and the same writer as a
            // register, only under the number kAllRegisters.
            subtotals::WriteSubtotalRows(all, patterns, c.accountMode, chosen, kAllRegisters,
                                         QStringLiteral("PODSUMOWANIE ZBIORCZE REJESTROW"), std::ref(writer));
        }
    });

    SumsPrintout out;
    out.title = SumsTitle(c);
    out.operatorLabel = OperatorLabel(c);
    out.rows = readSubtotals(tdb, QString(), {});
    // Names are set anew because the table holds them cut to 30 characters; the pooled heading has
    // 31 and would lose its last letter. This also gives register 0 its printed name.
    for (SubtotalRow& r : out.rows)
        r.name = r.registerNo == kAllRegisters ? QStringLiteral("PODSUMOWANIE ZBIORCZE REJESTROW")
                                               : printedName(r.registerNo, registers);
    return out;
}

void OpenRegisterChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr) {
    // The data set is closed before it gets a new connection and statement. It reads through the
    // caller's transaction, which must stay open as long as the list is in use.
    ds.close();
    ds.setDatabase(&db, &tr);
    ds.setSql(QStringLiteral("Select Rej,Nazwa from REJESTRY Order by REJ "));
    ds.open();
}

void OpenAccountChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& year) {
    ds.close();
    ds.setDatabase(&db, &tr);
    // The year becomes part of the table name, so it is checked against KONTA before the statement
    // is put together.
    ds.setSql(QStringLiteral("Select KONTO,Nazwa from KONTA") +
              core::checkedYear(db, tr, year, QStringLiteral("KONTA")) + QStringLiteral(" Order by KONTO "));
    ds.open();
}

bool PrintEnteredDocuments(core::TdmBazaFB& dm, schema::TdmBazaFBTemp& temp, const Choices& c) {
    try {
        if (c.sumsOnly) {
            // The preview works on a report owned by layout, so layout has to live until
            // showPreview returns.
            TfmQRDokFkTS layout(PrepareSumsPrintout(dm, temp, c));
            report::showPreview(layout.composite());
            return true;
        }
        FullPrintout p = PrepareFullPrintout(dm, temp, c);
        // Each chosen register gets a page even without lines, so this is met only when no
        // register was chosen. The test has to come before p is moved into the layout.
        if (p.registers.empty()) {
            core::interaction().message(QStringLiteral("Brak danych "));
            return false;
        }
        TfmQRwDokFk layout(std::move(p));
        report::showPreview(layout.composite());
        return true;
    } catch (const fb::Error&) {
        // Any database error raised in this block ends here, so a failure in the temporary
        // database shows the same message as a refused condition.
        core::interaction().message(kBadCondition, kBadConditionCaption, core::MsgIcon::Error);
        return false;
    } catch (const std::exception& e) {
        // A year without its tables, a layout that cannot be made.
        core::interaction().message(QString::fromUtf8(e.what()), {}, core::MsgIcon::Error);
        return false;
    }
}

} // namespace ledger_reports::documents
