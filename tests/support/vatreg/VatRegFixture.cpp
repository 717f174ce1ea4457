/*
 * Puts rows into the VAT register tables, turns typed query results into plain text that a test
 * can compare, and loads procedure texts through the data module's script runner.
 */
#include "tests/support/vatreg/VatRegFixture.h"

namespace testsupport {

void VatRegTest::registerRow(const QString& table, int package, Columns extra) {
    extra.insert(extra.begin(), {QStringLiteral("NR_PACZKI"), package});
    insert(table, extra);
}

// Joins the named fields of a row with single spaces. A null prints as "null" while a blank text
// leaves an empty cell, so the two stay distinguishable.
QStringList VatRegTest::columns(const QString& sql, const QStringList& names, const Columns& params) {
    return rows(
        sql,
        [&names](const fb::Query& q) {
            QStringList parts;
            for (const QString& n : names) {
                const fb::Value v = q.field(n);
                switch (v.type()) {
                case fb::Value::Type::Null:
                    parts << QStringLiteral("null");
                    break;
                case fb::Value::Type::Decimal:
                    parts << v.toMoney().toString();
                    break;
                case fb::Value::Type::Date:
                    parts << v.toDate().toString(Qt::ISODate);
                    break;
                default:
                    parts << v.toString().trimmed();
                }
            }
            return parts.join(u' ');
        },
        params);
}

void VatRegTest::create(const QString& procedureText) {
    dm().RunScript(procedureText);
    // In a void helper a failed ASSERT returns only from here; the calling test goes on.
    ASSERT_TRUE(ui().messages().isEmpty()) << ui().messages().join(u'\n').toStdString();
}

} // namespace testsupport
