#pragma once
// One inflow or outflow of a currency register: the invoices of the
// contractor offered for settlement and the choice among them, the payment
// written to the chosen invoices, the entry's ledger lines with the
// register's balancing line, the BANKWAL rows of the entry, and the save
// that writes all of it in one transaction of the writer module.

#include "bank/currency/CurrencyOptions.h"
#include "bank/currency/CurrencyRows.h"
#include "bank/currency/ExchangeDifferences.h"
#include "bank/currency/Fifo.h"
#include "core/writer/RegisterPositions.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core

namespace bank {

// The sign boxes of a difference group ("ZNAK MNOŻENIA"): '+' or '-' for
// the debit and for the credit line.
struct SignBoxes {
    QChar debit = u'+';
    QChar credit = u'+';
    void setNegative() { debit = credit = u'-'; }
};

// One invoice offered for settlement (a row of TEMP_WALFIFO2).
struct InvoiceChoiceRow {
    QString NR_FAKTURY, NUMPOFAK;
    QDate DATA_FAKTURY, TERMIN_ZAPL;
    Decimal WART_WALUTA, WART_PLN, SALDO_WALUTA, SALDO_PLN, KURS_FA;
    int NR_PACZKI = 0, ROBR = 0, PP = 0, FANO = 0;
    // This payment on the invoice, filled by the difference computation.
    Decimal ZPL_KURS, ZPL_WAL, ZPL_PLN, ROZNICA_KURS;
    QString KONTO_WNRK, KONTO_MARK;
    int ZNAK = 0;
};

// The side of invoices a list offers: 1 purchase, 2 sales, 99 both.
inline constexpr int BothSides = 99;

// The unarchived invoices of a contractor on the side listed, summed item by
// item (an invoice is the run of items of one number and date), in the order
// of date and number; invoices with nothing left to pay only when
// showSettled.
std::vector<InvoiceChoiceRow> LoadOpenInvoices(fb::Database& db, fb::Transaction& tr, int contractor,
                                               int listSide, bool showSettled);
// Replaces the rows of the invoice work table.
void FillInvoiceTable(data::DataSet& table, const std::vector<InvoiceChoiceRow>& rows);

// What confirming a choice of marked rows gives.
struct InvoiceChoice {
    QString refusal;            // "Nie wybrano faktury"..., empty when confirmed
    bool negativeTotal = false; // the note "Ujemna wartość do zapłaty" is shown
    bool MultiInvoiceMode = false;
    Decimal total;      // the entry's new currency amount
    QString mainNumber; // of the main invoice, or of the last marked row
    Decimal mainRate;
    QDate mainDate;
    int InvoiceSide = 0;
    bool confirmed() const { return refusal.isEmpty(); }
};
// marked holds the indexes of the marked rows in marking order; current is
// the row the list stands on.
InvoiceChoice ConfirmInvoiceChoice(const std::vector<InvoiceChoiceRow>& rows, const std::vector<int>& marked,
                                   int current, Turnover turnover, int listSide);

// The entry being saved: the edit record and the entry window's state.
struct CurrencyEntry {
    BankRow record;        // tblBank: the entry as typed
    bool newEntry = true;  // the window serves a new entry
    int reenteredLine = 0; // the LP of an entry handed over for re-entry, else 0
    DifferenceAccounts accounts;
    SignBoxes contractorSigns, bankSigns;
    bool SelectionConfirmed = false;
    bool MultiInvoiceMode = false;
    QString MainInvoiceNumber;
    int InvoiceSide = 0;
    std::vector<InvoiceChoiceRow> invoices; // the invoice table
    std::vector<int> marked;                // marked invoice rows, in marking order
    int currentInvoice = 0;
    std::vector<Tranche> tranches; // the tranche table with the allocation
    FifoTotals fifo;

