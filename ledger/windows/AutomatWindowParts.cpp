#include "ledger/windows/AutomatWindowParts.h"

#include "base/interaction/Interaction.h"
#include "core/lookups/Lookups.h"
#include "ledger/automat/AutomatTypes.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

#include <QLabel>

namespace ledger {

bool ReopenTypeList(fb::Transaction& tr, data::DataSet& types, data::DataSet& rules) {
    rules.close();
    types.close();
    if (tr.active()) tr.commit();
    automat::SetUpTypeList(types);
    try {
        tr.start();
        types.open();
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return false;
    }
    return true;
}

bool LocateTypeId(data::DataSet& types, const QString& id) {
    return types.active() && types.locate(QStringLiteral("ID"), {id.trimmed()});
}

void LocateRule(data::DataSet& rules, const QString& skad, int key) {
    if (key > 0)
        rules.locate(QStringLiteral("KLUCZ"), {key});
    else if (!skad.isNull())
        rules.locate(QStringLiteral("SKAD"), {skad});
}

void ShowRuleAccountNames(data::DataSet& rules, QLabel& source, QLabel& target) {
    const bool row = rules.active() && !rules.eof();
    source.setText(row ? core::AccountName(rules.value(QStringLiteral("SKAD")).toString().trimmed())
                       : QString());
    target.setText(row ? core::AccountName(rules.value(QStringLiteral("DOKAD")).toString().trimmed())
                       : QString());
}

} // namespace ledger
