#pragma once
// The employee list (PRACOW) behind "Wykaz pracowników": its dataset is the
// module's IBTblPrac, whose edits stay in the dataset's own transaction until
// a search, a sort, a deletion or the closing commits them.

#include <QString>

namespace masterdata {

class TdmFBKartoteki;

// The orders the list is reopened in; a column title outside these keeps the order.
enum class EmployeeOrder { Kod, Nazwisko, Imie, RachPrac };

// The order of a column title click, false for a column the list does not sort by.
bool EmployeeOrderOfColumn(const QString& column, EmployeeOrder& order);

// Restarts the list's transaction and opens the list by code.
void StartEmployees(TdmFBKartoteki& m);
// Commits what was edited (keeping the transaction) and reopens the list in
// the order given; the current row moves to the first row.
void ReopenEmployees(TdmFBKartoteki& m, EmployeeOrder order);
// Puts the list on the employee of this code; false when there is none.
bool LocateEmployee(TdmFBKartoteki& m, int kod);
// Puts the list on the first row whose column begins with the text, case
// aside; false when there is none.
bool LocateEmployeeText(TdmFBKartoteki& m, const QString& column, const QString& text);
// Deletes the current employee after the module's question and commits;
// false when the answer was No.
bool DeleteEmployee(TdmFBKartoteki& m);
// The closing: a row left in editing is posted (or dropped when refused),
// the list closed and its edits committed.
void FinishEmployees(TdmFBKartoteki& m);

} // namespace masterdata
