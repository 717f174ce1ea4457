#pragma once
// What keeps an approved transfer order as it was approved, on the server
// itself, whatever program changes the row: on PRZELEWY and ARCHPRZEL
// - an operator without the approval right who changes the payee, the
//   account, the titles, the dates, the split-payment fields, the payment
//   code of a social-insurance or tax transfer (TP) or raises the amount of
//   an approved transfer takes its approval away (ZATW blank);
// - only an approver marks a transfer approved (ZATW "T") that was not; only
//   that capital T is an approval (a small "t" is stored as a blank);
// - an operator without the right who changes a GLOBAL setting that every
//   bank file carries (NAZWA_RACH, IDP, IDPZUS) takes the approval away from
//   every approved transfer of PRZELEWY not yet exported;
// - a new issued transfer (PRZELEWY) is born approved only from an approver
//   or while the GLOBAL setting "BEZ_ZATW_PRZEL" says no approval is
//   required; from anyone else it is born waiting for approval.
// An approver is an administrator (the database owner or the administrator
// role) or an operator whose rights (his own or his profile's) grant the
// menu item of the approval window.

#include <QString>

namespace core {
class TdmBazaFB;
}

namespace schema {

// The right that the approval window's menu row asks for.
QString TransferApprovalRight();

// The exception, the triggers of the named tables and their rights, for the runner.
QString TransferApprovalGuardScript(const QStringList& tables);

// Makes or remakes the guard on the tables that exist (run by an
// administrator with the other security objects).
void EnsureTransferApprovalGuard(core::TdmBazaFB& dm);

} // namespace schema
