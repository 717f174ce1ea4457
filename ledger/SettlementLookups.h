#pragma once
// What the decree dialog reads: the settlement rows an invoice already has
// for a payer and the contractors of a payer (the settlement panel), and the
// cost-type dictionaries offered in the cost-type fields.

#include "base/types/Money.h"

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}
namespace fb {
class Transaction;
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

// The cost types of the "RK" fields (RO_KO, OPIS by description) or, with
// second, of the "RK1" fields (RO_KO1, OPIS by code), opened in tr.
void OpenCostTypes(core::TdmBazaFB& dm, data::DataSet& ds, fb::Transaction& tr, bool second);

} // namespace ledger
