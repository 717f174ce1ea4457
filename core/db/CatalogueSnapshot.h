#pragma once
// The catalogue as one object stage read it at once: what the structure
// check asks of every table and object, answered without a statement each.
// It stands only while no statement has run since it was read (the runners
// drop it at the first one); the registry rows the stage adds itself are
// kept in it.

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace core {

struct CatalogueSnapshot {
    QSet<QString> relations;                      // every table and view, as the catalogue names them
    QHash<QString, QHash<QString, bool>> columns; // relation -> upper-case column -> required
    QSet<QString> indexes;                        // upper case, without the server's own
    QSet<QString> primaryKeys;                    // relations with a primary key
    QSet<QString> sequences;
    std::optional<QSet<QString>> registeredTables; // LPROC's "MA"/"TB" rows, upper case; none without LPROC
    struct Object {
        bool valid = true;
        QString tail; // the last 60 characters of the source
        bool inactive = false;
    };
    QHash<QString, Object> procedures, triggers;

    // Throws fb::Error when the catalogue cannot be read.
    static CatalogueSnapshot read(fb::Database& db, fb::Transaction& tr);
};

} // namespace core
