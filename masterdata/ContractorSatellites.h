#pragma once
// The records of other tables that belong to one contractor and that its
// card edits: the correspondence address (ADRESY, LP 1), the customer notes
// (INFO_OK), the e-mail list for invoices (KARTOD_PLUS type 2), the path of
// its XML files (KARTOD_DOD), its web-portal login check and rights
// (UPR_KTODGK), and its bank accounts in the payee book (BENEF, BENEF_KD).
// Every value is bound; a failed write is reported, never swallowed.

#include "platform/db/Value.h"

#include <QString>
#include <QStringList>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace masterdata {

// ---- correspondence address ----
struct CorrespondenceAddress {
    QString nazwa, nazwa2, kPoczty, poczta, miejsce, ulica, adres;
    bool operator==(const CorrespondenceAddress&) const = default;
};
// The contractor's address of LP 1; empty when it has none.
CorrespondenceAddress ReadCorrespondenceAddress(fb::Database& db, int code);
// Updates the row of LP 1 or inserts it ("ADRES"), in the caller's transaction.
void StoreCorrespondenceAddress(fb::Database& db, fb::Transaction& tr, int code,
                                const CorrespondenceAddress& a);
// "Inicjuj adres": the contractor's name, postal code, town (also as the post
// office) and street from its row; the free text kept from current.
CorrespondenceAddress AddressFromRow(const data::DataSet& ds, const CorrespondenceAddress& current);

// ---- delivery places ----
// The contractor's delivery places by key (KLUCZ and KOD hidden).
void OpenDeliveryPlaces(data::DataSet& ds, fb::Transaction& tr, int code);
// The same in the list's own fresh transaction; the server's refusal is thrown.
void OpenDeliveryPlaces(data::OwnedList& list, int code);
// Deletes the place after the central module's own confirmation (its name shown there).
bool DeleteDeliveryPlace(core::TdmBazaFB& dm, qint64 key, const QString& name);

// ---- farmer contracts ----
// The contractor's farmer contracts (UMOWY_RR) by contract date, editable in
// the transaction given; a new row is written under the contractor's code,
// a changed or deleted one found by that code and its old date.
void OpenFarmerContracts(data::DataSet& ds, fb::Transaction& tr, int code);
// The same as a list of its own whose rows, posted or deleted, are each
// committed by a save of their own.
void OpenFarmerContracts(data::OwnedList& list, int code);

// ---- customer notes ----
// The contractor's notes by date (every column of INFO_OK).
void OpenCustomerNotes(data::DataSet& ds, fb::Transaction& tr, int code);
void OpenCustomerNotes(data::OwnedList& list, int code);
// A new note dated today, or the text of the note with that key; each in a
// transaction of its own. A failure is shown (false).
bool AddCustomerNote(fb::Database& db, int code, const QString& text);
bool ChangeCustomerNote(fb::Database& db, qint64 key, const QString& text);
// Deletes the note after the central module's own confirmation (description shown there).
bool DeleteCustomerNote(core::TdmBazaFB& dm, qint64 key, const QString& description);
// Whether the note is shown when an invoice is entered (STATUS 1 or 0).
bool SetCustomerNoteShown(fb::Database& db, qint64 key, bool shown);

// ---- e-mail list and XML path ----
// Every memo row of the contractor as text (the invoice e-mail list is type 2).
QStringList ReadInvoiceEmails(fb::Database& db, int code);
// Stores the list (addresses separated by ";"); a failure is shown (false).
bool StoreInvoiceEmails(fb::Database& db, int code, const QString& list);
QString ReadXmlPath(fb::Database& db, int code);
// A trimmed non-empty path is stored, an empty one removes the row; a failure is shown (false).
bool StoreXmlPath(fb::Database& db, int code, const QString& path);

// ---- web portal ----
// Whether the typed login and password may be saved: a password, a login
// with "@" and a "." after it (the first "." not the last character), and no
// contractor's e-mail containing the login.
bool WebLoginAcceptable(fb::Database& db, const QString& login, const QString& password);
// Adds the contractor rights it lacks (only for a GRUPA other than 0): "false"
// for a yes/no right, else the right's second allowed value.
void AddMissingWebRights(fb::Database& db, int code, const QString& grupa);
// The contractor's rights: NAZWA_LIBUPR, OPIS_LIBUPR, PARAMETRY, ID_KTODGK, ID_LIBUPR, POWLIB_KTODGK.
void OpenWebRights(data::DataSet& ds, fb::Transaction& tr, int code);
void OpenWebRights(data::OwnedList& list, int code);
// The value of a right chosen by its description; empty when none matches.
QString RightValueByDescription(fb::Database& db, qint64 right, const QString& description);
// The descriptions of a right's allowed values, in their order.
QStringList RightDescriptions(fb::Database& db, qint64 right);
// Stores a value of the right with that key; a failure is shown (false).
bool StoreWebRight(fb::Database& db, qint64 key, const QString& value);
// "true" becomes "false" and "false" "true"; other values stay.
QString ToggledRightValue(const QString& value);

// ---- bank accounts ----
struct BankAccount {
    QString account, bank;
};
// The main account of the payee book (BENEF); empty when the contractor has no row.
BankAccount MainBankAccount(fb::Database& db, int code);
// Every account of BENEF and BENEF_KD, each once, the main ones first.
QList<BankAccount> ContractorBankAccounts(fb::Database& db, int code);
// Makes the account the main one of the payee book; a failure is shown (false).
bool SetMainBankAccount(fb::Database& db, int code, const QString& account);
// The payee book's row of the contractor, added from its card when missing.
void EnsurePayee(fb::Database& db, const data::DataSet& ds);

} // namespace masterdata
