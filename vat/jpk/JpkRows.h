#pragma once
// The rows an import wrote (KOMPUTER 499) of the active month, as the JPK
// window's "Sprzedaz" and "Zakupy" pages list them.

#include "platform/data/OwnedList.h"

namespace vat::jpk {

class ImportedRows {
public:
    ImportedRows();

    data::DataSet& dataSet() { return list_.dataSet(); }
    // Opens the rows of the sales register (sales) or of the purchase
    // register, ordered by register and position, in a fresh read-only
    // transaction; the columns the import does not fill are hidden.
    void open(bool sales);

private:
    data::OwnedList list_;
};

} // namespace vat::jpk
