/*
 * Makes a year's tables where they are missing and writes rows inside one save per item. SaveItem
 * runs the caller's body; there an insert can be prepared from its first row with PrepareInsertFor
 * and sent row by row with ExecuteRow or ExecuteRowInOrder. A refusal has to leave the body as an
 * exception, because that is what makes the save roll back and report.
 */
#include "takeover/common/Writing.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "platform/db/Error.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Grants.h"
#include "takeover/common/TakeOver.h"

#include <algorithm>
#include <memory>

namespace takeover {

QString EnsureYearTables(TakeOver& t, const QString& year, const QStringList& prefixes) {
    const QString y = year.trimmed();
    // The year becomes part of table names, so only ASCII digits pass: QChar::isDigit alone also
    // accepts the digits of other scripts.
    bool digits = y.size() == 4;
    for (const QChar c : y)
        digits = digits && c.isDigit() && c.unicode() < 128;
    if (!digits) {
        core::interaction().message(QStringLiteral("Błędny rok ") + y);
        throw std::invalid_argument("a take-over year must be four digits");
    }
    fb::Database& db = t.dm().IBDatabaseZORV();
    fb::Catalogue catalogue(db);
    std::unique_ptr<schema::TdmStartBazy> start;
    for (const QString& prefix : prefixes) {
        if (catalogue.table(prefix + y)) continue;
        // Tables are made by an administrator only (the take-over runs as one).
        if (!schema::TdmStartBazy::IsSchemaAdministrator(t.dm())) {
            core::interaction().message(QStringLiteral("Brak tabeli ") + prefix + y);
            throw std::invalid_argument("a table of the year is missing");
        }
        // The definitions are loaded once, at the first missing table; a non-empty start later
        // tells that a table was made and rights must be granted.
        if (!start) {
            start = std::make_unique<schema::TdmStartBazy>();
            start->LoadDefinitions();
        }
        start->EnsureTable(t.dm(), prefix + y);
    }
    // Other logins work on the new year's tables as on every other.
    if (start) schema::GrantTableRights(t.dm());
    return core::checkedYear(db, y, prefixes.isEmpty() ? QStringLiteral("FK_") : prefixes.front());
}

bool SaveItem(TakeOver& t, const std::function<void(core::Save&)>& body,
              const std::function<void(const QString&)>& show) {
    fb::Database& db = t.dm().IBDatabaseZORV();
    fb::Transaction tr(db);
    core::SaveOptions options;
    options.dm = &t.dm();
    // The item's own way of showing its failure, in the seam's words.
    options.report = [&show](const std::exception& e) {
        const QString text = core::SaveFailureText(e);
        if (show)
            show(text);
        else
            core::interaction().message(text);
    };
    core::Save save(db, tr, options);
    return save.run([&] { body(save); });
}

void ExecuteRow(fb::Query& insert, const fb::Params& values, const QString& head, const QString& tail) {
    try {
        fb::bind(insert, values);
        insert.execute();
    } catch (const fb::Error& e) {
        throw RowRefused(head + e.text() + tail);
    }
}

void ExecuteRowInOrder(fb::Query& insert, const fb::Params& values, const std::function<QString()>& head) {
    try {
        // Position i matches placeholder i because InsertSql puts the row's columns first, in
        // their order, and literals take no parameter.
        for (qsizetype i = 0; i < values.size(); ++i)
            insert.setParam(static_cast<int>(i), values[i].second);
        insert.execute();
    } catch (const fb::Error& e) {
        throw RowRefused(head() + e.text());
    }
}

void EnsureMonthsOpen(core::Save& save, const QString& sql, const fb::Params& params) {
    // A closed period throws out of the loop, so this has to run before the delete it protects.
    for (const fb::Value& period : fb::readColumn(save.database(), save.transaction(), sql, params))
        save.refuseClosed(period.toString().trimmed());
}

QString InsertSql(const QString& table, const QStringList& columns,
                  const QList<std::pair<QString, QString>>& literals) {
    // Literals enter as SQL text, so a string brings its own quotes: columns KOD, NAZWA with the
    // literal WSK = 0 give (KOD,NAZWA,WSK) VALUES (:KOD,:NAZWA,0).
    QStringList cols = columns;
    QStringList values;
    for (const QString& c : columns)
        values << u':' + c;
    for (const auto& [c, v] : literals) {
        cols << c;
        values << v;
    }
    return QStringLiteral("INSERT INTO ") + core::checkedIdentifier(table) + QStringLiteral(" (") +
           cols.join(u',') + QStringLiteral(") VALUES (") + values.join(u',') + u')';
}

QStringList ColumnsOf(const fb::Params& row) {
    QStringList columns;
    columns.reserve(row.size());
    for (const auto& [name, value] : row)
        columns << name;
    return columns;
}

void PrepareInsertFor(fb::Query& insert, const QString& table, const fb::Params& row,
                      const QList<std::pair<QString, QString>>& literals) {
    // From the second row on nothing is rebuilt; table, row and literals are then ignored, so one
    // query must serve one table only.
    if (insert.isPrepared()) return;
    insert.setSql(InsertSql(table, ColumnsOf(row), literals));
    insert.prepare();
}

QDate DateOrZero(const core::LocalTable& s, int row, const QString& column) {
    const auto d = s.date(row, column);
    return d && d->isValid() ? *d : core::ZeroDate();
}

core::Decimal AmountOrZero(const core::LocalTable& s, int row, const QString& column) {
    return s.number(row, column).value_or(core::Decimal());
}

core::Decimal Difference(const core::Decimal& a, const core::Decimal& b) {
    // Both sides go to the finer scale before the whole numbers are subtracted: 12.5 - 3.25
    // becomes 1250 - 325 = 925 at scale 2, which is 9.25.
    const int scale = std::max(a.scale(), b.scale());
    return core::Decimal(a.rescaled(scale).unscaled() - b.rescaled(scale).unscaled(), scale);
}

QString PeriodOf(const QDate& d) {
    return core::YearMonthText(d);
}

} // namespace takeover
