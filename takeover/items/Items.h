#pragma once
// The items of the older program ("ASORT"): the items table of the active
// month's year, the returnable packaging codes and the emptied promotions,
// written in one transaction; the item codes as every take-over item writes
// them, and one stock-card row as the stock-card take-over writes it.

#include "core/desktop/LocalTable.h"
#include "platform/db/Statements.h"

#include <QString>

namespace takeover {

class TakeOver;

// The code unchanged, except under PadsShortItemCodes, where a code of one to
// three characters whose first character is a digit gets zeros on the left
// to four characters.
QString NormaliseItemCode(const QString& code);

// A dBase PKWIU: its first 15 characters without blanks, then one trailing
// "." and then one trailing "-" removed.
QString NormalisePkwiu(const QString& pkwiu);

// KOD_VAT and STAWKA_VAT of a dBase PPO: -1 is "ZW" and 0, another rate its
// number with a zero on the left to two digits, and the number.
std::pair<QString, int> VatOfRate(qint64 ppo);

// "ASORT": false when the write was rolled back or the user gave up.
bool TakeOverItems(TakeOver& t);

// The source of one stock-card row: a row (or, with "Brak KAPAC" ticked, a
// total) of the dBase stock file, a row of the Paradox stock table, or a row
// (a total) of the dBase cost-price file.
enum class StockRowKind { DbaseStock = 0, ParadoxStock = 1, CostPrice = 2 };

// Maps the row of source into the caller's prepared KAMA insert (columns
// ROKMC ... DATA_ZUZ as named) and runs it; totals says the row is a total of
// the box "Brak KAPAC". Any error answers false, with the row's item code and the server's text (on a line of
// its own) in refusal.
bool WriteStockCardRow(TakeOver& t, StockRowKind kind, bool totals, const core::LocalTable& source, int row,
                       fb::Query& insert, QString* refusal = nullptr);

// The values WriteStockCardRow binds (tests and the benchmark look at them).
fb::Params StockCardValues(TakeOver& t, StockRowKind kind, bool totals, const core::LocalTable& source,
                           int row);

} // namespace takeover
