#pragma once
// The transport data some installations kept in the later (Paradox) version
// of the older program: transport orders with their charges and
// consignments, the lists of order parties, order kinds and vehicles, and the
// foreign-currency bank rows month by month. Each choice (and each month of
// the currency rows) empties and refills its target in one transaction of
// its own; a refused row is shown and rolls the whole choice back.

#include <QString>
#include <QStringList>

namespace takeover {

class TakeOver;

enum class TransportChoice {
    Orders = 0,       // "ZLECENIA": DANE\ZLEC.DB into ZLEC_TR
    Charges = 1,      // "OBCIAZENIE": DANE\OBCIAZ.DB
    Consignments = 2, // "PRZESYLKI": DANE\PRZESYL.DB
    Parties = 3,      // "IKONTRZL": WYKAZY\IKONTRZL.DB
    OrderKinds = 4,   // "TYP_ZLEC": WYKAZY\TYP_ZL.DB
    Vehicles = 5,     // "POJAZDY": WYKAZY\POJAZDY.DB
    ForeignCash = 6,  // "Kasa walutowa": ROK<YYYY>\DANE<MM>\BANK.DB into BANKWAL, per month
};

// The captions of the choices in their order.
const QStringList& TransportChoices();

// The package number a transport row keeps: apart from packages of any other
// origin, and the same in the orders, their charges and their consignments.
qint64 TransportPackage(qint64 sourcePackage);

// "Doczytaj" of the transport panel: asks "Rozpocząć doczytywanie ?" and
// takes the choice over; the currency rows for each month from fromMonth to
// toMonth (none when toMonth is below fromMonth), stopping at the first
// month rolled back. A missing file is named and its target left as it was
// (a missing month is passed over). False when the run was not confirmed, a
// source could not be read or a write was rolled back.
bool RunTransportChoice(TakeOver& t, int choice, int fromMonth, int toMonth);

} // namespace takeover
