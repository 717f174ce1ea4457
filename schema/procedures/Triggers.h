#pragma once
// The trigger stage of the structure check: the login-number sequence, the
// history and derived-column triggers of the ledger, the registers and the
// settlements, the change-log triggers of master data and the change queue,
// and the stock-line, order, loyalty-card, price and production triggers of
// the shared trade tables.
//
// Every object is run as its own script through the central module's script
// runner: a text the server refuses is reported there and the stage goes on.
// Sequences and the triggers written as guarded are made only when missing;
// every other trigger is CREATE OR ALTER and replaced on every run.

#include <QString>
#include <QStringList>

namespace core {
class TdmBazaFB;
}

namespace schema {

// Makes sure the sequence GEN_LWPMA, from which every login draws its running
// login number, exists (created and restarted at 0 when missing).
void EnsureSessionSequence(core::TdmBazaFB& dm);

// The whole trigger stage for the fiscal year (four digits); an empty year
// means the year of the active month. A year that is not four digits makes nothing.
void CreateTriggers(core::TdmBazaFB& dm, const QString& year = {});
// Its second half: register, parameter, stock-line, order, settlement, price
// and production triggers, then the external-function declarations.
void CreateRegisterAndStockTriggers(core::TdmBazaFB& dm, const QString& year);

// The generic per-column change-log triggers of a table (TRHUPD_/TRHADEL_),
// made only when the trigger list holds no "TRHUPD_" + table yet.
void EnsureChangeLogTriggers(core::TdmBazaFB& dm, const QString& table, const QString& keyField);
// The triggers that queue changes of selected tables in ZMIANY_ELSE for a
// program outside the system.
void CreateChangeQueueTriggers(core::TdmBazaFB& dm, const QString& year);
// The trigger that turns an imported production task (ABACO) into a stock document.
void CreateProductionTaskTriggers(core::TdmBazaFB& dm, const QString& year);

// The triggers the stage leaves out under the options now in force because the
// trade procedures they call are not part of this database yet.
QStringList TriggersWaitingForTradeProcedures(const QString& year);

} // namespace schema
