#pragma once
// "Wczyt.R.mark/Gazetka" of invoice entry: the marketing and promotion lines
// with the shared dialogs (the period, the multi-select).

namespace registers::entry {
class InvoiceEntry;
}

namespace registers {

// Loads the lines for the invoice's supplier into the template rows and the
// row values of the entry.
void LoadMarketingLines(entry::InvoiceEntry& model);

} // namespace registers
