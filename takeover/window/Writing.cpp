/*
 * Gives the take-over items their common way of writing to the target database. An item makes its
 * year's tables with EnsureYearTables, then runs its deletes and inserts in a body handed to
 * WriteOnce. Inside it, ExecuteRow and ExecuteRowInOrder turn a server error on a row into
 * RowRefused, which leaves the body, so the transaction rolls back before WriteOnce shows the
 * text. The functions at the end turn source cells into values that can be bound.
 */
#include "takeover/window/Writing.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/detail/SaveRoutines.h"
#include "platform/db/Error.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Grants.h"
#include "takeover/window/TakeOver.h"

#include <algorithm>
#include <memory>

namespace takeover {

QString EnsureYearTables(TakeOver& t, const QString& year, const QStringList& prefixes) {
    const QString y = year.trimmed();
    bool digits = y.size() == 4;
    // QChar::isDigit also accepts the digits of other scripts, so the limit of 128 keeps 0 to 9
    // alone; the year becomes part of table names.
    for (const QChar c : y)
        digits = digits && c.isDigit() && c.unicode() < 128;
    if (!digits) {
        core::interaction().message(QStringLiteral("Błędny rok ") + y);
        throw std::invalid_argument("a take-over year must be four digits");
    }
    fb::Database& db = t.dm().IBDatabaseZORV();
    fb::Catalogue catalogue(db);
    // Made at the first missing table, so a year whose tables all exist loads no definitions.
    // Being set also means a table had to be made, and that decides whether rights are granted
    // after the loop.
    std::unique_ptr<schema::TdmStartBazy> start;
    for (const QString& prefix : prefixes) {
        if (catalogue.table(prefix + y)) continue;
        // Tables are made by an administrator only (the take-over runs as one).
        if (!schema::TdmStartBazy::IsSchemaAdministrator(t.dm())) {
            core::interaction().message(QStringLiteral("Brak tabeli ") + prefix + y);
            throw std::invalid_argument("a table of the year is missing");
        }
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

RowRefused::RowRefused(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

// An exception of another type than the three caught here passes on to the caller with WriteFailed
// still false.
bool WriteOnce(TakeOver& t, const std::function<void(fb::Database&, fb::Transaction&)>& body,
               const std::function<void(const QString&)>& show) {
    const auto say = [&](const QString& text) {
        if (show)
            show(text);
        else
            core::interaction().message(text);
    };
    t.WriteFailed = false;
    fb::Database& db = t.dm().IBDatabaseZORV();
    try {
        fb::inOwnTransaction(db, [&](fb::Transaction& tr) { body(db, tr); });
        return true;
    } catch (const RowRefused& e) {
        say(e.text());
    } catch (const core::ClosedMonthError&) {
        say(core::ClosedMonthText());
    } catch (const fb::Error& e) {
        say(e.text());
    }
    t.WriteFailed = true;
    return false;
}

void ExecuteRow(fb::Query& insert, const fb::Params& values, const QString& head, const QString& tail) {
    try {
        fb::bind(insert, values);
        insert.execute();
    } catch (const fb::Error& e) {
        throw RowRefused(head + e.text() + tail);
    }
}

// The names in values are ignored: value i goes to parameter i, so the list must keep the order of
// the columns given to InsertSql.
void ExecuteRowInOrder(fb::Query& insert, const fb::Params& values, const std::function<QString()>& head) {
    try {
        for (qsizetype i = 0; i < values.size(); ++i)
            insert.setParam(static_cast<int>(i), values[i].second);
        insert.execute();
    } catch (const fb::Error& e) {
        throw RowRefused(head() + e.text());
    }
}

void EnsureMonthsOpen(fb::Database& db, fb::Transaction& tr, const QString& sql, const fb::Params& params) {
    for (const fb::Value& period : fb::readColumn(db, tr, sql, params))
        core::EnsureMonthOpen(db, tr, period.toString().trimmed());
}

// Columns A, B with the literal C = 0 give (A,B,C) VALUES (:A,:B,0). Literals come last and enter
// as SQL text, so the parameters keep positions 0 and 1 for ExecuteRowInOrder.
QString InsertSql(const QString& table, const QStringList& columns,
                  const QList<std::pair<QString, QString>>& literals) {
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

QDate DateOrZero(const core::LocalTable& s, int row, const QString& column) {
    const auto d = s.date(row, column);
    return d && d->isValid() ? *d : core::ZeroDate();
}

core::Decimal AmountOrZero(const core::LocalTable& s, int row, const QString& column) {
    return s.number(row, column).value_or(core::Decimal());
}

// Works on whole numbers, so nothing is rounded: 1.5 - 0.25 becomes 150 - 25 = 125 at scale 2,
// which is 1.25.
core::Decimal Difference(const core::Decimal& a, const core::Decimal& b) {
    const int scale = std::max(a.scale(), b.scale());
    return core::Decimal(a.rescaled(scale).unscaled() - b.rescaled(scale).unscaled(), scale);
}

QString PeriodOf(const QDate& d) {
    return core::YearMonthText(d);
}

} // namespace takeover
