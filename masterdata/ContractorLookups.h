#pragma once
// What the contractor card takes from the public registers through the
// tax-identification service: the firm's name, REGON and address, its VAT
// status, the bank accounts of the VAT white list; and the collection account
// generated from the installation's prefix and the contractor's code.

#include <QString>
#include <QStringList>

namespace data {
class DataSet;
}

namespace masterdata {

// The sources of "Pobierz dane kontrahenta" and the service function each asks.
const QStringList& LookupSources(); // "BIAŁA LISTA", "CEIDG", "GUS", "VIES"
QString LookupFunction(const QString& source);

// The VAT status shown in the card's box: nothing is asked for a domestic
// NIP (empty), a foreign number gets its EU status.
QString VatStatus(const QString& nip);

// The answer of a fetch: its lines, and the firms to choose from when the
// registry found several (empty otherwise).
struct LookupAnswer {
    QStringList lines;
    QStringList firms;
    bool ok = true; // false: nothing was asked (no NIP)
};
// Asks the service about the NIP for the source; "GUS" falls back to the
// white list after an error or a short answer ("Błąd, pobieram z Białej
// Listy"). The lines are written to "zGus.txt" in the temporary folder.
LookupAnswer FetchContractorData(const QString& nip, const QString& source);
// The lines of the chosen firm of an answer with several: those before the
// line "requestId:GUS" for the first, those after it for the second, all of
// them otherwise.
QStringList LinesOfFirm(const QStringList& lines, int firm);

// Takes the answer's lines over into the edited row (put into edit state);
// answers the VAT status line to show, empty when there is none.
QString TakeOverAnswer(data::DataSet& ds, const QStringList& lines);

// The white-list accounts of the contractor: the service's answer written to
// "nip.txt" in the temporary folder (a failure is reported, the accounts are
// still stored) and every account line stored in BENEF_KD. Answers the
// answer's lines; a failure to store is shown.
QStringList FetchWhiteListAccounts(int code, const QString& nip);

// The 12-digit prefix of the collection accounts: GLOBAL "PrefiksKontaWirtualnego" of section "KONTRAHENCI".
QString CollectionAccountPrefix();
// The collection account of a contractor: the check digits, the prefix
// (blanks removed) and the code padded with "0" to 12 digits.
QString CollectionAccount(const QString& prefix, int code);
// Fills VKONTO of the edited row when it is empty; false when it held a number already.
bool GenerateCollectionAccount(data::DataSet& ds, const QString& prefix);

// Writes answer lines to a file of the temporary folder, whole; false (the
// reason shown) when it cannot be written.
bool WriteAnswerFile(const QString& fileName, const QStringList& lines);

} // namespace masterdata
