#pragma once
// The decree browser of a purchase or sales register: the register's
// invoices of the active month (contractors from KARTOD, one-off
// contractors from ORAZ), the ledger lines of the invoice under the cursor
// with their sums, the deletion of one wrong line, and the printout of an
// invoice's decrees (PrintDocumentDecree of RegisterBrowsing.h). The window "TfmVRejZakDekrety" only shows
// what this holds.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Statements.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace data {
class DataSet;
}
namespace core {
class TdmZapis;
}

namespace registers::decrees {

// The register rows of one register and period, both halves joined by
// UNION ALL; the period bound to :ROKMC, the register to :REJ.
QStringList InvoiceListSql(const QString& kind, bool newVatRates);
// The ledger lines of one invoice with the account's name of the month;
// bound to :NUMFAK, :DATA_FAKTURY, :KOD, :REJ, :ROKMC (and :LP_REJ when
// byPosition).
QStringList InvoiceLinesSql(const QString& year, bool byPosition);

struct DecreeSums {
    core::Money debit;
    core::Money credit;
    core::Money difference() const { return debit - credit; }
};

// The labels above the decree grid for the current register row.
struct InvoiceLabels {
    QString kind;   // the document kind's name
    QString status; // "ANULOWANO" for a cancelled invoice
    QString month;  // "Dekrety w mcu poprzednim" for the VAT-month copy
};

class DecreeBrowser {
public:
    explicit DecreeBrowser(fb::Database& db);

    data::DataSet& invoices() { return invoices_.dataSet(); }
    data::DataSet& lines() { return lines_.dataSet(); }

    // Reopens the invoices of the register and period (kind "Z" purchase,
    // else sales) and the lines of the first one. byPosition also matches
    // the lines by LP_REJ.
    void Open(const QString& kind, int registerNo, const QString& period, const QString& year,
              bool byPosition = false);
    // Reopens the lines of the current invoice (none when there is none).
    void OpenLines();

    DecreeSums Sums();
    InvoiceLabels Labels() const;
    // Whether the current register row is a cancelled invoice.
    bool IsCancelled() const;
    bool IsCancelledAt(int row) const;

    // "Skasuj": the right P_104 and an unlocked register are needed; asks
    // "Skasować ten rekord?", then deletes the current line in one save of
    // the writer that refuses a closed month and takes the line's amounts out
    // of the monthly balances. Reopens the lines afterwards. Answers whether
    // a line was deleted; every refusal has been shown.
    bool DeleteCurrentLine(core::TdmZapis& zapis);

    // The package of the current register row, 0 when none.
    int CurrentPackage() const;
    QString kind() const { return kind_; }
    int registerNo() const { return registerNo_; }

private:
    fb::Database& db_;
    data::OwnedList invoices_;
    data::OwnedList lines_;
    QString linesSql_;
    QString kind_ = QStringLiteral("Z");
    int registerNo_ = 0;
    QString period_;
    QString year_;
    bool byPosition_ = false;
};

} // namespace registers::decrees
