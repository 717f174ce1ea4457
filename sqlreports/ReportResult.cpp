/*
 * Runs a report's SQL into one dataset and turns that result into subtotals, a pivot table or
 * chart data. Open goes to the main database, while BuildSubtotals and BuildPivot need a result
 * already open: they read it whole, close it, store it in a work table of the temporary database
 * named after the operator, and reopen the same ReportResult on that table. Openings all pass
 * through openOn, which shows a failure and answers false, so callers get a message and a closed
 * result rather than an exception. FillChart walks the open dataset and leaves its points in the
 * program's globals.
 */
#include "sqlreports/ReportResult.h"

#include "base/interaction/Interaction.h"
#include "base/model/DefinicjaTabeli.h"
#include "core/db/FieldFormats.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <stdexcept>

#include <exception>

namespace sqlreports {

namespace {

const QString kWait = QStringLiteral("Zaczekaj chwilę. Trwają obliczenia !");

void showError(const std::exception& e) {
    // The specific types are tried first because the last branch takes whatever is left. A server
    // error loses its first line, a DataError gives its own text, and the rest show what().
    if (const auto* f = dynamic_cast<const fb::Error*>(&e))
        core::interaction().message(f->textFromSecondLine(), QString(), core::MsgIcon::Error);
    else if (const auto* d = dynamic_cast<const data::DataError*>(&e))
        core::interaction().message(d->text(), QString(), core::MsgIcon::Error);
    else
        core::interaction().message(QString::fromStdString(e.what()), QString(), core::MsgIcon::Error);
}

// The column type of a work table for a field kind; 0 when it cannot be copied.
quint8 workColumnType(data::FieldKind kind) {
    using K = data::FieldKind;
    // Zero is a refusal, not a type: makeWorkTable tells the user which field it was and stops.
    // Boolean goes in as SMALLINT and so can be summed later like a number.
    switch (kind) {
    case K::String:
        return schema::ftString;
    case K::SmallInt:
    case K::Boolean:
        return schema::ftSmallint;
    case K::Integer:
        return schema::ftInteger;
    case K::LargeInt:
    case K::Fixed:
        return schema::ftCurrency; // exact: NUMERIC(18,4)
    case K::Float:
        return schema::ftFloat;
    case K::Date:
        return schema::ftDate;
    case K::DateTime:
        return schema::ftDateTime;
    case K::Memo:
        return schema::ftMemo;
    default:
        return 0;
    }
}

// BuildPivot casts the totals of these kinds to NUMERIC(18,2); sums of other kinds are left
// uncast.
bool isDecimalKind(data::FieldKind k) {
    return k == data::FieldKind::Fixed || k == data::FieldKind::Float;
}

} // namespace

ReportResult::ReportResult() = default;

ReportResult::~ReportResult() {
    Close();
}

void ReportResult::Close() {
    list_.close();
}

// rows, when given, is handed over to the dataset, so the caller's vector is spent afterwards.
// Without it the statement itself is run and read.
bool ReportResult::openOn(fb::Database& db, const QString& sql, const fb::Params& params,
                          std::vector<std::vector<fb::Value>>* rows) {
    // The list lets go of the statement of the transaction it replaces.
    list_.setDatabase(db);
    // A failure that is not the server's is shown in its own words.
    std::exception_ptr other;
    // Two ways of failing meet here. A server error is rethrown so that the list records it and
    // answers false; any other exception is kept in other and the dataset closed, in which case
    // open may still answer true.
    const bool opened = list_.open([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        try {
            // The dataset is used again for one result after another, so a filter set on an
            // earlier result must go before the new statement is opened. Parameters are bound
            // after setSql because they belong to the new text.
            ds.setRecordFilter({});
            ds.setSql(sql);
            data::bind(ds, params);
            if (rows)
                ds.openWithRows(std::move(*rows));
            else
                ds.open();
            core::FormatFields(ds);
        } catch (const fb::Error&) {
            throw;
        } catch (const std::exception&) {
            other = std::current_exception();
            ds.close();
        }
    });
    // Both tests are needed, since an exception kept in other does not make open answer false.
    if (opened && !other) return true;
    Close();
    try {
        // Rethrowing brings both kinds of failure to the same catch, where showError picks the
        // wording. The list's failure is read after Close, so closing the list must not forget it.
        if (other) std::rethrow_exception(other);
        list_.failure().rethrow();
    } catch (const std::exception& e) {
        showError(e);
    }
    return false;
}

// The old result goes first, so a refused or failed statement leaves nothing open. The dataset is
// opened only after RunTypedStatement has answered true for the same text and parameters.
bool ReportResult::Open(core::TdmBazaFB& dm, const QString& sql, const fb::Params& params) {
    Close();
    if (!core::RunTypedStatement(dm, QStringLiteral("RAPORT SQL"), sql, params, {})) return false;
    return openOn(dm.IBDatabaseZORV(), sql, params);
}

// Work tables skip the RunTypedStatement step of Open: their statements are built here, not
// written by the report's author.
bool ReportResult::OpenWorkTable(fb::Database& temp, const QString& sql, const fb::Params& params) {
    Close();
    return openOn(temp, sql, params);
}

// The rows stand in for the statement's own, so they must hold its columns in its order. For the
// subtotals' SELECT * that means the TSUM marker first and then the report's fields.
bool ReportResult::OpenWorkTableWithRows(fb::Database& temp, const QString& sql,
                                         std::vector<std::vector<fb::Value>> rows) {
    Close();
    return openOn(temp, sql, {}, &rows);
}

// One table per operator, for example TBLRDS_7 for operator 7. Building again replaces it, and
// other operators' tables are not touched.
QString SubtotalTable(int userId) {
    return QStringLiteral("TBLRDS_%1").arg(userId);
}

// The prefix differs from that of SubtotalTable, so an operator's pivot does not overwrite his
// subtotals.
QString PivotTable(int userId) {
    return QStringLiteral("TBLP_%1").arg(userId);
}

namespace {

// The result read whole, and the work table made for it.
struct WorkCopy {
    // The three lists run in step: entry c of each describes value c of a row. The marker is in
    // none of them, so in a table that has one, column c here is column c + 1 there.
    QStringList names;         // the table's columns after the marker
    std::vector<quint8> types; // their column types
    std::vector<int> sizes;    // and sizes
    std::vector<std::vector<fb::Value>> rows;
};

// Makes the work table of the result (its marker column first) and reads
// every row of the result into copy; the result is closed. A field whose name
// or kind cannot be a column is told and nothing is made.
bool makeWorkTable(data::DataSet& result, schema::TdmBazaFBTemp& temp, const QString& table,
                   const QString& marker, const QStringList& summed, WorkCopy& copy) {
    schema::TDefinicjaTabeli def;
    // An empty marker makes a table of the report's fields alone, as BuildPivot wants it.
    if (!marker.isEmpty()) def.AddField(marker, schema::ftInteger, 0, 0);
    for (int i = 0; i < result.fieldCount(); ++i) {
        const data::Field& f = result.field(i);
        const QString name = f.name.trimmed().toUpper();
        quint8 type = workColumnType(f.kind);
        // A subtotal is stored in the same column as its details, so a summed SMALLINT is widened:
        // 20000 + 20000 = 40000 would not fit under 32767.
        if (type == schema::ftSmallint && summed.contains(name)) type = schema::ftInteger;
        // The names go unquoted into the statements built below, so they must be plain
        // identifiers. Two fields of one name, or a field named like the marker, would declare a
        // column twice.
        if (!fb::isPlainIdentifier(name) || type == 0 || copy.names.contains(name) || name == marker) {
            core::interaction().message(
                QStringLiteral("Pola \"%1\" nie można przepisać do tabeli roboczej.").arg(f.name), QString(),
                core::MsgIcon::Error);
            return false;
        }
        copy.names << name;
        copy.types.push_back(type);
        // The lower bound gives fields of size 0 a usable size, and the upper one keeps the
        // conversion to quint16 below from losing anything.
        copy.sizes.push_back(std::clamp(f.size, 1, 32765));
        def.AddField(name, type, quint16(copy.sizes.back()), 0);
    }
    // fetchedCount gives the size of the result only once all of it has been fetched.
    result.fetchAll();
    const int rows = result.fetchedCount();
    copy.rows.resize(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        std::vector<fb::Value>& row = copy.rows[size_t(r)];
        row.reserve(size_t(result.fieldCount()));
        for (int c = 0; c < result.fieldCount(); ++c)
            row.push_back(result.valueAt(r, c));
    }
    // The source may read the work table being replaced: close it first.
    result.close();
    temp.RecreateKeyedTable(table, def);
    // Whether the table was made is learned by looking for it. By now the source is closed, so a
    // failure here leaves no result on screen, unlike a refusal in the field loop above, which
    // leaves it open.
    if (!temp.TableExists(table)) {
        core::interaction().message(QStringLiteral("Nie można utworzyć tabeli roboczej ") + table, QString(),
                                    core::MsgIcon::Error);
        return false;
    }
    return true;
}

// Inserts every row into the table, the marker column (when named) 0. The
// rows go in blocks of many rows per statement, each value a parameter of the
// type of its column: a statement run per row costs more than the row itself.
void insertRows(fb::Database& db, fb::Transaction& tr, const QString& table, const QString& marker,
                const WorkCopy& copy) {
    // A block's parameters make one message, which must stay well under the
    // engine's 64 KB (a text takes up to four bytes a character on its way);
    // beyond some sixteen rows a block grows slower again.
    int rowBytes = 0;
    for (size_t c = 0; c < copy.types.size(); ++c)
        rowBytes += copy.types[c] == schema::ftString ? 4 * copy.sizes[c] + 2 : 8;
    // A text of 100 and an integer take 402 + 8 = 410 bytes, which would allow 78 rows and is held
    // to 16. A text of 1000 takes 4002 bytes and gives 7 rows; one of 10000 gives 0, raised to 1.
    // The inner max avoids dividing by zero.
    const int perBlock = std::clamp(32000 / std::max(rowBytes, 1), 1, 16);
    const QString columns = (marker.isEmpty() ? QString() : marker + u',') + copy.names.join(u',');
    // Builds the statement for a given number of rows. Two rows of two columns declare R0_0, R0_1,
    // R1_0, R1_1, in that order, and two INSERTs use them by name.
    auto blockOf = [&](int rows) {
        QStringList params;
        QString body;
        for (int r = 0; r < rows; ++r) {
            QStringList values;
            if (!marker.isEmpty()) values << QStringLiteral("0");
            for (int c = 0; c < int(copy.names.size()); ++c) {
                const QString param = QStringLiteral("R%1_%2").arg(r).arg(c);
                // TYPE OF COLUMN makes the server look the column up, so the table must already
                // exist when the block is prepared.
                params << param + QStringLiteral(" TYPE OF COLUMN ") + table + u'.' + copy.names[c] +
                              QStringLiteral(" = ?");
                values << u':' + param;
            }
            body += QStringLiteral("INSERT INTO ") + table + u'(' + columns + QStringLiteral(") VALUES(") +
                    values.join(u',') + QStringLiteral(");\n");
        }
        auto q = std::make_unique<fb::Query>(db, tr);
        // The :R0_0 names in the body are the block's own variables. Parameter parsing would take
        // them for the client's, so it is off and the question marks are filled by position.
        q->setParamCheck(false);
        q->setSql(QStringLiteral("EXECUTE BLOCK (") + params.join(u',') + QStringLiteral(")\nAS BEGIN\n") +
                  body + QStringLiteral("END"));
        return q;
    };
    const size_t total = copy.rows.size();
    std::unique_ptr<fb::Query> block;
    for (size_t first = 0; first < total; first += size_t(perBlock)) {
        const int rows = int(std::min(total - first, size_t(perBlock)));
        // The statement is made again only when the number of rows changes. With 40 rows at 16 to
        // a block, the first two runs share one statement and the last 8 rows get their own; an
        // empty result prepares none.
        if (!block || rows != perBlock) {
            if (block) block->unprepare();
            block = blockOf(rows);
        }
        // The positions run row by row and, within a row, column by column, exactly as blockOf
        // declared them. Changing one order without the other would put values into the wrong
        // columns.
        int p = 0;
        for (int r = 0; r < rows; ++r)
            for (const fb::Value& v : copy.rows[first + size_t(r)])
                block->setParam(p++, v);
        block->execute();
    }
    if (block) block->unprepare();
}

// A value as a column of the given type gives it back: small integers and
// flags as integers, large integers and fixed-point numbers at four
// decimals (halves away from zero, as the server rounds), floats as doubles.
fb::Value asStored(const fb::Value& v, quint8 type) {
    if (v.isNull()) return v;
    switch (type) {
    case schema::ftSmallint:
    case schema::ftInteger:
        return fb::Value(v.toInt());
    case schema::ftCurrency:
        return fb::Value(v.toDecimal().rescaled(4));
    case schema::ftFloat:
        return fb::Value(v.toDouble());
    default:
        return v;
    }
}

// The group a stored value falls into as the server groups it: texts without
// their trailing blanks, numbers by their value at four decimals. NULLs make
// a group of their own (std::nullopt).
std::optional<QString> groupKey(const fb::Value& v, quint8 type) {
    if (v.isNull()) return std::nullopt;
    // The scaled integer makes equal numbers equal texts: 1.5 and 1.50 both give 15000. The same
    // function is applied to source rows and to rows read back from the table, so the two keys can
    // be compared.
    if (type == schema::ftCurrency) return QString::number(v.toDecimal().rescaled(4).unscaled());
    QString t = v.toString();
    qsizetype n = t.size();
    // Only blanks at the end are dropped, so "AB" and "AB  " are one group while " AB" is another.
    while (n > 0 && t[n - 1] == u' ')
        --n;
    t.truncate(n);
    return t;
}

// A running SUM of one column as the server keeps it: integers in 64 bits,
// fixed-point numbers at four decimals, floats as doubles; NULLs left out.
struct RunningSum {
    // The type must be set before the first add, since it decides whether whole or real is used.
    // For ftCurrency whole counts ten-thousandths, so 12.5 is held as 125000.
    quint8 type = 0;
    bool any = false;
    qint64 whole = 0;
    double real = 0;
    void add(const fb::Value& v) {
        if (v.isNull()) return;
        any = true;
        if (type == schema::ftFloat) {
            real += v.toDouble();
            return;
        }
        // unscaled is taken as it stands, so a fixed-point value must already be at four decimals;
        // BuildSubtotals passes each one through asStored first.
        const qint64 x = type == schema::ftCurrency ? v.toDecimal().unscaled() : v.toInt();
        // An overflow must stop the build, as a wrapped sum would look like a valid total. The
        // exception ends in the catch of BuildSubtotals, which shows this text.
        if (__builtin_add_overflow(whole, x, &whole))
            throw std::overflow_error("Integer overflow. The result of an integer operation caused the most "
                                      "significant bit of the result to carry.");
    }
    fb::Value value() const {
        // A group holding nothing but NULLs totals NULL rather than 0, as SUM does in SQL.
        if (!any) return {};
        if (type == schema::ftFloat) return fb::Value(real);
        if (type == schema::ftCurrency) return fb::Value(core::Decimal(whole, 4));
        return fb::Value(whole);
    }
};

// The transaction that fills a work table: its rows are committed or thrown
// away whole, so the engine keeps no undo log of every row it writes.
fb::TransactionOptions fillOptions() {
    fb::TransactionOptions o;
    o.noAutoUndo = true;
    return o;
}

// Judged by the work column, not the source field, so a Boolean passes as SMALLINT; texts, dates
// and memos do not.
bool summable(quint8 type) {
    return type == schema::ftSmallint || type == schema::ftInteger || type == schema::ftCurrency ||
           type == schema::ftFloat;
}

} // namespace

// Closes result once its rows are in memory. A false answer has already been told to the user,
// while errors of the database are thrown to the caller.
bool CopyResultToTable(data::DataSet& result, schema::TdmBazaFBTemp& temp, const QString& table,
                       const QString& marker, const QStringList& summed) {
    WorkCopy copy;
    if (!makeWorkTable(result, temp, table, marker, summed, copy)) return false;
    fb::Database& db = temp.IBDatabaseTemp();
    fb::inOwnTransaction(
        db, [&](fb::Transaction& tr) { insertRows(db, tr, table, marker, copy); }, fillOptions());
    return true;
}

// layout reads as the group field, then the fields to sum, then an optional colour:
// "DZIAL,KWOTA:255" groups by DZIAL, sums KWOTA and sets colour to 255. Without a colon, or with
// no number after it, colour is 13.
bool BuildSubtotals(ReportResult& result, schema::TdmBazaFBTemp& temp, int userId, const QString& layout,
                    int& colour) {
    data::DataSet& ds = result.dataSet();
    QString items = layout;
    colour = 13;
    if (const qsizetype colon = items.indexOf(u':'); colon >= 0) {
        bool ok = false;
        const int c = items.mid(colon + 1).left(20).trimmed().toInt(&ok);
        if (ok) colour = c;
        items = items.left(colon);
    }
    QStringList parts;
    for (const QString& p : items.split(u','))
        parts << p.trimmed().toUpper();
    const QString group = parts.value(0);
    const int gi = ds.fieldIndex(group);
    if (gi < 0) return false;
    const data::Field& g = ds.field(gi);
    // Groups are made on text fields or on fixed-point ones that have decimals; for other fields
    // the size is 0 and no subtotals are built. For a fixed-point field it is the number of
    // decimals, not the width.
    const int groupSize = g.kind == data::FieldKind::String  ? g.size
                          : g.kind == data::FieldKind::Fixed ? g.scale
                                                             : 0;
    if (groupSize <= 0) return false;
    QString label;
    int labelSize = 0;
    // The label goes into the first text field with at least six more characters than groupSize: a
    // text group of 10 needs a field of 16. A text group field therefore can never be chosen as
    // its own label.
    for (int i = 0; i < ds.fieldCount(); ++i)
        if (ds.field(i).kind == data::FieldKind::String && ds.field(i).size >= groupSize + 6) {
            label = ds.field(i).name.trimmed().toUpper();
            labelSize = ds.field(i).size;
            break;
        }
    if (label.isEmpty()) return false;
    QStringList sums;
    for (int i = 1; i < parts.size(); ++i) {
        const int si = fb::isPlainIdentifier(parts[i]) ? ds.fieldIndex(parts[i]) : -1;
        if (si < 0) {
            core::interaction().message(QStringLiteral("Brak pola ") + parts[i] +
                                            QStringLiteral(" w wyniku raportu."),
                                        QString(), core::MsgIcon::Error);
            return false;
        }
        // A field that cannot be a column at all (type 0) is let through here, because
        // makeWorkTable refuses it with its own message.
        if (const quint8 type = workColumnType(ds.field(si).kind); type != 0 && !summable(type)) {
            core::interaction().message(QStringLiteral("Pole ") + parts[i] +
                                            QStringLiteral(" nie jest liczbą i nie można go sumować."),
                                        QString(), core::MsgIcon::Error);
            return false;
        }
        sums << parts[i];
    }
    // The checks above leave the report open as it was. The note is closed by hand further down,
    // before the result is reopened or an error is shown.
    core::WaitNote note(kWait);
    const QString table = SubtotalTable(userId);
    try {
        WorkCopy copy;
        if (!makeWorkTable(ds, temp, table, QStringLiteral("TSUM"), sums, copy)) return false;
        const int gc = int(copy.names.indexOf(group));
        const quint8 groupType = copy.types[size_t(gc)];
        std::vector<int> summedColumns;
        for (const QString& s : sums)
            summedColumns.push_back(int(copy.names.indexOf(s)));
        // The subtotal rows are summed here while the rows are at hand, as
        // the server would group the stored rows, rather than by a grouped
        // pass of the server over the whole table.
        struct Group {
            int first = 0;            // the row whose group value the subtotal row takes
            std::vector<int> members; // its rows in the result's order
            std::vector<RunningSum> sums;
        };
        std::vector<Group> groups;
        QHash<QString, int> byKey;
        int nullGroup = -1;
        // Groups are numbered as they first appear. The values A, NULL, "A " and B give group 0
        // with rows 0 and 2, group 1 (also nullGroup) with row 1, and group 2 with row 3.
        for (int r = 0; r < int(copy.rows.size()); ++r) {
            const fb::Value& gv = copy.rows[size_t(r)][size_t(gc)];
            const std::optional<QString> key = groupKey(gv, groupType);
            int index = -1;
            if (!key) {
                if (nullGroup < 0) nullGroup = int(groups.size());
                index = nullGroup;
            } else {
                const auto found = byKey.constFind(*key);
                if (found == byKey.cend()) {
                    index = int(groups.size());
                    byKey.insert(*key, index);
                } else {
                    index = found.value();
                }
            }
            // An index one past the end is how both branches above announce a new group.
            if (index == int(groups.size())) {
                Group fresh;
                fresh.first = r;
                for (const int c : summedColumns)
                    fresh.sums.push_back(RunningSum{copy.types[size_t(c)]});
                groups.push_back(std::move(fresh));
            }
            // Taken after the push_back, which may move the groups in memory and would leave an
            // earlier reference dangling.
            Group& grp = groups[size_t(index)];
            grp.members.push_back(r);
            const std::vector<fb::Value>& row = copy.rows[size_t(r)];
            // Values are rounded to their stored form before they are added, because the total
            // must agree with the stored details: 1.00005 twice is 1.0001 + 1.0001 = 2.0002, not
            // 2.0001.
            for (size_t s = 0; s < summedColumns.size(); ++s)
                grp.sums[s].add(
                    asStored(row[size_t(summedColumns[s])], copy.types[size_t(summedColumns[s])]));
        }
        fb::Database& db = temp.IBDatabaseTemp();
        fb::inOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                insertRows(db, tr, table, QStringLiteral("TSUM"), copy);
                // The subtotal rows are labelled as they go in: the server turns
                // the group value into text as it would the stored column, without
                // a pass over the whole table afterwards.
                const QString groupColumn =
                    groupType == schema::ftString
                        ? QStringLiteral("VARCHAR(%1)").arg(std::clamp(groupSize, 1, 32765))
                        : QStringLiteral("NUMERIC(18,4)");
                // The label column gets an expression and each other column its own :P parameter.
                // With a label of 16 and the group DZIAL, the value HANDEL gives "RAZEM DZIAL
                // HANDEL", cut to "RAZEM DZIAL HAND". A NULL group value makes the whole label
                // NULL.
                const int lc = int(copy.names.indexOf(label));
                QStringList values;
                for (int c = 0; c < int(copy.names.size()); ++c)
                    values << (c == lc
                                   ? QStringLiteral("SUBSTRING((CAST(:TXT AS VARCHAR(%1)) || CAST(:G AS %2)) "
                                                    "FROM 1 FOR %1)")
                                         .arg(labelSize)
                                         .arg(groupColumn)
                                   : QStringLiteral(":P%1").arg(c));
                fb::Query sub(db, tr);
                sub.setSql(QStringLiteral("INSERT INTO ") + table + QStringLiteral("(TSUM,") +
                           copy.names.join(u',') + QStringLiteral(") VALUES(1,") + values.join(u',') + u')');
                for (const Group& grp : groups) {
                    const fb::Value& groupValue = copy.rows[size_t(grp.first)][size_t(gc)];
                    // Columns that are neither group nor summed are not set below; clearing keeps
                    // them from carrying over what an earlier group had.
                    sub.clearParams();
                    sub.setParam(QStringLiteral("TXT"), QStringLiteral("RAZEM ") + group + u' ');
                    sub.setParam(QStringLiteral("G"), groupValue);
                    // The group's value is stored in its own column as well, so that sorting by it
                    // brings the subtotal row next to its details.
                    sub.setParam(QStringLiteral("P%1").arg(gc), groupValue);
                    for (size_t s = 0; s < summedColumns.size(); ++s)
                        sub.setParam(QStringLiteral("P%1").arg(summedColumns[s]), grp.sums[s].value());
                    sub.execute();
                }
                sub.unprepare();
            },
            fillOptions());
        // TSUM is 0 on detail rows and 1 on subtotal rows, so as the second sort key it puts the
        // subtotal at the end of its group.
        const QString shown = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY ") +
                              group + QStringLiteral(",TSUM");
        // A text blob is stored in the table's character set, which need not
        // give back the text sent: such a table is read back whole.
        if (std::find(copy.types.begin(), copy.types.end(), schema::ftMemo) != copy.types.end()) {
            note.close();
            return result.OpenWorkTable(db, shown);
        }
        // Otherwise the detail rows are shown from memory as the table gives
        // them back (each value as its column stores it), and only the
        // subtotal rows are read, in the server's order of the groups; each
        // group's detail rows come before its subtotal row, in the result's
        // order.
        std::vector<std::vector<fb::Value>> rows;
        rows.reserve(copy.rows.size() + groups.size());
        fb::inOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                fb::Query sub(db, tr);
                sub.setSql(QStringLiteral("SELECT * FROM ") + table +
                           QStringLiteral(" WHERE TSUM=1 ORDER BY ") + group);
                // There is one row here per group, and its position decides where the whole group
                // is shown. Sorting by the server keeps its collation and its place for NULL.
                for (sub.open(); !sub.eof(); sub.next()) {
                    const std::vector<fb::Value>& total = sub.row();
                    // SELECT * has TSUM in front, hence the + 1: column 2 of the copy is column 3
                    // here.
                    const std::optional<QString> key = groupKey(total[size_t(gc) + 1], groupType);
                    const int index = key ? byKey.value(*key, -1) : nullGroup;
                    // The key read back must be one made from the source rows. If the two ever
                    // differ, the build stops here instead of indexing groups with -1.
                    if (index < 0) throw std::logic_error("a subtotal row of no group");
                    for (const int r : groups[size_t(index)].members) {
                        const std::vector<fb::Value>& source = copy.rows[size_t(r)];
                        std::vector<fb::Value> row;
                        row.reserve(source.size() + 1);
                        // The TSUM value of a detail row, first as in the table; the fields follow
                        // in the copy's order.
                        row.emplace_back(0);
                        for (size_t c = 0; c < source.size(); ++c)
                            row.push_back(asStored(source[c], copy.types[c]));
                        rows.push_back(std::move(row));
                    }
                    rows.push_back(total);
                }
                sub.unprepare();
            },
            fb::ReadOnlyOptions());
        note.close();
        return result.OpenWorkTableWithRows(db, shown, std::move(rows));
    } catch (const std::exception& e) {
        note.close();
        // Whatever step failed, no partly built result stays open; the message comes after the
        // close.
        result.Close();
        showError(e);
        return false;
    }
}

