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

ChangeHistory::ChangeHistory(core::TdmBazaFB& dm) : dm_(dm), list_(std::make_unique<data::DataSet>()) {}

ChangeHistory::~ChangeHistory() {
    list_->close();
    if (read_) read_->end();
}

bool ChangeHistory::Load(const QString& table, const data::FieldFilter& filter) {
    list_->close();
    if (read_) read_->end();
    if (!ChangeHistoryTables().contains(table)) return false;
    const QString select = QStringLiteral("Select * from ") + table;
    if (!filter.isEmpty() && !core::RunTypedCondition(dm_, QStringLiteral("Historia poprawiania"), select,
                                                      filter.condition, filter.params, nullptr))
        return false;
    fb::Database& db = dm_.IBDatabaseZORV();
    read_ = std::make_unique<fb::Transaction>(db, fb::ReadOnlyOptions());
    list_->setDatabase(&db, read_.get());
    QStringList sql{select};
    if (!filter.isEmpty()) sql << QStringLiteral("Where (") + filter.condition + QStringLiteral("\n)");
    list_->setSql(sql);
    for (const auto& [name, value] : filter.params)
        list_->setParam(name, value);
    try {
        list_->open();
        return true;
    } catch (const fb::Error&) {
        list_->close();
        return false;
    }
}

} // namespace admin
