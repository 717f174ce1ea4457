/*
 * Presents a dBase file as a list of live rows that can be filtered and sorted without touching
 * the file. The list, rows_, holds record numbers of the table; opening fills it, and filtering
 * and ordering change only that list. A row number passed to a cell reader is a position in the
 * list and is translated through it, so the same number can mean another record after a filter or
 * a sort.
 */
#include "ledger/notes/LocalTable.h"

#include "base/types/Win1250.h"
#include "core/helpers/CodePages.h"

#include <algorithm>

namespace ledger::notes {

namespace {

bool isNumberType(char t) {
    return t == 'N' || t == 'F';
}

} // namespace

bool LocalTable::open(const QString& path) {
    // Cleared before the attempt, so a failed open leaves no rows of the previous file behind.
    rows_.clear();
    error_.clear();
    if (!table_.open(path)) {
        error_ = table_.error();
        return false;
    }
    for (int r = 0; r < table_.recordCount(); ++r)
        if (!table_.deleted(r)) rows_.push_back(r);
    return true;
}

int LocalTable::column(const QString& name) const {
    return table_.fieldIndex(name.trimmed().toLatin1());
}

QStringList LocalTable::columns() const {
    QStringList out;
    for (const dbase::FieldDef& f : table_.fields())
        out << QString::fromLatin1(f.name).toUpper();
    return out;
}

const dbase::FieldDef* LocalTable::columnDef(const QString& name) const {
    const int c = column(name);
    return c < 0 ? nullptr : &table_.fields().at(static_cast<size_t>(c));
}

char LocalTable::columnType(const QString& name) const {
    const dbase::FieldDef* f = columnDef(name);
    return f ? f->type : 0;
}

QByteArray LocalTable::raw(int row, const QString& name) const {
    const int c = column(name);
    // A missing column and a row out of range look the same as a blank cell here; number and date
    // tell a missing column apart by its type, which is 0.
    if (c < 0 || row < 0 || row >= rowCount()) return {};
    return table_.value(rows_.at(static_cast<size_t>(row)), c);
}

QString LocalTable::text(int row, const QString& name, int codePage) const {
    return core::decodeWin1250(core::ConvertCodePage(raw(row, name), codePage, 2));
}

std::optional<core::Decimal> LocalTable::number(int row, const QString& name) const {
    const QByteArray bytes = raw(row, name).trimmed();
    if (bytes.isEmpty()) {
        if (isNumberType(columnType(name))) return core::Decimal();
        return std::nullopt;
    }
    // Only digits, one sign and one point: "1 000" or "1e3" is not a stored amount.
    const QString t = QString::fromLatin1(bytes);
    // The column's type is not asked here, so a text cell such as "-12,50" can be read as a number
    // too, while "12-" is refused because a sign may stand only at position 0.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!(c.isDigit() || c == u'.' || c == u',' || ((c == u'-' || c == u'+') && i == 0)))
            return std::nullopt;
    }
    return core::Decimal::parse(t);
}

std::optional<QDate> LocalTable::date(int row, const QString& name) const {
    if (columnType(name) != 'D') return std::nullopt;
    const QByteArray bytes = raw(row, name).trimmed();
    if (bytes.isEmpty()) return QDate();
    const QDate d = QDate::fromString(QString::fromLatin1(bytes), QStringLiteral("yyyyMMdd"));
    // An impossible day such as "20240230" gives nothing, unlike a blank cell.
    if (!d.isValid()) return std::nullopt;
    return d;
}

void LocalTable::filter(const std::function<bool(const LocalTable&, int row)>& keep) {
    // The kept rows are gathered apart, since keep reads cells by position in the list as it still
    // stands.
    std::vector<int> kept;
    for (int i = 0; i < rowCount(); ++i)
        if (keep(*this, i)) kept.push_back(rows_.at(static_cast<size_t>(i)));
    rows_ = std::move(kept);
}

// Here a and b are record numbers taken from rows_, not row positions, so the cells are read
// straight from the table and not through raw.
int LocalTable::compareCells(int a, int b, int field) const {
    const dbase::FieldDef& f = table_.fields().at(static_cast<size_t>(field));
    const QByteArray x = table_.value(a, field);
    const QByteArray y = table_.value(b, field);
    if (isNumberType(f.type)) {
        const auto dx = core::Decimal::parse(QString::fromLatin1(x.trimmed().isEmpty() ? "0" : x.trimmed()));
        const auto dy = core::Decimal::parse(QString::fromLatin1(y.trimmed().isEmpty() ? "0" : y.trimmed()));
        // If either number cannot be parsed, the pair falls through to the text comparison.
        if (dx && dy) return *dx < *dy ? -1 : (*dy < *dx ? 1 : 0);
    }
    // Dates as YYYYMMDD and texts compare by their characters.
    const QString sx = core::decodeWin1250(x);
    const QString sy = core::decodeWin1250(y);
    return sx.compare(sy);
}

bool LocalTable::orderBy(const QString& list) {
    struct Key {
        int field;
        bool descending;
    };
    // The whole list is parsed before anything is sorted, which is what keeps the order intact on
    // a false answer. An empty list or an empty part, as in "DATA,,NUMFAK", is refused.
    std::vector<Key> keys;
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
    std::stable_sort(rows_.begin(), rows_.end(), [&](int a, int b) {
        for (const Key& k : keys) {
            const int c = compareCells(a, b, k.field);
            // With "DATA, NUMFAK DESC" the second key counts only between equal dates. DESC turns
            // the comparison round instead of reversing the result, so equal rows keep their
            // earlier order.
            if (c != 0) return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
    return true;
}

} // namespace ledger::notes
