/*
 * Prepares transcription rows for a comparison and lists the state of a database as sorted text.
 * applyWidthRule and appendExpanded turn written columns into those of the current profile, ready
 * for compareTable, and tableLevelCondition extracts the part of a condition that
 * createdByStructureCheck can judge for a whole table. The snapshot functions return lines that a
 * test can take before and after a step and compare for equality.
 */
#include "tests/support/SchemaListing.h"

#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Query.h"
#include "tests/support/SchemaConditions.h"

#include <QRegularExpression>
#include <stdexcept>

namespace testsupport {

QStringList conditionItems(const QString& condition) {
    QStringList out;
    for (const QString& i : condition.split(QStringLiteral(" ; ")))
        if (!i.trimmed().isEmpty()) out << i.trimmed();
    return out;
}

// Widths are asked for at each call, so they follow the parameters now loaded. An unknown rule
// throws, because a guessed width would show up later as a false type difference.
int ruleWidth(const QString& rule) {
    core::TParam& p = core::ParamStore();
    if (rule == u"AccountLength") return p.AccountLength();
    if (rule == u"GoodsCodeLength") return p.GoodsCodeLength();
    if (rule == u"GoodsGroupLength") return p.GoodsGroupLength();
    if (rule == u"WarehouseCodeLength") return p.WarehouseCodeLength();
    if (rule == u"DescriptionWidth") return core::DescriptionWidth();
    if (rule == u"AccountNameWidth") return core::AccountNameWidth();
    if (rule == u"ProductGroup2Width") return core::ProductGroup2Width();
    if (rule == u"ProductGroup3Width") return core::ProductGroup3Width();
    if (rule == u"ProductGroup4Width") return core::ProductGroup4Width();
    // The width depends on an option: 5 with several price numbers, otherwise 2.
    if (rule == u"PriceNumberWidth") return core::UsesMultiplePriceNumbers() ? 5 : 2;
    // The invoice-number domain of a new database.
    if (rule == u"InvoiceNumberWidth" || rule == u"InvoiceNumberLength") return 33;
    throw std::invalid_argument(("no width for the rule " + rule).toStdString());
}

// Changes the column in place, so it has to run before the comparison. With an AccountLength of
// 12, "width: AccountLength" turns VARCHAR(20) into VARCHAR(12). Other types stay as written, and
// their rule is not even looked up.
void applyWidthRule(ExpectedColumn& c) {
    static const QRegularExpression width(QStringLiteral("^width: (\\w+)$"));
    for (const QString& item : conditionItems(c.condition)) {
        const QRegularExpressionMatch m = width.match(item);
        if (m.hasMatch() && c.fbType.startsWith(QStringLiteral("VARCHAR(")))
            c.fbType = QStringLiteral("VARCHAR(%1)").arg(ruleWidth(m.captured(1)));
    }
}

// Only the first column's condition is read, so the table's items have to stand there. "when"
// items are dropped, as they concern that column alone: "table: A ; when B ; ensured: full check"
// gives "table: A ; ensured: full check".
QString tableLevelCondition(const QString& written) {
    const auto cols = ExpectedSchema::get().columnsOf(written);
    if (cols.empty())
        throw std::invalid_argument(("no such table in the transcription: " + written).toStdString());
    QStringList tableItems;
    for (const QString& item : conditionItems(cols.front().condition))
        if (item.startsWith(QStringLiteral("table: ")) || item.startsWith(QStringLiteral("registry: ")) ||
            item.startsWith(QStringLiteral("ensured: ")))
            tableItems << item;
    return tableItems.join(QStringLiteral(" ; "));
}

void appendExpanded(const ExpectedColumn& c, std::vector<ExpectedColumn>& out) {
    if (!c.column.contains(QStringLiteral("<N>"))) {
        out.push_back(c);
        return;
    }
    // With a count of 3, "F<N>" becomes F1, F2 and F3; with 0 the column disappears. The copies
    // share one order value, and the stable sort in compareTable keeps them in this sequence.
    for (int n = 1; n <= core::LoadedFlagCount(); ++n) {
        ExpectedColumn one = c;
        one.column.replace(QStringLiteral("<N>"), QString::number(n));
        out.push_back(one);
    }
}

// Tables that do not exist add no lines, so a table created between two snapshots shows up as new
// lines.
QStringList tablesSnapshot(fb::Database& db, const QStringList& tables) {
    const Catalogue c = Catalogue::read(db);
    QStringList s;
    for (const QString& t : tables) {
        auto cols = c.columns.find(t);
        if (cols == c.columns.end()) continue;
        for (const auto& [name, col] : cols->second)
            s << t + u'.' + name + u' ' + col.type + u' ' + QString::number(col.notNull) + u' ' +
                     QString::number(col.position);
        if (auto ix = c.indexes.find(t); ix != c.indexes.end())
            for (const auto& x : ix->second)
                s << t + QStringLiteral(" index ") + x.name + u' ' + x.columns.join(u';') +
                         (x.primaryKey ? QStringLiteral(" PK") : QString());
    }
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    // A hash and a length stand in for the trigger source, which keeps the lines short while an
    // edited trigger still changes its line in practice.
    q.setSql(
        QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), "
                       "HASH(RDB$TRIGGER_SOURCE) || ' ' || CHAR_LENGTH(RDB$TRIGGER_SOURCE) FROM RDB$TRIGGERS "
                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    for (q.open(); !q.eof(); q.next())
        if (tables.contains(q.field(1).toString()))
            s << QStringLiteral("trigger ") + q.field(0).toString() + u' ' + q.field(2).toString();
    tr.commit();
    // The trigger and index queries set no order of rows, so two snapshots are comparable only
    // after sorting.
    s.sort();
    return s;
}

QStringList sequenceValues(fb::Database& db, const QStringList& sequences) {
    QStringList s;
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    for (const QString& g : sequences) {
        // Names come from the catalogue, never from outside.
        q.setSql(QStringLiteral("SELECT GEN_ID(") + g + QStringLiteral(", 0) FROM RDB$DATABASE"));
        q.open();
        s << QStringLiteral("sequence ") + g + u'=' + q.field(0).toString();
        q.unprepare();
    }
    tr.commit();
    s.sort();
    return s;
}

// The names come in no fixed order; sequenceValues sorts its own result.
QStringList userSequences(fb::Database& db) {
    QStringList names;
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE "
                            "COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    for (q.open(); !q.eof(); q.next())
        names << q.field(0).toString();
    tr.commit();
    return names;
}

// Sorted like the result of tablesCreatedByStructureCheck, so that the two lists can be compared
// directly.
QStringList tablesMarkedPresent(const QStringList& written) {
    QStringList marked;
    for (const auto& c : ExpectedSchema::get().columns)
        if (c.defaultPresent && written.contains(c.table) && !marked.contains(c.table)) marked << c.table;
    marked.sort();
    return marked;
}

// condition supplies the text to judge for each name; tableLevelCondition has the right signature,
// and what it throws passes through. A name given twice is listed twice.
QStringList tablesCreatedByStructureCheck(const QStringList& written, QString (*condition)(const QString&)) {
    QStringList created;
    for (const QString& t : written)
        if (createdByStructureCheck(condition(t))) created << t;
    created.sort();
    return created;
}

} // namespace testsupport
