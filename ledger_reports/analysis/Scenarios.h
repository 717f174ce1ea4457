#pragma once
// Saved layouts of the turnover analysis (ANKRYTER rows of kind "FK"): the
// chosen fields, the grouping levels and the summed amounts joined by ",",
// the sort key, and the free conditions used with the layout, one per line,
// upper-cased. Each operator sees and keeps only his own.

#include "ledger_reports/analysis/TurnoverAnalysis.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace fb {
class Database;
}

namespace ledger_reports::analysis {

struct Scenario {
    qint64 klucz = 0;
    QString tytul;
    QString pola, grupowanie, sumy, kluczOrder;
    QString kryterium;
    QString operatorName;
};

// The layout a scenario restores: fields and levels split at ",", the amounts
// whose captions (upper-cased) SUMY names, the sort key.
Layout LayoutOf(const Scenario& s);
// The conditions kept with a scenario, one per line.
QStringList ConditionsOf(const Scenario& s);

// The operator's scenarios, by LP (the restore list) or by key (the list window).
enum class ScenarioOrder { ByLp, ByKey };
std::vector<Scenario> OperatorScenarios(fb::Database& db, const QString& operatorName, ScenarioOrder order);

// "Zapamiętaj scenariusz": refused with "Nie wybrano żadnych pól do wydruku"
// without fields, and with "Taki scenariusz już istnieje" when the operator
// holds one with the same fields, levels and amounts; else the name is asked
// and the scenario saved with the conditions, the typed one (upper-cased)
// joining them when it is new. Answers whether it was saved.
bool RememberScenario(fb::Database& db, const Layout& layout, const QString& typedCondition,
                      QStringList& conditions);

// The typed condition joins the restored scenario's stored conditions unless
// one of them (trimmed, upper-cased) is the same; answers the conditions as
// stored afterwards.
QStringList RememberCondition(fb::Database& db, qint64 klucz, const QString& typedCondition);

// Writes the editable texts of a scenario (fields, levels, amounts, sort key).
void UpdateScenarios(fb::Database& db, const std::vector<Scenario>& changed);
void DeleteScenario(fb::Database& db, qint64 klucz);

} // namespace ledger_reports::analysis
