#pragma once
// Format "2": the VTEL line, quoted fields separated by single blanks with
// "???" between the lines of a field of several lines.

#include "transfers/export/BankRecords.h"

namespace transfers::bankexport {

// The line of one transfer. A transfer without the name of its bank
// (BANK_W, filled from BANKI by the run) is skipped: empty, with the message
// in warning; a split-payment text cut to 33 characters also says so there.
QByteArray WriteVtelRecord(const TransferRow& row, const OwnBank& bank, const RecordSettings& settings,
                           QString* warning = nullptr);

} // namespace transfers::bankexport
