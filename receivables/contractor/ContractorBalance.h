#pragma once
// The payment balance of one contractor: its settlement items of ZAPLATY in
// one of three views (every live row, the unsettled invoices, the archived
// rows), in the home currency or in the invoice currency, with the totals of
// receivables and payables; the set-off of its open credit items against its
// open sales invoices; the move of a currency payment onto the invoice it
// pays; the lines of one invoice; and the data of a payment demand.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace core {
class TdmZapis;
}

namespace receivables::contractor {

// ---- what the callers hand over ----

// Values a caller sets before it opens the balance window by name (next to
// core::g().ChosenContractorCode, the contractor).
struct BalanceInputs {
    // 1 payables only, 2 receivables only, 3 both sides, 4 transfer rows.
    int SettlementSide = 3;
    // 1: open in the currency view; cleared when the window closes.
    int BalanceCurrencyRequest = 0;
    // The currency choice shown (0 "PLN", 1 "WALUTA"); never reset, so it
    // carries over to later openings.
    int BalanceCurrencyChoice = 0;
    // The currency choice handed to the balance confirmation.
    int ConfirmationCurrencyMode = 0;
    // The layout of the last confirmation printed in this run (0 "Poziomy",
    // 1 "Pionowy").
    int ConfirmationLayoutChoice = 0;
};
BalanceInputs& balanceInputs();

// ---- the views ----

enum class BalanceView { AllLive = 0, Unsettled = 1, ArchivedOnly = 2 };

// What decides the statement of the grid.
struct ItemsChoice {
    int side = 3;
    BalanceView view = BalanceView::Unsettled;
    bool currency = false;              // "WALUTA"
    bool currencyChoiceVisible = false; // the contractor has a currency choice
    bool withInterest = true;           // "Uwzględniać odsetki"
    bool groupedVat3 = false;           // the contractor's VAT is 3 under GroupsInvoicesForVatKind3
    bool keyColumn = false;             // ShowsSettlementKeyColumn
    int statusUe = 0;                   // STATUS_UE of the contractor
};
// The statement of the grid; the contractor is the parameter "xKod".
QString ItemsSql(const ItemsChoice& c);

// The contractor as the heading and the printouts show it.
struct ContractorInfo {
    int kod = 0;
    QString nazwa, nazwa2, miejsce, ulica, nrDomu, nrLokalu, telefon, nip, symWal, email;
    QString kPoczty, poczta;
    int vat = 0;
    int statusUe = 0;
    bool found = false;
    // KOD, two blanks, NAZWA, a blank, NAZWA2.
    QString headingLine() const;
    // MIEJSCE ULICA NR_DOMU [" m " NR_LOKALU] "  tel." Telefon.
    QString addressLine() const;
    // A currency choice is offered for VAT 7 or STATUS_UE 3.
    bool hasCurrencyChoice() const { return vat == 7 || statusUe == 3; }
};
ContractorInfo ReadContractor(fb::Database& db, int kod);

// The summary under the grid.
struct BalanceTotals {
    core::Money wartSprz, zaplSprz, wartZak, zaplZak;
    bool transfer = false; // Σ WARTOSC and Σ ZAPLATA of the transfer view in wartSprz / zaplSprz
    core::Money receivableRest() const { return wartSprz - zaplSprz; }
    core::Money payableRest() const { return wartZak - zaplZak; }
    // "SALDO": the difference on the greater side, the other empty; equal rests show "0.00" right.
    QString saldoLeft() const;
    QString saldoRight() const;
};
// Sums the rows of an open dataset, leaving its cursor where it was.
BalanceTotals ComputeTotals(data::DataSet& ds);
// An amount as the summary writes it ("0.00").
QString AmountText(core::Money m);

// Payment term in days (TERM_ZAPL − DATA_FAKTURY, not below 0).
int TermDays(const QDate& invoiceDate, const QDate& due);
// Days of delay: to the payment when it came late, to today when there is
// none yet, else 0; never below 0.
int DelayDays(const QDate& due, const QDate& paid, const QDate& today);
// A zero or missing date.
bool IsZeroDate(const QDate& d);

// One window's data: the grid's rows and the lower grid, each read in a
// read-only transaction of its own.
class ContractorBalance {
public:
    explicit ContractorBalance(fb::Database& db);

    fb::Database& database() { return db_; }
    data::DataSet& Items() { return items_.dataSet(); }
    data::DataSet& Detail() { return detail_.dataSet(); }

