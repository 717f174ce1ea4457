#pragma once
// The cash register the cash benchmarks build their databases around.

#include "core/db/dBazaFB.h"
#include "platform/db/Statements.h"
#include "server/stage/ProceduresFk.h"

#include <QString>

namespace benchsupport {

// The accounting procedures of year and cash register 3 on account 100.
inline void PrepareCashRegister(core::TdmBazaFB& dm, const QString& year) {
    server::CreateProceduresFk(dm, year);
    fb::execute(
        dm.IBDatabaseZORV(),
        QStringLiteral("INSERT INTO REJESTRY (REJ, NAZWA, TYP, KONTO) VALUES (3, 'Kasa', 'K', '100')"));
}

// The cash receipt document kind KP, numbered by the pattern KP/[LICZ5].
inline void AddReceiptDocumentKind(fb::Database& db) {
    fb::execute(db, QStringLiteral("INSERT INTO DOK_KASY (SYMBOL, STRONA, OPIS, CZY_KONTR, WZOR) "
                                   "VALUES ('KP', 'P', 'KP', 'T', 'KP/[LICZ5]')"));
}

} // namespace benchsupport
