#pragma once
// The invoice kinds of invoice entry: the items of the kind box, the item
// shown for a stored kind code FV and correction mark FANO, and the payment
// due date of a new invoice.

#include <QDate>
#include <QString>
#include <QStringList>

namespace registers::entry {

// The kind box of a purchase ("Z") or sales register; item 7 reads "Faktura
// WNT"/"Faktura WDT" for a contractor of the EU.
QStringList InvoiceKindItems(const QString& registerKind, bool euContractor = false);
// The item shown for FV and FANO; -1 leaves the box empty.
int KindItemFor(int fv, int fano);
// FANO of a chosen item: 2 for a correction, else 0.
int CorrectionKindOf(const QString& itemText);

// Which date the payment term counts from: "TermZaplZakup" (or
// "TermZaplZakupRR" for a VAT RR kind) in a purchase register,
// "TermZaplSprzedaz" in a sales one.
struct DueDateInput {
    QString registerKind;
    QString kindText;
    QString contractorCode; // as typed; empty or "0" for none
    int termDays = 0;       // the contractor's TERM_ZAPL
    int rule = 0;           // the parameter's value
    QDate invoiceDate, receiptDate, purchaseDate, current;
};
QDate PaymentDueDate(const DueDateInput& in);
// The parameter that gives the rule for the input.
QString DueDateRuleParameter(const QString& registerKind, const QString& kindText);

} // namespace registers::entry
