/*
 * Opens the two lists with statements set up elsewhere and routes each opening's outcome through
 * opened(), so the failure text tells of the latest attempt, whichever list made it, and a success
 * clears it. One rules list serves both rule tables: opening a type's rules replaces an owner's,
 * and the reverse.
 */
#include "ledger/automat/AutomatLists.h"

#include "core/db/dBazaFB.h"
#include "ledger/automat/AutomatTypes.h"
#include "platform/data/DataSet.h"

namespace ledger::automat {

AutomatLists::AutomatLists()
    : types_(core::dmBazaFB().IBDatabaseZORV()), rules_(core::dmBazaFB().IBDatabaseZORV()) {}

bool AutomatLists::opened(data::OwnedList& list, bool ok) {
    failure_ = ok ? QString() : list.failure().text;
    return ok;
}

bool AutomatLists::openTypes() {
    rules_.close();
    return opened(types_, types_.open([](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        SetUpTypeList(ds);
        ds.open();
    }));
}

bool AutomatLists::openTypeRules(const QString& id) {
    return opened(rules_, rules_.open([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        SetUpTypeRules(ds, id);
        ds.open();
    }));
}

bool AutomatLists::openRules(const RuleOwner& owner) {
    return opened(rules_, rules_.open([&](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        SetUpRules(ds, owner);
        ds.open();
    }));
}

void AutomatLists::close() {
    rules_.close();
    types_.close();
}

} // namespace ledger::automat
