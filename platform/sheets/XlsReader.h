#pragma once
// Reads one sheet of a BIFF workbook (.xls, the older spreadsheet format)
// through freexl into the grid of cells the XLSX reader gives: texts in
// UTF-8, numbers with their digits written out, dates as serials of the 1900
// date system.

#include "platform/sheets/XlsxReader.h"

namespace sheets {

// The sheet at sheetIndex (0-based) in the workbook's order; nullopt when the
// file is no readable workbook or has no such sheet.
std::optional<Workbook> ReadXls(const QString& path, int sheetIndex = 0);
// A ".xls" file through ReadXls, any other through ReadXlsx (whose reason for
// refusing a file goes to error).
std::optional<Workbook> ReadWorkbook(const QString& path, int sheetIndex = 0, QString* error = nullptr);

} // namespace sheets
