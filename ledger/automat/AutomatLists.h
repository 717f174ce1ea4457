#pragma once
// The lists the automat windows show over the main database: the automat
// types, and the rules of a type or of an owner. Each list reads in a
// read-only transaction of its own, started afresh at each opening, so it
// shows what the windows' saves committed. A refusal leaves the list closed;
// failureText() holds the server's text.

#include "ledger/automat/AutomatRules.h"
#include "platform/data/OwnedList.h"

#include <QString>

namespace ledger::automat {

class AutomatLists {
public:
    AutomatLists();

    data::DataSet& types() { return types_.dataSet(); }
    data::DataSet& rules() { return rules_.dataSet(); }

    // The types (SetUpTypeList), the rules closed first.
    bool openTypes();
    // The rules of a type (SetUpTypeRules) or of an owner (SetUpRules).
    bool openTypeRules(const QString& id);
    bool openRules(const RuleOwner& owner);
    void closeRules() { rules_.close(); }
    void close();
    // The server's text of the last refusal.
    QString failureText() const { return failure_; }

private:
    bool opened(data::OwnedList& list, bool ok);

    data::OwnedList types_, rules_;
    QString failure_;
};

} // namespace ledger::automat
