#pragma once
// Unpacking of downloaded packages and putting the new program in place.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace update {

// Unpacks every file of the zip archive into folder, without the archive's
// sub-folders, replacing files of the same name and keeping each entry's
// date. An archive naming an absolute path or ".." is refused whole, before
// anything is written. A damaged entry is left out and named in skipped.
// Answers false with the reason in error when the archive is refused or
// cannot be read.
bool UnpackArchive(const QString& archive, const QString& folder, QString* error,
                   QStringList* skipped = nullptr);

// Copies source over target when the target is missing or older, through a
// temporary file, keeping the source's date and permissions.
bool ReplaceWhenNewer(const QString& source, const QString& target, QString* error);

// The helper's work: waits for the process of "--wait-pid" to end, copies
// "--source" over each "--target" that is missing or older, then starts
// "--start". Answers 0 when all went well, 1 when a step failed, 2 for
// arguments it does not know.
int RunInstallHelper(const QStringList& arguments);

} // namespace update
