#pragma once
// The printouts of a currency register: the period bank report (plain, or
// with the FIFO values and exchange differences built in TEMP_WALRAP1), the
// valuation of the inflows or outflows at the bank, invoice and NBP rates
// (TEMP_WALRAP2), and the month's FIFO check. Every statement binds its
// account, period and dates; the work tables live in the per-user temporary
// database and take the widths of the columns they copy.

#include "bank/currency/CurrencyTotals.h"
#include "base/types/Money.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace fb {
class Database;
}
namespace schema {
class TdmBazaFBTemp;
}

namespace core {
class TdmBazaFB;
}

namespace bank {

using core::Decimal;

// What a printout covers: the register, the period of the active month and
// the printout's switches.
struct CurrencyPrintRequest {
    QString period;  // "YYYY.MM" of the active month
    QString account; // the register's currency account (KONTO_WAL)
    QString registerName;
    QString companyName;
    QDate from, to;
    bool dailySumsOnly = false; // "Tylko sumy dzienne"
    bool fifoLines = false;     // "Czy drukowac rozksięgowanie FIFO dla rozchodów"
};

// A request over the active period for the register of the account, under the company's name; the dates
// and the switches are the caller's.
CurrencyPrintRequest ActivePeriodRequest(const QString& account, const QString& registerName);

// The totals of the currency account BankAccountCurrency up to the date, read in a read-only transaction.
CurrencyTotals CurrencyTotalsUpTo(core::TdmBazaFB& dm, const QDate& date);

// ---- the bank report with exchange differences (TEMP_WALRAP1) ----
struct BankReportRow {
    int lp = 0;
    QString currency;
    int code = 0;
    QString statement;
    QString invoice; // the invoice number in 15 characters, then the counter account
    QDate date;
    Decimal inCurrency, inPln, outCurrency, outPln;
    Decimal bankRate, invoiceRate;
    Decimal fifoPln, difference;
};
// The rows of the report from BANKWAL: one per inflow and outflow entry row
// dated from..to (opening tranches left out); the FIFO value of a package is
// carried by its first outflow row only.
std::vector<BankReportRow> BankReportRows(fb::Database& db, const CurrencyPrintRequest& r);
// TEMP_WALRAP1 made anew and filled.
void FillBankReportTable(schema::TdmBazaFBTemp& temp, const std::vector<BankReportRow>& rows);

// ---- the valuation (TEMP_WALRAP2) ----
struct ValuationRequest {
    bool outflows = false; // "WYDATKI"; else "WPŁYWY"
    QString currency;      // "Jedna waluta": that currency; empty for all
};
struct ValuationRow {
    QDate date;
    int lp = 0;
    QString statement;
    QString currency;
    QString table;
    Decimal amount;
    Decimal nbpRate, bankRate, invoiceRate;
    Decimal bankValue;    // WPLN
    Decimal invoiceValue; // WFAKTUR
    Decimal nbpValue;     // WART_PLN
    Decimal taxDifference, balanceDifference, nbpInvoiceDifference;
};
std::vector<ValuationRow> ValuationRows(fb::Database& db, const CurrencyPrintRequest& r,
                                        const ValuationRequest& v,
                                        const std::function<void(int done, int total)>& progress = {});
// TEMP_WALRAP2 made when missing, else emptied, and filled.
void FillValuationTable(schema::TdmBazaFBTemp& temp, const std::vector<ValuationRow>& rows);

// ---- the FIFO check of a month ----
struct FifoCheckRow {
    int type = 0; // TYP: 1 opening tranche, else an entry
    int lp = 0;
    QDate date;
    int code = 0;
    QString invoice;
    int direction = 0; // ROBR
    Decimal currency, pln, bankRate;
    QStringList fifoBlock; // the "Wg FIFO ->" lines printed under the row (empty: none)
};
std::vector<FifoCheckRow> FifoCheckRows(fb::Database& db, const CurrencyPrintRequest& r);
// One "Wg FIFO ->" line and the "   Suma ->" line of an outflow's tranches.
QString FifoLine(const Decimal& currency, const Decimal& pln, const Decimal& bankRate);
QString FifoSumLine(const Decimal& currency, const Decimal& pln);

// ---- the layouts ----
// The balance figures: from CurrencyAccountTotals up to the to-date.
class CurrencyPrintout {
public:
    virtual ~CurrencyPrintout() = default;
    const report::CompositeReport& composite() const { return composite_; }
    report::Report& layout() { return report_; }

protected:
    void balanceBlock(const CurrencyTotals& t, const QString& openingLabel, const QString& closingLabel,
                      qreal width);
    void pageHeader(const QString& companyName, qreal width);
    // Names the report over rows_, lays its page header and a title band of the given height with the
    // title centred on its first line; returns the title band for the lines under it.
    report::Band& begin(const QString& name, const QString& title, bool landscape, qreal width,
                        const QString& companyName, qreal titleHeight);
    // Hands the finished report to the composite under the report's title.
    void finish();
    report::MemoryDataSource rows_;
    report::Report report_;
    report::CompositeReport composite_;
};

// TfmQRWRapBank: the plain report over the register's entry rows.
class TfmQRWRapBank : public CurrencyPrintout {
public:
    TfmQRWRapBank(fb::Database& db, const CurrencyPrintRequest& r, const CurrencyTotals& totals);
};
// TfmQRWydrRB: the report with FIFO values and differences over TEMP_WALRAP1.
class TfmQRWydrRB : public CurrencyPrintout {
public:
    TfmQRWydrRB(schema::TdmBazaFBTemp& temp, const CurrencyPrintRequest& r, const CurrencyTotals& totals);
};
// TfmQRWycWal: the valuation over TEMP_WALRAP2.
class TfmQRWycWal : public CurrencyPrintout {
public:
    TfmQRWycWal(schema::TdmBazaFBTemp& temp, const CurrencyPrintRequest& r, const ValuationRequest& v);
};
// TfmQRWRapBank3: the FIFO check of the active month.
class TfmQRWRapBank3 : public CurrencyPrintout {
public:
    TfmQRWRapBank3(fb::Database& db, const CurrencyPrintRequest& r, const CurrencyTotals& totals);
};

// The title of the FIFO check: "KONTROLA WYCENY WALUTY WG FIFO ZA MIESIĄC " + month name + " " + year.
QString FifoCheckTitle(const QString& period);

// The currencies of the dictionary, in order.
QStringList CurrencySymbols(fb::Database& db);

} // namespace bank
