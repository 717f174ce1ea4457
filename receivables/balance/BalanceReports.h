#pragma once
// The debt balance printed on the report engine: per invoice (contractor and
// side groups, running balance, side, contractor and grand totals), per
// contractor, per payer with its contractors, and per invoice in currency.
// Each layout is configured from the window's choices; the rows are read
// from the main list first, with what the layouts look up for them.

#include "base/types/Money.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "receivables/balance/DebtBalance.h"

#include <QDate>
#include <map>
#include <vector>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace receivables {

// One row of the main list as the layouts print it.
struct BalanceReportRow {
    int kod = 0, kod2 = 0, robr = 2, rej = 0;
    QString name, town, street, houseNo, flatNo, phone, nip, agent;
    QString numfak, nrDok;
    QDate invoiceDate, dueDate;
    core::Money value, payment, vat, balance;
    bool split = false;
    // In currency.
    QString currency;
    core::Money currencyValue, currencyPayment, rateDifference;
    // The contractor of KOD2 (payers split): code, name, town, street, telephone.
    QString kod2Name, kod2Town, kod2Street, kod2Phone;
    // The route (TRASA, when the list is sorted by route) and the contractor
    // group (GRUPA), each with its name; names empty when not found.
    QString route, routeName, group, groupName;
};

// The rows of the main list from its first row on. The additional document
// number (P_NRDOKREJZAKA) is read when asked for; the contractors of KOD2
// are read from KARTOD when the list has the column; the route names from
// the logistic routes when the list reads those, else from the routes.
std::vector<BalanceReportRow> ReadBalanceReportRows(fb::Database& db, data::DataSet& list, bool docNumbers);

// What the layouts print besides the rows.
struct BalanceReportSetup {
    BalanceChoices choices;
    bool daysColumn = false;  // "Drukować dni przeterminowania"
    bool docNumbers = false;  // "Czy drukować dodatkowy numer dokumentu"
    bool agentColumn = false; // the agents choice shown
    QString companyName, companyCity, companyStreet;
};

// "ZOBOWIĄZANIA", "NALEŻNOŚCI" or, for both sides, "wydruk ogólny" in the
// currency title "Saldo zadłużenia (...) na dzień " + date.
QString CurrencyBalanceTitle(const BalanceChoices& c);
// The company line of the page headers: the name, and when it is shorter than
// 50 characters a blank, the town, a blank and the street.
QString BalanceCompanyLine(const BalanceReportSetup& s);

// The layout the window prints: TfmQRSaldoDlug (per invoice), QrSumyKontr
// (per contractor), QrPlatnika (per contractor with payers split) or
// TfmQrSaldoWaluta (in currency).
class DebtBalanceReport : public report::Report {
public:
    DebtBalanceReport(const BalanceReportSetup& setup, const std::vector<BalanceReportRow>& rows);

private:
    void pageHeaderBand(const QString& pagePrefix);
    void perInvoice(const std::vector<BalanceReportRow>& rows);
    void perContractor(const std::vector<BalanceReportRow>& rows);
    void perPayer(const std::vector<BalanceReportRow>& rows);
    void inCurrency(const std::vector<BalanceReportRow>& rows);

    BalanceReportSetup s_;
    report::MemoryDataSource source_;
};

} // namespace receivables
