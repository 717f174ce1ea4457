#pragma once
// The list of a deduction register's purchase invoices, the check whether
// their deductions reached the ledger, the withdrawal of a deduction and the
// ledger test of the active period.

#include "platform/data/OwnedList.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace core {
class TdmZapis;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace payments::deductions {

struct DeductedInvoice;

// The registers that take deductions (CZY_POTR 1), for the register pick.
void SetUpDeductionRegisters(data::DataSet& ds);

struct InvoiceListChoice {
    int registerNo = 0;
    bool activeMonth = true; // else the date range
    QString activePeriod;    // YYYY.MM
    enum class DateBy { Purchase, Invoice, Receipt } dateBy = DateBy::Purchase;
    QDate from, to;
};
// The invoices of the register: RF 1 invoices only without a document
// number, the others only with a value.
void SetUpInvoiceList(data::DataSet& ds, const InvoiceListChoice& c);

// The packages whose deduction lines (KOL_REJ 5555) the ledger table of the
// year holds; empty when there is no such table.
QSet<int> BookedDeductionPackages(fb::Database& db, const QString& year);

// Withdraws the invoice's deduction in one writer save: its deduction
// payments stay with ZAPLATA 0 and RP 0, the register entry loses it, its
// ledger lines go (found in the year of the receipt date, else in that of
// ROKMCFK) with their turnovers. Logged when done; a failure is shown and
// changes nothing.
bool WithdrawDeduction(core::TdmZapis& zapis, const DeductedInvoice& inv, int registerNo);

// The ledger test of the period (P_TESTPOTRFP): every deducted invoice, or
// only those without deduction lines.
void SetUpDeductionTest(data::DataSet& ds, const QString& period, bool missingOnly);

// The list of the deduction window over a read-only transaction of its own,
// taken anew at every load so that it shows what the dialogs saved.
class DeductionInvoices {
public:
    explicit DeductionInvoices(fb::Database& db);
    data::DataSet& dataSet() { return list_.dataSet(); }
    data::DataSet& test() { return test_.dataSet(); }
    // The deduction registers for the register pick, opened.
    data::DataSet& OpenRegisters();

    // Loads the list; with ledgerTest the packages with deduction lines in
    // the ledger of year are read as well. A package above 0 is located.
    void Load(const InvoiceListChoice& c, bool ledgerTest, const QString& year, int package = 0);
    // Whether the deduction of the package has lines in the ledger (as of the last load).
    bool IsDeductionBooked(int package) const { return booked_.contains(package); }
    bool ledgerTested() const { return ledgerTest_; }
    // The invoice of the current row, read anew.
    std::optional<DeductedInvoice> Current();
    int currentPackage() const;
    void LoadTest(const QString& period, bool missingOnly);
    // Ends the transaction (before a dialog writes).
    void Release();

private:
    fb::Database& db_;
    data::OwnedList list_, test_, registers_;
    QSet<int> booked_;
    bool ledgerTest_ = false;
};

} // namespace payments::deductions
