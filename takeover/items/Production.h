#pragma once
// The production data some installations kept in the older program's dBase
// files: the colour, model and size lists and the cartons of the active
// month. Each choice empties and refills its target in one transaction of
// its own; a refused row is shown and rolls the whole choice back.

#include <QStringList>

namespace takeover {

class TakeOver;

enum class ProductionChoice {
    Colours = 0,       // "KOLORY": KOLORY.DBF
    Models = 1,        // "MODEL": KONSTRU.DBF
    Sizes = 2,         // "ROZMIARY": ROZMIARY.DBF
    Cartons = 3,       // "KARTONY": DANE_<MM>.<YY>\KARTONY.dbf of the active month
    Norms = 4,         // "NORMY": nothing is taken over
    Orders = 5,        // "ZLECENIA": nothing is taken over
    ArchivedOrders = 6 // "ZLECENIA archiwalne": nothing is taken over
};

// The captions of the choices in their order.
const QStringList& ProductionChoices();

// "Doczytaj" of the production panel: asks "Rozpocząć doczytywanie ?" and
// takes the choice over. A code repeated in a list file is written once; the
// rows of one carton (consecutive rows of one date, contractor and number)
// share one new package number. A missing file is named and its target left
// as it was. False when the run was not confirmed, a source could not be
// read or the write was rolled back.
bool RunProductionChoice(TakeOver& t, int choice);

} // namespace takeover
