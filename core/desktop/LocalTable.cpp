/*
 * Reads a dBase or Paradox table and answers simple queries over it by keeping a list of record
 * numbers, rows_, beside the opened file. open() fills that list; filter(), orderBy() and
 * distinct() replace it with a shorter or reordered one, and the file's own data stays as it is. A
 * caller's row is a position in rows_, which raw() turns into a record number before cell() picks
 * the Paradox or the dBase reader by whether paradox_ is set. The typed readers, text(), number(),
 * date() and logical(), all start from the bytes raw() returns.
 */
#include "core/desktop/LocalTable.h"

#include "base/types/Win1250.h"
#include "core/helpers/CodePages.h"
#include "platform/desktopdb/Paradox.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <numeric>

namespace core {

namespace {

bool isNumberType(char t) {
    return t == 'N' || t == 'F';
}

// Gives Paradox columns dBase type letters, so that number(), date() and the sorting test one set
// of letters for both formats. Kinds not named here become 'N', which also makes their blank cells
// read as 0.
char letterOf(desktopdb::FieldType t) {
    using desktopdb::FieldType;
    switch (t) {
    case FieldType::Alpha:
        return 'C';
    case FieldType::Date:
        return 'D';
    case FieldType::Logical:
        return 'L';
    case FieldType::Memo:
        return 'M';
    case FieldType::Other:
        return 'C';
    default:
        return 'N';
    }
}

// The pages of core/helpers/CodePages.h for a Paradox header's DOS code page.
int pageOfHeader(int dosCodePage) {
    switch (dosCodePage) {
    case 852:
        return 3;
    case 620: // the Mazovia page of Polish DOS installations
        return 4;
    default:
        return 2;
    }
}

// The memo file beside a dBase table, in any letter case; empty when none.
QString memoBeside(const QString& path) {
    const QFileInfo fi(path);
    // completeBaseName() drops the last suffix alone, so "a.b.dbf" looks for "a.b.dbt". The folder
    // is listed because a direct lookup would miss "A.B.DBT" on a case-sensitive file system.
    const QString wanted = fi.completeBaseName() + QStringLiteral(".dbt");
    const QStringList entries = fi.dir().entryList(QDir::Files);
    for (const QString& e : entries)
        if (e.compare(wanted, Qt::CaseInsensitive) == 0) return fi.dir().filePath(e);
    return {};
}

// Matches v from i against p from j. For "ABC" and "A%C" the A's pair off, then the tail "C" is
// tried at B, which fails, and at C, which matches.
bool likeAt(const QString& v, qsizetype i, const QString& p, qsizetype j) {
    while (j < p.size()) {
        const QChar c = p.at(j);
        if (c == u'%') {
            // A run of "%" means the same as one; skipping it whole avoids a further level of
            // recursion for each sign.
            while (j < p.size() && p.at(j) == u'%')
                ++j;
            if (j == p.size()) return true;
            for (qsizetype k = i; k <= v.size(); ++k)
                if (likeAt(v, k, p, j)) return true;
            return false;
        }
        if (i >= v.size()) return false;
        if (c != u'_' && c != v.at(i)) return false;
        ++i;
        ++j;
    }
    // The pattern is used up, so the value must be too: "A" does not match "AB", and an empty
    // pattern matches just an empty value.
    return i == v.size();
}

// Decimal has no arithmetic of its own: both at the wider scale, added exactly.
core::Decimal plus(const core::Decimal& a, const core::Decimal& b) {
    // Going to the wider scale drops no digits: 1.5 + 2.25 becomes 150 + 225 at scale 2, which is
    // 3.75.
    const int scale = std::max(a.scale(), b.scale());
    return core::Decimal(a.rescaled(scale).unscaled() + b.rescaled(scale).unscaled(), scale);
}

// A blank cell counts as 0, so blanks neither stop a total nor sort as text in a numeric column.
std::optional<core::Decimal> cellNumber(const QByteArray& bytes) {
    const QByteArray t = bytes.trimmed();
    return core::Decimal::parse(QString::fromLatin1(t.isEmpty() ? QByteArray("0") : t));
}

// A stored date, "yyyyMMdd". Eight digits are read as that format reads
// them, without a date parser built for every cell (a take-over reads
// several dates on each of tens of thousands of rows); anything else goes
// through the parser.
QDate storedDate(const QByteArray& bytes) {
    const bool digits = bytes.size() == 8 &&
                        std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return QDate::fromString(QString::fromLatin1(bytes), QStringLiteral("yyyyMMdd"));
    const auto number = [&bytes](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i)
            n = n * 10 + (bytes.at(i) - '0');
        return n;
    };
    // "20240315" gives 2024, 3, 15. Digits that name no real day, as in "20240230", give an
    // invalid QDate, which the caller has to test.
    return QDate(number(0, 4), number(4, 2), number(6, 2));
}

// A cell as an ordering compares it: a number where its column holds numbers
// and it reads as one, else its characters.
struct SortCell {
    std::optional<core::Decimal> number;
    QString text;
};

SortCell sortCellOf(const QByteArray& bytes, bool numbers) {
    SortCell c;
    if (numbers) c.number = cellNumber(bytes);
    // The text is filled even when a number was read, since the other cell of a comparison may
    // have none.
    c.text = core::decodeWin1250(bytes);
    return c;
}

int compareSortCells(const SortCell& x, const SortCell& y) {
    // As numbers 9 comes before 10; as characters "10" would come first. If either side has no
    // number, the pair is compared as text.
    if (x.number && y.number) return *x.number < *y.number ? -1 : (*y.number < *x.number ? 1 : 0);
    // Dates as YYYYMMDD and texts compare by their characters.
    return x.text.compare(y.text);
}

// The cells of the fields for each record, read once for an ordering rather
// than twice at every comparison: the result's [field][position of record].
std::vector<std::vector<SortCell>> readSortCells(const std::vector<int>& records,
                                                 const std::vector<std::pair<int, bool>>& fields,
                                                 const std::function<QByteArray(int, int)>& cellOf) {
    std::vector<std::vector<SortCell>> out;
    out.reserve(fields.size());
    for (const auto& [field, numbers] : fields) {
        std::vector<SortCell>& column = out.emplace_back();
        column.reserve(records.size());
        for (int record : records)
            column.push_back(sortCellOf(cellOf(record, field), numbers));
    }
    return out;
}

} // namespace

