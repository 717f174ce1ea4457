#pragma once
// The printout of the ledger lines of one document: a booking order
// ("POLECENIE KSIĘGOWANIA") on the main landscape layout, or the decrees of
// one invoice or report on the portrait layout QRDekret. The caller gives
// the line query with its values, the title, the number columns and the
// closing texts; the printout adds the header text, the account names, the
// totals and the sums per synthetic account, which it gathers in the work
// table TEMP_WPK11 of the per-user temporary database.

#include "base/types/Money.h"
#include "ledger/printouts/PrintoutSupport.h"

#include <QList>
#include <QVariantList>

namespace schema {
class TdmBazaFBTemp;
}

namespace ledger::printouts {

struct BookingOrderRequest {
    QStringList sql; // the line query, as lines
    fb::Params params;
    QString title = QStringLiteral("POLECENIE KSIĘGOWANIA");
    bool decreeLayout = false;  // QRDekret (portrait)
    bool invoiceColumn = true;  // "NR FAKTURY"
    bool internalColumn = true; // "Nr wewn.dok"
    bool wideAccount = false;   // a wide account column that keeps the landscape page (the profile option)
    // The invoice number after "Nr" and the invoice date after "z dnia:"
    // instead of the document's number and date.
    bool invoiceHeader = false;
    QString receiptCaption;   // "Data wpływu:" or "Data raportu"; empty: no receipt date line
    bool invoiceMode = false; // "WPKPODFAKTURA": the closing lines take the place of the sums per account
    QStringList closingLines;
    QStringList signatureLines; // the further text block under the totals
};

// The request of the opener's arguments. Either the decree form of the
// register windows: the statement lines, the period (:ROKMC), the package
// (:PACZKA) and the closing lines, printed on QRDekret; or one map with
// the keys "sql" (lines), "params" (name to value), "title", "layout"
// ("QRDekret" for the portrait layout), "invoiceColumn", "internalColumn",
// "invoiceHeader", "receiptCaption", "closing" and "signature" (lines).
// invoiceMode follows FormCommand "WPKPODFAKTURA".
BookingOrderRequest BookingOrderRequestFromArgs(const QVariantList& args);

struct SyntheticSubtotal {
    QString account; // the first three characters
    core::Money debit;
    core::Money credit;
};

// Gathers the lines' sums per synthetic account in TEMP_WPK11 (made or
// emptied first, so every print starts from nothing) and reads them back in
// account order.
QList<SyntheticSubtotal> GatherSubtotals(schema::TdmBazaFBTemp& temp, const Rows& lines);
// "W tym suma konta: 201   " and the two sums, each padded to 12 characters.
QString SubtotalText(const SyntheticSubtotal& s);

struct BookingOrderData {
    Rows lines; // the query's rows with the account's name in NAZWA_KONTA
    QList<SyntheticSubtotal> subtotals;
    core::Money debit, credit;
    QString headerHtml; // text 3 of the stored texts
    QString firmLine;
    int registerNo = 0;
    QString registerName;
};

BookingOrderData LoadBookingOrder(core::TdmBazaFB& dm, schema::TdmBazaFBTemp& temp,
                                  const BookingOrderRequest& request);

class TfmQRWydrPK {
public:
    TfmQRWydrPK(const BookingOrderRequest& request, const BookingOrderData& data);
    const report::CompositeReport& composite() const { return composite_; }
    report::Report& layout() { return report_; }

private:
    void buildMain(const BookingOrderRequest& request, const BookingOrderData& data);
    void buildDecree(const BookingOrderRequest& request, const BookingOrderData& data);

    report::MemoryDataSource source_;
    report::Report report_;
    report::CompositeReport composite_;
};

// Reads, lays out and previews; a database error is shown and nothing printed.
bool PrintBookingOrder(core::TdmBazaFB& dm, schema::TdmBazaFBTemp& temp, const BookingOrderRequest& request);

} // namespace ledger::printouts
