#pragma once
// Formats "P" and "V": semicolon-separated lines.

#include "transfers/export/BankRecords.h"

namespace transfers::bankexport {

// Code "P" keeps the texts as typed, Polish letters included, but for control
// characters, its separator and the quote (CleanFieldText with
// fieldchars::kCsvP); code "V" cleans them and writes a longer line for a
// split payment.
QByteArray WriteCsvRecord(const QString& code, const TransferRow& row, const OwnBank& bank,
                          const RecordSettings& settings);

} // namespace transfers::bankexport
