/*
 * Small helpers over the automat type and rule lists: they reopen a list or show why that failed,
 * move to a row and name a rule's two accounts. Reopening comes before locating, since a search
 * covers the rows open at that moment.
 */
#include "ledger/windows/AutomatWindowParts.h"

#include "base/interaction/Interaction.h"
#include "core/lookups/Lookups.h"
#include "ledger/automat/AutomatLists.h"
#include "ledger/automat/AutomatTypes.h"
#include "platform/data/DataSet.h"

#include <QLabel>

namespace ledger {

bool ReopenTypeList(automat::AutomatLists& lists) {
    if (lists.openTypes()) return true;
    core::interaction().message(lists.failureText());
    return false;
}

bool ReopenTypeRules(automat::AutomatLists& lists, const QString& id) {
    if (lists.openTypeRules(id)) return true;
    core::interaction().message(lists.failureText());
    return false;
}

bool LocateTypeId(data::DataSet& types, const QString& id) {
    return types.active() && types.locate(QStringLiteral("ID"), {id.trimmed()});
}

void LocateRule(data::DataSet& rules, const QString& skad, int key) {
    // A positive key wins over skad. An empty skad that is not null is still searched for; with
    // neither given, the current row is left alone.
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
