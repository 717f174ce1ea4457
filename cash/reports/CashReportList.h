#pragma once
// The list of the reports of one money register in one month: the opening
// row "STAN POCZ" and one row per report with its receipts, payments, report
// balance and running balance. It is built in the work table TEMP_RAPKASA of
// the workstation's temporary database and shown as TdmFBDane::tblRaporty();
// the cash printouts read the same table.

#include "base/model/DefinicjaTabeli.h"
#include "base/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace core {
class TdmFBDane;
}
namespace schema {
class TdmBazaFBTemp;
}

namespace cash {

// The report number of the opening row.
inline QString OpeningReportNumber() {
    return QStringLiteral("STAN POCZ");
}

// The number proposed for the report after the one numbered last: its run
// of digits counted on by one, keeping its zeros ("RK 07/2026" gives
// "RK 08/2026"; a four-digit run is taken for the year and skipped while
// another run is there); "1" when there is no number, the number with "/1"
// added when it holds no digit.
QString NextReportNumber(const QString& last);

// One report of the month as P_RKASA1REJ sums it: receipts are the sum of
// KWOTA_MA, payments of KWOTA_WN, of its lines of kind 0 and 5.
struct ReportSummaryRow {
    QDate date;
    QString number;
    core::Money receipts;
    core::Money payments;
    int lastLine = 0;
};

// The debit and credit of the opening-balance rows of a register.
struct OpeningBalance {
    core::Money debit;
    core::Money credit;
};

// The columns of TEMP_RAPKASA.
schema::TDefinicjaTabeli ReportListDefinition();

// The reports of a register and period ("YYYY.MM") of the fiscal year's
// ledger, in date order, read in tr.
QList<ReportSummaryRow> ReadReportSummary(fb::Database& db, fb::Transaction& tr, const QString& year,
                                          const QString& period, int registerNo);

// The opening rows (REJ 0) of the period on the register account, or on
// every account matching the balance-account mask when the register has one
// (P_S1KONTA of the year), read in a transaction of its own.
OpeningBalance RegisterOpeningBalance(fb::Database& db, const QString& year, const QString& account,
                                      const QString& balanceMask, const QString& period);

// Fills TEMP_RAPKASA and loads it into dane.tblRaporty(): the opening row
// dated the day before firstDay, then (mode empty) one row per report with a
// number, or (mode not empty) one row with the mode as its number and the
// given date. Mode "ZK" only prepares the empty table, for a statement that
// fills it itself.
void BuildCashReportList(core::TdmFBDane& dane, schema::TdmBazaFBTemp& temp,
                         const QList<ReportSummaryRow>& summary, const QString& mode, const QDate& date,
                         const OpeningBalance& opening, const QDate& firstDay);

// SALDO_RAPORTU := PRZYCHOD - ROZCHOD of every row, SALDO_NARA := the running
// sum of those from the first row; the list keeps its position.
void ComputeRunningBalances(data::DataSet& list);

} // namespace cash
