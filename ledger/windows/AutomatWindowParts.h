#pragma once
// Pieces that the automat windows share: the type list reopened on its own
// read-only transaction, the search for a type, the account names under a
// rule grid and the keys of a rule grid.

#include <Qt>

class QLabel;
class QString;

namespace data {
class DataSet;
}
namespace ledger::automat {
class AutomatLists;
}

namespace ledger {

// Closes the rules and opens the list of automat types afresh. A refusal of
// the server is shown and gives false.
bool ReopenTypeList(automat::AutomatLists& lists);
// Opens the rules of a type afresh; a refusal is shown and gives false.
bool ReopenTypeRules(automat::AutomatLists& lists, const QString& id);

// Positions the type list on the ID; false when it is not there.
bool LocateTypeId(data::DataSet& types, const QString& id);

// After the rules were read again: the rule of key when above 0, else the
// first rule from the source account skad unless skad is null.
void LocateRule(data::DataSet& rules, const QString& skad, int key);

// The names of the source and target accounts of the current rule; empty
// without a row.
void ShowRuleAccountNames(data::DataSet& rules, QLabel& source, QLabel& target);

// Insert adds a rule, Enter corrects the current one and Delete deletes it;
// false for any other key, which the window then handles itself.
template <class Window> bool RuleGridKey(Window& w, int key) {
    if (key == Qt::Key_Insert)
        w.Dopisz();
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        w.Popraw();
    else if (key == Qt::Key_Delete)
        w.Kasuj();
    else
        return false;
    return true;
}

} // namespace ledger
