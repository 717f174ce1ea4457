#pragma once
// "Dane do przelewów" of the contractor list: the contractor's row in the
// payee book (BENEF), made from its card when missing, before the payee
// dialog of the transfers opens on it.

#include <QString>
#include <QStringList>

namespace fb {
class Database;
}

namespace masterdata {

// The empty-text fix-ups run before the payee book is opened: address texts
// of contractors that are NULL become empty, and account priorities that
// are NULL become 0, so that the payee dialog and its joins see values.
QStringList TransferDataFixups();

// The payee book's address lines of a contractor: "K_POCZTY MIEJSCE" and
// "ULICA NR_DOMU", followed by " m " + flat when there is one.
QString PayeeAddress(const QString& postCode, const QString& town);
QString PayeeStreet(const QString& street, const QString& house, const QString& flat);

// Runs the fix-ups, then inserts the contractor's payee row from its KARTOD
// row when it has none (values bound, cut to the payee columns). A failure is
// shown through the interaction layer; true when the payee row is there.
bool PrepareTransferData(fb::Database& db, int code);

} // namespace masterdata
