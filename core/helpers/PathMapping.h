#pragma once
// Paths kept as Windows text in shared data and settings ("C:\BANK\",
// "NOTY\KASAFK01.DBF"): the stored text stays as the sibling program reads
// it; this workstation maps a drive or folder prefix to a folder of its own.
//
// The mappings are the entries of the section "SCIEZKI" of the workstation's
// firma.ini, "prefix=folder" ("C:\BANK=/srv/bank"); an empty folder means the
// working folder. A path no mapping covers lies under the working folder
// (without its drive).

#include <QList>
#include <QString>
#include <optional>

namespace core {

struct PathPrefix {
    QString prefix; // Windows text, compared without regard to letter case
    QString folder; // a folder of this machine; empty: the working folder
};

// The mappings of this workstation.
QList<PathPrefix> WorkstationPathMappings();

// The local path of a stored Windows path: "\" becomes "/", the longest
// matching prefix is replaced by its folder, and each part names the entry
// that exists in any letter case ("kasafk01.dbf" finds "KASAFK01.DBF").
// A path with a ".." part is refused (nothing).
std::optional<QString> MapStoredPath(const QString& stored, const QList<PathPrefix>& mappings,
                                     const QString& workingFolder);
// The same with this workstation's mappings and working folder.
std::optional<QString> MapStoredPath(const QString& stored);

// A folder or file name taken from data (a login, a code) put into a path:
// refused when it holds a separator, is "." or "..", or is empty.
std::optional<QString> PathWithPart(const QString& folder, const QString& part);

} // namespace core
