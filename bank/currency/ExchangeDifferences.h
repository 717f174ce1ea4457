#pragma once
// Exchange differences of a currency entry: the contractor difference (the
// payment valued at the invoice's rate against the rate of the payment),
// the bank difference (money taken from tranches valued at their rates
// against the bank's rate of the day), the closing correction that settles
// an invoice's PLN value exactly when its last currency is paid, and the
// debit and credit accounts between which each difference is posted.
//
// N is the entry's NBP rate, B its bank rate, F the invoice rate and x the
// currency amount; every PLN value is rounded to the grosz half away from
// zero.

#include "bank/currency/CurrencyOptions.h"
#include "bank/currency/CurrencyRows.h"
#include "bank/currency/Fifo.h"

#include <QChar>
#include <optional>

namespace bank {

// The accounts of the entry window between which differences are posted.
struct DifferenceAccounts {
    QString RegisterLedgerAccount;     // the register's PLN account
    QString ReceiptDifferenceAccount;  // differences of inflows
    QString PaymentDifferenceAccount;  // differences of outflows
    QString PositiveDifferenceAccount; // with separate accounts by sign
    QString NegativeDifferenceAccount;
};

// The difference accounts of a currency conversion under fixed conversion accounts.
inline constexpr const char* ConversionCashAccount = "132-100-000";
inline constexpr const char* ConversionSettlementAccount = "270-000-000";

struct Placement {
    QString debit;
    QString credit;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// The difference account: by the sign of the deciding value under
// separate accounts by sign, else by the turnover.
QString ChooseDifferenceAccount(const CurrencyOptions& options, Turnover turnover, const Decimal& deciding,
                                const DifferenceAccounts& accounts);

// Which row of the placement table places a contractor difference.
enum class PlacementRow { SeparateAccounts, Sales, PurchaseOrOther };
PlacementRow PlacementRowFor(const CurrencyOptions& options, int side);
// A contractor difference between the entry's account and the difference account.
Placement PlaceContractorDifference(PlacementRow row, const Decimal& deciding, const QString& entryAccount,
                                    const QString& differenceAccount);
// A bank difference between the register's PLN account and the difference account.
Placement PlaceBankDifference(const Decimal& difference, const QString& ledgerAccount,
                              const QString& differenceAccount);

// ---- the closing correction ----

// The settlement items of one invoice summed.
struct InvoiceItems {
    Decimal value;         // WARTOSC
    Decimal paid;          // ZAPLATA + ROZNICA_KURS
    Decimal currencyValue; // WART_WALUTA
    Decimal currencyPaid;  // ZAPLATA_WALUTA
    Decimal lastNetto;     // NETTO and KURS of the last item with a value other than 0
    Decimal lastRate;
};
struct ClosingInput {
    InvoiceItems items;
    int contractor = 0;
    int euStatus = 0;          // STATUS_UE of the contractor
    bool typedInvoice = false; // the entry's own invoice number rather than a chosen invoice row
    int side = 0;              // of the invoice: 1 purchase, 2 sales
    Turnover turnover = Turnover::Inflow;
};
// The difference d corrected so that a payment that completes the invoice
// in currency settles its PLN value exactly (x the currency and p the PLN
// amount of this payment); d unchanged when no rule applies.
Decimal ClosingCorrection(const ClosingInput& in, const CurrencyOptions& options, const Decimal& x,
                          const Decimal& p, const Decimal& d);

// The items of one invoice in ZAPLATY, in the caller's transaction.
InvoiceItems ReadInvoiceItems(fb::Database& db, fb::Transaction& tr, int contractor, int side,
                              const QDate& date, const QString& invoiceNumber);
// STATUS_UE of a contractor (0 when none).
int ContractorEuStatus(fb::Database& db, fb::Transaction& tr, int contractor);

// ---- the entry ----

// What the difference computations read of the edit record and the window.
struct EntryState {
    Turnover turnover = Turnover::Inflow;
    bool newEntry = true;
    Decimal N, B, F; // KURS_NBP, KURS_BANKU, KURS_FA
    Decimal x;       // WART_WALUTA
    Decimal pln;     // WART_PLN
    int contractor = 0;
    QString contractorCode;  // the contractor field as typed
    bool advance = false;    // PP
    bool bankCharge = false; // OB
    bool conversion = false; // PW
    int registerNo = 0;
    QString account;     // KONTO, the entry's counter account
    int invoiceSide = 0; // ROBR of the current invoice row
};

// The state of an entry from its edit record (RowFromRecord of tblBank);
// the contractor field is taken as the record's code.
EntryState EntryStateOf(const BankRow& record, bool newEntry, int invoiceSide);

// The difference of one chosen invoice row.
struct InvoiceRowDifference {
    Decimal N, B; // the entry's rates as the computation took them
    Decimal ZPL_KURS, ZPL_WAL, ZPL_PLN, ROZNICA_KURS;
    int ZNAK = 0; // 1 when the difference is negative
    QString KONTO_WNRK, KONTO_MARK;
};
InvoiceRowDifference ComputeInvoiceDifference(const EntryState& entry, int side, const Decimal& F,
                                              const Decimal& x, const FifoTotals& fifo,
                                              const CurrencyOptions& options,
                                              const DifferenceAccounts& accounts,
                                              const ClosingInput& closing);

// The differences of the entry itself. A value left empty is not changed;
// a sign is '-' or '+' when the rule sets the group's sign boxes.
struct EntryDifference {
    Decimal N, B; // the entry's rates, replaced by the FIFO average where the rules say so
    std::optional<Decimal> ROZNICA_KURS;
    QString KONTO_WNRK, KONTO_MARK;
    std::optional<QChar> contractorSign;
    std::optional<Decimal> ROZNICA_BKURS;
    QString KONTO_WNBRK, KONTO_MABRK;
    std::optional<QChar> bankSign;
    bool focusBankDifference = false;
};
EntryDifference ComputeEntryDifference(const EntryState& entry, const FifoTotals& fifo,
                                       const CurrencyOptions& options, const DifferenceAccounts& accounts,
                                       const ClosingInput& closing);

// The bank difference when invoices were chosen.
struct BankDifference {
    Decimal difference;
    QString DifferenceAccount;
    std::optional<Decimal> ROZNICA_BKURS;
    QString KONTO_WNBRK, KONTO_MABRK;
    std::optional<QChar> bankSign;
};
BankDifference ComputeBankDifference(const EntryState& entry, const FifoTotals& fifo,
                                     const CurrencyOptions& options, const DifferenceAccounts& accounts);

} // namespace bank
