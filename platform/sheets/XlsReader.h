#pragma once
// Reads the first sheet of a BIFF workbook (.xls, the older spreadsheet
// format) through freexl into the grid of cells the XLSX reader gives:
// texts in UTF-8, numbers with their digits written out, dates as serials
// of the 1900 date system.

#include "platform/sheets/XlsxReader.h"

namespace sheets {

// nullopt when the file is no readable workbook.
std::optional<Workbook> ReadXls(const QString& path);
// A ".xls" file through ReadXls, any other through ReadXlsx.
std::optional<Workbook> ReadWorkbook(const QString& path);

} // namespace sheets
