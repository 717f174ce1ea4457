#pragma once
// Printing the invoice of a register document packet: the header from
// P_DRUKFA, the lines from P_FKBODYFA of the year, the contractor, the firm's
// bank and the payment form; the number of copies is asked and each copy is
// shown in the report preview.

#include "registers/printouts/InvoicePrintout.h"

#include <functional>
#include <optional>

namespace fb {
class Database;
}

namespace registers::printouts {

// The document of the packet, kind "S" (sales) or "Z" (purchase); nothing when
// the packet has no header row. Sets ChosenContractorCode to its contractor.
// ownBank chooses the firm's bank on the own-bank table when the contractor's
// own one is not found there.
std::optional<InvoicePrintData> GatherInvoice(fb::Database& db, int packet, const QString& kind);
// The contractor's ILEKOPII, the default number of copies.
int DefaultCopies(fb::Database& db, int code);

// The choice of the firm's bank for a contractor without one of its own
// (the contractor's NaszBank given); the register windows set it.
std::function<void(int ownBank)>& OwnBankChoice();

// The document packet (NR_PACZKI) whose invoice is being printed.
int& CurrentPacketNumber();

// CurrentPacketNumber := packet; gathers the data, asks "Ile kopii faktury "
// and previews that many copies. Cancel or 0 prints nothing. A server error
// is shown. Answers the number of copies previewed.
int PrintInvoice(int packet, const QString& kind);

} // namespace registers::printouts
