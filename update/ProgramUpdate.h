#pragma once
// Installing a new program version and reloading the JPK dictionary from the
// update server. Every downloaded file is used only when the Ed25519
// signature published beside it on the server (its name + ".sig") matches the
// publisher's key built into the program (update/Signature.h). Steps are
// written as numbered lines to the main window's information memo.

#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace core {
class TdmBazaFB;
}

namespace update {

// The update server (firma.ini, section "AKTUALIZACJA"). The password is the
// fixed part followed by the last two digits of the year; a refused login is
// tried once more with the previous year's digits.
struct UpdateServer {
    QString host;
    QString user;
    QString passwordStem;
};
UpdateServer UpdateServerSettings();
QString YearPassword(const QString& stem, int year);

// The package file: "fk" + the installation's package number + ".zip".
QString PackageFileName();

// Everything an update run needs from its surroundings.
struct UpdateRun {
    QString programDir;    // the program folder, with its trailing "/"
    QString programFile;   // the running program's file
    qint64 processId = 0;  // the running program, waited for by the helper
    QString helperProgram; // the helper that puts the new program in place
    int year = 0;          // for the server password
    UpdateServer server;
    std::function<void(const QString&)> memo; // one line of the memo
    std::function<void()> closeProgram;       // ends the program so the helper can replace it
};
// The run for this program: its folder, file, helper and the settings.
UpdateRun CurrentRun();

// Downloads and unpacks the package into programDir + "new/"; when it holds a
// newer program file, starts the helper (which waits for the program to end,
// copies the new file over the old one and into the folder named by
// "sciezka_exe.dat", and starts the program again) and closes the program.
// Answers whether the helper was started.
bool InstallNewVersion(const UpdateRun& run);

// One row of the JPK dictionary as "gtu.sql" gives it: the columns named (none
// for the table's own order) and the values, read from the text and bound.
struct JpkRow {
    QStringList columns;
    std::vector<fb::Value> values;
};
// Reads the "#"-separated statements of "gtu.sql" (text after the last "#" is
// not a statement). Each must be INSERT INTO SLOW_JPK [(columns)] VALUES
// (values), the values being 'texts' ('' for a quote), numbers or NULL, and
// "--" comments allowed. Anything else refuses the whole script: false, with
// the statement in refused.
bool ParseJpkScript(const QString& text, QList<JpkRow>& rows, QString& refused);
// The text of a script file: UTF-8, else Windows-1250.
QString DecodeScriptText(const QByteArray& bytes);
// Empties SLOW_JPK and inserts the rows, all in one transaction: a refused
// row leaves the old dictionary in place (false, with the server's text).
bool ReplaceJpkRows(core::TdmBazaFB& db, const QList<JpkRow>& rows, QString& error);

// Downloads "gtu.sql"; while SLOW_JPK has fewer than 34 rows, empties it and
// inserts the script's rows, all in one transaction. A script that does not
// read as rows of SLOW_JPK changes nothing. Answers whether the table was
// reloaded.
bool ReloadJpkDictionary(core::TdmBazaFB& db, const UpdateRun& run);
// The memo line that says why no library is downloaded.
inline QString LibrariesNotUsedText() {
    return QStringLiteral(
        "   biblioteki DLL nie są używane w tym systemie - pobierany jest tylko słownik JPK");
}

} // namespace update
