#pragma once
// Names of document kinds: the plural title heading a group of documents on
// VAT-register printouts, and the name of one document on invoice printouts.

#include <QString>

namespace core {

// kind: FV of the register entry; variant: FANO (1, 2 corrections and returns,
// 90 and 92 warehouse issues); euStatus: STATUS_UE (1 intra-community).
QString DocumentKindGroupTitle(int kind, int variant, int euStatus);
// documentText: the document's own text ("RO", "FP" name receipts).
QString DocumentKindName(int kind, int variant, int euStatus, const QString& documentText);
// The initial text of the invoice-kind box in invoice entry.
QString DefaultInvoiceKindText();

} // namespace core
