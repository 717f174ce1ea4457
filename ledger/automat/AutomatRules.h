#pragma once
// The rules of the automatic posting (AUTO_FK). A rule names the source
// accounts it reads (SKAD, a pattern), the amount it takes from each (CO:
// debit "WN", credit "MA" or balance "SA"), a percentage (PROCENT, 0 read as
// 100), the target account it builds (DOKAD, a pattern) and the side of the
// target line (STRONA). In both patterns '_', '?', '$' and '&' are pattern
// characters. Rules belong either to a global automat (TYP 'A', REJ 0, ID the
// automat's name) or to one register (TYP 'Z', 'S' or 'D', ID the register
// number as text); a global automat exists while it has a rule.

#include "base/types/Money.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace ledger::automat {

// Whose rules: TYP, ID and REJ of the rows.
struct RuleOwner {
    QString TYP;
    QString ID;
    int REJ = 0;
};

struct Rule {
    int KLUCZ = 0; // 0 for a rule not yet stored
    QString SKAD;
    QString CO = QStringLiteral("WN");
    core::Decimal PROCENT = core::Decimal(100, 0);
    QString DOKAD;
    QString STRONA = QStringLiteral("WN");
};

// The statement of the global automats: ID and the number of its rules.
QString AutomatListSql();
void SetUpAutomatList(data::DataSet& ds);
// The IDs of the global automats, in order.
QStringList GlobalAutomatIds(fb::Database& db);

// The grid of one owner's rules, by SKAD.
void SetUpRules(data::DataSet& ds, const RuleOwner& owner);
// The rule of the dataset's current row.
Rule RuleOfRow(data::DataSet& ds);

// Why a rule cannot be saved, or empty. A '$' or '&' in the target pattern
// takes the characters its source pattern marks with the same character; a
// target pattern that holds one its source lacks is refused.
QString RuleRefusal(const Rule& rule);

// Inserts the rule (KLUCZ 0) or updates it, in a transaction of its own. The
// refusal or the database's error is shown and nothing is stored; otherwise
// answers the stored rule's KLUCZ.
std::optional<int> SaveRule(fb::Database& db, const RuleOwner& owner, const Rule& rule);
// A copy of the rule under the owner.
std::optional<int> CopyRule(fb::Database& db, const RuleOwner& owner, const Rule& rule);
// Deletes one rule; the database's error is shown. Answers whether it did.
bool DeleteRule(fb::Database& db, int key);

} // namespace ledger::automat
