#pragma once
// The booking of a shop file read into this login's work rows: the customers
// found or created, then per kind of document the register rows, ledger lines
// and settlements (sales, purchase), the cash lines with their daily
// counter-entries and the stock issues. Each run is one EXECUTE BLOCK with
// bound values; all runs of an import share one save of the writer module,
// so that one failure leaves nothing of the import behind.

#include <QDate>
#include <QString>

namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace core {
class Save;
class TdmZapis;
} // namespace core

namespace trade::shopimport {

// Marker of every row an import writes (with the file name beside it).
inline constexpr int kImportMarker = 333;

enum class BookingKind { Purchase = 1, Sales = 2, Cash = 3, Stock = 5 };

struct BookingRequest {
    int session = 0;  // the login whose work rows are booked
    QString period;   // "YYYY.MM" the rows are booked in
    QString year;     // the fiscal year whose ledger (FK_ + year) takes the lines
    QDate from, to;   // documents dated within
    QString fileName; // without its folder: marks the rows, finds an earlier import
    int purchaseRegister = 0, salesRegister = 0, cashRegister = 0, rwRegister = 0;
    int receiptCustomer = 0; // receipts are booked under it; never changed
    int shop = 0;            // LSKLEPY.NR whose cash accounts the cash run books on
    bool customers = true, sales = true, purchase = true, cash = false, stock = true;
    bool newVatRates = true; // the 23/8/5 % columns of the register rows are written
};

// The statement texts ("FK_" + year already checked by the caller).
QString CustomerBookingBlock();
QString RegisterBookingBlock(BookingKind kind, const QString& year, bool newVatRates);

// Runs the chosen runs inside the save, in the order customers, sales,
// purchase, cash, stock. The period is refused when closed; the first failure
// is thrown.
void BookShopDocuments(core::Save& save, const BookingRequest& r);

// The whole booking as one save of the writer: a failure is shown with the
// server's message and rolls everything back; after a commit the monthly
// balances of the period are rebuilt. Answers whether it committed.
bool BookShopImport(core::TdmZapis& writer, const BookingRequest& r);

} // namespace trade::shopimport
