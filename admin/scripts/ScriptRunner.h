#pragma once
// The script runner ("Wykonaj skrypt SQL"): statements ending in "#", run one
// by one, each in its own transaction; "@G" stands for a generator start
// value asked when the script runs.

#include <QString>
#include <QStringList>
#include <functional>

namespace core {
class TdmBazaFB;
}

namespace admin {

// The text cut after every "#": each piece keeps its "#"; what follows the
// last "#" is a last piece without it. Blank pieces are left out.
QStringList ScriptPieces(const QString& text);

// Reads a script file; false with the system's error text when it cannot.
bool ReadScriptFile(const QString& path, QString& text, QString& error);

// "Uruchom SQL": asks "Wykonać skrypt SQL", runs the script and shows
// "Skrypt wykonany" or "Skrypt nie został wykonany" (the latter when any
// statement or piece failed; a refused DROP PROCEDURE does not count).
// eachPiece runs piece by piece with the text of each failing one shown;
// status shows the piece being run. A script holding "@G" asks the counter
// and runs piece by piece whatever eachPiece says. Answers whether the
// script ran and succeeded.
bool RunSqlScript(core::TdmBazaFB& dm, const QString& text, bool eachPiece,
                  const std::function<void(const QString&)>& status = {});

} // namespace admin
