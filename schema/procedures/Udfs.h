#pragma once
// Declarations of the external string and number functions that procedures
// and triggers call (libraries ib_udf and fbudf of the server).

#include <QString>

namespace core {
class TdmBazaFB;
}

namespace schema {

// Declares every standard function the database lacks. Names that are
// built-in functions of the server (ROUND, ABS, SIGN, FLOOR, LPAD, RPAD,
// ASCII_VAL) are never declared: a declared one would hide the built-in and
// change its results. commit: commit the main transaction (retaining) after.
void DeclareStandardUdfs(core::TdmBazaFB& dm, bool commit);
// Runs the declaration when name is not among the functions loaded by the
// last DeclareStandardUdfs.
void DeclareUdfIfMissing(core::TdmBazaFB& dm, const QString& name, const QString& declaration);

} // namespace schema
