#pragma once
// Three statements of one money register for a date range of the active
// month: the collective statement (a row per report between the opening and
// the closing balance), the accounting note (debit and credit per
// counter-account) and the account turnovers (per counter-account and day).
// The note and the turnovers are one bound SELECT each, so any operator
// prints them without rights on the schema.

#include "base/types/Money.h"
#include "cash/reports/CashReportList.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

namespace fb {
class Database;
}

namespace cash {

// ---- collective statement ----
struct CollectiveRow {
    QDate date;
    QString number;
    core::Money receipts;
    core::Money payments;
    core::Money balance; // receipts - payments
    core::Money running; // the cash balance after the report
    int lastLine = 0;
};
struct CollectiveStatement {
    core::Money previous; // "Saldo początkowe:"
    core::Money closing;  // the running balance at "Do dnia"
    QList<CollectiveRow> rows;
};
// Reports before from change the previous balance, reports up to to the
// closing one; those between the dates (both included) are listed.
CollectiveStatement BuildCollectiveStatement(const QList<ReportSummaryRow>& summary,
                                             const OpeningBalance& opening, const QDate& from,
                                             const QDate& to);

// ---- accounting note and account turnovers ----
struct StatementRequest {
    QString year;
    QString period; // "YYYY.MM"
    int registerNo = 0;
    QDate from, to;
    // Shortening of accounts: the receivables template (empty: "200-0") and
    // the employee template.
    QString receivablesTemplate;
    QString employeeTemplate;
    bool keepsSettlementAccounts = false; // KeepsSettlementAccountsInCashTurnovers
    bool keepsZeroTurnovers = false;      // KeepsZeroCashTurnovers
    // The request as the active month, register and profile give it.
    static StatementRequest current(const QDate& from, const QDate& to);
};

struct NoteRow {
    QString account;
    QString name;
    core::Money debit;
    core::Money credit;
};
QList<NoteRow> AccountingNoteRows(fb::Database& db, const StatementRequest& request);

struct TurnoverRow {
    int registerNo = 0;
    QString account;
    QString name;
    QDate date;
    core::Money debit;
    core::Money credit;
};
QList<TurnoverRow> AccountTurnoverRows(fb::Database& db, const StatementRequest& request);

// The balance of debit - credit as the turnovers print it: "Saldo WN" and
// "SALDO MA", one of them "0.00".
struct BalanceColumns {
    QString debit;
    QString credit;
};
BalanceColumns TurnoverBalance(core::Money debit, core::Money credit);

// ---- layouts ----
struct StatementCaptions {
    QString companyName;
    QString registerCaption; // register number + " " + name
    QString registerAccount;
    // The name and account of a register (the turnovers' register header).
    std::function<QString(int)> registerName;
    std::function<QString(int)> registerAccountOf;
};

class TfmQRZKasa {
public:
    TfmQRZKasa(const CollectiveStatement& s, const QDate& from, const QDate& to, const StatementCaptions& c);
    report::Report& layout() { return report_; }

private:
    report::MemoryDataSource source_;
    report::Report report_;
};

class TFmQRNKasy {
public:
    TFmQRNKasy(const QList<NoteRow>& rows, const QDate& from, const QDate& to, const StatementCaptions& c);
    report::Report& layout() { return report_; }

private:
    report::MemoryDataSource source_;
    report::Report report_;
};

class TfmQrObrotyKasy {
public:
    TfmQrObrotyKasy(const QList<TurnoverRow>& rows, const QDate& from, const QDate& to,
                    const StatementCaptions& c);
    report::Report& layout() { return report_; }

private:
    report::MemoryDataSource source_;
    report::Report report_;
    QMap<QString, std::pair<core::Money, core::Money>> accountSums_;
    QMap<int, std::pair<core::Money, core::Money>> registerSums_;
};

} // namespace cash
