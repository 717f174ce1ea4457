#pragma once
// The documents of the active register and month whose ledger lines do not
// balance (debit and credit differ by a grosz or more). The caller's source
// word chooses what a document is: "REJZAK" a contractor's invoice (code,
// invoice date and number), "KASA" a cash document (date and number).

#include "platform/data/OwnedList.h"

#include <QString>
#include <QStringList>

namespace ledger::browser {

// The source words of the two callers.
QString InvoiceDocuments(); // "REJZAK"
QString CashDocuments();    // "KASA"

// The statement for a source (any word but "KASA" keys by invoice) over the
// ledger lines of the year; parameters :xRokMc and :rej.
QStringList UnbalancedDocumentsSql(const QString& source, const QString& year);
// "Wykaz dokumentów niezbilansowanych : " + the heading, the printout's title.
QString UnbalancedDocumentsTitle(const QString& heading);
// Opens the statement for the active register and period in the dataset's
// own transaction and gives its amounts the format "### ### ##0.00". A
// database error is shown; false then.
bool OpenUnbalancedDocuments(data::DataSet& ds, const QString& source);

// The list of the window "DOKUMENTY NIEZBILANSOWANE", read in a read-only
// transaction of its own.
class UnbalancedDocumentList {
public:
    UnbalancedDocumentList();
    data::DataSet& dataSet() { return list_.dataSet(); }
    // As OpenUnbalancedDocuments, in a fresh transaction.
    bool open(const QString& source);

private:
    data::OwnedList list_;
};

} // namespace ledger::browser
