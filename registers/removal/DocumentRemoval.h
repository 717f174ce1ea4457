#pragma once
// Removing and cancelling a purchase or sales register document. Both take
// the document out of the books: its decree lines leave the ledger with their
// monthly balances, its settlement rows are deleted (or emptied when they
// carry a payment), its one-off contractor row goes. Removal deletes the
// register row; cancellation keeps it with ANUL 1 and every amount 0. The
// promotion-fund deduction is undone in the same transaction, so that a
// failure later in the removal leaves the document with its deduction.

#include <QDate>
#include <QString>
#include <QStringList>

namespace data {
class DataSet;
}
namespace core {
class TdmZapis;
}

namespace registers::removal {

// The register row a command works on (the current row of the register list).
struct RegisterDocument {
    QString kind = QStringLiteral("Z"); // "Z" purchase (REJZAK), any other sales (REJSPRZ)
    int package = 0;                    // NR_PACZKI
    int package2 = 0;                   // NR_PACZKI2: the partner row of the VAT month
    int wskDekr = 0;                    // 1 the main row, 2 the VAT-month copy
    int kod = 0;
    int registerNo = 0; // REJ
    int lp = 0;         // LP_REJ
    QString number;     // NUMFAK
    QDate invoiceDate;  // DATA_FAKTURY
    QString posted;     // KSIEGOWANE
    QString period;     // ROKMC

    // The current row of a dataset with the columns above.
    static RegisterDocument FromRow(data::DataSet& row, const QString& kind);
};

// "REJZAK" for kind "Z", else "REJSPRZ".
QString RegisterTable(const QString& kind);
// The amount columns a cancellation sets to 0.
QStringList CancelledAmountColumns(const QString& kind);

enum class RemovalMode { Remove, Cancel };

// Asks, checks and removes or cancels the document in one save of the writer.
// Answers whether the change was committed; every stop and failure has been
// shown.
bool RemoveDocument(core::TdmZapis& zapis, const RegisterDocument& doc, RemovalMode mode);

} // namespace registers::removal
