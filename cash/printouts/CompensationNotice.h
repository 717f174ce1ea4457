#pragma once
// The compensation notice: for one line of a compensation register's report,
// the statement to the line's contractor of the offsets made on that report,
// invoice by invoice, with the legal clause and the request to book them
// alike. The rows come from one bound SELECT, so any operator prints it
// without rights on the schema.

#include "base/types/Money.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace core {
class TdmBazaFB;
}
namespace fb {
class Database;
}

namespace cash {

// The report and contractor whose offsets the notice lists.
struct NoticeRequest {
    QString year;
    QString period; // "YYYY.MM"
    int registerNo = 0;
    QString registerAccount; // its rows are left out
    QString reportNumber;
    QDate reportDate;
    int contractor = 0;
};

struct NoticeRow {
    QDate date;
    QDate invoiceDate;
    // The invoice's due date from its settlement rows (the earliest when they
    // differ), else the ledger row's own.
    QDate dueDate;
    int line = 0;
    QString account;
    core::Money debit;
    core::Money credit;
    QString symbol;
    // Over the invoice's settlement rows: the sum of values, and the balance
    // (values less payments and exchange differences); none without rows.
    std::optional<core::Money> invoiceValue;
    std::optional<core::Money> invoiceBalance;
    QString reportNumber;
    QString documentNumber;
    QString invoice;
    QString text;
};

// The rows of the report for the contractor except those on the register
// account, additional sum rows (WSK 5) left out, by invoice date and number.
QList<NoticeRow> CompensationNoticeRows(fb::Database& db, const NoticeRequest& request);

struct NoticeAddressee {
    int code = 0;
    QString name1, name2;
    QString address1; // postal code and place
    QString address2; // street, house and flat
};
// "Ulica nr_domu", followed by " m " and the flat when there is one.
QString NoticeStreetLine(const QString& street, const QString& house, const QString& flat);
NoticeAddressee ReadNoticeAddressee(fb::Database& db, int contractor);

// Template number of the sender's stamp.
constexpr int StampTemplate = 203;
// The stamp template as HTML; empty when there is none.
QString NoticeStampHtml(fb::Database& db);

struct NoticeHeader {
    NoticeAddressee addressee;
    QString stampHtml;
    QString preparer;
    QString reportNumber;
    QDate reportDate;
};

class TfmQrWydrKompen1 {
public:
    TfmQrWydrKompen1(const QList<NoticeRow>& rows, const NoticeHeader& header);
    report::Report& layout() { return report_; }

private:
    report::MemoryDataSource source_;
    report::Report report_;
};

// The whole print for a line of the active register's current report:
// rows, header and layout handed to the cash preview. A line without a
// contractor prints nothing; a database error is shown. False unless printed.
bool PrintCompensationNotice(core::TdmBazaFB& dm, const NoticeRequest& request);

} // namespace cash
