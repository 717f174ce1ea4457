#pragma once
// Definitions of the older program copied as they are: the automatic posting
// definition A01, the posting schemes of the registers, the invoice printout
// definitions and the statement definitions (income statement number 1,
// balance sheet number 9999). Each item empties and refills its definitions
// in one transaction; a row the server refuses leaves them as they were.

namespace takeover {

class TakeOver;

// "AUTOMAT (AUTO_01)": every definition of kind "A" replaced by AUTO_01.DBF.
bool TakeOverAutoPostingDefinitions(TakeOver& t);
// "FKDEKR": dBase, the registers whose FKDEKR<n>.DBF exists; Paradox, all
// registers from WYKAZY\FKDEKR.DB.
bool TakeOverPostingSchemes(TakeOver& t);
// "Definicje faktur": nothing without WYKAZY\LDWYDRFA.DB.
bool TakeOverInvoicePrintDefinitions(TakeOver& t);
// "Rach wyn,Bilans": FKDEFRAWY number 1 and FKDEFBIL number 9999, each only
// when its file exists; the other reports' definitions stay.
bool TakeOverStatementDefinitions(TakeOver& t);

} // namespace takeover
