/*
 * Lists the countries and reads and saves single delivery places. Each function runs one statement
 * in a transaction of its own and commits it, so nothing is shared between calls and the caller
 * gets plain values rather than an open query.
 */
#include "masterdata/DeliveryPlaces.h"

#include "platform/db/Query.h"

namespace masterdata {

QStringList CountryLines(fb::Database& db) {
    QStringList lines;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("select * from KRAJ Order by KOD_KRAJU"));
    for (q.open(); !q.eof(); q.next())
        lines << q.field(QStringLiteral("KOD_KRAJU")).toString().trimmed() + QStringLiteral(" : ") +
                     q.field(QStringLiteral("NAZWA")).toString().trimmed();
    q.close();
    tr.commit();
    return lines;
}

std::optional<std::map<QString, fb::Value>> ReadDeliveryPlace(fb::Database& db, int key,
                                                              const QStringList& columns) {
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("select * from MDOSTAWY WHERE KLUCZ=:KLUCZ"));
    q.setParam(QStringLiteral("KLUCZ"), fb::Value(key));
    q.open();
    std::optional<std::map<QString, fb::Value>> row;
    // The empty optional tells a missing place apart from one whose columns are NULL. A column
    // asked for must exist in the table, as it is looked up by name.
    if (!q.eof()) {
        row.emplace();
        for (const QString& column : columns)
            (*row)[column] = q.field(column);
    }
    q.close();
    tr.commit();
    return row;
}

void SaveDeliveryPlace(fb::Database& db, int key, int contractorCode, const DeliveryPlace& place) {
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(db, tr);
    // An update leaves KOD alone, so contractorCode counts only for a new row and a saved place
    // stays with its contractor. Both statements share the parameters set below.
    if (key != 0) {
        q.setSql(QStringLiteral(
            "UPDATE MDOSTAWY SET nr=:nr,NAZWA=:NAZWA,K_POCZTY=:K_POCZTY,MIEJSCE=:MIEJSCE,"
            "ULICA=:ULICA,NR_DOMU=:NR_DOMU,NR_LOKALU=:NR_LOKALU,KOD_KRAJU=:KOD_KRAJU,KRAJ=:KRAJ,"
            "TELEFON=:TELEFON,EMAIL=:EMAIL WHERE KLUCZ=:KLUCZ"));
        q.setParam(QStringLiteral("KLUCZ"), fb::Value(key));
    } else {
        q.setSql(
            QStringLiteral("INSERT INTO MDOSTAWY(KOD,nr,NAZWA,K_POCZTY,MIEJSCE,ULICA,NR_DOMU,NR_LOKALU,"
                           "KOD_KRAJU,KRAJ,TELEFON,EMAIL) VALUES(:KOD,:nr,:NAZWA,:K_POCZTY,:MIEJSCE,:ULICA,"
                           ":NR_DOMU,:NR_LOKALU,:KOD_KRAJU,:KRAJ,:TELEFON,:EMAIL)"));
        q.setParam(QStringLiteral("KOD"), fb::Value(contractorCode));
    }
    q.setParam(QStringLiteral("nr"), fb::Value(place.number));
    for (const char* column :
         {"NAZWA", "K_POCZTY", "MIEJSCE", "ULICA", "NR_DOMU", "NR_LOKALU", "TELEFON", "EMAIL"}) {
        // A column missing from the map is written as an empty text, so on an update it replaces
        // what was stored. Pass all eight texts, not just the changed ones.
        const auto it = place.texts.find(QString::fromLatin1(column));
        q.setParam(QString::fromLatin1(column), fb::Value(it == place.texts.end() ? QString() : it->second));
    }
    q.setParam(QStringLiteral("KOD_KRAJU"), fb::Value(place.countryCode));
    q.setParam(QStringLiteral("KRAJ"), fb::Value(place.countryName));
    // If this throws, the commit below is not reached and the error goes to the caller.
    q.execute();
    tr.commit();
}

} // namespace masterdata
