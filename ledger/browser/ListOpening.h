#pragma once
// The lists of the ledger browsers read in a read-only transaction of their
// own, started afresh at each opening.

namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}

namespace ledger::browser {

// Starts tr and opens the list in it. A refusal of the server closes both and
// shows the server's text from its second line; the answer is then false.
bool OpenInOwnTransaction(fb::Transaction& tr, data::DataSet& list);

} // namespace ledger::browser
