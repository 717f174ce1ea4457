#pragma once
// The cash report printout of one money register: one report, or every
// report of a date range of the active month, optionally of one cashier,
// with its balances, its synthetic sums per account and the voucher and
// card payments. The data is read with bound values; the layout TfmQRrkasy
// prints the lines, the synthetic sums and the balances as one document.

#include "base/types/Money.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace cash {

// A row of the report list (TEMP_RAPKASA).
struct ReportListRow {
    QDate date;
    QString number;
    core::Money receipts;
    core::Money payments;
    core::Money reportBalance;
    core::Money running;
    int lastLine = 0;
};
QList<ReportListRow> ReportListRows(data::DataSet& list);

// The balances and the number and date of the title.
struct CashReportBalances {
    core::Money opening;
    core::Money closing;
    QString number;
    QDate date;
};
// A period: the opening balance is the running balance of the last row
// dated before from, the closing one that of the last row dated on or before
// to, whose number the title takes.
CashReportBalances PeriodBalances(const QList<ReportListRow>& list, const QDate& from, const QDate& to);
// One report: its running balance closes, minus its own balance opens.
CashReportBalances ReportBalances(const ReportListRow& report);

struct CashReportRequest {
    QString year;   // fiscal year of the per-year tables
    QString period; // "YYYY.MM"
    int registerNo = 0;
    QString registerAccount;
    bool wholePeriod = false; // "Raport za okres"
    bool decrees = true;      // "Drukować też dodatkowe dekrety"
    bool synthetic = true;    // "Drukować też notę syntetyczną"
    QDate from, to;           // the period's dates
    QString reportNumber;     // one report
    QDate reportDate;
    int kind = 4;    // 4, or 44 for one cashier
    QString cashier; // kind 44: the chosen operator
    // Options of the installation profile.
    bool voucherAndCardSums = false;
    bool settlementAccountsWhole = false;
};

// The row filter on the printout procedure, with the register account as
// :xKontoRej and the report number as :NRDOWODU.
QString CashReportFilter(bool wholePeriod, bool decrees);

// The distinct operators of the rows the printout would hold (kind 44).
QStringList CashReportCashiers(fb::Database& db, const CashReportRequest& request);

struct CashReportLine {
    int line = 0;
    QDate date;
    QString symbol;
    int kind = 0; // WSK
    QString docNumber;
    QString invoice;
    QString text;
    core::Money debit;
    core::Money credit;
    QString account;
    QString accountName;
};
struct SyntheticSum {
    QString account;
    core::Money debit;
    core::Money credit;
};
struct CashReportData {
    QString title;
    QList<CashReportLine> lines;
    QList<SyntheticSum> sums;
    core::Money receipts; // of the lines of kinds 0 and 5
    core::Money payments;
    core::Money cardPayments;
    core::Money voucherPayments;
};

// The title of the printout.
QString CashReportTitle(const CashReportRequest& request, const CashReportBalances& balances);
// Reads the lines, the synthetic sums (when both boxes are ticked) and the
// voucher and card payments (under their option).
CashReportData LoadCashReport(fb::Database& db, const CashReportRequest& request,
                              const CashReportBalances& balances);

// What the layout prints besides the data.
struct CashReportCaptions {
    QString companyName;
    QString registerCaption; // account + ": " + its name
    bool showsPln = false;
};

// "      12 345.67 zł" as the balance captions print it: the amount padded
// on the left to 15 characters.
QString BalanceCaption(core::Money amount);

// The layout: lines, synthetic sums (when both boxes are ticked) and the
// balances with the posting box (not for one cashier), in one document.
class TfmQRrkasy {
public:
    TfmQRrkasy(const CashReportRequest& request, const CashReportBalances& balances,
               const CashReportData& data, const CashReportCaptions& captions);
    const report::CompositeReport& composite() const { return composite_; }

private:
    report::MemoryDataSource lines_, sums_, single_;
    report::Report linesReport_, sumsReport_, balancesReport_;
    report::CompositeReport composite_;
};

} // namespace cash
