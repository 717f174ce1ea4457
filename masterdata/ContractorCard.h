#pragma once
// The contractor card's logic: the choice lists that stand for columns (VAT
// kind, voivodeship, container handling, language), the checks before a
// save, the ordered writes of a save, and cancelling or dropping a new row.
// The card's row is the master-data module's edit dataset (IBTblKartod),
// read in a read-only transaction; its writes are saves of their own.

#include "masterdata/ContractorSatellites.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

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

class TdmFBKartoteki;

// ---- choice lists ----
struct CodedItem {
    QString caption;
    QString code;
};
// "Rodzaj kontrahenta": caption and the VAT value it stands for, in item order.
const QList<std::pair<QString, int>>& VatKinds();
// The item of a stored VAT value; -1 when none stands for it (a private person, 5).
int VatKindIndex(int vat);
// The captions of the two name fields: "Nazwisko"/"Imię" for a private person (VAT 5).
std::pair<QString, QString> NameCaptions(int vat);
// The voivodeships: "DS dolnośląskie" and its code "02"...
const QList<CodedItem>& Voivodeships();
// 1 + the index of the voivodeship with that abbreviation; 0 (the empty item) when none.
int VoivodeshipItem(const QString& abbreviation);
// The abbreviation of the voivodeship with that code; empty when none.
QString VoivodeshipAbbreviation(const QString& code);
// The container-handling items ("K Kaucja windykowana"...) and the item of a stored value.
const QStringList& ContainerItems();
int ContainerItem(const QString& makaucje);
// The language items: "0 Polski", then "KJ Opis" of every row of JEZYKI.
QStringList LanguageItems(fb::Database& db);
// The item whose first character read as a number equals jezyk, else 0.
int LanguageItem(const QStringList& items, int jezyk);
// The sort choices of invoices and delivery notes ("Wg indeksu" 0...) and of orders.
const QList<std::pair<QString, int>>& InvoiceSortItems();
const QList<std::pair<QString, int>>& OrderSortItems();
// "Status kontrahenta": "Krajowy" 0, "Unijny" 1, "Pozaunijny" 2, "Kraj-waluta" 3.
const QStringList& EuStatusItems();

// The look-up lists of columns typed or chosen on the card (TRASA, TRASA_LOG,
// GRUPA, KAN_DYSTR, REGION, STATUS1, FORMA_P, ZABEZP, JAKPLACI, AKWIZYTOR,
// WSK_WIND, and SYM_WAL when our bank follows the currency): true for a
// column that has one.
bool HasCardList(const QString& column);
// The entries of a column's list from its dictionary table, by code: caption
// "code name", code the value the column takes; the currency list starts
// with an empty entry. Empty for other columns.
QList<CodedItem> CardListItems(fb::Database& db, const QString& column);
// The entry whose code equals the stored value (both trimmed); -1 when none.
int CardListItem(const QList<CodedItem>& items, const QString& value);

// Our banks (NR, NAZWA, KONTO, SWIFT, SYM_WAL, IDENT) by NR: those kept in
// the currency when it is neither empty nor PLN, else all of them.
void OpenOurBanks(data::DataSet& ds, fb::Transaction& tr, const QString& currency);
// After the row's currency (SYM_WAL) was typed: our banks are opened in it
// and, when the first of them is not the row's NASZBANK, pick is asked under
// "Który bank przypisać kontrahentowi ?"; while the row is being edited
// NASZBANK takes the chosen NR. True when NASZBANK changed.
bool ChooseOurBank(data::DataSet& row, data::DataSet& banks, fb::Transaction& tr,
                   const std::function<bool(data::DataSet&, const QString&)>& pick);
// The same with our banks opened in the list's own fresh transaction.
bool ChooseOurBank(data::DataSet& row, data::OwnedList& banks,
                   const std::function<bool(data::DataSet&, const QString&)>& pick);

// The surname and first name of the user with that login (MYUSERS.LOGUZ),
// or the login itself when no user has it.
QString UserDisplayName(fb::Database& db, const QString& login);

