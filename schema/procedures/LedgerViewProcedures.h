#pragma once
// Procedures the ledger and rights windows call: the ledger lines of one
// document and of one register (journal), the rebuilding of a cash
// register's balancing lines and monthly balance, contractors' receivable
// limits, the extended rights per warehouse and per register; and the view
// VPRAWA_USER over users, their rights and the rights history.

#include "schema/procedures/BaseProcedures.h"

namespace schema {

// The six procedures for the year, in the order they are created.
QList<ProcedureText> LedgerViewProcedureTexts(const QString& year);
// Runs each of them as a script of its own; a year that is not four digits
// is refused with "Zly rok".
void CreateProceduresLedgerViews(core::TdmBazaFB& dm, const QString& year);

QString VPrawaUserViewText();
// Creates the view unless a relation of that name exists (in a registration
// run the view is registered instead).
void CreateViewVPrawaUser(core::TdmBazaFB& dm);

} // namespace schema
