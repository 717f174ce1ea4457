#pragma once
// The settlement items of the older program (invoices and notes with their
// payments) into ZAPLATY: the current file replaces every row that is not
// archived; the archive of one year replaces that year's archived rows.

#include <QDate>
#include <QString>

namespace takeover {

class TakeOver;

enum class PaymentsMode {
    Current = 0, // "ZAPLATY"
    Archive = 9  // "ZAPLATY archiwalne": one year of the dBase archive
};

// The register of a dBase settlement row: trimmed, 0 unless it begins with
// a digit or when it is no number, 100 added under OffsetsLegacyRegisterNumbers.
int PaymentRegister(const QString& rej);

// The due date of a dBase row when it gives none of its own: by the basis
// ("TermZaplSprzedaz", "TermZaplZakup", "TermZaplZakupRR": 0, 1 or 2) and the
// side (1 purchase), from DATA, DATADWP and the mapped DATA_DWP; the zero
// date where the rule gives none.
QDate PaymentDueDate(int side, int basis, int days, const QDate& data, const QDate& dataDwp,
                     const QDate& mappedDataDwp);

// Runs the item. Archive asks the year first (cancel: nothing happens). A
// missing file: "Brak pliku ", nothing changed. The rows are replaced in one
// transaction, refused when a month written is closed; a refused row shows
// "BLAD->ZAPLATY" with "KOD:" and " Fa:" and changes nothing. Answers false
// when the run was rolled back.
bool TakeOverPayments(TakeOver& t, PaymentsMode mode);

// "Doczytaj akwizytorow i trasy": asks "Rozpocząć doczytywanie ?", then gives
// the settlement items without a route the route (and, as its text, the
// agent) of their row in the later version's DANE\ZAPLATY.DB, found by
// invoice, contractor and invoice date; rows of route 0 change nothing. One
// transaction: a refused update shows "BLAD->ZAPLATY" with "KOD:" and " Fa:"
// and changes nothing. False when not confirmed, the file is missing or the
// run was rolled back.
bool TakeOverSettlementRoutes(TakeOver& t);

} // namespace takeover
