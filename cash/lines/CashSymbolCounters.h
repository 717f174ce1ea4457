#pragma once
// The counters of a cash document symbol as the symbols window shows and sets
// them ("Ostatni numer"): the rows of LICZNIKDOK of the symbol in the fiscal
// year the numbering draws in.

#include <QString>

namespace core {
class TdmBazaFB;
}

namespace cash {

// LICZNIK of the first counter row of the symbol and year, whichever
// register it belongs to; empty when there is none.
QString LastCashDocumentNumber(core::TdmBazaFB& dm, const QString& symbol);
// Sets every counter row of the symbol, year and register (all months and
// days) to the number, in a unit of work of its own. An empty register
// changes nothing; an empty number counts as 0; a register or number that is
// not a whole number is refused with the conversion message. False unless written.
bool SetLastCashDocumentNumber(core::TdmBazaFB& dm, const QString& symbol, const QString& registerText,
                               const QString& numberText);

} // namespace cash
