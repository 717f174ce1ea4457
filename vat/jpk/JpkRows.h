#pragma once
// The rows an import wrote (KOMPUTER 499) of the active month, as the JPK
// window's "Sprzedaz" and "Zakupy" pages list them.

#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}

namespace vat::jpk {

class ImportedRows {
public:
    ImportedRows();
    ~ImportedRows();
    ImportedRows(const ImportedRows&) = delete;
    ImportedRows& operator=(const ImportedRows&) = delete;

    data::DataSet& dataSet() { return *ds_; }
    // Opens the rows of the sales register (sales) or of the purchase
    // register, ordered by register and position, in a fresh read-only
    // transaction; the columns the import does not fill are hidden.
    void open(bool sales);

private:
    std::unique_ptr<fb::Transaction> tr_;
    std::unique_ptr<data::DataSet> ds_;
};

} // namespace vat::jpk
