#pragma once
// The balance of an account as the account history shows it: the opening
// balance, the turnovers since the start of the fiscal year and of the
// active month, the state at the start and at the end of the active month and
// the closing balance, each kept for the account being read and summed over
// the accounts read so far. Amounts are exact decimals at four places.

#include "base/types/Money.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace ledger_reports {

// The amounts of one monthly-balance row handed to TWynikKonta::AddPeriod.
struct PeriodAmounts {
    core::Decimal Wn;
    core::Decimal Ma;
    int Month = 0;
    int Year = 0;
    // 0: the start-of-month columns (KWOTA_WN0, KWOTA_MA0); 1: the turnovers (KWOTA_WN, KWOTA_MA).
    int Kind = 0;
    bool FirstPeriod = false;
};

class TWynikKonta {
public:
    // activeMonth: the active month as "MMYYYY".
    explicit TWynikKonta(const QString& activeMonth);

    // Kind 1 zeroes the account's twelve fields, kind 2 the twelve totals.
    void Clear(int kind);
    void AddPeriod(const PeriodAmounts& p);
    void ComputeClosing();
    void AddToTotals();

    core::Decimal BoWn, BoMa, ObrWn, ObrMa, McWn, McMa, BoMcaWn, BoMcaMa, StkWn, StkMa, SaldoWn, SaldoMa;
    core::Decimal SumaBoWn, SumaBoMa, SumaObrWn, SumaObrMa, SumaMcWn, SumaMcMa, SumaBoMcaWn, SumaBoMcaMa,
        SumaStkWn, SumaStkMa, SumaSaldoWn, SumaSaldoMa;

private:
    int activeMonth_ = 0;
    int activeYear_ = 0;
};

// One row of the monthly sums: "0" / "Bilans otwarcia" or YYYYMM / the month's name and year.
struct MonthRow {
    QString NrMca;
    QString Miesiac;
    core::Decimal Wn;
    core::Decimal Ma;
};

// A row of the monthly balances as the computation reads it.
struct MonthBalance {
    QString Konto;
    QString RokMc; // "YYYY.MM"
    core::Decimal Wn0, Ma0, Wn, Ma;
};

struct BalanceTable {
    // The grid of six rows and five columns, titles included.
    std::vector<QStringList> cells;
    std::vector<MonthRow> months; // in the order they were first met
    TWynikKonta result;
    explicit BalanceTable(const QString& activeMonth) : result(activeMonth) {}
};

// The balance table and the monthly sums of the rows (ordered by account,
// then period): each run of rows of one account is one account; periods
// after the active month are skipped. openingInTurnovers: "BO_TezDoObrRoku".
// firstPeriod: YYYYMM of the first period of the fiscal year.
BalanceTable ComputeBalanceTable(const std::vector<MonthBalance>& rows, const QString& activeMonth,
                                 int firstPeriod, bool openingInTurnovers);

// An amount of the balance grid: "# ### ### ##0.00" padded to fifteen characters.
QString GridAmount(const core::Decimal& amount);

} // namespace ledger_reports