    // Reads the contractor; answers whether it exists.
    bool SetContractor(int kod);
    const ContractorInfo& contractor() const { return contractor_; }
    // The statement choice for the contractor, the view and the window's switches.
    ItemsChoice Choice(int side, BalanceView view, bool currency, bool withInterest) const;
    // Opens the grid in a fresh transaction; the totals of its rows.
    BalanceTotals LoadItems(const ItemsChoice& c);
    // The lower grid: the instalment plan of an invoice (ZAPLATY_RATY).
    void LoadInstalments(int kod, const QString& numfak);
    // The lower grid: the payments of an invoice ("Kolejne wpłaty za fakturę:").
    void LoadInvoicePayments(int kod, const QDate& invoiceDate, const QString& numfak);
    // The lower grid of the grouped view: the payments of an invoice.
    void LoadGroupedPayments(int kod, const QDate& invoiceDate, const QString& numfak);
    void CloseDetail() { detail_.close(); }

private:
    fb::Database& db_;
    data::OwnedList items_, detail_;
    ContractorInfo contractor_;
};

// ---- the set-off of credit items against invoices ----

// One row of an open-items list (PWM_KOMP).
struct OpenItem {
    int kod = 0;
    QString numfak;
    QDate dataFaktury;
    int nrPaczki = 0;
    core::Money ileZostalo;
};
// One step: the amount the credit item pays on the invoice.
struct SetOffStep {
    OpenItem invoice;
    OpenItem credit;
    core::Money amount;
};
// Records one step; answers false when the step was rolled back, which ends
// the set-off.
using PayStep = std::function<bool(const SetOffStep&)>;
// Pairs the open invoices with the credit items, both oldest first: each
// credit pays the invoices in turn until it is used up. A step of nothing
// records nothing. Answers the number of steps recorded.
int PairCredits(const QList<OpenItem>& invoices, const QList<OpenItem>& credits, const PayStep& pay);
// The open sales invoices (kind 0) or other items (kind 5) of a contractor, by date.
QList<OpenItem> ReadOpenItems(fb::Database& db, int kod, int kind);
// The set-off on the database: each step one save of the writer module
// through the year's PWM_DOPISZ_ZAPLATY. Answers the steps recorded.
int CompensateCorrections(core::TdmZapis& zapis, int kod, const QString& year);

// ---- a currency payment moved onto its invoice ----

struct NumberAssignment {
    enum class Result { Done, NoInvoice, NoPayment, Failed } result = Result::Failed;
    core::Money difference;
    QString message; // shown to the operator when not done
};
// Moves the payment row (the grid row's number and payment date) onto the
// invoice numbered `number`: the number, the exchange difference, the
// invoice's rate and date on the payment and on its currency-register line,
// in one save.
NumberAssignment AssignInvoiceNumber(core::TdmZapis& zapis, int kod, const QString& number,
                                     const QString& paymentNumfak, const QDate& paymentDate);

// ---- the lines of one invoice ----

// Opens the lines of the invoice in the stock tables of its year; answers
// false ("Brak zawartości faktury") for a year of 2000 or earlier, a year
// without those tables, no line of this contractor or a failing query.
bool OpenInvoiceContents(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int kod,
                         const QString& numfak, const QDate& invoiceDate);

// The payments of an invoice (amount, document, date), as the grouped view
// and the invoice contents show them.
void OpenPaymentsOfInvoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int kod,
                           const QDate& invoiceDate, const QString& numfak);

// The lines of one invoice and its payments, each read in a list of its own
// (the "Zawartość faktury" window shows them). A read the server refuses is
// thrown on with the server's text.
class InvoiceContents {
public:
    explicit InvoiceContents(fb::Database& db) : lines_(db), payments_(db) {}
    // OpenInvoiceContents over the lines' list.
    bool OpenLines(int kod, const QString& numfak, const QDate& invoiceDate);
    void OpenPayments(int kod, const QDate& invoiceDate, const QString& numfak);
    data::DataSet& lines() { return lines_.dataSet(); }
    data::DataSet& payments() { return payments_.dataSet(); }

private:
    data::OwnedList lines_, payments_;
};

// ---- the payment demand ----

struct DemandRequest {
    int kod = 0;
    QDate date;         // invoices due before this day
    QDate firstInvoice; // "DataPoczatkowaFaktur"
    int session = 0;    // KOMPUTER of the work rows
    bool compensate = false;
    bool moveDaysOff = false;
    bool currency = false;
};
// Fills the login's TEMP_WEZWA rows (P_FADOWEZW2 or P_FADOWEZW2WAL).
void RunDemandProcedure(fb::Database& db, const DemandRequest& r);
// The pick list of the demand's invoices.
void OpenDemandList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int session, bool withInterest);
// The printout's rows: one per invoice, narrowed to the chosen KLUCZ values
// (all when the list is empty), those settled to within a cent left out.
void OpenDemandRows(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int session,
                    const QList<int>& chosenKeys);
// The same two in the list's own fresh read-only transaction; the server's
// refusal is thrown.
void OpenDemandList(data::OwnedList& list, int session, bool withInterest);
void OpenDemandRows(data::OwnedList& list, int session, const QList<int>& chosenKeys);
// The demand row's number as printed: "Odsetki naliczone" for interest.
QString DemandNumberText(const QString& numfak, int fano, bool marksNoPrefix);

} // namespace receivables::contractor
