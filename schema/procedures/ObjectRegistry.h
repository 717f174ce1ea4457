#pragma once
// The registry of the objects this system made itself (table LPROC) and the
// existence checks the script builders ask before a statement that fails on
// an existing object (CREATE SEQUENCE, CREATE TRIGGER without OR ALTER,
// CREATE EXCEPTION, CREATE PROCEDURE, DECLARE EXTERNAL FUNCTION).
//
// ScriptMode (core::g().ScriptMode) changes the answers: in a registration
// run (9) the procedure, sequence and trigger checks register the name in
// LPROC and answer that it exists, so the guarded statement is skipped; in
// search mode (11) ProcedureExists answers that it does not.

#include "core/db/dBazaFB.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace schema {

// Registry kinds.
inline const QString kRegistryOwner = QStringLiteral("MA");
inline const QString kKindTable = QStringLiteral("TB");
inline const QString kKindProcedure = QStringLiteral("PR");
inline const QString kKindSequence = QStringLiteral("GN");
inline const QString kKindTrigger = QStringLiteral("TR");
// The width of LPROC.NAZWA.
constexpr int kRegistryNameLength = 20;

// Catalogue snapshots: each builder loads the list it needs at its start;
// objects created later in the same stage are not in it.
void LoadProcedureNames(core::TdmBazaFB& dm); // the procedure list ProcedureExists searches
void LoadRelationNames(core::TdmBazaFB& dm);  // replaces it by the relation names (views)
void LoadGeneratorNames(core::TdmBazaFB& dm);
void LoadTriggerNames(core::TdmBazaFB& dm);
const QStringList& LoadedProcedureNames();
const QStringList& LoadedGeneratorNames();

// The trimmed name in the loaded procedure list, ignoring case.
bool ProcedureExists(core::TdmBazaFB& dm, const QString& name);
// Asks the server whether a sequence of the trimmed name exists.
bool GeneratorExists(core::TdmBazaFB& dm, const QString& name);
// The trimmed name in the loaded trigger list, ignoring case.
bool TriggerExists(core::TdmBazaFB& dm, const QString& name);
// Asks the server; the trimmed catalogue name must equal the name as passed.
bool ExceptionExists(core::TdmBazaFB& dm, const QString& name);
// The same question, answered with nothing when the catalogue could not be read.
std::optional<bool> FindException(core::TdmBazaFB& dm, const QString& name);

// Appends (owner "MA", kind, name) to LPROC unless a row of that owner, kind
// and name (ignoring case) is there. A name too long for the registry is not
// registered.
void RegisterObject(core::TdmBazaFB& dm, const QString& kind, const QString& name);

// Whether a procedure or trigger belongs to one year: its name ends in four
// digits or holds four digits followed by "_" ("P_VER1RAP2024", "TRI_FK_2024",
// "TRU_2024_X").
bool IsYearObjectName(const QString& name);
// Registers, in one transaction, the catalogue's procedures and triggers
// that share the name of one of the listed per-year objects but for the year
// (the listed ones and those of other years); a name longer than the
// registry's 20 characters is registered by its first 20.
void RegisterYearObjects(core::TdmBazaFB& dm, const std::vector<core::TdmBazaFB::StageObject>& objects);

// An object stage of the central module for the lifetime of the scope:
// unchanged procedures and triggers are skipped, and at the end of the
// outermost stage the per-year procedures and triggers its builders created,
// or found made, are registered as this system's own with their namesakes of
// other years, so that the removal of a year's objects finds them.
class ObjectStage {
public:
    explicit ObjectStage(core::TdmBazaFB& dm) : dm_(dm) { dm_.BeginObjectStage(); }
    ~ObjectStage() { RegisterYearObjects(dm_, dm_.EndObjectStage()); }
    ObjectStage(const ObjectStage&) = delete;
    ObjectStage& operator=(const ObjectStage&) = delete;

private:
    core::TdmBazaFB& dm_;
};

} // namespace schema
