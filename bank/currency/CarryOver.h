#pragma once
// "Przenieś salda": the open tranches of a register month become the opening
// tranches (ROBR 1, TYP 1) of the next month, one per tranche, with the
// tranche's number, its last inflow's attributes and the remaining amount.
// The next month's earlier opening tranches are removed and the new ones
// written in one save, so a failed run leaves the month as it was.

#include <QString>

namespace core {
class TdmZapis;
}

namespace bank {

// The period after "YYYY.MM": December goes to "01" of the next year.
QString NextPeriod(const QString& period);

enum class CarryOverOutcome {
    Done,         // written and committed: the window shows "OK"
    ClosedMonth,  // the next month is closed: nothing changed, the operator was told
    InsertFailed, // an insert failed: rolled back, "BLAD ZAPISU" shown
    OtherFailure, // refused otherwise (lock, server): rolled back, the reason shown
};

// Carries the open tranches of the register's month into the next month and
// rebuilds the next month's tranche states. The register's row is locked for
// the whole save, as every routine that renumbers its lines does.
CarryOverOutcome CarryOverBalances(core::TdmZapis& zapis, const QString& period, int registerNo,
                                   const QString& operatorLogin);

inline constexpr const char* CarryOverFailedText = "BLAD ZAPISU";

} // namespace bank
