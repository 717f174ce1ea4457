#pragma once
// The address data an invoice's register row keeps as its own copy of the
// contractor's (name, address, tax number): read, corrected and written
// back, or refilled from the contractor's current row of KARTOD. The
// contractor himself is never changed. "TfmDaneAdresoweFaktury" is the
// window.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace fb {
class Database;
}

namespace registers::address {

// The eight columns, in the order of the window's fields.
const QStringList& AddressColumns();
// The longest text each column takes ("Nazwa" 50 ... "NIP" 15).
int AddressColumnLength(const QString& column);

struct InvoiceAddress {
    QString table;                 // "REJZAK" or "REJSPRZ"
    int kod = 0;                   // the invoice's contractor
    std::array<QString, 8> values; // by AddressColumns
};

// The purchase register holds a row of the package: "REJZAK", else "REJSPRZ".
QString AddressTableOf(fb::Database& db, int package);
// The row's address data (null columns as empty); nullopt when the package
// has no register row.
std::optional<InvoiceAddress> ReadInvoiceAddress(fb::Database& db, int package);
// Writes the eight values into the package's row of address.table, each cut
// to its column's length, in one transaction. Errors are thrown.
void WriteInvoiceAddress(fb::Database& db, int package, const InvoiceAddress& address);
// The contractor's current values of the eight columns; empty texts when he
// has no row in KARTOD.
std::array<QString, 8> ContractorAddressValues(fb::Database& db, int kod);

} // namespace registers::address
