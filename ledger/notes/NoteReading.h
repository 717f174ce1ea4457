#pragma once
// Reading the posting notes of the trade side into the ledger lines of the
// year: the note of one register and period shown with its totals, then read
// as lines of that register (RODZ_REK 5, KOMPUTER 432), replacing the lines
// read earlier from the same documents. Each reading is one EXECUTE BLOCK
// with bound values in the writer's transaction, refused in a closed month;
// the month's balances are rebuilt after it.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QList>
#include <QString>
#include <optional>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core
namespace data {
class DataSet;
}

namespace ledger::notes {

enum class NoteKind { Sales, Purchase, Warehouse, Other, Accruals };

// The kind a caller's RegisterKind names ("S", "Z", "M", "D", "RMK"); nothing for others.
std::optional<NoteKind> KindOf(const QString& registerKind);
// TYP of the NOTA_FK rows of a kind (warehouse notes live in NOTA_FKGM: 0).
int NoteType(NoteKind kind);
// ROBR of the lines read: 1 for purchases, 2 for sales, else 0.
int LineRobr(NoteKind kind);
// A note period typed as "YYYY.MM" with a month 01..12.
bool IsNotePeriod(const QString& text);

struct NoteRequest {
    NoteKind kind = NoteKind::Sales;
    int registerNo = 0;
    QString activePeriod; // YYYY.MM, the period the lines are written into
    QString notePeriod;   // YYYY.MM, the period of the note rows
    QString year;         // fiscal year of the active period
    // Other notes under UsesSheetNotes: a typed document number replaces the
    // notes' own in the lines and in the removal of earlier readings.
    QString typedDocument;
    // The note came from a sales-summary sheet: one package per invoice,
    // column codes, the sales register rebuilt, register 5 read as well.
    bool salesSummary = false;
};

// The note grid's statement (:ROKMC the note period, :REJ the register) set on ds.
void SetUpNote(data::DataSet& ds, const NoteRequest& rq);
// The note grid's rows, read afresh in a read-only list of their own at each
// open; the server's refusal is thrown and leaves the list closed.
class ShownNote {
public:
    explicit ShownNote(fb::Database& db) : list_(db) {}
    void open(const NoteRequest& rq);
    void close() { list_.close(); }
    data::DataSet& dataSet() { return list_.dataSet(); }

private:
    data::OwnedList list_;
};
// The registers of the warehouse notes or the several registers a note kind
// reads at once (SeveralRegistersSql), opened in the given list.
void OpenWarehouseRegisters(data::OwnedList& list);
void OpenSeveralRegisters(data::OwnedList& list, NoteKind kind);

struct NoteTotals {
    core::Money debit, credit;
    core::Money difference() const { return debit - credit; }
};
NoteTotals ReadTotals(fb::Database& db, const NoteRequest& rq);

// How other notes loaded from a sheet are read (UsesSheetNotes, kind Other).
struct SheetReading {
    bool on = false;              // the block takes the typed document number as a sixth parameter
    bool typedDocument = false;   // it is not blank: it replaces the notes' own
    bool salesSummary = false;    // packages per invoice and column codes
    bool rebuildRegister = false; // the sales register of the document is rebuilt (not register 5)
};
// The block that reads one note (parameters: register, active period, zero
// date, note period, program name of the change log, and with sheet.on the
// typed document number). Columns written from the cost-type columns are
// those the note table and the year's table both hold.
QString ReadingBlock(NoteKind kind, const QString& ledgerTable, const QStringList& costTypeColumns,
                     const SheetReading& sheet = {});
// Sales-register column code of a line of a sales summary by its account
// (909 for 249..., 907 for 221..., 906 for 732...); nothing keeps the previous one.
std::optional<int> SummaryColumnCode(const QString& account);
// NR_DOWODU of the first row of the note; empty when the note has none.
QString FirstNoteDocument(fb::Database& db, const NoteRequest& rq);

// Reads the note of rq into the ledger: the error text and "Nota nie została
// doczytana" on a failure, "Nota została doczytana" on success; the month's
// balances are rebuilt in both cases. A closed active month refuses it. After
// a sales summary register 5 is read too, in a save of its own.
bool ReadNote(core::TdmBazaFB& dm, core::TdmZapis& zapis, const NoteRequest& rq);

// Reads the notes of the registers one by one, each in a transaction of its
// own; a failed register is told and the rest go on. Answers how many were
// read; the balances are rebuilt once at the end.
int ReadRegisters(core::TdmBazaFB& dm, core::TdmZapis& zapis, NoteRequest rq, const QList<int>& registers);
// "Doczytane " + count + " rej."
QString ReadCountText(int count);

// The registers offered for reading several at once, "REJ, NAZWA" by number:
// those whose TYP holds the kind's letter ("S", "Z", "D"), and for warehouse
// notes the registers of KIERUNKI. Accrual notes have none.
QString SeveralRegistersSql(NoteKind kind);
// The warehouse registers to choose from (KIERUNKI, with the "D" registers
// under UsesExtendedTradeNotes), "REJ, NAZWA" by number; empty when KIERUNKI names none.
QString WarehouseRegistersSql();
bool HasWarehouseRegisters(fb::Database& db);

// The register's name; empty when there is none.
QString RegisterName(fb::Database& db, int registerNo);

// GLOBAL "RejFk_RMK": the register into which the accrual notes are read; 0 when unset.
int AccrualsRegister();

} // namespace ledger::notes
