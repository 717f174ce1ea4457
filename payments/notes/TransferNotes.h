#pragma once
// Transfer-payment notes: one contractor, the partner, pays (or is charged)
// one amount that settles invoices of other contractors. A note is a header
// row and line rows of TRANSFER tied by a package number. While a new note is
// typed its lines carry the operator's scratch package; booking gives it a
// package of its own, writes one ledger line per row into the active year
// and period, keeps the monthly balances, records the payments on the
// invoices' settlement rows and makes the partner's own settlement item.
//
// Every change is one save of the writer module (refused in a closed month,
// positions drawn under the register's lock, rolled back as a whole); a
// failure is shown to the operator and the caller is told it did not commit.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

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

namespace payments::notes {

// The package under which an operator's new note is typed: −10007 for user 7.
int ScratchPackage(int userId);

// The note as the window holds it.
struct NoteHeader {
    int package = 0; // the scratch package (below 1) or the booked note's
    QString reportNo;
    QDate reportDate;
    int registerNo = 0;
    QString partnerText; // the partner's code as typed
    QString noteNo;
    QDate noteDate;
    core::Money amount;
    QString partnerAccount;
    QString side = QStringLiteral("WN"); // "WN" or "MA"
    bool booked = false;                 // the header row exists (booked once)
};

struct NoteLine {
    qint64 key = 0;
    bool booked = false;
    int kod = 0;
    QString name;
    QString numfak;
    QDate invoiceDate;
    core::Money paid;
    QString account;
    int robr = 2; // 1 payable, 2 receivable
};

// A contractor as the note shows him.
struct Contractor {
    int kod = 0;
    QString name;    // NAZWA and NAZWA2
    QString address; // town, street, house, flat and telephone
    QString nip;
    QString transferAccount; // KONTO_TRANSF with the code in its "?" positions
    int paymentTerm = 0;
};

// The contractor of a code (P_DANEKARTODA), none when there is no such code.
std::optional<Contractor> ReadContractor(fb::Database& db, int kod);
// The receivables account of an invoice contractor.
QString InvoiceAccount(int kod);
// "Brak konta transferu środków pieniężnych"
QString NoTransferAccountText();

// Debit, credit and the ledger side code of a row.
struct Sides {
    core::Money debit, credit;
    int robr = 2;
};
Sides HeaderSides(const QString& side, core::Money amount);
Sides LineSides(int robr, core::Money amount);

// ---- reading the note ----
std::optional<NoteHeader> LoadHeader(fb::Database& db, int package);
QList<NoteLine> LoadLines(fb::Database& db, int package);
core::Money LinesSum(fb::Database& db, int package);
// Lines of the package not booked yet.
int UnbookedLines(fb::Database& db, int package);
// "Nie sa zaksięgowane wszystkie faktury !"
QString UnbookedLinesText();

// ---- the invoice of a line ----
// The contractor's invoices whose number holds typed (all of them when typed
// is empty), open ones only unless settledToo; purchase and sales sides only.
void OpenInvoices(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int kod, const QString& typed,
                  bool settledToo);
struct PickedInvoice {
    int kod = 0, kod2 = 0, robr = 2;
    QString numfak;
    QDate invoiceDate, dueDate;
    core::Money value, paid, balance;
    qint64 settlementKey = 0;
    QString account;
};
// The current row of the invoice list.
PickedInvoice InvoiceAt(const data::DataSet& ds);
// Whether the first listed invoice is the contractor's and its number is typed exactly.
bool FirstIsExactMatch(data::DataSet& ds, int kod, const QString& typed);
// Whether a picked invoice of the contractor is settled already (the operator is warned).
bool IsSettled(const PickedInvoice& invoice, int kod);
// "Którą fakturę wybrać ?", "UWAGA!!", "Faktura jest już uregulowna."
QString PickInvoiceCaption();
QString SettledCaption();
QString SettledText();

// ---- changes ----
// Adds a line to the note. The report date must lie in the active month
// (else "Data raportu nie jest z aktywnego miesiąca"); an amount of 0 adds
// nothing. Answers whether a line was written.
struct NewLine {
    int kod = 0;
    PickedInvoice invoice;
    QString numfak;
    core::Money amount;
    QString account;
};
bool AddLine(core::TdmZapis& zapis, const NoteHeader& note, const NewLine& line);
QString ReportDateOutsideMonthText();

// Books the note and its lines not booked yet, asking first when the lines'
// sum differs from the note amount; a partner code that is no number is
// refused before anything is written. A new note's lines move from the
// scratch package to a package of its own. Answers the note's package once
// the booking committed, 0 otherwise.
int BookNote(core::TdmZapis& zapis, const NoteHeader& header);

// Asks the new amount of a line ("Wprowadź zapłatę do faktury " + number)
// until it is a number; none on cancel.
std::optional<core::Money> AskPayment(const NoteLine& line);
// Puts the new amount on the line and, when booked, on its ledger line and
// the settlement row it paid.
bool CorrectPayment(core::TdmZapis& zapis, const NoteHeader& header, const NoteLine& line,
                    core::Money amount);
// Deletes a line and, when booked, its ledger line and payment.
bool DeleteLine(core::TdmZapis& zapis, const NoteHeader& header, const NoteLine& line);
// Deletes the note, header and lines, with whatever it booked (its ledger
// lines, the partner's item, the payments on the invoices); asks first when
// ask, and writes the deletion of a booked note to the change log.
bool DeleteNote(core::TdmZapis& zapis, int package, bool ask = true);

// ---- the notes list ----
// Deletes the operator's scratch rows (and nobody else's).
void DeleteScratchRows(fb::Database& db, int userId);
// The notes of a register whose report date lies in the range (booked notes only).
void SetUpNotesList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QDate& from,
                    const QDate& to, int registerNo);
// The lines of one note.
void SetUpNoteLinesList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int package);
// Whether a listed note's applied amounts differ from its amount (drawn red).
bool DiffersFromAmount(const core::Money& difference);

// ---- the same on the program's database, for the windows ----
std::optional<Contractor> ReadContractor(int kod);
std::optional<NoteHeader> LoadHeader(int package);
QList<NoteLine> LoadLines(int package);
core::Money LinesSum(int package);
int UnbookedLines(int package);
void DeleteScratchRows(int userId);

// The notes list and the lines of its selected note, each read in a
// read-only transaction of its own, restarted at each refresh.
class NotesList {
public:
    NotesList();
    data::DataSet& notes() { return notes_.dataSet(); }
    data::DataSet& lines() { return lines_.dataSet(); }
    void Refresh(const QDate& from, const QDate& to, int registerNo);
    void OpenLines(int package);

private:
    data::OwnedList notes_, lines_;
};

// The invoices of a contractor to choose from, in a read-only transaction of its own.
class InvoiceChoice {
public:
    InvoiceChoice(int kod, const QString& typed, bool settledToo);
    data::DataSet& dataSet() { return list_.dataSet(); }

private:
    data::OwnedList list_;
};

} // namespace payments::notes
