#pragma once
// Approval of purchase invoices for payment: the invoices of P_ZATWDOPLACENIA
// chosen by ticked conditions (every typed value bound), their approval for a
// transfer or for cash with the day of payment, the withdrawal of approvals,
// the approvals given for inactive contractors and the printout of the
// invoices approved in a period.

#include "base/types/Money.h"
#include "payments/ReadList.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

namespace data {
class DataSet;
}
namespace report {
class Report;
class MemoryDataSource;
} // namespace report

namespace payments::approval {

struct ApprovalChoice {
    int which = 0;  // "Faktury nie zatwierdzone ", "Faktury zatwierdzone", "Wszystkie"
    int method = 0; // "Do przelewów", "Do kasy gotówkowej"
    bool byDue = true;
    QDate dueFrom, dueTo;
    bool byInvoiceDate = false;
    QDate invoiceFrom, invoiceTo;
    bool byReceipt = false;
    QDate receiptFrom, receiptTo;
    bool byCode = false;
    QString code;
    bool byRegister = false;
    QString registerNo;
    bool byNumber = false;
    QString number;
    bool byName = false;
    QString name;
    bool byValue = false;
    core::Decimal value;
};

struct ApprovalStatement {
    QString sql;
    fb::Params params;
};
// The statement of the list. Only the due date ticked: the procedure itself
// limits the due dates; else every ticked condition goes into the WHERE
// clause and the procedure takes 30.12.1899 to today plus 1000 days.
ApprovalStatement BuildApprovalSelection(const ApprovalChoice& c, const QDate& today);

// The list of the window in a read-only transaction restarted at each selection.
class ApprovalList {
public:
    explicit ApprovalList(fb::Database& db);
    data::DataSet& dataSet() { return list_.dataSet(); }
    // A failure is shown with the server's text and leaves the list closed.
    bool Open(const ApprovalStatement& st);
    void Close() { list_.close(); }

private:
    data::OwnedList list_;
};

// An invoice of the list as approval and withdrawal address its rows.
struct ListedInvoice {
    int code = 0;
    int registerNo = 0;
    QDate invoiceDate;
    QString number;
    int fano = 0;
};
// The marked rows of the list.
QList<ListedInvoice> MarkedInvoices(data::DataSet& list);
// Whether a row of the list is approved by either method (painted apart).
bool IsApprovedRow(const data::DataSet& list, int row);

// "&Zatwierdź zaznaczone faktury": after the question, asks for each invoice
// of an inactive contractor (No skips only it; Yes is written to LOG_NAKT at
// once), then approves the rest in one save. Answers whether it committed.
bool ApproveInvoices(const QList<ListedInvoice>& invoices, int method, const QDate& payOn);
// "&Odwołaj zatwierdzenie": "X" and 30.12.1899 on every row of the invoices, in one save.
bool WithdrawApprovals(const QList<ListedInvoice>& invoices, int method);

// The approvals for inactive contractors of the period ("YYYY.MM") as the
// query viewer shows them.
bool OpenInactiveApprovals(ReadList& list, const QString& period);

// The purchase registers offered for the printout.
bool OpenPurchaseRegisters(ReadList& list);

// The answer to "Jakie faktury?": 1, 2 or 3, 0 for anything else.
int ApprovedKindOf(const QString& answer);

// The invoices approved in a period: kind 1 transfers, 2 cash, 3 both;
// registers empty for all. Rows KOD, NAZWA, NUMFAK, REJ, DATA_FAKTURY,
// DATA_WPLYWU, TERM_ZAPL, WARTOSC, DATA_ZATW ordered by code.
std::unique_ptr<report::MemoryDataSource> ApprovedInvoiceRows(fb::Database& db, int kind, const QDate& from,
                                                              const QDate& to, const QList<int>& registers);

// The layout of the approved invoices over rows.
std::unique_ptr<report::Report> ApprovedInvoicesReport(report::MemoryDataSource& rows, const QDate& from,
                                                       const QDate& to);

// The printout after the period, the kind and the registers were chosen:
// "Wydrukować zatwierdzone faktury !" asked, "Brak faktur zatwierdzonych"
// without rows, else the report to the preview. Answers whether it was shown.
bool PrintApprovedInvoices(int kind, const QDate& from, const QDate& to, const QList<int>& registers);

} // namespace payments::approval