// These are defaulted here, where ParadoxTable is a complete type; the header just declares it,
// and unique_ptr needs the full type to destroy it.
LocalTable::LocalTable() = default;
LocalTable::~LocalTable() = default;
LocalTable::LocalTable(LocalTable&&) noexcept = default;
LocalTable& LocalTable::operator=(LocalTable&&) noexcept = default;

bool LocalTable::open(const QString& path) {
    // Everything from an earlier open() goes first, so a failed open leaves no rows and no old
    // Paradox table to read from.
    rows_.clear();
    defs_.clear();
    paradox_.reset();
    ownPage_ = 2;
    error_.clear();
    if (path.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive)) {
        auto px = std::make_unique<desktopdb::ParadoxTable>();
        if (!px->open(path)) {
            error_ = px->error();
            return false;
        }
        for (const desktopdb::FieldDef& f : px->fields())
            defs_.push_back({f.name, letterOf(f.type), f.length, 0});
        ownPage_ = pageOfHeader(px->codePage());
        // Each Paradox record becomes a row, while the dBase branch below leaves out records
        // marked as deleted.
        for (int r = 0; r < px->recordCount(); ++r)
            rows_.push_back(r);
        // Set last, once the open has succeeded, because a non-null paradox_ sends all later reads
        // to the Paradox table.
        paradox_ = std::move(px);
        return true;
    }
    if (!table_.open(path, memoBeside(path))) {
        error_ = table_.error();
        return false;
    }
    for (int r = 0; r < table_.recordCount(); ++r)
        if (!table_.deleted(r)) rows_.push_back(r);
    return true;
}

int LocalTable::column(const QString& name) const {
    const QByteArray n = name.trimmed().toLatin1();
    if (paradox_) return paradox_->fieldIndex(n);
    return table_.fieldIndex(n);
}

std::optional<QString> LocalTable::missingColumn(const QStringList& names) const {
    for (const QString& n : names)
        if (!hasColumn(n)) return n;
    return std::nullopt;
}

// Takes a record number of the file, not a row position. After a filter or a sort the two differ,
// so callers holding a row must go through rows_ first.
QByteArray LocalTable::cell(int record, int field) const {
    if (paradox_) return paradox_->value(record, field);
    return table_.value(record, field);
}

QStringList LocalTable::columns() const {
    QStringList out;
    for (const dbase::FieldDef& f : paradox_ ? defs_ : table_.fields())
        out << QString::fromLatin1(f.name).toUpper();
    return out;
}

