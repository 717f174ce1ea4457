#pragma once
// Settling one statement line by hand: the line, this run's list of the
// contractor's open invoices (TEMP_KILKAFA rows of SessionNumber) with what
// the line pays to each, the invoice search by number, and the commands that
// decide how the line is spent and write its allocations (TEMP_FADOWYCIAGU),
// its contractor, allocated sum and status.
//
// Payments typed into the list live only there until ConfirmOne or
// ConfirmSeveral writes them; each command is one transaction, and a failure
// is shown and changes nothing.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace core {
class TdmBazaFB;
class TdmFBDane;
} // namespace core
namespace bank::statements {

// The list row of an overpayment made in the window (one per list).
constexpr int kOverpaymentRow = 123000;

// +1, or -1 for a purchase invoice (ROBR 1) paid by a money-in line ("111")
// and a sale invoice (ROBR 2) paid by a money-out line ("222").
int PaymentSign(const QString& side, int robr);
// The weight of an allocation in the line's allocated sum: a money-out line
// counts ROBR 1 +1, 2 -1, 0 +3; a money-in line the opposite.
int AllocationWeight(const QString& side, int robr);

// How a typed contractor code is taken.
enum class ContractorText { Empty, Malformed, Other };
// Malformed: begins with a digit, holds no '-' or '+', is shorter than 10
// characters and is no integer ("Wpisz poprawnie kod kontrahenta").
ContractorText KindOfContractorText(const QString& text);
// Whether a text that is no code is searched by tax number: it begins with
// "+", or begins with a digit and is longer than 9 characters or holds '-'.
bool SearchesByTaxNumber(const QString& text);

// The account of a line booked straight to an account (contractor 999999):
// under UsesKeywordBankAccounts the keywords of the description decide
// (later rules overriding earlier); without the option an empty account
// becomes "139-001-000".
QString DirectLineAccount(const QString& description, const QString& account);

// The parts of a split-payment title: the invoice number between "/INV/"
// and "/TXT/" and the tax number between "/IDC/" and "/INV/"; both empty
// without "/INV/".
struct SplitPaymentParts {
    QString invoiceNumber, taxNumber;
};
SplitPaymentParts SplitPaymentTitle(const QString& title);

// One statement line as the window shows it.
struct ConfirmedLine {
    int key = 0, batch = 0, lp = 0, code = 0;
    QString side; // "111" money in, "222" money out
    core::Money amount;
    QString title, name, account;
    QDate date;
};

// One row of the invoice list.
struct InvoiceRow {
    int kluczyk = 0, lp = 0, robr = 0;
    QString numfak, rodzaj, konto, tresc;
    QDate invoiceDate, dueDate;
    core::Money value, paid, open, payment;
};

// An invoice found by its number (the search over all contractors).
struct FoundInvoice {
    int code = 0;
    QString name, numfak;
    QDate invoiceDate, dueDate;
    int robr = 0;
    core::Money value, paid, open;
};

// What the list's payments add up to (ShowInvoices).
struct ListSums {
    core::Money sum;     // signed payments, "Suma wpłaty"
    int paidRows = 0;    // rows with a payment
    int onlyPaidRow = 0; // KLUCZYK of the one paid row, when exactly one
    QString onlyNumber;
    core::Money onlyPayment; // signed
    int placeOn = 0;         // KLUCZYK to place the grid on, 0 for the first row
};

// How a confirmation ended.
enum class Confirmed { Not, Closed, KeepOpen };

class LineConfirmation {
public:
    LineConfirmation(core::TdmBazaFB& dm, core::TdmFBDane& dane);
    ~LineConfirmation();

    fb::Database& database();

    // Reads the line; false when there is none.
    bool Load(int lineKey);
    const ConfirmedLine& line() const { return line_; }

    // The side shown in the window ("Zmiana strony (Przychód/Rozchód)").
    QString shownSide;
    void SwitchSide();

    // "Już rozdysponowano": the weighted sum of the line's allocations.
    core::Money Allocated();
    // "Pozostało": the line amount less Allocated().
    core::Money Remaining();

    // The contractor's name and address (MIEJSCE and ULICA), empty when unknown.
    struct ContractorLabel {
        QString name, address;
    };
    ContractorLabel Contractor(int contractor);

    // Rebuilds this run's list of the contractor's open invoices with what
    // the line already pays to each.
    void LoadInvoices(int code);
    // The list for the grid (invoices()), ordered by due date and number,
    // read afresh; the server's refusal is thrown on.
    void OpenInvoices();
    data::DataSet& invoices() { return invoices_.dataSet(); }
    std::vector<InvoiceRow> Rows();
    ListSums Sums();

    // The account of a row: its own, else the contractor's settlement account
    // of the row's kind.
    QString RowAccount(int robr, const QString& konto) const;
    int code = 0; // the window's contractor

    // Open invoices of any contractor whose number holds the text.
    std::vector<FoundInvoice> FindInvoices(const QString& text);
    // The same as a list for the record picker (foundInvoices()).
    void OpenFoundInvoices(const QString& text);
    data::DataSet& foundInvoices() { return found_.dataSet(); }
    // The invoice's payment becomes its open balance with its account;
    // answers that account.
    QString ChooseInvoice(const FoundInvoice& invoice);
    std::optional<FoundInvoice> chosen;

    // The default of Enter in the grid for a row.
    core::Money DefaultPayment(const InvoiceRow& row, core::Money difference) const;
    // One row's payment with its account.
    bool SetPayment(int kluczyk, core::Money amount);
    // Every row of that invoice date paid (its payment, else its open
    // balance); answers how many rows.
    int PayInvoicesOfDate(const QDate& date);
    // The invoices the title names paid with their whole open balance;
    // answers the KLUCZYK of the last one paid, 0 when none.
    int AllocateByTitle();
    // "&Rozpisz różnicę do innych faktur": the difference spread over the
    // unpaid rows in grid order.
    bool SpreadDifference(core::Money difference);
    // "Załóż nad&Płatę": asks the kind and the note, draws the number and adds
    // the row; false when nothing was added.
    bool AddOverpayment(core::Money difference);

    // "za&Twierdź 1 wpłatę" with the window's fields.
    struct SinglePayment {
        core::Money payment;
        QString number, account, description;
    };
    Confirmed ConfirmOne(const SinglePayment& p);
    // "&Zatwierdź wpłaty za kilka faktur".
    Confirmed ConfirmSeveral(const QString& contractorName);

    // "Przypisz kontrahentowi konto bankowe": the line's account becomes the
    // contractor's, and every unposted line with it, in any batch, takes the
    // contractor and status 2.
    bool AssignAccountToContractor(int contractor);

    // The line's account learned for the contractor (BENEF_KD) unless some
    // contractor already has it; in the caller's transaction.
    static void LearnAccount(fb::Database& db, fb::Transaction& tr, int contractor, const QString& account);

private:
    core::Money allocated(fb::Transaction& tr);
    void writePayment(fb::Transaction& tr, int kluczyk, core::Money amount, const QString& konto);
    bool inTransaction(const std::function<void(fb::Transaction&)>& work);

    core::TdmBazaFB& dm_;
    core::TdmFBDane& dane_;
    ConfirmedLine line_;
    data::OwnedList invoices_, found_;
};

} // namespace bank::statements
