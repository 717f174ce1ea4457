#pragma once
// What the settlement panel of the decree dialog reads: the settlement rows
// an invoice already has for a payer, and the contractors of a payer.

#include "base/types/Money.h"

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace core {
class TdmBazaFB;
}

namespace ledger {

struct InvoiceSettlement {
    bool found = false;
    QDate date; // invoice date (sales) or receipt date (purchases) of the latest row
    QDate dueDate;
    int contractor = 0; // KOD2
    int fv = 0;
    int jakPlaci = 0;
    core::Money paid; // sums of the rows of that date
    core::Money value;
};
// The latest settlement row of the invoice for the payer with a value, and
// the sums of its date. sale: by invoice date, else by receipt date.
InvoiceSettlement FindInvoiceSettlement(core::TdmBazaFB& dm, const QString& invoice, int payer, bool sale);

// The payer (PLATNIK) of a contractor; 0 when none or no such contractor.
int PayerOfContractor(core::TdmBazaFB& dm, int contractor);
// The contractors of a payer: code and name, by code.
std::vector<std::pair<int, QString>> ContractorsOfPayer(core::TdmBazaFB& dm, int payer);

} // namespace ledger
