/*
 * Turns the definitions held by ExpectedSchema into the columns and indexes that apply under the
 * settings in force. For columns the order matters: entries whose condition fails are dropped,
 * text widths are set by rule, corrections override the type, and numbered columns are expanded
 * last. Widths and counts are looked up on each call, so a result kept across a change of settings
 * may be stale.
 */
#include "tests/tables_acc/AccountingSchema.h"

#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "tests/support/SchemaConditions.h"

#include <QRegularExpression>
#include <stdexcept>

using testsupport::ExpectedColumn;
using testsupport::ExpectedIndex;
using testsupport::ExpectedSchema;

namespace tablesacc {

namespace {

// The separator includes its spaces, so a bare semicolon stays inside its item. Blank pieces are
// dropped, and an empty condition gives an empty list.
QStringList items(const QString& condition) {
    QStringList out;
    for (const QString& i : condition.split(QStringLiteral(" ; ")))
        if (!i.trimmed().isEmpty()) out << i.trimmed();
    return out;
}

// The width a rule of the definitions gives under the settings in force.
int ruleWidth(const QString& rule) {
    core::TParam& p = core::ParamStore();
    if (rule == u"AccountLength") return p.AccountLength();
    if (rule == u"GoodsCodeLength") return p.GoodsCodeLength();
    if (rule == u"GoodsGroupLength") return p.GoodsGroupLength();
    if (rule == u"WarehouseCodeLength") return p.WarehouseCodeLength();
    if (rule == u"DescriptionWidth") return core::DescriptionWidth();
    if (rule == u"AccountNameWidth") return core::AccountNameWidth();
    if (rule == u"PriceNumberWidth") return core::UsesMultiplePriceNumbers() ? 5 : 2;
    // The invoice-number domain of a new database.
    if (rule == u"InvoiceNumberWidth" || rule == u"InvoiceNumberLength") return 33;
    // An unknown rule throws instead of leaving the written width in place, so a new rule on a
    // VARCHAR column needs a branch above.
    throw std::invalid_argument(("no width for the rule " + rule).toStdString());
}

// A text column sized by a rule and not by a domain follows the settings.
void applyWidthRule(ExpectedColumn& c) {
    static const QRegularExpression width(QStringLiteral("^width: (\\w+)$"));
    for (const QString& item : items(c.condition)) {
        const QRegularExpressionMatch m = width.match(item);
        // With multiple price numbers in use, "width: PriceNumberWidth" gives VARCHAR(5),
        // otherwise VARCHAR(2). Other types keep their size even when they carry a rule.
        if (m.hasMatch() && c.fbType.startsWith(QStringLiteral("VARCHAR(")))
            c.fbType = QStringLiteral("VARCHAR(%1)").arg(ruleWidth(m.captured(1)));
    }
}

} // namespace

const std::vector<Correction>& corrections() {
    static const std::vector<Correction> list{
        {"LOG_HASLA", "HASLO", "VARCHAR(128)",
         "the password history keeps salted slow hashes, whose encoded form needs up to 127 characters"},
    };
    return list;
}

QStringList accountingTables() {
    return ExpectedSchema::get().tablesOfParts(
        {"2.103", "2.104", "2.130", "2.131", "2.132", "2.133", "2.134", "2.135"});
}

QString tableCondition(const QString& written) {
    const auto cols = ExpectedSchema::get().columnsOf(written);
    if (cols.empty())
        throw std::invalid_argument(("no such table in the transcription: " + written).toStdString());
    QStringList tableItems;
    // Only the first column's condition is read, so a table-wide item written on a later column is
    // not found.
    for (const QString& item : items(cols.front().condition))
        if (item.startsWith(QStringLiteral("table: ")) || item.startsWith(QStringLiteral("registry: ")) ||
            item.startsWith(QStringLiteral("ensured: ")))
            tableItems << item;
    return tableItems.join(QStringLiteral(" ; "));
}

std::vector<ExpectedColumn> expectedColumns(const QString& written) {
    std::vector<ExpectedColumn> out;
    for (ExpectedColumn c : ExpectedSchema::get().columnsOf(written)) {
        if (!testsupport::definedUnderProfile(c.condition)) continue;
        applyWidthRule(c);
        // This runs before the expansion below, so a correction for a numbered column must name it
        // with its "<N>" placeholder.
        for (const Correction& k : corrections())
            if (written == QLatin1String(k.table) && c.column == QLatin1String(k.column))
                c.fbType = QString::fromLatin1(k.fbType);
        if (c.column.contains(QStringLiteral("<N>"))) {
            // One column per number: Wczyt1 .. WczytN.
            for (int n = 1; n <= core::LoadedFlagCount(); ++n) {
                ExpectedColumn one = c;
                one.column.replace(QStringLiteral("<N>"), QString::number(n));
                out.push_back(one);
            }
            // The template itself is never added: a count of 3 gives three columns, a count of 0
            // none.
            continue;
        }
        out.push_back(c);
    }
    return out;
}

std::vector<ExpectedIndex> expectedIndexes(const QString& written) {
    std::vector<ExpectedIndex> out;
    for (const ExpectedIndex& x : ExpectedSchema::get().indexesOf(written))
        if (testsupport::definedUnderProfile(x.condition)) out.push_back(x);
    return out;
}

} // namespace tablesacc
