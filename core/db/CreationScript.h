#pragma once
// What a new database starts with, and the work tables a login leaves clean.

#include <QString>
#include <QStringList>

namespace core {

// The creation script of a new database: roles, domains, the two sequences.
QString CreationScript(int accountLength, int warehouseCodeLength, int goodsCodeLength, int goodsGroupLength);
// The work tables whose rows of this login are deleted at exit.
const QStringList& WorkTablesClearedAtExit();

} // namespace core
