#pragma once
// Registers of the later version copied as they are: the VAT registers
// "RFZAKU.DB" and "RFSPRZ.DB" whole into RFZAKU and RFSPRZ, and each month's
// warehouse document register "REJMAG.DB" into REJMAG.

#include <QString>

namespace takeover {

class TakeOver;

// "RFZAKU": for a Paradox source, each of the two tables replaced by its file
// in a transaction of its own, refused when a month it empties or writes is
// closed; a missing file is said and leaves its table as it was. Answers
// whether both were copied.
bool TakeOverRegisterCopies(TakeOver& t);

// Copies one VAT register file (relative to the data folder) into table
// (RFZAKU or RFSPRZ); false when it was rolled back or is missing.
bool CopyVatRegisterTable(TakeOver& t, const QString& relative, const QString& table);

// The warehouse register of a month from its "REJMAG.DB": the month emptied
// and refilled in one transaction; a missing file changes nothing.
bool TakeOverWarehouseRegisterMonth(TakeOver& t, int month);

} // namespace takeover
