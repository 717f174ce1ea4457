#pragma once
// Procedures of the VAT registers: the register listings and their per-rate
// form, the cost and VAT corrections of unpaid purchase invoices, the bad-debt
// relief, and the register view, posting checks, accruals carry-over and
// currency revaluation of the booking group.
//
// Every text is one statement ending with "#"; installation options and type
// texts are read while a text is assembled, so the procedure in the database
// holds only the chosen variant.

#include <QString>
#include <QStringList>

namespace core {
class TdmBazaFB;
}

namespace server {

struct ProcContext;

// The VAT register listings, each procedure run on its own in the order the
// register printouts rely on. year: four digits.
void CreateProceduresVatRegisters(core::TdmBazaFB& dm, const QString& year);

namespace vatreg {
// Register listings (VatRegisterListings.cpp).
QString P_REJESTRY_SMCA(const ProcContext& c);
QString P_REJZAK(const ProcContext& c);
QString P_REJSPRZ(const ProcContext& c);
QString P_REJZAKPION(const ProcContext& c);
QString P_REJSPRZPION(const ProcContext& c);
QString P_LISTAWZDOFA(const ProcContext& c);
QString P_ZLEWART_REJZAKA(const ProcContext& c);
// Corrections of unpaid purchase invoices (UnpaidPurchaseCorrections.cpp).
QString P_AFZ_KK(const ProcContext& c);
QString P_AFZ_KVAT(const ProcContext& c);
// Bad-debt relief (BadDebtRelief.cpp).
QString P_FAZLEDLUGI(const ProcContext& c);
QString P_FAZLEDLUGI_ZAPL(const ProcContext& c);
// Register view, posting checks, accruals, revaluation (RegisterViewProcedures.cpp).
QString P_VIEWREJFK(const ProcContext& c);
QString P_CzyAllFakturySaZadekr(const ProcContext& c);
QString P_TESTPOTRFP(const ProcContext& c);
QString P_PRZENIESRMK(const ProcContext& c);
QString P_RKURS_ENDROKU(const ProcContext& c);

// Rounds a PSQL money expression to the cent, half away from zero.
QString cents(const QString& expr);
// The deduction amount pairs of a purchase register row (value, VAT); sales rows have none.
const QStringList& DeductionPairs();
// Every name written into pattern in place of %N, joined by sep.
QString eachName(const QStringList& names, const QString& pattern, const QString& sep = QStringLiteral(", "));
} // namespace vatreg

} // namespace server