// Communes (GMINY of type 3) whose name holds the text, case ignored, with
// the names of their district (POWIAT_NAZWA) and voivodeship (WOJ_NAZWA), by code.
void OpenCommunes(data::DataSet& ds, fb::Transaction& tr, const QString& text);
void OpenCommunes(data::OwnedList& list, const QString& text);

// The chosen commune into the row (put into edit state): GMINA, POWIAT,
// KWOJ, and KOD_WOJ the abbreviation of its voivodeship, empty when unknown.
void TakeCommune(data::DataSet& row, const data::DataSet& communes);

// What the card shows outside the row's own columns and writes with it.
struct CardInput {
    int vatItem = -1; // the VAT-kind item, -1 for none
    QString containerItem;
    QString languageItem;
    QString voivodeshipItem; // empty for the empty item
    QString countryName;     // shown in the country choice
    QString webLogin, webPassword;
    int webStatus = 0; // 0 "blokada dostępu dla klienta", 1 "klient posiada dostęp"
    CorrespondenceAddress address;
};

// The mode the card was opened in: 1 new contractor (0 counts alike), 2 edit.
enum CardMode { CardNew = 1, CardEdit = 2 };

// ---- checks before a save ----
// The columns a text of required fields names that hold nothing in the row:
// texts empty when trimmed, integers and numbers 0, dates empty. The text
// counts only when it holds ";"; memos and the columns never required are
// left out.
QStringList MissingRequiredColumns(const data::DataSet& ds, const QString& requiredText);
// The required-fields text as stored (text 79), as plain text.
QString StoredRequiredFieldsText(core::TdmBazaFB& dm);

// The validation of the card: code 0, a domestic NIP, the required columns.
// focus names the column the user is sent to; missing, the columns to mark.
struct CardValidation {
    bool ok = true;
    QString focus;
    QStringList missing;
};
CardValidation ValidateCard(const data::DataSet& ds, const QString& requiredText);

// The account distinguisher may not hold the template letters X, Y, Z.
bool CheckDistinguisher(const QString& wyrkonta);
// For a new contractor with a NIP: the other contractors with that NIP are
// listed and the user asked whether to save anyway. The card's own code is
// never listed.
bool CheckDuplicateNip(fb::Database& db, int cardMode, int ownCode, const QString& nip);
// A payer given by a positive code must exist.
bool CheckPayer(fb::Database& db, const QString& payerText);
// The payer's name, town and street as the card shows them; empty when no contractor has that code.
QString PayerDescription(fb::Database& db, qint64 payer);
// The three checks in order; focus names the column to go to when one stops.
bool CheckCard(fb::Database& db, const data::DataSet& ds, int cardMode, QString* focus = nullptr);

// ---- the save ----
enum class CardSave {
    Saved,
    PostRefused // nothing was written (its message shown): the row stays in editing with what was typed
};
// Writes the card: the derived columns and the change stamp into the row,
// the row, the correspondence address and the payee book, all in one save
// (a failure leaves none of them). Whether the payee book follows is asked
// before the save starts. The edit dataset is closed once the save is made.
CardSave SaveCard(TdmFBKartoteki& md, const CardInput& in);
// The payee book's row of the contractor from its card (name, NIP, address).
void UpdatePayeeBook(fb::Database& db, fb::Transaction& tr, const data::DataSet& ds);

// "Zmiana daty wprowadzenia kontrahenta do systemu": the row's entry date
// and its author (the login) posted and written at once; a refusal is shown
// (false).
bool ChangeEntryDate(TdmFBKartoteki& md, const QDate& date);

// Cancels the card: a new contractor's row is deleted, an existing one's
// typed changes dropped.
void CancelCard(TdmFBKartoteki& md, int cardMode);
// A contractor left without a name: the user is offered its deletion.
void OfferDeleteUnnamed(TdmFBKartoteki& md);

} // namespace masterdata
