#pragma once
// The ledger postings of one currency entry (the rows of the year's ledger
// table with the entry's package) and the invoice it settles: the header
// sums, an added posting, a change of a posting's account (moving the
// matching account column of the entry's BANKWAL row with it) and the
// deletion of a posting. Each change is one save of the writer module,
// refused in a closed month, that moves the monthly account totals by
// exactly the amounts it adds, changes or removes.

#include "bank/currency/CurrencyMath.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace core {
class TdmZapis;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace bank {

// What the register window hands over for one entry.
struct PostingsInput {
    int package = 0;    // NR_PACZKI of the entry
    int contractor = 0; // KOD
    QString invoice;    // NR_FAKTURY
    QDate invoiceDate;  // DATA_FAKTURY
    int entryKey = 0;   // KLUCZ of the entry's TYP 2 row
};

// The header of the postings window.
struct PostingsHeader {
    Decimal valuePln, valueCurrency;                   // the invoice's value
    Decimal paidPln, exchangeDifference, paidCurrency; // the settlement made by this entry
};

PostingsHeader ReadPostingsHeader(fb::Database& db, fb::Transaction& tr, const PostingsInput& in);

// The postings grid: the ledger rows of the package in the active year, by account.
void OpenPostings(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int package);

// The postings grid of the "DEKRETY" window over the main database, read with
// its header in one fresh read-only transaction of the list's own.
class PostingsList {
public:
    PostingsList();
    data::DataSet& dataSet() { return list_.dataSet(); }
    // Reads the header and opens the postings, formatted; throws the server's error.
    PostingsHeader open(const PostingsInput& in);

private:
    data::OwnedList list_;
};

enum class PostingOutcome {
    Nothing, // nothing to work on, or the operator declined
    Done,
    Failed // rolled back; the operator was told
};

// Adds postings as copies of the posting `key` with the account given: one
// debit row when debit is not 0, one credit row when credit is not 0 (WSK 1).
PostingOutcome AddPostings(core::TdmZapis& zapis, int key, const QString& account, const Decimal& debit,
                           const Decimal& credit);
// Moves the posting `key` to another account; the entry's BANKWAL row
// (entryKey) follows where the posting's amount is one of the entry's. A
// posting of WSK 5 keeps its account.
PostingOutcome ChangePostingAccount(core::TdmZapis& zapis, int key, const QString& account, int entryKey);
// Asks the standard delete question and deletes the posting `key`.
PostingOutcome DeletePosting(core::TdmZapis& zapis, int key);

// The standard question before a deletion ("Czy na pewno skasować?"); true on Yes.
bool AskStandardDeletion();

// The WSK of a posting that never changes its account.
inline constexpr int FixedAccountKind = 5;

// What the booking-order printout needs to print the postings of a package
// ("DEKRETY DO FAKTURY"): the statement with its bound values and the captions.
QVariantMap PostingsPrintRequest(int package);

} // namespace bank
