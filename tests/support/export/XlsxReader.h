#pragma once
// The tests of the export read their workbooks back with the platform's reader.

#include "platform/sheets/XlsxReader.h"

namespace exporttest {
using sheets::Cell;
using sheets::ReadXlsx;
using sheets::Workbook;
} // namespace exporttest
