#pragma once
// Procedures of debtors and demands: balances per contractor and overdue
// debts, the invoices of a payment demand and of a balance confirmation with
// the smaller item lists around them, and the bookings of bank statement
// batches and card-acquirer settlement files into a bank report.
//
// Every text is one CREATE OR ALTER PROCEDURE statement without the closing
// "#"; installation options and type texts are read while a text is
// assembled, so the procedure in the database holds only the chosen variant.

#include <QString>

namespace core {
class TdmBazaFB;
}

namespace server {

// The debtor lists, then the demand and confirmation lists (no year).
void CreateProceduresDebtors(core::TdmBazaFB& dm);
// The statement and card-settlement bookings the installation uses. year: four digits.
void CreateProceduresStatementBooking(core::TdmBazaFB& dm, const QString& year);

namespace debtors {
// Debtors and overdue debts (DebtorProcedures.cpp).
QString P_LDLUZNICY();
QString P_LWDLUZNICY();
QString P_LDLUZNICY1();
QString P_LWDLUZNICY1();
QString P_LDLUZNICY2();
QString P_DLUG_TERMIN();
QString P_LDLUGPOTERM();
QString P_LDLUGPOTERM1();
QString P_SALDAFIRMY();
// Demands, confirmations and item lists (DemandProcedures.cpp).
QString P_FADOWEZW2();
QString P_FADOWEZW2WAL();
QString P_FADOWEZW();
QString P_FAPOTWSALDO();
QString P_FAPOTWSALDOWAL();
QString P_FANIEUR1KOD();
QString P_FANIEUREGKOD();
QString P_ZAPLATY1KOD();
QString P_SALDO1FA();
QString P_FADOSALDAEXP();
QString P_NOTYPOTRAC();
// Bank statement batches (StatementBookingProcedures.cpp).
QString P_WPAKUJFAKTURYWYCIAGU();
QString P_KSIEGUJWYCIAG(const QString& year);
// Card-acquirer settlement files (CardBookingProcedures.cpp).
QString P_KS_POLCARD_DEM(const QString& year);
QString P_KSIEGUJ_POLCARD_DEM(const QString& year);
QString P_KSIEGUJ_POLCARD(const QString& year);
} // namespace debtors

} // namespace server