    bool outflow() const { return record.ROBR == static_cast<int>(Turnover::Outflow); }
    bool opening() const { return record.NR_DOWODU.trimmed().toUpper() == QLatin1String("SP"); }
};

// The payment of one invoice: written to its first settlement item when that
// holds no payment yet, else as a new payment item copied from it. Nothing
// is written for an invoice without items. Runs in the writer's transaction.
void SettleInvoice(core::TdmZapis& zapis, const CurrencyEntry& entry, int contractor, int side,
                   const Decimal& rate, const Decimal& difference, const Decimal& pln,
                   const Decimal& currency, int sign, const QString& invoiceNumber, const QDate& invoiceDate);
// The settlement step of a save: an advance item, or the chosen corrections
// and then the main invoice.
void SettleEntryInvoices(core::TdmZapis& zapis, CurrencyEntry& entry, const CurrencyOptions& options);

// The ledger lines of the entry in FK_ of the fiscal year: per invoice a
// contractor line, a currency line and the contractor difference, the bank
// difference lines and the register's balancing line, each added to its
// account's month.
void PostEntryLines(core::TdmZapis& zapis, CurrencyEntry& entry, const CurrencyOptions& options);
// Recomputes the one balancing line (LP_REJ 0 on the register's PLN account)
// of the statement document of the date from its other lines.
void RebalanceRegisterLine(core::TdmZapis& zapis, const CurrencyEntry& entry);

// The BANKWAL rows of the entry: mode 1 an entry without a choice of several
// invoices, 2 the first invoice of a choice, 3 each further one (invoice
// then names its row). Each row's log line is added to log.
std::vector<BankRow> RegisterRows(const CurrencyEntry& entry, int mode, const InvoiceChoiceRow* invoice,
                                  const CurrencyOptions& options, QStringList* log = nullptr);
// Every row of the entry, by the choice.
std::vector<BankRow> RowsForSelection(const CurrencyEntry& entry, const CurrencyOptions& options,
                                      QStringList* log = nullptr);

// The last LP of a register month, read where the position routine reads it.
core::PositionSource CurrencyLinePositions(const QString& period, int registerNo);

enum class SaveOutcome {
    Refused, // a check failed before anything was written; focus names the field
    Saved,
    Failed // the write failed and was rolled back whole; the operator was told
};
struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Refused;
    QString focus; // "DATA", "KONTO" for a refusal
};

// Saves the entry: the checks, the record semaphore of kind 2, then in one
// transaction of the writer the closed-month check, the entry's LP (kept
// when re-entered, else drawn under the register lock), the settlement, the
// ledger lines and the BANKWAL rows; committed together or rolled back
// together. The semaphore is given back once however the save ends. After a
// commit the month is repaired and the entry log written to "wal.txt".
SaveResult SaveEntry(core::TdmBazaFB& dm, core::TdmZapis& zapis, CurrencyEntry& entry,
                     const CurrencyOptions& options, QStringList& log);
// The save without what follows a commit: the checks, the semaphore and the
// one transaction; the rows' log lines are added to log.
SaveResult WriteEntry(core::TdmBazaFB& dm, core::TdmZapis& zapis, CurrencyEntry& entry,
                      const CurrencyOptions& options, QStringList& log);

// The difference accounts of the entry window, read from the GLOBAL scope.
DifferenceAccounts ReadDifferenceAccounts();
// Each parameter of the "Parametry" menu, stored at once in the GLOBAL scope.
inline constexpr const char* ReceiptDifferenceParam = "PKontoRoznicKursowych";
inline constexpr const char* PaymentDifferenceParam = "RKontoRoznicKursowych";
inline constexpr const char* PositiveDifferenceParam = "KontoPlusRoznicKurs";
inline constexpr const char* NegativeDifferenceParam = "KontoMinusRoznicKurs";
inline constexpr const char* BankDifferenceRegisterParam = "RejDlaRoznicyBankowej";
void WriteDifferenceParam(const char* name, const QString& value);

// The register's PLN ledger account: KONTO of the register whose currency
// account is given, empty when none.
QString RegisterLedgerAccount(fb::Database& db, const QString& currencyAccount);

// ---- what the entry window reads ----

// The rates of the currency in KURSY, newest first, opened on ds in tr.
void OpenCurrencyRates(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& currency);
// The name of a contractor; nothing when no card has the code.
std::optional<QString> ContractorName(fb::Database& db, int contractor);
// The register's name (REJESTRY.NAZWA), empty when none.
QString RegisterName(fb::Database& db, int registerNo);

} // namespace bank
