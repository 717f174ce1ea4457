#pragma once
// The lists of the ledger browsers read in a read-only transaction of their
// own, started afresh at each opening (platform/data/OwnedList.h).

namespace data {
class OwnedList;
}

namespace ledger::browser {

// Opens the list's statement with the values bound to its dataset, in a fresh
// transaction. A refusal of the server leaves the list closed and shows the
// server's text from its second line; the answer is then false.
bool OpenShowingRefusal(data::OwnedList& list);

} // namespace ledger::browser
