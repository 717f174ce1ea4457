#pragma once
// "REKLAMACJE" (dBase): the complaint lines and documents of the older
// program, linked to each other and to the items afterwards, and the small
// complaint dictionaries. Each step empties and refills its target in one
// transaction of its own.

namespace takeover {

class TakeOver;

// The lines (REKLAMAC.DBF) and the documents (Z_REKLA.DBF); a missing file
// leaves its table as it was. False when the write was rolled back.
bool TakeOverComplaintLines(TakeOver& t);
bool TakeOverComplaintDocuments(TakeOver& t);
// The ways of handling (KZAGOSP.DBF, which the step needs), the causes
// (PRZYCZYN.DBF) and, with the causes only, the remarks of UUWAGI.DBF, of
// which only numbers RU_UWAGI does not hold yet are added.
bool TakeOverComplaintDictionaries(TakeOver& t);
// The item: the steps in their order with the package links after them.
bool TakeOverComplaints(TakeOver& t);

} // namespace takeover
