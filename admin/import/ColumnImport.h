#pragma once
// "Import danych": rows of a dBase/Paradox table or of a spreadsheet put into
// a chosen table through a plan that maps source columns to target columns.
// A key column decides per row between updating the existing row and
// inserting a new one ("Tylko UPDATE" keeps to updates). The plan belongs to
// the window that edits it: two workstations loading files keep their own.
// After an import the table's own procedure "PXXX_" + table runs when the
// database has one.

#include "admin/import/TableImport.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core

namespace admin {

enum class ColumnSource { Dbf, Xls };

// A row of the conversion plan: the source column (its position from 0 and
// its name) and the target column (empty: not imported).
struct PlanRow {
    int lp = 0;
    QString source;
    QString target;
};

struct LoadedPlan {
    std::vector<PlanRow> rows;
    QString key;        // DBF: the first field's name
    int keyColumn = -1; // XLS: the first column with a header
};
// Reads the fields of a dBase/Paradox file, or the header row (firstRow - 1,
// columns 0 to 50) of a sheet, into a new plan. Tells "Brak pliku " + path
// (or the reader's failure) and answers nothing when the file cannot be read.
// Installations that load price sheets (UsesPriceSheetImportDefaults) map a
// sheet for TEMP_KARTAS by position: column 2 to ASORT, column 5 to CENA,
// nothing else.
std::optional<LoadedPlan> LoadPlan(ColumnSource format, const QString& path, const QString& condition,
                                   int sheet, int firstRow, const QString& table = {});

struct ColumnImportRequest {
    ColumnSource format = ColumnSource::Dbf;
    QString path;
    QString table;
    QString condition; // DBF: in the filter language of datasets
    QString key;       // the target's key column
    int keyColumn = 0; // XLS: the sheet column holding the key
    int sheet = 0;
    int firstRow = 1; // XLS: first and last data row, from 0; the header is the row before
    int lastRow = 10000;
    bool updateOnly = false;
    std::vector<PlanRow> plan;
};
// "Importuj". Every write happens in one save; a spreadsheet cell that does
// not convert shows the column, ": " and the cell and ends the import with
// what was written kept. Tells "Brak tabeli " + table, the failure, or
// "Tabela doczytana" ("Doczytano" for ASO_SPECJAL). Answers whether
// anything was committed.
bool ImportColumns(core::TdmZapis& zapis, const ColumnImportRequest& request,
                   const ImportProgress& progress = {});

// A spreadsheet cell as a date: blank is no date (invalid); "dd.mm.yyyy" or
// "dd-mm-yyyy" (a "." or "-" third) read at fixed positions; anything else a
// date serial of the 1900 system. Nothing when it is neither.
std::optional<QDate> SheetCellDate(const QString& cell);

// The post-processing procedure of a table ("PXXX_" + table) when the database has one.
std::optional<QString> PostProcedure(fb::Database& db, const QString& table);

// "Wyczyść tabele": asks and empties the table, writing the statement to the
// change log in the same transaction. Tables of documents, stock and
// settlements (KARTAS, MAGA, ZAPLATY, REJSPRZ, ZAMSPRZ, KARTOD, FK_...) are
// never emptied. Answers whether rows were deleted.
bool ClearImportTable(core::TdmBazaFB& dm, const QString& table);

// "Pokaż procedurę": the key of the user report of kind "XL" titled as the
// table, added (with an empty procedure text) when missing.
qint64 ProcedureReportKey(fb::Database& db, const QString& table);

} // namespace admin