// For a Paradox table the pointer leads into defs_, so it must not be kept across another open().
const dbase::FieldDef* LocalTable::columnDef(const QString& name) const {
    const int c = column(name);
    if (c < 0) return nullptr;
    return paradox_ ? &defs_.at(static_cast<size_t>(c)) : &table_.fields().at(static_cast<size_t>(c));
}

char LocalTable::columnType(const QString& name) const {
    const dbase::FieldDef* f = columnDef(name);
    return f ? f->type : 0;
}

QByteArray LocalTable::raw(int row, const QString& name) const {
    const int c = column(name);
    // An out-of-range row gives empty bytes just as a missing column does, so number() answers 0
    // for such a row when the column is numeric.
    if (c < 0 || row < 0 || row >= rowCount()) return {};
    return cell(rows_.at(static_cast<size_t>(row)), c);
}

QString LocalTable::text(int row, const QString& name, int codePage) const {
    // Zero stands for the table's own page. The bytes are brought to page 2 first, so a single
    // decoder serves all the pages.
    const int page = paradox_ || codePage == 0 ? ownPage_ : codePage;
    return core::decodeWin1250(core::ConvertCodePage(raw(row, name), page, 2));
}

std::optional<core::Decimal> LocalTable::number(int row, const QString& name) const {
    const QByteArray bytes = raw(row, name).trimmed();
    // Blank means 0 in an 'N' or 'F' column alone; in a text column or a missing one there is no
    // number to give.
    if (bytes.isEmpty()) {
        if (isNumberType(columnType(name))) return core::Decimal();
        return std::nullopt;
    }
    // Only digits, one sign and one point: "1 000" or "1e3" is not a stored amount.
    const QString t = QString::fromLatin1(bytes);
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // A sign passes at the first place alone: "-5" is accepted and "5-" is not. A comma is let
        // through as well as a point.
        if (!(c.isDigit() || c == u'.' || c == u',' || ((c == u'-' || c == u'+') && i == 0)))
            return std::nullopt;
    }
    return core::Decimal::parse(t);
}

qint64 LocalTable::integer(int row, const QString& name) const {
    if (const auto n = number(row, name)) return n->rescaled(0).unscaled();
    // Reached when number() gave nothing, as for a blank text cell; this parse fails on blank
    // bytes too, and the result is 0.
    bool ok = false;
    const qint64 v = raw(row, name).trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

std::optional<QDate> LocalTable::date(int row, const QString& name) const {
    if (columnType(name) != 'D') return std::nullopt;
    const QByteArray bytes = raw(row, name).trimmed();
    if (bytes.isEmpty()) return QDate();
    const QDate d = storedDate(bytes);
    // Nothing is returned here rather than the invalid QDate, because that one already means a
    // blank cell.
    if (!d.isValid()) return std::nullopt;
    return d;
}

bool LocalTable::logical(int row, const QString& name) const {
    // Anything but these two letters, a blank or "?" included, reads as false.
    const QByteArray v = raw(row, name).trimmed().toUpper();
    return v == "T" || v == "Y";
}

void LocalTable::filter(const std::function<bool(const LocalTable&, int row)>& keep) {
    // The kept records are gathered apart, so rows_ and its positions hold still while keep reads
    // through the table.
    std::vector<int> kept;
    for (int i = 0; i < rowCount(); ++i)
        if (keep(*this, i)) kept.push_back(rows_.at(static_cast<size_t>(i)));
    rows_ = std::move(kept);
}

// The indexes must come from column(), since at() throws on one outside the field list.
std::vector<std::pair<int, bool>> LocalTable::sortFields(const std::vector<int>& fields) const {
    std::vector<std::pair<int, bool>> out;
    out.reserve(fields.size());
    for (int f : fields)
        out.emplace_back(f,
                         isNumberType((paradox_ ? defs_ : table_.fields()).at(static_cast<size_t>(f)).type));
    return out;
}

bool LocalTable::orderBy(const QString& list) {
    struct Key {
        int field;
        bool descending;
    };
    std::vector<Key> keys;
    // The whole list is checked before rows_ is touched. An empty list splits into one empty part
    // and so fails, as does "A,,B".
    for (const QString& part : list.split(u',')) {
        const QStringList words = part.simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2) return false;
        const int field = column(words.at(0));
        if (field < 0) return false;
        bool descending = false;
        if (words.size() == 2) {
            const QString dir = words.at(1).toUpper();
            if (dir == QStringLiteral("DESC"))
                descending = true;
            else if (dir != QStringLiteral("ASC"))
                return false;
        }
        keys.push_back({field, descending});
    }
    std::vector<int> fields;
    fields.reserve(keys.size());
    for (const Key& k : keys)
        fields.push_back(k.field);
    const auto cells = readSortCells(rows_, sortFields(fields), [this](int r, int f) { return cell(r, f); });
    // Positions are sorted, not records, because cells is indexed by position. With rows_ {4, 7,
    // 9} and a sorted order {2, 0, 1}, the new rows_ is {9, 4, 7}.
    std::vector<size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const int c = compareSortCells(cells[k][a], cells[k][b]);
            // DESC turns the test round instead of reversing the finished list, so rows with equal
            // keys keep their earlier order in both directions.
            if (c != 0) return keys[k].descending ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<int> sorted;
    sorted.reserve(order.size());
    for (size_t i : order)
        sorted.push_back(rows_[i]);
    rows_ = std::move(sorted);
    return true;
}

