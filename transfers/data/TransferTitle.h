#pragma once
// The title and amount of a transfer written from the invoices chosen for
// it: four title lines built by the number of invoices, their kind, the
// offset invoices and the installation's title forms.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace transfers {

// Which date follows an invoice number in a title, and in what form.
struct DateSuffixRule {
    int dateKind = 0;   // "DATAWTRESCIPRZEL": 0 receipt date, 1 invoice date, 2 purchase date, other none
    int rrDateKind = 0; // "DATAWTRESCIPRZEL_VATRR", for VAT RR invoices
    bool withAmount = false; // the invoice's amount follows (transfer specifications)
    bool none = false;       // titles carry no suffix at all
    // The rule of this installation: its settings and profile options.
    static DateSuffixRule Current();
};

// One invoice as the title rules read it.
struct TitleInvoice {
    QString number;
    int fv = 0; // 6: a VAT RR invoice
    QDate receiptDate, invoiceDate, purchaseDate;
    qint64 amount = 0; // ten-thousandths
    qint64 vat = 0;
};

// " z dn." with the chosen date as DD.MM.YY (no date for another kind), and
// under the specifications ": " with the amount.
QString InvoiceDateSuffix(const TitleInvoice& invoice, const DateSuffixRule& rule);

struct TitleForms {
    bool bareInvoiceNumbers = false; // lines 1 to n hold the bare numbers for 2 to 4 invoices
    bool bareRrNumber = false;       // one VAT RR invoice: its bare number alone
    bool commaSeparated = false;     // more than four invoices joined by "," instead of ";"
    static TitleForms Current();
};

struct TitleRequest {
    int code = 0;                 // the payee's contractor code
    QString prefix;               // "KOD:" + code + " " when "ODCINKI" holds an "X", else empty
    QList<TitleInvoice> invoices; // the chosen invoices, in the order of their set
    QStringList offsetNumbers;    // the chosen offset invoices
    qint64 offsetTotal = 0;
    DateSuffixRule suffix;
    TitleForms forms;
};

struct TitleResult {
    std::array<QString, 4> lines;
    qint64 amount = 0; // the chosen amounts less the offsets
    qint64 vat = 0;
    bool typeSetTo110 = false; // one invoice with VAT: the transfer type becomes "110"
};

// Longest title line of a transfer, and the width of the lines the title of
// many invoices is cut into.
inline constexpr int kTitleLineWidth = 40;
inline constexpr int kTitleCutWidth = 35;

TitleResult BuildTransferTitle(const TitleRequest& request);
// The prefix of titles built from invoices for this installation.
QString TitlePrefix(int code);

} // namespace transfers
