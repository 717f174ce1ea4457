#pragma once
// The recomputation a currency register's window runs after a saved entry:
// the repair of the payments against the batches, then the batch-state rows.

#include "base/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace core {
class TdmBazaFB;
}

namespace server {

// A payment line whose currency the batches could not cover.
struct CurrencyShortfall {
    int package = 0;    // NR_PACZKI of the payment line
    core::Money amount; // the currency left unallocated
};

// Runs P_NAPRAWAFIFOWALUTA<year> for the register and period from `from`
// on, then PWM_WAL in mode -9, in one transaction, and commits. A server
// error is shown from its second line and everything is rolled back (false).
// Lines left partly unallocated are named in one warning and handed back.
bool RepairCurrencyRegister(core::TdmBazaFB& dm, const QString& period, int reg, const QDate& from,
                            QList<CurrencyShortfall>* shortfalls = nullptr);

} // namespace server
