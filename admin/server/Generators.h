#pragma once
// The administrator's actions on the generators and table sizes: start
// values of all key generators (disjoint key ranges for several databases),
// one generator set, generators that lag behind their tables' keys, the use
// of the generators granted to the administrator role, the row counts of the
// tables and the count of procedure creations.
//
// Only an administrator changes a generator or grants its use.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}

namespace admin {

// The generator whose start value is never changed: operators' identifiers.
inline const QString kOperatorIdGenerator = QStringLiteral("GEN_IDUZ");

// The generators of the program: names beginning with "G", none of the server's.
QStringList ProgramGenerators(core::TdmBazaFB& dm);

// The start value of shop number shop: the integer of "1" + the number
// padded to two digits + "0000000"; nothing when that text is no 32-bit
// integer (three-digit shops).
std::optional<qint64> ShopStartValue(int shop);

// The value a generator gets from a start value: ledger generators (a name
// holding "FK_") get ledgerStep more.
qint64 GeneratorStartValue(const QString& generator, qint64 start, qint64 ledgerStep);

// Sets every named generator but GEN_IDUZ to its start value; a ledger
// generator's value is kept in WERSJA.INIC_GEN_FK as well.
void SetGeneratorStarts(core::TdmBazaFB& dm, const QStringList& generators, qint64 start, qint64 ledgerStep);

// Ctrl+F8: the whole dialogue of start values. choose picks generators from
// the program's list (under no group or shop option); nothing when not
// confirmed. Answers whether any generator was set ("Generatory ustawione").
bool AskGeneratorStarts(core::TdmBazaFB& dm,
                        const std::function<std::optional<QStringList>(const QStringList&)>& choose);

// "Ustaw generator": the new value asked with the current one shown.
bool AskGeneratorValue(core::TdmBazaFB& dm, const QString& generator);

// The report lines of key generators (GNKL_ + table) behind the highest key
// of their table; only tables of the list count.
QStringList LaggingGenerators(core::TdmBazaFB& dm, const QStringList& generators, const QStringList& tables);
// The lines written to "ZleGen.TXT" in the workstation's temporary folder;
// the file's path, or empty after the error was shown.
QString WriteLaggingReport(const QStringList& lines);

// "GRANT USAGE" of each generator to the administrator role; status shows each name.
void GrantGeneratorUsage(core::TdmBazaFB& dm, const QStringList& generators,
                         const std::function<void(const QString&)>& status = {});

// The non-empty user tables with their row counts (NAZWA, IL_REK) in name
// order, "TABELA1" never counted; chosen limits them to the named tables
// (empty: all). One selectable block; the server's refusal is shown and
// answers false.
bool CountRecords(core::TdmBazaFB& dm, const QStringList& chosen, data::DataSet& into);
// The statement of the block: one parameter, the chosen names between "|".
QString RecordCountBlock();

// "Było już wykonanych " + count + " CREATE PROCEDURE" + CR LF + " Limit jest 32839".
QString ProcedureCreationText(qint64 count);
qint64 ProcedureCreations(core::TdmBazaFB& dm);

} // namespace admin
