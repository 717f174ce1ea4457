#pragma once
// The accounting-side table definitions that fill parts of the larger
// definition groups of the schema module, one function per subject, each in
// its own file. The group methods of TdmStartBazy call them.

namespace schema {

class TdmStartBazy;

namespace tables {

// Change logs of the VAT registers, the purchase, sales, delivery-note and
// warehouse-document registers and the small tables of a register row
// (VatRegisterTables.cpp).
void defineVatRegisterTables(TdmStartBazy& module);
// Settlements, instalments, interest, invoice and cash histories, the
// currency bank register (SettlementTables.cpp).
void defineSettlementTables(TdmStartBazy& module);
// The yearly ledger and balances, posting notes, automatic decrees, VAT
// settlement work tables, user printouts and queries, statement definitions,
// budget dictionaries, stocktaking and reservations (LedgerTables.cpp).
void defineLedgerTables(TdmStartBazy& module);
// Texts, change logs, users and rights, territorial and other dictionaries,
// labels (TextUserAndRightsTables.cpp).
void defineTextUserAndRightsTables(TdmStartBazy& module);
// Registers, ledger dictionaries, banks, fiscal years, the chart of accounts,
// counters, currencies and VAT rates, user analyses and printout layouts
// (RegisterAndAccountTables.cpp).
void defineRegisterAndAccountTables(TdmStartBazy& module);

} // namespace tables
} // namespace schema
