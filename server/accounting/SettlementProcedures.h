#pragma once
// The settlements group of stored procedures: balances by side code,
// interest on late payments, open settlement items as of a date, approval
// and compensation lists and the views of invoices and their payments.
//
// Every text is one CREATE OR ALTER PROCEDURE statement without the closing
// "#"; installation options are read while a text is assembled, so the
// procedure in the database holds only the chosen variant.

#include <QString>

namespace core {
class TdmBazaFB;
}

namespace server {

// Creates the group, one procedure per script, in the order callers rely on
// (a procedure exists before the procedures that call it).
void CreateProceduresSettlements(core::TdmBazaFB& dm, const QString& year);

namespace settlements {
// Balances and interest (SettlementBalances.cpp).
QString P_FKSALDOLICZB();
QString P_SALDOMCA();
QString P_ODSETKI();
// Open items as of a date (SettlementOpenItems.cpp).
QString P_DOBRAGRUPAAS();
QString P_FADOSALDA();
QString P_FAPOTERMINIE();
QString P_FANIEUR();
QString P_FANIEUR2();
// Approval lists, prepayments and compensation candidates (SettlementApprovals.cpp).
QString P_ZATWDOPLACENIA();
QString P_SALDOPP();
QString P_KOMPENKOR();
QString P_KOMPENKOR1();
QString PWM_KOMP();
QString P_DANE6POTRACENIA();
// Views of invoices and their payments (SettlementViews.cpp).
QString P_WIDOK_ZAPLATY();
QString P_ZAPLATY_ZAPLACONE();
QString P_1FAZAPL();
QString P_FASUBKONTO();
} // namespace settlements

} // namespace server
