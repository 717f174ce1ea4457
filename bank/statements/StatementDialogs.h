#pragma once
// What the two small dialogs of the statement import decide without
// widgets: the folder the file choice opens in and keeps per workstation,
// and whether a typed path may be handed back.

#include <QString>

namespace bank::statements {

// The list mode in which the file choice keeps its folder.
inline QString StatementImportMode() {
    return QStringLiteral("IMP_WYCIAG");
}
// The folder kept as "Wyciag_InitialDir" of this workstation, as a folder of
// this machine: a Windows text goes through the workstation's path mapping,
// a folder of this machine written by this workstation stays as it is.
// Empty when none is kept or the text is refused.
QString StatementInitialFolder();
// Keeps the folder of the chosen file as "Wyciag_InitialDir".
void StoreStatementFolder(const QString& folder);
// "Wczytaj" hands a path back only when it names an existing file.
bool AcceptsStatementFile(const QString& path);

} // namespace bank::statements
