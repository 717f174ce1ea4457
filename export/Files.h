#pragma once
// Files that appear only when they are complete: the work goes to a
// temporary name beside the target and is renamed at the end.

#include <QString>

namespace dataexport {

// The temporary name used beside a target file.
QString PartName(const QString& target);
// Renames the finished temporary file onto the target (replacing an older
// one); on failure the temporary file is removed and error says why.
bool CommitPart(const QString& part, const QString& target, QString* error);
// Makes the folder with every missing level; false, with the reason, when it cannot be made.
bool MakeFolder(const QString& folder, QString* error);

} // namespace dataexport
