#pragma once
// The account-code and booking group: account masks, what an account number
// denotes, the monthly balances of a year and the counter-account list.

#include <QString>

namespace core {
class TdmBazaFB;
}

namespace server {

// The account-code procedures, then the booking procedures of the year.
void CreateProceduresAccountsAndBooking(core::TdmBazaFB& dm, const QString& year);
// P_KODDOKONTA, P_CKODDOKONTA, P_DANEOKONCIE.
void CreateProceduresAccountCodes(core::TdmBazaFB& dm);
// P_PRZENIESRMK, P_TESTPOTRFP (with their options), P_VIEWREJFK<year>, P_RKURS_ENDROKU,
// P_OBRNAKONCIE<year> (with ShowsCounterAccounts), P_CzyAllFakturySaZadekr, P_AKTUFKMIES<year>.
void CreateProceduresBooking(core::TdmBazaFB& dm, const QString& year);

} // namespace server
