#pragma once
// The balancing of one register month: the debit of accounts 400-479 (S4),
// of classes 5 and 6 and account 769 (S5) against the credit of account 490
// (S490), shown per account (summed to the levels of the subtotal patterns or
// to synthetic accounts, in the login's TEMP_S4I5 rows) or per invoice.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Value.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QList>
#include <QString>
#include <memory>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace ledger_reports::balancing {

struct Sums4i5 {
    core::Money s4, s5, s490;
    core::Money diff4() const { return s4 - s490; }
    core::Money diff5() const { return s5 - s490; }
};

struct BalancingBlock {
    QString sql;
    QList<fb::Value> params;
};

// The account view's block: empties the session's TEMP_S4I5 rows, writes
// them by the patterns (byPatterns) or by synthetic account, and returns the
// three sums rounded to the grosz.
BalancingBlock AccountViewBlock(const QString& year, const QString& period, int registerNo, int session,
                                bool byPatterns);
// The invoice view's block: one row per invoice number in the order of the
// invoice date and number; onlyDifferences keeps the unbalanced ones.
BalancingBlock InvoiceViewBlock(const QString& year, const QString& period, int registerNo,
                                bool onlyDifferences);

// Runs the account view in a transaction of its own and commits the rows.
Sums4i5 ComputeAccountView(fb::Database& db, const QString& year, const QString& period, int registerNo,
                           int session, bool byPatterns);
// The session's rows summed per account, ordered by account.
void SetUpAccountRows(data::DataSet& ds, int session);
// Fills an in-memory dataset with the invoice view (KOD, DATA_FAKTURY,
// NUMFAK, S4, S5, S490, S4_490, S5_490).
void FillInvoiceRows(fb::Database& db, data::DataSet& ds, const QString& year, const QString& period,
                     int registerNo, bool onlyDifferences);

// The two views of "Bilansowanie rejestru" over the main database: the
// session's account rows in a read-only transaction of their own, started
// afresh after each computation, and the invoice rows in memory. A failure
// is thrown (the server's error, or std::invalid_argument for a year the
// database lacks).
class RegisterSumsView {
public:
    RegisterSumsView();
    ~RegisterSumsView();
    data::DataSet& accounts() { return accounts_.dataSet(); }
    data::DataSet& invoices() { return *invoices_; }
    // Computes the account view of the active month (its rows committed).
    Sums4i5 computeAccounts(int registerNo, bool byPatterns);
    // Opens the session's account rows as they are now.
    void openAccounts();
    void openInvoices(int registerNo, bool onlyDifferences);

private:
    data::OwnedList accounts_;
    std::unique_ptr<data::DataSet> invoices_;
};

// The printout's title: register number, blank, name, " za miesiąc:" and the period.
QString PrintoutTitle(int registerNo, const QString& registerName, const QString& period);

// The printout of the view shown: the account layout when the grid has no
// NUMFAK column, else the invoice layout.
class TfmQRWydrSumy4i5 {
public:
    TfmQRWydrSumy4i5(const QString& title, data::DataSet& grid);
    report::CompositeReport& composite() { return composite_; }
    bool invoices() const { return invoices_; }

private:
    report::Report report_;
    report::MemoryDataSource source_;
    report::CompositeReport composite_;
    bool invoices_ = false;
};

// Lays out the grid's rows and hands them to the ledger printouts' preview.
void PrintRegisterSums(const QString& title, data::DataSet& grid);

} // namespace ledger_reports::balancing
