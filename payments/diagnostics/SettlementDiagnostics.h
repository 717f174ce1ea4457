#pragma once
// The settlement diagnostics: checks of the settlement items (ZAPLATY)
// against the cash and bank lines of the ledger, the purchase and sales
// registers and each other, and the repairs that put the items right.
//
// Each check fills an in-memory result (its columns are those of the work
// table named at the check); the repairs act on the rows of that result.
// The shared work tables TEMP_DIAG5 and TEMP_DIAG66 are emptied and refilled
// in one transaction that first locks a row kept for the table, so that two
// workstations never interleave; the second is told the check is running.

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>

namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace core {
class TdmZapis;
}

namespace payments::diagnostics {

// The check a mode text ("VKASA"...) names.
enum class Mode { None, CashPayments, MissingInvoices, Duplicates, Values, Payers };
Mode ModeOf(const QString& formCommand);

// The settings of section "Windykacje" that decide which invoices are collected.
struct CollectionSettings {
    bool receipts = false;      // "CzyWindykowacParagony": register rows with FV 3 too
    bool internalSales = false; // "CzyWindykowacWewnetrznych": sales rows with FV 9 too
    int payerRule = 0;          // "JakWindykowacFaktury": 1 gives the item to the register's payer
};
CollectionSettings ReadCollectionSettings();

// Another workstation runs the same check (its work table is locked).
class CheckRunning : public std::runtime_error {
public:
    CheckRunning() : std::runtime_error("check running") {}
};
// What the operator is told then.
QString CheckRunningText();
// Takes, in tr and without waiting, the row lock under which TEMP_DIAG5 or
// TEMP_DIAG66 is emptied and refilled; CheckRunning when another holds it.
void LockSharedWorkTable(fb::Database& db, fb::Transaction& tr, const QString& table);

// The register table of a kind: "S" REJSPRZ, "Z" REJZAK; empty for another kind.
QString RegisterTableOf(const QString& kind);

// ---- the checks ----
// "VKASA": cash and bank lines of the active period on settlement accounts
// ("20...") of registers whose TYP holds "K" without a matching payment.
// Rows in the layout of TEMP_DIAG8 (with the line's DATA_WPLYWU besides).
struct CashOptions {
    bool flexible = false;                      // UsesFlexibleCashPaymentMatch
    bool alsoPaymentDate = false;               // with it: "Uwzględniać datę zapłaty"
    std::function<void(const QString&)> status; // the register being read
};
void CheckCashPayments(fb::Database& db, data::DataSet& result, const CashOptions& options);

// The lists under a "VKASA" row: "FK", the settlement lines of its invoice
// in the ledger of the active period's calendar year, and "Windykacje", the
// invoice's items. Each read anew in its list's transaction; closed when
// the result has no row.
void OpenCashDetails(const data::DataSet& result, data::OwnedList& ledger, data::OwnedList& items);

// "VREJSPRZ": register invoices of the active period without settlement
// items ("BRAK W ZAPLATACH", WSK 1) and items without register invoices
// ("BRAK W REJESTRACH", WSK 2), through TEMP_DIAG5; kind "S" or "Z".
// Throws CheckRunning when another workstation holds the table.
void CheckMissingInvoices(fb::Database& db, data::DataSet& result, const QString& kind,
                          const CollectionSettings& settings);

// "ZDUBLFA": every non-zero item of invoices of the periods from..to (text
// comparison) that have more than one, through TEMP_DIAG66. Throws CheckRunning.
void CheckDuplicateInvoices(fb::Database& db, data::DataSet& result, const QString& kind, const QString& from,
                            const QString& to, const CollectionSettings& settings);

// "TESTWARTOSCI": register rows of the active period whose value differs
// from their first non-zero item's (none counts as 0); TEMP_DIAG7's columns.
// Another kind than "S" or "Z" gives an empty result.
void CheckInvoiceValues(fb::Database& db, data::DataSet& result, const QString& kind,
                        const CollectionSettings& settings);

// "TESTPLATNIKA": sales invoices of the active period with a payer whose
// item is held by another contractor ("ZLY PLATNIK"); TEMP_DIAG5's columns.
void CheckPayers(fb::Database& db, data::DataSet& result, const CollectionSettings& settings);

// ---- the repairs (each a save of the writer; a failure is shown and rolled back) ----
// The payment of the current "VKASA" row put onto its invoice's item (or a
// copy of it, or a new item when the invoice has none). True when the row
// was settled and removed from the result; a row for which a new item was
// written stays with WSK 1.
bool RepairPayment(core::TdmZapis& writer, data::DataSet& result);
// Every row, each in its own save; the first row current at the end.
void RepairAllPayments(core::TdmZapis& writer, data::DataSet& result);
// Items for the "BRAK W ZAPLATACH" rows, in one save; true when it committed.
bool AddMissingItems(core::TdmZapis& writer, const data::DataSet& result, const QString& kind,
                     const CollectionSettings& settings);
// The duplicated items of the listed invoices deleted, or zeroed under the
// invoice's packet when paid or transferred; one save, true when it committed.
bool RemoveDuplicateItems(core::TdmZapis& writer, const data::DataSet& result, const QString& kind);
// The items of the packet given to the register's payer (else its
// contractor) with KOD2 the contractor; true when rewritten.
bool CopyPayer(core::TdmZapis& writer, int packet);

} // namespace payments::diagnostics
