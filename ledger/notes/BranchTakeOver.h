#pragma once
// Take-overs of a branch's files listed in L_NOTA: its cash ledger lines with
// the payments they make (kind 7), its customers (kind 10) and its purchase
// (kind 11) and sales (kind 22) registers with their settlements. Each is one
// save of the writer that first refuses a closed month and replaces what the
// previous take-over of the same month and register wrote; nothing is told
// done after a rollback.

#include "ledger/notes/OtherSystemNotes.h"

#include <QByteArray>
#include <QString>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core

namespace ledger::notes {

// Marks the rows a take-over writes (ledger lines, register and settlement
// rows) and the payments it books (KOMP_ZAPL).
constexpr int kBranchMark = 666;

// Each answers true when the take-over was committed. path is the local file.
bool TakeOverCash(core::TdmBazaFB& dm, core::TdmZapis& zapis, const NoteEntry& entry, const QString& path);
bool TakeOverCustomers(core::TdmBazaFB& dm, core::TdmZapis& zapis, const QString& path);
bool TakeOverSales(core::TdmBazaFB& dm, core::TdmZapis& zapis, const NoteEntry& entry, const QString& path);
bool TakeOverPurchases(core::TdmBazaFB& dm, core::TdmZapis& zapis, const NoteEntry& entry,
                       const QString& path);

// The take-over of the entry's kind for the stored file name of a list line
// (mapped to this machine like every note file); what the read command calls.
bool TakeOverBranchFile(core::TdmBazaFB& dm, core::TdmZapis& zapis, const NoteEntry& entry,
                        const QString& fileName);

// The code page of a branch's DOS texts by the GLOBAL "LITERY_DOS" of section
// "SPRZEDAZ": 4 (Mazovia) for 0, else 3 (CP852).
int DosCodePage();
// A DOS text of the branch as Windows-1250 text.
QString DosToWindows(const QByteArray& text, int codePage);

} // namespace ledger::notes
