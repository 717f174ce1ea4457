#pragma once
// The cost and revenue analysis: the accounts of the year's chart marked with
// a cost code (K_K) or a revenue code (K_D), and the accounts of the monthly
// balances that match a marked template ("401-###"), each valued from the
// first month through the active month and in the active month alone, with
// the change of the month against the average of the months before it. The
// login's rows of TEMP_WFKAKIP1 hold the result: accounts (TYP 1 costs,
// 2 revenues), group totals (0), the costs (3), the revenues (4) and the
// result (5). Its printout TfmQRAKIP is two reports in one document.

#include "base/types/Money.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "statements/older/Values.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace fb {
class Database;
}

namespace statements::older {

// How an analysis code values one month of an account.
enum class AnalysisCode { None = 0, Debit = 1, Credit = 2, DebitLessCredit = 3, CreditLessDebit = 4 };
AnalysisCode AnalysisCodeOf(int code);

// The debit and credit of an account up to the active month and in it.
struct AccountTurnovers {
    core::Decimal debitToDate{0, kValueScale};
    core::Decimal creditToDate{0, kValueScale};
    core::Decimal debitOfMonth{0, kValueScale};
    core::Decimal creditOfMonth{0, kValueScale};
};
// The two values of an account by its code; 0 and 0 for any other code.
TMcAktualna AccountMonthAmounts(AnalysisCode code, const AccountTurnovers& t);

// The LIKE mask of a template: "#" as "_", the first four characters, "___"
// and the rest from the eighth character on.
QString TemplateMask(const QString& pattern);
// Whether an account matches a LIKE mask ("_" one character, "%" any).
bool MatchesMask(const QString& account, const QString& mask);

struct CostAnalysisPeriod {
    QString year;   // the fiscal year of the chart and the monthly balances
    QString period; // "YYYY.MM" of the active month
    int month = 1;  // its number n
};
CostAnalysisPeriod ActiveCostAnalysisPeriod();

// Told while the accounts are walked: the label ("KOSZTY", "PRZYCHODY"), the
// position and the number of accounts. It may throw to stop the computation.
using AnalysisProgress = std::function<void(const QString& label, int position, int maximum)>;

// The result row kinds.
enum CostAnalysisType {
    kGroupTotal = 0,
    kCostRow = 1,
    kRevenueRow = 2,
    kCostsTotal = 3,
    kRevenuesTotal = 4,
    kResult = 5
};

// Replaces the login's rows of TEMP_WFKAKIP1 and TEMP_WFKAKIP2. The rows are
// written in one transaction: a failure (thrown on) leaves none of them.
void ComputeCostRevenueAnalysis(fb::Database& db, const CostAnalysisPeriod& period, int session,
                                const AnalysisProgress& progress = {});

struct CostAnalysisRow {
    QString konto;
    QString nazwa;
    QString kSynt;
    QString roKonta;
    int typ = 0;
    core::Decimal wartoscMc{0, kValueScale};
    core::Decimal wartoscAktualna{0, kValueScale};
    std::optional<double> procent;
};
// The login's rows of one kind in the order "K_SYNT, KONTO".
std::vector<CostAnalysisRow> ReadCostAnalysisRows(fb::Database& db, int session, int typ);
// Whether the login has any result row.
bool HasCostAnalysisRows(fb::Database& db, int session);

struct CostAnalysisPrintRequest {
    int fontSize = 9;       // 9, 8, 7 or 6
    bool landscape = false; // "Pozioma"
    int month = 1;          // n of "MC 1- " + n
    QString company;
    QDateTime printTime; // invalid: when printing starts
    bool hideZeroRows = false;
    // The name of a synthetic account in a group's header.
    std::function<QString(const QString&)> accountName;
};

// The two parts of TfmQRAKIP: costs, then revenues with the result.
class CostAnalysisPrintout {
public:
    CostAnalysisPrintout(const CostAnalysisPrintRequest& request, const std::vector<CostAnalysisRow>& costs,
                         const std::vector<CostAnalysisRow>& revenues);
    report::CompositeReport document();
    report::Report& costs() { return parts_[0].report; }
    report::Report& revenues() { return parts_[1].report; }

private:
    struct Part {
        report::MemoryDataSource source;
        report::Report report;
    };
    Part parts_[2];
};

// Reads the login's rows and previews the printout (report::showPreview).
void PrintCostRevenueAnalysis(fb::Database& db, int session, const CostAnalysisPrintRequest& request);

} // namespace statements::older
