#pragma once
// The general ledger of the older program: the ledger lines of a month into
// the ledger table of its fiscal year (FK_ and the year), and the monthly
// balances of the year into FKMIES and the year.

#include <QString>

namespace takeover {

class TakeOver;

// The kind of register a ledger line belongs to, as REJESTRY.TYP says.
enum class RegisterSide { Purchase, Sales };

// The register column of a DOS ledger line (KOLREJ) as this system numbers
// it (KOL_REJ), for a line of a purchase or a sales register.
int RegisterColumn(int kolrej, RegisterSide side);

// The dBase ledger file of a month relative to the data folder
// ("DANE_12.09\FK129.DBF"), of the active month's year.
QString LedgerFileOfMonth(int month);

// Takes the ledger lines of one month (1 to 13) of the active month's year.
// Sets CurrentPeriod and LedgerYear. A missing file: "Brak pliku ", nothing
// changed. The month is emptied and refilled in one transaction, refused
// when it is closed; a refused line shows the server's text and "NFA:" with
// its invoice number and leaves the month as it was. Answers whether the
// month was written (or had no file).
bool TakeOverLedgerMonth(TakeOver& t, int month);

// Rebuilds the monthly balances of the fiscal year from the older program's
// balances file; the year is emptied and refilled in one transaction. A
// missing file changes nothing, silently.
bool TakeOverMonthlyBalances(TakeOver& t);

} // namespace takeover
