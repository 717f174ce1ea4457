/*
 * Turns the rows of an open local table into typed fields and values, and loads them into an
 * in-memory dataset. DesktopFields and DesktopRow choose their columns the same way, so field i
 * describes value i; the filter and the dataset both depend on that. ReadDesktopSelect carries out
 * what ParseDesktopSelect has split up: it opens the file, checks the columns, filters, sorts and
 * then copies row by row.
 */
#include "admin/import/DesktopRows.h"

#include "platform/data/DataSet.h"
#include "platform/data/Filter.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace admin {

namespace {

QStringList columnsOf(const core::LocalTable& table, const QStringList& columns) {
    return columns.isEmpty() ? table.columns() : columns;
}

data::Field fieldOf(const core::LocalTable& table, const QString& name) {
    data::Field f;
    f.name = name.toUpper();
    const dbase::FieldDef* def = table.columnDef(name);
    // A name without a definition counts as 'C' and becomes a String of size 0. The 'N' and 'F'
    // branch can therefore use def unchecked: those types can come from a definition alone.
    const char type = def ? def->type : 'C';
    switch (type) {
    case 'N':
    case 'F':
        // A number with 2 decimals becomes Fixed with scale 2; one with 0 decimals becomes
        // LargeInt with scale 0.
        f.kind = def->decimals > 0 ? data::FieldKind::Fixed : data::FieldKind::LargeInt;
        f.scale = def->decimals;
        break;
    case 'D':
        f.kind = data::FieldKind::Date;
        break;
    case 'L':
        f.kind = data::FieldKind::Boolean;
        break;
    case 'M':
        f.kind = data::FieldKind::Memo;
        break;
    default:
        f.kind = data::FieldKind::String;
        f.size = def ? def->length : 0;
        break;
    }
    return f;
}

fb::Value valueOf(const core::LocalTable& table, int row, const QString& name, int codePage) {
    switch (table.columnType(name)) {
    case 'N':
    case 'F': {
        // Blanks are tested before the conversion, so an unfilled number gives an empty value and
        // not a zero.
        if (table.raw(row, name).trimmed().isEmpty()) return {};
        const auto n = table.number(row, name);
        return n ? fb::Value(*n) : fb::Value();
    }
    case 'D': {
        const auto d = table.date(row, name);
        return d && d->isValid() ? fb::Value(*d) : fb::Value();
    }
    case 'L':
        return table.raw(row, name).isEmpty() ? fb::Value() : fb::Value(table.logical(row, name));
    default:
        return table.text(row, name, codePage);
    }
}

} // namespace

std::vector<data::Field> DesktopFields(const core::LocalTable& table, const QStringList& columns) {
    std::vector<data::Field> out;
    for (const QString& c : columnsOf(table, columns))
        out.push_back(fieldOf(table, c));
    return out;
}

std::vector<fb::Value> DesktopRow(const core::LocalTable& table, int row, const QStringList& columns,
                                  int codePage) {
    std::vector<fb::Value> out;
    for (const QString& c : columnsOf(table, columns))
        out.push_back(valueOf(table, row, c, codePage));
    return out;
}

bool KeepRowsWhere(core::LocalTable& table, const QString& condition, QString& error) {
    if (condition.trimmed().isEmpty()) return true;
    std::shared_ptr<const data::Filter> filter;
    try {
        // Parsed before the rows are touched, against all columns of the table. The row passed to
        // matches below must list all columns too, or the positions would differ. Texts are
        // compared as read in the table's own code page.
        filter = data::Filter::parse(condition, DesktopFields(table));
    } catch (const data::DataError& e) {
        error = e.text();
        return false;
    }
    table.filter([&](const core::LocalTable& t, int row) {
        return filter->matches(DesktopRow(t, row, {}), /*caseInsensitive=*/false, /*partial=*/false);
    });
    return true;
}

std::optional<DesktopSelect> ParseDesktopSelect(const QString& text) {
    // Groups: 1 columns, 2 path, 3 condition, 4 order. The lazy groups stop at the next keyword:
    // "select KOD from 'a.dbf' where KOD > 5 order by KOD;" gives "KOD", "a.dbf", "KOD > 5" and
    // "KOD", without the semicolon. A dot matches line breaks too, so the statement may span
    // lines.
    static const QRegularExpression shape(
        QStringLiteral(
            R"(^\s*select\s+(.+?)\s+from\s+'([^']+)'(?:\s+where\s+(.+?))?(?:\s+order\s+by\s+(.+?))?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = shape.match(text);
    if (!m.hasMatch()) return std::nullopt;
    DesktopSelect s;
    s.path = m.captured(2);
    const QString list = m.captured(1).trimmed();
    // For "*" the list stays empty, which columnsOf reads as all columns.
    if (list != QStringLiteral("*"))
        for (const QString& c : list.split(u','))
            s.columns << c.trimmed().toUpper();
    s.condition = m.captured(3).trimmed();
    s.orderBy = m.captured(4).trimmed();
    return s;
}

bool ReadDesktopSelect(const DesktopSelect& select, data::DataSet& ds, QString& error) {
    core::LocalTable table;
    if (!QFileInfo::exists(select.path)) {
        error = QStringLiteral("Brak pliku ") + select.path;
        return false;
    }
    if (!table.open(select.path)) {
        error = table.error();
        return false;
    }
    QStringList columns;
    for (const QString& c : select.columns)
        columns << c.trimmed().toUpper();
    if (const auto missing = table.missingColumn(columns)) {
        error = QStringLiteral("Brak kolumny ") + *missing;
        return false;
    }
    if (!KeepRowsWhere(table, select.condition, error)) return false;
    if (!select.orderBy.trimmed().isEmpty() && !table.orderBy(select.orderBy)) {
        error = QStringLiteral("Błędne sortowanie: ") + select.orderBy;
        return false;
    }
    // Every refusal has returned by now, so a select that fails a check leaves ds as it was.
    ds.close();
    ds.setDatabase(nullptr, nullptr);
    ds.clearFieldDefs();
    const auto fields = DesktopFields(table, columns);
    // Definitions are added in the order of columns, because setValue below addresses a field by
    // its index.
    for (const auto& f : fields)
        ds.addFieldDef(f.name, f.kind, f.size, f.scale);
    ds.open();
    ds.disableControls();
    for (int r = 0; r < table.rowCount(); ++r) {
        const auto values = DesktopRow(table, r, columns);
        ds.append();
        for (size_t i = 0; i < values.size(); ++i)
            ds.setValue(static_cast<int>(i), values[i]);
        ds.post();
    }
    ds.enableControls();
    ds.first();
    return true;
}

} // namespace admin
