/*
 * Keeps the statement folder as a parameter of the workstation, turns the stored text back into a
 * folder usable here, and checks that a typed path names a file.
 */
#include "bank/statements/StatementDialogs.h"

#include "core/helpers/PathMapping.h"
#include "core/params/Param.h"

#include <QDir>
#include <QFileInfo>

namespace bank::statements {

namespace {

const QString kInitialDir = QStringLiteral("Wyciag_InitialDir");

} // namespace

QString StatementInitialFolder() {
    const QString stored =
        core::ParamStore().ReadString(kInitialDir, QString(), core::ScopeStation).trimmed();
    if (stored.isEmpty()) return {};
    // An absolute path without "/../" is used directly only while that folder exists; other texts
    // go through the mapping.
    if (stored.startsWith(u'/') && !stored.contains(QStringLiteral("/../")) && QFileInfo(stored).isDir())
        return stored;
    return core::MapStoredPath(stored).value_or(QString());
}

void StoreStatementFolder(const QString& folder) {
    core::ParamStore().WriteValue(kInitialDir, folder, core::KindString, core::ScopeStation);
}

bool AcceptsStatementFile(const QString& path) {
    const QString p = path.trimmed();
    return !p.isEmpty() && QFileInfo(p).isFile();
}

} // namespace bank::statements
