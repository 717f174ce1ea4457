/*
 * Groups and sums rows in memory and loads a row table into a dataset. GroupRows resolves the
 * column names to positions, gathers totals in a map ordered by compareValues, then sorts the
 * result by the requested keys. FillDataSet scans the values for field kinds and widths first,
 * because the fields are defined before the dataset opens.
 */
#include "ledger_reports/turnover/RowGrouping.h"

#include "platform/data/DataSet.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace ledger_reports {

namespace {

// NULLs first, numbers by value, texts without trailing blanks.
int compareValues(const fb::Value& a, const fb::Value& b) {
    // Two NULLs compare as equal, so rows with a NULL key fall into one group.
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    // The type of the first value picks the comparison, so the values of one key column should be
    // of one family.
    switch (a.type()) {
    case fb::Value::Type::Int:
    case fb::Value::Type::Decimal:
    case fb::Value::Type::Double:
    case fb::Value::Type::Bool: {
        const core::Decimal x = a.toDecimal(), y = b.toDecimal();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case fb::Value::Type::Date:
    case fb::Value::Type::Time:
    case fb::Value::Type::Timestamp: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default: {
        auto trimmed = [](const QString& s) {
            qsizetype n = s.size();
            while (n > 0 && s.at(n - 1) == u' ')
                --n;
            return s.left(n);
        };
        return trimmed(a.toString()).compare(trimmed(b.toString()));
    }
    }
}

int indexOfName(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

core::Decimal add(const core::Decimal& a, const core::Decimal& b) {
    // Both numbers go to the larger scale, which loses no digits: 1.5 and 0.25 become 150 and 25
    // at scale 2, giving 1.75.
    const int scale = std::max(a.scale(), b.scale());
    return core::Decimal(a.rescaled(scale).unscaled() + b.rescaled(scale).unscaled(), scale);
}

QList<int> indexes(const RowTable& t, const QStringList& names) {
    QList<int> out;
    for (const QString& n : names) {
        const int i = t.column(n);
        if (i < 0) throw std::invalid_argument("no column " + n.toStdString());
        out << i;
    }
    return out;
}

} // namespace

int RowTable::column(const QString& name) const {
    return indexOfName(columns, name);
}

const fb::Value& RowTable::value(size_t row, const QString& name) const {
    // An absent column gives this shared empty value instead of an error, while a row number out
    // of range throws.
    static const fb::Value none;
    const int i = column(name);
    return i < 0 ? none : rows.at(row).at(i);
}

RowTable GroupRows(const RowTable& in, const Grouping& g) {
    const QList<int> keys = indexes(in, g.keys);
    const QList<int> sums = indexes(in, g.sums);
    QList<int> order;
    for (const QString& o : g.orderBy) {
        // A position among the keys is also the position in the result row, because the result
        // rows begin with the keys.
        const int k = indexOfName(g.keys, o);
        if (k < 0) throw std::invalid_argument("order by a column that is not a key: " + o.toStdString());
        order << k;
    }
    // This order also decides which keys are the same: "201" and "201 " meet in one group, and the
    // key met first is the one given back.
    const auto keyLess = [](const QList<fb::Value>& a, const QList<fb::Value>& b) {
        for (int i = 0; i < a.size(); ++i)
            if (const int c = compareValues(a[i], b[i])) return c < 0;
        return false;
    };
    std::map<QList<fb::Value>, QList<fb::Value>, decltype(keyLess)> groups(keyLess);
    for (const QList<fb::Value>& row : in.rows) {
        QList<fb::Value> key;
        for (int k : keys)
            key << row.at(k);
        auto [it, fresh] = groups.try_emplace(key);
        // A new group starts with empty totals, which lets a sum of NULLs only stay NULL instead
        // of turning into zero.
        if (fresh) it->second = QList<fb::Value>(sums.size());
        for (int s = 0; s < sums.size(); ++s) {
            const fb::Value& v = row.at(sums[s]);
            if (v.isNull()) continue;
            fb::Value& total = it->second[s];
            total =
                total.isNull() ? fb::Value(v.toDecimal()) : fb::Value(add(total.toDecimal(), v.toDecimal()));
        }
    }
    RowTable out;
    out.columns = g.keys + g.sums;
    for (auto& [key, totals] : groups)
        out.rows.push_back(key + totals);
    // The map already yields the groups in the order of all keys. The stable sort keeps that order
    // among rows that tie on the orderBy columns.
    std::stable_sort(out.rows.begin(), out.rows.end(), [&](const auto& a, const auto& b) {
        for (int k : order)
            if (const int c = compareValues(a[k], b[k])) return c < 0;
        return false;
    });
    return out;
}

void FillDataSet(data::DataSet& ds, const RowTable& t) {
    ds.close();
    ds.clearFieldDefs();
    for (int c = 0; c < t.columns.size(); ++c) {
        fb::Value::Type type = fb::Value::Type::Text;
        int width = 1;
        // The first value that is not text sets the type and ends the scan. A text column is read
        // to its end for its longest value, and a column of NULLs only becomes a string of width
        // 1.
        for (const auto& row : t.rows) {
            const fb::Value& v = row.at(c);
            if (v.isNull()) continue;
            if (type == fb::Value::Type::Text && v.type() != fb::Value::Type::Text) {
                type = v.type();
                break;
            }
            width = std::max(width, static_cast<int>(v.toString().size()));
        }
        switch (type) {
        case fb::Value::Type::Int:
            ds.addFieldDef(t.columns[c], data::FieldKind::LargeInt);
            break;
        case fb::Value::Type::Decimal:
        case fb::Value::Type::Double:
            ds.addFieldDef(t.columns[c], data::FieldKind::Fixed, 18, 2);
            break;
        case fb::Value::Type::Date:
            ds.addFieldDef(t.columns[c], data::FieldKind::Date);
            break;
        default:
            ds.addFieldDef(t.columns[c], data::FieldKind::String, width);
            break;
        }
    }
    ds.open();
    for (const auto& row : t.rows) {
        ds.append();
        for (int c = 0; c < row.size(); ++c)
            ds.setValue(c, row.at(c));
        ds.post();
    }
    ds.first();
}

} // namespace ledger_reports
