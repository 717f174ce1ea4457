/*
 * Loads one log table of a fixed list into list_, narrowed by an optional typed filter. Load
 * closes the list first, so a refused table or condition leaves it closed.
 */
#include "admin/logs/ChangeHistory.h"

#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/db/Statements.h"

namespace admin {

const QStringList& ChangeHistoryTables() {
    static const QStringList tables{QStringLiteral("LOG_FK"),     QStringLiteral("LOG_KONTA"),
                                    QStringLiteral("LOG_REJZAK"), QStringLiteral("LOG_KARTOD"),
                                    QStringLiteral("LOG_BENEF"),  QStringLiteral("LOG_PARAMETRY"),
                                    QStringLiteral("COROBIL")};
    return tables;
}

ChangeHistory::ChangeHistory(core::TdmBazaFB& dm) : dm_(dm), list_(dm.IBDatabaseZORV()) {}

bool ChangeHistory::Load(const QString& table, const data::FieldFilter& filter) {
    list_.close();
    // The name is joined into the SQL as text, so it must match an entry of the list exactly.
    if (!ChangeHistoryTables().contains(table)) return false;
    const QString select = QStringLiteral("Select * from ") + table;
    if (!filter.isEmpty() && !core::RunTypedCondition(dm_, QStringLiteral("Historia poprawiania"), select,
                                                      filter.condition, filter.params, nullptr))
        return false;
    QStringList sql{select};
    // The brackets hold an OR together, and the line break keeps the closing one out of a trailing
    // "--" comment.
    if (!filter.isEmpty()) sql << QStringLiteral("Where (") + filter.condition + QStringLiteral("\n)");
    return list_.open(sql.join(u'\n'), filter.params);
}

} // namespace admin