// Keeps ASCII letters, digits and underscores and drops the rest: field TYP with the value "Dział
// 1" gives TYP_DZIA1. An empty value gives just TYP_.
QString PivotColumn(const QString& field, const QString& value) {
    QString w;
    for (const QChar ch : value.trimmed())
        if ((ch.isLetterOrNumber() && ch.unicode() < 128) || ch == u'_') w += ch.toUpper();
    return field + u'_' + w;
}

// Fields DZIAL, MIES and KWOTA, with pivot MIES and value KWOTA, give one row per DZIAL with the
// columns DZIAL, RAZEM and one MIES_ column per distinct month. valuePart may name a second value
// field after a comma, which doubles the total columns.
bool BuildPivot(ReportResult& result, schema::TdmBazaFBTemp& temp, int userId, const QString& pivotField,
                const QString& valuePart) {
    data::DataSet& ds = result.dataSet();
    const QString p = pivotField.trimmed().toUpper();
    const qsizetype comma = valuePart.indexOf(u',');
    const QString v1 = (comma < 0 ? valuePart : valuePart.left(comma)).trimmed().toUpper();
    const QString v2 = comma < 0 ? QString() : valuePart.mid(comma + 1).trimmed().left(30).toUpper();
    const int pi = ds.fieldIndex(p), v1i = ds.fieldIndex(v1), v2i = v2.isEmpty() ? -1 : ds.fieldIndex(v2);
    if (pi < 0 || v1i < 0 || (!v2.isEmpty() && v2i < 0)) {
        core::interaction().message(QStringLiteral("Brak pól tabeli przestawnej w wyniku raportu."),
                                    QString(), core::MsgIcon::Error);
        return false;
    }
    // The totals keep the value field's kind: integers stay whole, decimals two places.
    const bool v1Decimal = isDecimalKind(ds.field(v1i).kind);
    const bool v2Decimal = v2i >= 0 && isDecimalKind(ds.field(v2i).kind);
    // field only chooses between the two decimal flags, while expr is what gets summed: the bare
    // value field for RAZEM, a CASE for a single pivot value.
    auto total = [&](int field, const QString& expr) {
        return (field == v1i ? v1Decimal : v2Decimal)
                   ? QStringLiteral("CAST(SUM(") + expr + QStringLiteral(") AS NUMERIC(18,2))")
                   : QStringLiteral("SUM(") + expr + u')';
    };
    auto numeric = [&](int field) { return data::isNumericKind(ds.field(field).kind); };
    if (!numeric(v1i) || (v2i >= 0 && !numeric(v2i))) {
        core::interaction().message(QStringLiteral("Pole wartości tabeli przestawnej musi być liczbą."),
                                    QString(), core::MsgIcon::Error);
        return false;
    }
    QStringList groups;
    // Whatever is not the pivot or a value field becomes a grouping column, so each further field
    // in the report splits the rows more finely.
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const QString n = ds.field(i).name.trimmed().toUpper();
        if (n != p && n != v1 && n != v2) groups << n;
    }
    core::WaitNote note(kWait);
    const QString table = PivotTable(userId);
    try {
        // The copy closes ds, which is why the kinds and the group names were taken from it
        // beforehand.
        if (!CopyResultToTable(ds, temp, table, QString())) return false;
        fb::Database& db = temp.IBDatabaseTemp();
        // Read from the work table, so the values are in the form that the comparisons below will
        // meet. Their order is the order of the pivot columns.
        const QList<fb::Value> values =
            fb::readColumn(db, QStringLiteral("SELECT DISTINCT ") + p + QStringLiteral(" FROM ") + table +
                                   QStringLiteral(" ORDER BY 1"));
        QStringList select = groups;
        select << total(v1i, v1) + QStringLiteral(" AS RAZEM");
        if (!v2.isEmpty())
            select << total(v2i, v2) + QStringLiteral(" AS ") + PivotColumn(QStringLiteral("RAZEM"), v2);
        fb::Params params;
        int n = 0;
        for (const fb::Value& v : values) {
            const QString name = QStringLiteral("PV%1").arg(n++);
            const QString column = PivotColumn(p, v.toString());
            // An equals sign never matches NULL in SQL, so the NULL column needs a test of its own
            // and takes no parameter. For other values one named parameter serves the CASE of both
            // value fields.
            const QString test =
                v.isNull() ? p + QStringLiteral(" IS NULL") : p + QStringLiteral("=:") + name;
            if (!v.isNull()) params.append({name, v});
            // ELSE 0 lets a group without this pivot value show 0 instead of NULL.
            select << total(v1i, QStringLiteral("CASE WHEN ") + test + QStringLiteral(" THEN ") + v1 +
                                     QStringLiteral(" ELSE 0 END")) +
                          QStringLiteral(" AS \"") + column + u'"';
            if (!v2.isEmpty())
                select << total(v2i, QStringLiteral("CASE WHEN ") + test + QStringLiteral(" THEN ") + v2 +
                                         QStringLiteral(" ELSE 0 END")) +
                              QStringLiteral(" AS \"") + column + u'_' + v2 + u'"';
        }
        QString sql = QStringLiteral("SELECT ") + select.join(u',') + QStringLiteral(" FROM ") + table;
        // With no grouping fields left, the sums run over the whole table and give a single row,
        // so there is nothing to group or sort by.
        if (!groups.isEmpty())
            sql += QStringLiteral(" GROUP BY ") + groups.join(u',') + QStringLiteral(" ORDER BY 1");
        note.close();
        return result.OpenWorkTable(db, sql, params);
    } catch (const std::exception& e) {
        note.close();
        showError(e);
        return false;
    }
}

