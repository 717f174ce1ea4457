#pragma once
// Posting register documents to the general ledger and taking postings back.
//
// A document is posted when its ledger lines balance: its lines (and, for
// purchase and sales registers, its register row) are marked KSIEGOWANE 'T'.
// After each register the general-ledger sums of the register month
// (KS_GL<year>) and the register's totals (FKSUREJ) are rebuilt from the
// posted lines. Each register runs as one block with bound parameters in a
// transaction of its own, refused in a closed month.

#include "platform/db/Database.h"

namespace core {
class Save;
}
namespace data {
class DataSet;
}

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ledger::posting {

enum class Scope { All = 0, NotYetPosted = 1, Chosen = 2 };

// How one register's documents are read.
enum class DocumentKind {
    PurchaseRows, // rows of REJZAK, one document per package number
    SalesRows,    // rows of REJSPRZ
    Lines,        // runs of ledger lines (cash, additional registers, notes)
};

struct RegisterRun {
    QString period; // YYYY.MM
    QString year;   // fiscal year of the per-year tables
    int registerNo = 0;
    DocumentKind kind = DocumentKind::Lines;
    Scope scope = Scope::All;
    bool unpost = false;
    QList<int> chosenPackages;   // row documents chosen (Scope::Chosen)
    QStringList chosenDocuments; // line documents chosen: trimmed numbers, "" for lines without one
};

// One register inside the caller's save; refuses a closed period
// (core::ClosedMonthError) before it changes anything.
void RunRegister(core::Save& save, const RegisterRun& run);

// The documents a user picked, by register.
struct ChosenDocuments {
    QList<QPair<int, int>> packages;    // (register, NR_PACZKI)
    QList<QPair<int, QString>> numbers; // (register, NR_DOWODU)
};

// A run over the checked registers of the window's register kind ("Z", "S",
// "K", "D" or "W").
struct PostingRequest {
    QString registerKind;
    bool salesAsNotes = true; // "REJESTR=NOTA"
    QList<int> registers;
    Scope scope = Scope::All;
    bool unpost = false;
    ChosenDocuments chosen;
};

// What a run did to one register's documents, counted as the document list
// counts them (register, date and number; date only for a register posted
// by date), in the register's own transaction before and after its run.
struct RegisterOutcome {
    int registerNo = 0;
    QString name;
    int changed = 0;  // documents posted (unposted, when unposting) by the run
    int unposted = 0; // documents of the register month left unposted after it
};

struct PostingSummary {
    bool unpost = false;
    QList<RegisterOutcome> registers; // the registers committed, in run order
};

// Runs every checked register in its own transaction. A closed month is
// refused with the closed-month text before the first register; any other
// failure is shown and stops the run (registers done before stay committed).
// Answers whether every register was processed; summary (when given) gets
// the registers that were committed.
bool Post(fb::Database& db, const QString& period, const QString& year, const PostingRequest& request,
          PostingSummary* summary = nullptr);

// The message telling the user what a run posted or left unposted.
QString SummaryText(const PostingSummary& summary);

// The register list of a kind: "    7 : Name" items, register number in the first five characters.
QStringList RegisterItems(fb::Database& db, const QString& kind);
int RegisterOfItem(const QString& item);

// Grids and choices of the posting window: each sets the dataset's statement
// and its period. The choices carry a column DOKUMENT ("register|document"),
// the value the choice hands back.
void SetUpRowChoice(data::DataSet& ds, bool sales, const QString& period, const QList<int>& registers,
                    bool unpost);
void SetUpLineChoice(data::DataSet& ds, const QString& year, const QString& period,
                     const QList<int>& registers, bool unpost);
void SetUpDocumentList(data::DataSet& ds, const QString& year, const QString& period,
                       const QList<int>& registers, bool posted, bool byDateOnly);
// Adds the chosen DOKUMENT values to the choice: package numbers for rows, document numbers for lines.
void AddChosen(ChosenDocuments& chosen, const QStringList& values, bool rows);
// Whether a register is posted by date (type "DD").
bool PostedByDate(fb::Database& db, int reg);

// Statements of the document choice and the document list (":ROKMC" bound).
QString RowChoiceSql(bool sales, const QList<int>& registers, bool unpost);
QString LineChoiceSql(const QString& year, const QList<int>& registers, bool unpost);
// The documents not yet posted (or the posted ones), summed per register,
// date and document number (per register and date only when byDateOnly).
QString DocumentListSql(const QString& year, const QList<int>& registers, bool posted, bool byDateOnly);

} // namespace ledger::posting
