#pragma once
// Small pieces the trigger builders assemble their PSQL texts from, and the
// guarded run of one object. Internal to the trigger stage.

#include <QString>
#include <QStringList>

namespace core {
class TdmBazaFB;
}

namespace schema::trg {

// Who changed a row: the database user, cut to the width of the OPERATOR columns.
inline const QString kUser = QStringLiteral("SUBSTRING(CURRENT_USER FROM 1 FOR 12)");

// "CREATE OR ALTER TRIGGER name FOR table ACTIVE <event> [POSITION n] AS".
// position < 0 leaves the server's default.
QString head(const QString& name, const QString& table, const QString& event, int position);
// (OLD.A IS DISTINCT FROM NEW.A OR ...): a value cleared to null counts as a change.
QString anyChanged(const QStringList& columns);
// "prefix.A, prefix.B, ..." for the column list.
QString values(const QString& prefix, const QStringList& columns);
// Words separated by blanks as a list.
QStringList cols(const char* text);

// Whether the database has a table (or view) of that name.
bool tableExists(core::TdmBazaFB& dm, const QString& table);

// Runs the text as one script.
void run(core::TdmBazaFB& dm, const QString& text);
// Runs the text only when the trigger list loaded for the stage lacks name.
void runGuarded(core::TdmBazaFB& dm, const QString& name, const QString& text);
// Creates the sequence and restarts it at 0 when it is missing.
void ensureSequence(core::TdmBazaFB& dm, const QString& name);

// Whether the change queue is written: the option is on and the queue table
// exists (without it every trigger that writes the queue would be refused,
// and the contractor history with it). Settled once at the start of the stage.
bool changeQueue();
void settleChangeQueue(core::TdmBazaFB& dm);

// The builders of the stage's parts (each runs its objects in order).
void masterDataLogTriggers(core::TdmBazaFB& dm,
                           const QString& year);   // log triggers of price names .. accounts
void otherMasterDataTriggers(core::TdmBazaFB& dm); // OBCYAS, MYUSERS
void parameterLogTrigger(core::TdmBazaFB& dm);     // TRI_UPDPARAMETRY
void stockLineAndOrderTriggers(core::TdmBazaFB& dm, const QString& year);
void loyaltyCardTriggers(core::TdmBazaFB& dm);
void priceHistoryTrigger(core::TdmBazaFB& dm, const QString& year);
void productionOrderTriggers(core::TdmBazaFB& dm);
// The text that UPDATE of a sales register row adds for loyalty cards (empty when off).
QString loyaltyOnSalesUpdate();
QString loyaltyOnSalesDelete();

} // namespace schema::trg
