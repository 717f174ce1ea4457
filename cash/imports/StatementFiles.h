#pragma once
// Bank statement files as the cash report hands them to the statement
// import: the kind recognised from a file's content, the files offered for
// each kind and the key under which a file's statement is stored
// (TEMP_WYCIAG.PLIKBANK).

#include <QByteArray>
#include <QString>

namespace fb {
class Database;
}

namespace cash {

// The kinds of statement files.
enum StatementKind : int {
    UnknownStatement = 0,
    ElixirStatement = 1,
    Mt940Statement = 2,
    DeutscheBankStatement = 3,
    TextLayoutStatement = 31,
    AccountListStatement = 32
};

// The kind of a statement from the file's bytes (Windows-1250): 2 for
// ":20:TELEREPORTING"; 31 for "#SALDO#", for "-" as the 5th character with
// ";" as the 38th or 40th, and for '" "' as characters 12 to 14; 32 whenever
// the text holds "Rachunek kontrahenta,"; otherwise 0.
int DetectStatementKind(const QByteArray& bytes);
// The same for a file; a file that cannot be read is of kind 0.
int DetectStatementFileKind(const QString& path);

// The files the chooser offers for a kind, "(description)|pattern".
QString StatementFileFilter(int kind);
// The key of a statement file of a kind read from path (the full path); empty
// for a kind without a key.
QString StatementFileKey(int kind, const QString& path);

// Empty when the database holds the work tables and procedures of the
// statement import for the year; else the Polish message that names what is
// missing and what brings it (the structure check), instead of the engine's
// own error when the import reaches it.
QString MissingStatementObjectsText(fb::Database& db, const QString& year);

} // namespace cash