// fieldsText is "label;value" or "label;value;second value". Without a semicolon, an open dataset
// or the first two fields there is no chart, and the globals stay as they were.
bool FillChart(data::DataSet& ds, const QString& fieldsText, const QString& caption) {
    const QString fields = fieldsText.trimmed();
    const qsizetype semi = fields.indexOf(u';');
    if (semi < 0 || !ds.active()) return false;
    const QString labelField = fields.left(semi).trimmed();
    const QString rest = fields.mid(semi + 1);
    const qsizetype semi2 = rest.indexOf(u';');
    const QString valueField = (semi2 < 0 ? rest : rest.left(semi2)).trimmed();
    const QString value2Field = semi2 < 0 ? QString() : rest.mid(semi2 + 1).trimmed();
    const int li = ds.fieldIndex(labelField), vi = ds.fieldIndex(valueField);
    const int v2i = value2Field.isEmpty() ? -1 : ds.fieldIndex(value2Field);
    if (li < 0 || vi < 0) return false;
    if (ds.moveTo(30)) { // more than 30 rows
        if (!core::interaction().confirm(
                QStringLiteral("Za dużo elementów do wykresu (>50)\rCzy pokazać pierwszych 50 elementów")))
            return false;
    }
    core::Globals& g = core::g();
    g.ChartSource = value2Field.isEmpty() ? 1 : 2;
    g.InfoMessage = caption;
    // Both series are emptied even when one is used, so that points of an earlier chart do not
    // remain.
    g.ChartData1 = {};
    g.ChartData2 = {};
    g.ChartData1.Title = caption;
    g.ChartData2.Title = caption;
    auto number = [&](int row, int field) -> double {
        const fb::Value& v = ds.valueAt(row, field);
        const data::FieldKind k = ds.field(field).kind;
        // Dates are charted as days since 30 December 1899, so 1 January 1900 is 2; an empty or
        // invalid date counts as 0.
        if (k == data::FieldKind::Date || k == data::FieldKind::DateTime) {
            const QDate d = v.toDate();
            return d.isValid() ? double(QDate(1899, 12, 30).daysTo(d)) : 0;
        }
        if (data::isIntegerKind(k)) return double(v.toInt());
        return core::RoundAmount(2, v.toDouble());
    };
    int n = 0;
    // n is tested before the move, so no index above 49 is written; a shorter result ends when
    // moveTo finds no further row.
    for (int row = 0; n < 50 && ds.moveTo(row); ++row, ++n) {
        const fb::Value& l = ds.valueAt(row, li);
        const data::FieldKind lk = ds.field(li).kind;
        const QString label = lk == data::FieldKind::Date || lk == data::FieldKind::DateTime
                                  ? l.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                  : l.toString().trimmed();
        g.ChartData1.Values[n] = number(row, vi);
        g.ChartData1.Labels[n] = label;
        g.ChartData1.Labels2[n] = label;
        if (v2i >= 0) {
            g.ChartData2.Values[n] = number(row, v2i);
            g.ChartData2.Labels[n] = label;
            g.ChartData2.Labels2[n] = label;
        }
    }
    g.ChartData1.Count = n;
    if (v2i >= 0) g.ChartData2.Count = n;
    // The loop has moved the dataset's cursor, so it is put back on the first row.
    ds.first();
    // A chart needs two points at least. One row answers false, although the globals have been
    // filled by then.
    return n > 1;
}

} // namespace sqlreports
