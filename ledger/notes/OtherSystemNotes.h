#pragma once
// Posting notes of other systems: the note-file list L_NOTA, the files its
// entries name for the active month, the reading of a DBF note (one save of
// the writer: the earlier reading reversed and removed, every line inserted
// with its monthly balance, a missing register created) and of a CSV note,
// the register check, and the rows of a note file for browsing.

#include "base/types/Money.h"
#include "core/desktop/LocalTable.h"
#include "platform/data/OwnedList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core
namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace ledger::notes {

// One row of L_NOTA.
struct NoteEntry {
    int KLUCZ = 0;
    QString OPIS;
    int ROBR = 0;
    int REJ = 0;
    QString SCIEZKA;
    QString TRESC;
    QString NR_DOWODU;
    QString SORTOWANIE;
};

// Kinds of entries that take over a branch's files instead of a posting note.
constexpr int kBranchCash = 7;
constexpr int kBranchCustomers = 10;
constexpr int kBranchPurchases = 11;
constexpr int kBranchSales = 22;
bool IsBranchTakeOver(int robr);
// ROBR of the lines of a note read for an entry of this kind: 0, 1 and 2 as they are, else 0.
int NoteLineRobr(int entryRobr);

// ---- files of the entries ----
// The stored file name of an entry in the active month ("MMYYYY"): the trimmed
// path, its first "##" replaced by the month's two digits, then ".dbf".
QString EntryFileName(const QString& storedPath, const QString& activeMonth);
// The local path of an existing note file (".dbf" in any letter case); nothing
// when the file is missing or the stored path climbs out of its folder.
std::optional<QString> ExistingNoteFile(const QString& fileName);
// A line of the check list and of the browsing list: the key padded to 3, the
// description padded or cut to 30, the file name from character 36 on.
QString ListLine(int key, const QString& description, const QString& fileName);
int KeyOfListLine(const QString& line);
QString FileOfListLine(const QString& line);

// ---- the list ----
// The columns of L_NOTA a list may be ordered by.
const QStringList& NoteListColumns();
// The list statement ("robr>=0" rows) ordered by column (KLUCZ or REJ by the
// profile when empty); an unknown column orders by KLUCZ.
QString NoteListSql(const QString& orderColumn = {});
void OpenNoteList(fb::Database& db, data::DataSet& ds, const QString& orderColumn = {});
// The list as its window shows it, in a read-only list of its own.
class NoteList {
public:
    explicit NoteList(fb::Database& db) : list_(db) {}
    // Reads the list afresh, ordered as OpenNoteList orders it; the server's
    // refusal is thrown and leaves the list closed.
    void open(const QString& orderColumn = {});
    void close() { list_.close(); }
    data::DataSet& dataSet() { return list_.dataSet(); }

private:
    data::OwnedList list_;
};
QList<NoteEntry> LoadEntries(fb::Database& db, const QString& orderColumn = {});
std::optional<NoteEntry> FindEntry(fb::Database& db, int key);
// The lines of the entries whose file exists in the active month, in list order.
QStringList OfferedLines(const QList<NoteEntry>& entries, const QString& activeMonth);
// The highest key plus one (1 for an empty list).
int NextEntryKey(fb::Database& db);
// Inserts the entry (oldKey empty) or updates the entry of oldKey; errors reach the caller.
void SaveEntry(fb::Database& db, const NoteEntry& e, std::optional<int> oldKey);
void DeleteEntry(fb::Database& db, int key);

// ---- reading ----
// The re-read question ("Pytanie", TAK/NIE): true for TAK. The windows set it
// to their dialog; without one it is a Yes/No question whose Escape is No.
std::function<bool(const QString& question)>& RereadQuestion();
// The take-over of a branch file (kinds 7, 10, 11, 22): true when done. By
// default TakeOverBranchFile with the program's modules; tests may replace it.
std::function<bool(const NoteEntry& entry, const QString& fileName)>& BranchTakeOver();

struct ReadOptions {
    // "Czy dopisać RO_KO1 z planu kont" (under UsesNoteCostTypes).
    bool costTypeFromChart = false;
    // Rows done of all rows, after each row.
    std::function<void(int done, int total)> progress;
};

// Reads the entry of one list line; true when the line is done (read or
// refused), false when it stays ticked (no register, the re-read declined,
// a take-over not done).
bool ReadListedFile(core::TdmBazaFB& dm, core::TdmZapis& zapis, const QString& line,
                    const ReadOptions& options = {});
// Reads the opened note of the entry into the active month; true when committed.
bool ReadNote(core::TdmBazaFB& dm, core::TdmZapis& zapis, const NoteEntry& entry,
              const core::LocalTable& note, const ReadOptions& options = {});
// Lines of the entry's note already in the ledger of the active month.
int ReadLinesCount(fb::Database& db, const NoteEntry& entry);

// Reads a CSV note; the number of lines read, nothing when it was not read.
std::optional<int> ReadCsvNote(core::TdmBazaFB& dm, core::TdmZapis& zapis, const QString& path);
QString CsvReadText(int lines); // "Doczytane " + lines + " poz."

struct CsvLine {
    QString account;
    core::Money debit, credit;
    QString text;
    int registerNo = 22;
};
// One data line of a CSV note; nothing when it cannot be read.
std::optional<CsvLine> ParseCsvLine(const QString& line);

// The register check: the registers of the entries and of the active month's
// ledger lines that REJESTRY lacks are added (type "N"); answers how many,
// nothing when the save failed.
std::optional<int> CheckRegisters(core::TdmBazaFB& dm, core::TdmZapis& zapis);

// ---- browsing ----
struct FileTotals {
    core::Money debit, credit;
};
struct NoteView {
    bool isNote = true; // a posting note (totals shown), not a branch file
    FileTotals totals;
};
// Fills ds (an in-memory table) with the rows of the file of a list line:
// customers by KOD, register files by DATA, NUMFAK, a note by KONTO (or its
// sums per account); nothing when the file cannot be read.
std::optional<NoteView> LoadNoteView(const QString& fileName, bool accountSums, data::DataSet& ds);

} // namespace ledger::notes
