#pragma once
// Other notes (NOTA_FK rows of TYP 9) loaded from the first sheet of a
// workbook under UsesSheetNotes, into the typed register and document number.
// Cell B1 tells the layouts apart: a general sheet of one ledger line per row,
// or a sales summary ("m-c") whose rows each give three lines in the typed
// register and three more in register 5.

#include <QString>
#include <functional>
#include <optional>

namespace fb {
class Database;
}

namespace ledger::notes {

// The register of sales-summary lines that close the cash-register sales.
constexpr int kSummaryRegister = 5;

// The register typed in the window: a whole number, else nothing.
std::optional<int> TypedRegister(const QString& text);

struct SheetLoad {
    bool salesSummary = false; // the sheet was a sales summary
    int added = 0;             // rows loaded
    int rows = 0;              // data rows of the sheet (after the header row)
    QString label;             // the closing text of the window's label
};

// Loads the sheet of path as the note of registerNo in the active period:
// the earlier rows of kind 9 of the register (and of register 5 for a sales
// summary) are replaced, in one transaction. Skipped rows are told through
// the interaction layer ("Brak konta ...", "Błąd w poz. ..."); progress gets
// the running label. Nothing, with the reason shown, when the file is no
// workbook or the load failed (then nothing is written).
std::optional<SheetLoad> LoadSheetNote(fb::Database& db, const QString& path, int registerNo,
                                       const QString& documentNumber,
                                       const std::function<void(const QString&)>& progress = {});

} // namespace ledger::notes
