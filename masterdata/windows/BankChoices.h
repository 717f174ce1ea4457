#pragma once
// The bank choices that invoices and transfers share: the firm's own bank
// account printed on a document and one of the contractor's accounts.

#include <QString>

namespace masterdata {

// Works on the current row of the own-bank table (dataset "IBTblNaszBank"):
// when "CzyPytacOBank" is on or the contractor has no own bank of its own
// (contractorOwnBank 0) the user picks one under "Wybór banku"; without a
// choice the table stands on its first row.
void ChooseOwnBank(int contractorOwnBank);

// One of the contractor's bank accounts into account (cleared first): none
// is reported, a single one is reported and taken, several are offered.
void ChooseContractorBankAccount(int code, QString& account);

} // namespace masterdata
