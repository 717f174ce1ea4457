#pragma once
// The rows of a settlement run, kept in memory between the passes and
// written once at the end (inside the run's transaction).

#include "base/types/Money.h"
#include "platform/db/Value.h"
#include "vat/settlement/VatSettlement.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

namespace fb {
class Query;
}

namespace vat::settlement {

// One row of the settlement table: its values in the order of the table's
// columns, its key (0 for a row the run adds) and whether the run changed it.
struct Row {
    std::vector<fb::Value> values;
    qint64 key = 0;
    bool changed = false;
};

// The rows of one invoice (equal KOD, DATA_FAKTURY and trimmed NR_FAKTURY),
// by their indexes in the run's rows, in table order.
struct Invoice {
    std::vector<int> rows;
};

class SettlementRun {
public:
    SettlementRun(fb::Database& db, fb::Transaction& tr, const Options& options,
                  std::function<void(const QString&)> progress);
    ~SettlementRun();

    void copyRegisterEntries();
    void settlePayments();
    void overdueSales();
    void paidPurchases();
    // Writes the changed rows and the added ones.
    void write();

private:
    struct Payment;
    void loadTable(const QDate& fromInvoiceDate);
    void settle(const Payment& p, int lineNumber);
    int reportLine(const Payment& p);
    int salesContractor(int package);

    int column(const char* name) const;
    const fb::Value& value(int row, const char* name) const;
    core::Money money(int row, const char* name) const;
    QDate date(int row, const char* name) const;
    void set(int row, const char* name, const fb::Value& v);
    int copyOf(int row);                           // a new row with every value of row; answers its index
    bool hasDate(int row, const char* name) const; // neither empty nor the zero date
    void say(const QString& text);

    fb::Database& db_;
    fb::Transaction& tr_;
    Options options_;
    std::function<void(const QString&)> progress_;
    QString table_;
    QDate d1_, d2_;
    int dowWidth_ = 20;

    QStringList columns_;
    QHash<QString, int> index_;
    std::vector<Row> rows_;
    std::vector<Invoice> invoices_;
    std::vector<int> invoiceOfRow_;
    QHash<QString, int> invoiceByKey_;
    QHash<int, int> contractorOfPackage_;
    std::unique_ptr<fb::Query> lineQuery_;
    std::unique_ptr<fb::Query> packageQuery_;
    bool ledgerChecked_ = false;
    QString ledgerTable_;
};

// The key that finds an invoice's rows: contractor, invoice date and the
// number, trimmed and in upper case (a payment names it in any case).
QString InvoiceKey(qint64 kod, const QDate& invoiceDate, const QString& number);

} // namespace vat::settlement
