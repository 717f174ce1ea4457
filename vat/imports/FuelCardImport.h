#pragma once
// Fuel-card invoice files into the sales register: the DKV workbook (one line
// per invoice item, the customer repeated on each line) and, under the
// profile's SPX option, the SPX sales and purchase workbooks. One register
// row per invoice, each written in a save of its own that refuses a closed
// month; reading a file again for the same month first removes what it gave
// before. The DKV lines also go to the stock table of the year, and listed
// product codes (kept in "kodyDKV.dat") mark rows GTU_02 / split payment.

#include "platform/data/OwnedList.h"
#include "vat/imports/ImportSheets.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace vat::imports {

// What the window shows while a file is read.
struct ImportProgress {
    // The row being read (0-based, the header is 0) and the sheet's last row.
    std::function<void(int row, int lastRow)> row;
    // After each invoice: the file's running totals.
    std::function<void(Amount net, Amount vat)> totals;
};

struct ImportOutcome {
    bool done = false;  // false: refused (closed month, unreadable file) or stopped
    QString readBefore; // "Był doczytany plik ..." when the file had been read for the month
    QStringList codes;  // codes met, as "code row"
    int invoices = 0;   // register rows written
    Amount net = 0, vat = 0;
};

// "Wartość: " + gross + ", Netto: " + net + ", VAT: " + vat
QString TotalsText(Amount net, Amount vat);

class FuelCardImport {
public:
    explicit FuelCardImport(fb::Database& db);
    ~FuelCardImport();

    // The chosen file (full path); its source mark is SourceMark(path).
    void setFile(const QString& path) { path_ = path; }
    const QString& file() const { return path_; }
    QString mark() const { return SourceMark(path_); }
    // The month of the import, "YYYY.MM".
    void setPeriod(const QString& period) { period_ = period; }
    const QString& period() const { return period_; }
    // The register of the DKV rows.
    void setRegister(int reg) { register_ = reg; }

    // ---- DKV ----
    ImportOutcome ImportDkv(const ImportProgress& progress = {});
    // Saves the listed codes to "kodyDKV.dat" (a failure is shown) and marks
    // the file's rows of the month whose products are listed: GTU "02," and
    // "MPP," from 15000 gross. Answers whether the marks were written.
    bool Verify(const QString& listedCodes);
    // The DKV lines as stock lines of the year (MAGA), a missing good made
    // as "ON" / "L". Answers the lines written.
    int WriteStockLines(const ImportProgress& progress = {});
    // Removes the month's stock lines of the file's register rows, for an
    // administrator, after the question; logged in the change log.
    // Answers the lines removed (-1 when refused or not confirmed).
    int DeleteStockLines();

    // ---- SPX ----
    ImportOutcome ImportSpxSales(const ImportProgress& progress = {});
    ImportOutcome ImportSpxPurchases(const ImportProgress& progress = {});

    // The file's register rows in the grid ("Pokaż plik"; after the marking
    // the marking's own columns).
    void OpenFileRows(bool marking);
    data::DataSet& dataSet() { return view_.dataSet(); }

    // "kodyDKV.dat" of the program folder: its text, empty when absent.
    static QString LoadCodes();
    // Writes the codes; false when the file cannot be written (shown).
    static bool SaveCodes(const QString& codes);
    static QString CodesFile();

private:
    bool removeEarlier(const QString& table, ImportOutcome& out);
    std::optional<sheets::Workbook> readWorkbook() const;

    fb::Database& db_;
    data::OwnedList view_;
    QString path_;
    QString period_;
    int register_ = 2;
};

} // namespace vat::imports
