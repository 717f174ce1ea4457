#pragma once
// Account fields: completion by the account's template while it is typed
// (edit fields and the account columns of editable grids), the check of a
// confirmed account against the chart, and the suggestion of an account
// (a contractor's, an employee's or a tax office's settlement account, or
// one picked from the account search).

#include <QString>
#include <functional>

class QKeyEvent;
class QLineEdit;

namespace widgets {
class DBGrid;
}

namespace masterdata {

// The system's virtual-key code of a key press (digits and letters as they
// are, the numeric pad 96-111, F1-F11 112-122), 0 for the other keys.
int VirtualKeyOf(const QKeyEvent& event);

// Completes the account in the edit after a key was pressed (the key already
// in the text): digits, letters other than A and the codes 96-122.
void CompleteAccountInEdit(int virtualKey, QLineEdit* edit);
// The same for the in-place editor of a grid column whose field name
// contains "KONTO_" (A included); LastCompletedAccount keeps the editor's text.
void CompleteAccountInGrid(int virtualKey, widgets::DBGrid* grid, const QString& fieldName);

// Completion while typing in an edit: each key press is handed to the edit
// first, then the text completed. enabled (when given) is asked at each key.
void InstallAccountCompletion(QLineEdit* edit, std::function<bool()> enabled = {});
// The same for every in-place editor of the grid's "KONTO_" columns.
void InstallAccountCompletion(widgets::DBGrid* grid);

// The typed account checked on Enter: its template layout when the chart (or
// the server's account rules) knows it, or its "###" form does for a cost or
// settlement account; else, after "Nie ma takiego konta w planie kont !", the
// suggestion. Empty when refused.
QString CheckAccount(const QString& account);
// F5 in an account field: the accounts of the year beginning with the typed
// text ("?" for any one character) offered from the nearest one under
// "Dokonaj wyboru konta"; the chosen account replaces the text and the focus
// moves on. False, the field unchanged, when nothing was chosen.
bool ChooseAccountInEdit(QLineEdit* edit);

// The account suggested for what was typed; empty when nothing was chosen.
// ChosenAccount holds the same.
QString SuggestAccount(const QString& prefix);

} // namespace masterdata
