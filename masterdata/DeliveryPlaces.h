#pragma once
// A contractor's delivery places (MDOSTAWY) and the countries they choose
// from (KRAJ).

#include "platform/db/Value.h"

#include <QStringList>
#include <map>
#include <optional>

namespace fb {
class Database;
}

namespace masterdata {

// The countries as "KOD : NAZWA" lines, by code.
QStringList CountryLines(fb::Database& db);

// The given columns of the delivery place with that key; nullopt when there is none.
std::optional<std::map<QString, fb::Value>> ReadDeliveryPlace(fb::Database& db, int key,
                                                              const QStringList& columns);

// The text columns of a delivery place as its window edits them.
struct DeliveryPlace {
    int number = 0;                   // NR
    std::map<QString, QString> texts; // NAZWA, K_POCZTY, MIEJSCE, ULICA, NR_DOMU, NR_LOKALU, TELEFON, EMAIL
    QString countryCode;              // KOD_KRAJU
    QString countryName;              // KRAJ
};

// Saves a delivery place in its own transaction: the row with that key, or
// with key 0 a new row of the contractor. A refusal of the server passes as fb::Error.
void SaveDeliveryPlace(fb::Database& db, int key, int contractorCode, const DeliveryPlace& place);

} // namespace masterdata
