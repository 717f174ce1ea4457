#pragma once
// The dictionaries of the older program taken over whole: price names (1),
// warehouses (2), registers (3), cash document symbols (4), document kinds
// (5), units (6), goods groups (7), the chart of accounts of the year (8), our
// banks (16), the VAT posting rows (17 to 19), interest rates (22), settlement
// account rules (24), tax offices (25) and banks (26).
//
// Each number checks its files first (a missing one: "Brak pliku ", nothing
// changed), then empties its table and inserts the rows of the older program
// in one transaction: a row the server refuses is shown and rolls back the
// whole number, so the table keeps the rows it had.

#include <QString>

namespace takeover {

class TakeOver;

enum class DictionaryResult {
    Written,
    NoFile,  // its file is missing: said, nothing changed
    Refused, // a column missing or a row refused: said, nothing changed
};

// Runs one number of the list above.
DictionaryResult TakeOverDictionary(TakeOver& t, int number);

} // namespace takeover