bool LocalTable::distinct(const QStringList& names) {
    std::vector<int> fields;
    for (const QString& n : names) {
        const int f = column(n);
        if (f < 0) return false;
        fields.push_back(f);
    }
    std::vector<int> kept;
    std::vector<std::vector<QByteArray>> seen;
    for (int record : rows_) {
        // Keys are compared as stored bytes, so "1.0" and "1.00" count as different. With no names
        // each key is the same empty list, and the first row alone stays.
        std::vector<QByteArray> key;
        key.reserve(fields.size());
        for (int f : fields)
            key.push_back(cell(record, f));
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(std::move(key));
        kept.push_back(record);
    }
    rows_ = std::move(kept);
    return true;
}

std::optional<core::Decimal> LocalTable::sum(const QString& name) const {
    const int f = column(name);
    if (f < 0) return std::nullopt;
    // Starts from zero, which is also the answer when there are no rows.
    core::Decimal total;
    for (int record : rows_) {
        const auto v = cellNumber(cell(record, f));
        if (!v) return std::nullopt;
        total = plus(total, *v);
    }
    return total;
}

std::optional<std::vector<LocalTable::Group>> LocalTable::groupBy(const QStringList& keys,
                                                                  const QStringList& sums) const {
    std::vector<int> keyFields, sumFields;
    for (const QString& n : keys) {
        const int f = column(n);
        if (f < 0) return std::nullopt;
        keyFields.push_back(f);
    }
    for (const QString& n : sums) {
        const int f = column(n);
        if (f < 0) return std::nullopt;
        sumFields.push_back(f);
    }
    // Holds positions in rows_, not record numbers, so firstRow can be passed straight to text()
    // or raw() until the rows are next changed.
    std::vector<int> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    const auto cells =
        readSortCells(rows_, sortFields(keyFields), [this](int r, int f) { return cell(r, f); });
    const auto compareRows = [&](int a, int b) {
        for (const auto& column : cells) {
            const int c = compareSortCells(column[static_cast<size_t>(a)], column[static_cast<size_t>(b)]);
            if (c != 0) return c;
        }
        return 0;
    };
    // Sorting brings equal keys together, so the loop below need compare each row with the last
    // group alone. Being stable, it makes firstRow the group's earliest row: keys A, B, A give
    // group A with firstRow 0 and two rows, then B with firstRow 1.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compareRows(a, b) < 0; });
    std::vector<Group> out;
    for (size_t i = 0; i < order.size(); ++i) {
        const int row = order[i];
        // With no key columns all rows compare equal and form one group; with no rows the result
        // is an empty list, not a failure.
        if (out.empty() || compareRows(out.back().firstRow, row) != 0) {
            Group g;
            g.firstRow = row;
            g.sums.resize(sumFields.size());
            out.push_back(std::move(g));
        }
        Group& g = out.back();
        ++g.rows;
        for (size_t s = 0; s < sumFields.size(); ++s) {
            const auto v = cellNumber(cell(rows_[static_cast<size_t>(row)], sumFields[s]));
            // One unreadable cell gives up the whole result, so a caller does not get totals that
            // leave a row out.
            if (!v) return std::nullopt;
            g.sums[s] = plus(g.sums[s], *v);
        }
    }
    return out;
}

// The pattern has to cover the whole value and letter case counts: "A%" accepts "ABC" but not
// "abc".
bool LocalTable::Like(const QString& value, const QString& pattern) {
    return likeAt(value, 0, pattern, 0);
}

} // namespace core
