#pragma once
// The browsing of one cash register in the active month: the ledger rows it
// lists, the export of the month to a dBase file for the older DOS program,
// and the renumbering of the KP/KW numbers of one document symbol over the
// month.

#include "platform/dbase/Dbase.h"

#include <QString>
#include <vector>

namespace core {
class TdmBazaFB;
class TdmFBDane;
} // namespace core
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace cash {

// ---- the rows listed ----
// The register's ledger rows of the period ordered by DATA, LP_REJ, read in
// tr, with the grid's titles and widths; KLUCZ and the texts shown above the
// grid are hidden.
void OpenCashRegisterRows(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& year,
                          const QString& period, int registerNo);

// ---- the export for the DOS program ----
// "NOTY/KASAFK" + register + ".dbf", relative to the program folder.
QString CashDosFileName(int registerNo);
// The fields of the file in the order the DOS program reads them. Integers
// are numbers of 11 digits, amounts numbers of 19 with 2 decimals.
const std::vector<dbase::FieldDef>& CashDosFields();

struct CashDosRequest {
    QString year;
    QString period; // "YYYY.MM"
    int registerNo = 0;
    int station = 0;    // KOMPUTER of every record
    QString programDir; // the file goes to its "NOTY" folder
};
// Writes the file anew: one record per ledger row of the register's month by
// DATA, LP_REJ, texts as Windows-1250 bytes. The file appears only when
// complete; a failure leaves none and says why in error. path: the file written.
bool WriteCashDosFile(fb::Database& db, const CashDosRequest& request, QString* path, QString* error);
// The pop-up command: asks "Eksport kasy do programu ZORV DOS ?", writes the
// file of the active month and register and shows "Powstał plik :" with its
// path, or the error. False unless written.
bool ExportCashToDos(fb::Database& db, int registerNo);

// ---- renumbering of KP/KW numbers ----
// "Przenumeruj KP/KW" is offered: right P_214 and the monthly numbering
// (GLOBAL "MetodaNrKpKw" 1).
bool RenumberingOffered();
// The month counter of a symbol: "KP1_202403".
QString MonthCounterName(const QString& symbol, int registerNo, const QString& year, int month);
// Gives the lines of the symbol in the active month the numbers 1, 2, 3...
// of the month's counter in the order of date and line, every row of a line
// the same number; rows of other symbols, rows with LP_REJ 0 and the
// settlement rows stay as they were. The counter reset and the numbers are
// one unit of work in dane.IBTRFK(): a closed month is refused and a failure
// rolls both back; both are told. A symbol without rows changes nothing.
// False when refused or failed.
bool RenumberCashDocuments(core::TdmFBDane& dane, fb::Database& db, int registerNo, const QString& symbol);
// The button: the symbol chosen from DOK_KASY (dm.PickRecordHook), the
// question, the renumbering and "Koniec". False when nothing was renumbered.
bool RenumberCashDocumentsAsked(core::TdmBazaFB& dm, core::TdmFBDane& dane, int registerNo);

} // namespace cash
