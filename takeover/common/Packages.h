#pragma once
// The package links of taken-over rows, made in the server after the rows of
// a month are written: a register row, the stock lines of the same invoice,
// its settlement row and its ledger lines carry one NR_PACZKI; stock lines
// and cards take the goods group and unit of their item.
//
// Each mode is one EXECUTE BLOCK over the year's tables with the period (and
// the register, where the mode reads one) bound as parameters: nothing of the
// schema is changed to run it, and all of its updates commit together or not
// at all.

#include <QString>

namespace takeover {

class TakeOver;

// The modes of RunPackageProcedure.
namespace package {
constexpr int StockGroups = 1;            // goods group and unit of the month's stock lines and cards
constexpr int SalesToStock = 3;           // sales register package to its stock lines and settlement rows
constexpr int PurchaseToStock = 4;        // the same for purchase registers (CurrentRegister: one register)
constexpr int RegistersToLedger = 5;      // register packages to the month's ledger lines
constexpr int Containers = 6;             // returnable containers marked on stock lines and items
constexpr int Complaints = 33;            // complaint packages and item data
constexpr int Orders = 44;                // order packages and values
constexpr int DeliveryNotes = 222;        // delivery-note numbers on invoices made from them
constexpr int ComplaintKeys = 333;        // complaint keys
constexpr int InvoiceGroups = 8888;       // one new package per settlement invoice
constexpr int FillGoodsGroups = 11111;    // "Uzupelnij grupy asortymentowe"
constexpr int UnitSymbolsToCodes = 22222; // "JM: (Symbol->KOD)"
} // namespace package

// The second statement of mode 44 alone, for a writer whose order lines
// already carry their headers' packages: every sales order header's WARTOSC
// becomes the sum of its lines' values.
QString OrderHeaderValuesSql();

// The period a mode works on: the active month's year, a point and the month
// with two digits (month 0: "YYYY.00").
QString PackagePeriod(int month);

// The block of a mode, its tables those of year (stock tables) and ledgerYear
// (the ledger); empty for an unknown mode. Parameters: PROKMC, PREJ.
QString PackageBlock(int mode, const QString& year, const QString& ledgerYear, int currentRegister);
// The block of the month re-linking over the stock table of year; parameter PROKMC.
QString RelinkBlock(const QString& year);

// Runs one mode for a month (0: the active month's year as a whole). Sets
// LedgerYear to the fiscal year of that month. Answers whether it committed;
// a refusal is shown.
bool RunPackageProcedure(TakeOver& t, int mode, int month);

// Re-links the registers of a month to their stock documents. The block is
// built once per opening of the window (for the active month's year, kept in
// the take-over) and its text is written as "pro.sql" to the program folder
// for inspection; a failure to write it is shown and the re-linking runs.
bool RelinkMonthPackages(TakeOver& t, int month);

} // namespace takeover
