#pragma once
// The opening balance of the fiscal year typed line by line into the
// start-of-month register (REJ 0) of the active month: the entry's rules
// (where an invoice value or payment goes, whose settlement row a line
// writes) and the save of one line with its settlement row and monthly
// balance in one transaction.

#include "base/types/Money.h"

#include <QDate>
#include <QString>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core

namespace ledger::openingbalance {

// "INNY DOKUMENT", "FAKTURA ZAKUPU", "FAKTURA SPRZEDAZY": ROBR of the line
// and of its settlement row.
enum Kind { OtherDocument = 0, PurchaseInvoice = 1, SalesInvoice = 2 };

struct Entry {
    QDate balanceDate; // "Data bilansu"
    int kind = OtherDocument;
    QString invoiceNumber; // "Numer faktury"
    QString account;       // "Konto"
    core::Money debit, credit;
    // "Inne dane do windykacji" (kinds 1 and 2)
    QString contractor; // the typed code
    core::Money invoiceValue, payment;
    QDate invoiceDate, entryDate, dueDate;
    // The currency panel.
    QString currency;
    core::Decimal rate;
    core::Money currencyValue, currencyPayment;

    // "Wyczyść": everything but the dates and the kind.
    void Clear();
    // Enter on the invoice value: for a purchase a positive value is a credit
    // and a negative one a debit, for a sale the other way round; zero
    // changes nothing.
    void ApplyInvoiceValue();
    // Enter on the payment: the reverse of the invoice value.
    void ApplyPayment();
    // The contractor whose settlement row the line writes: the typed code when
    // it begins with a digit, the kind is an invoice, the value or the payment
    // is not zero and the code is above 0; else 0.
    int SettlementContractor() const;
};

// The account template of a contractor picked for the kind: "KontoDostawcy"
// (default "201-") for purchases, "KontoOdbiorcy" (default "200-") for sales,
// none for other documents.
QString AccountTemplateFor(int kind);

enum class ConfirmOutcome { Refused, Saved, Failed, Discarded };

// "Zapisz" and leaving the account field: refused in a closed month, without
// an amount ("Nie wprowadzono kwoty !!!") or, for an invoice, without its
// number ("Nie wprowadzono numeru faktury !!!"), the entry kept as typed;
// otherwise asks "Zapamiętac rekord ?" and saves on Yes. The entry is cleared
// after the question whatever the answer.
ConfirmOutcome ConfirmSave(core::TdmBazaFB& dm, core::TdmZapis& zapis, Entry& e);

// Writes the line (with its settlement row when it has a settlement
// contractor) and adds it to the account's turnover, in one save refused in a
// closed month; a failure rolls everything back and is shown.
bool SaveLine(core::TdmBazaFB& dm, core::TdmZapis& zapis, const Entry& e);

} // namespace ledger::openingbalance
