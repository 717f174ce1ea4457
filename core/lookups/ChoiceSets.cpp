/*
 * Keeps named lists of values as rows of RAPDOWOLNY, with the values joined by newlines in TRESC.
 * Titles are written in upper case and compared in upper case, so the case of a name never
 * separates two sets. Saving and loading run in transactions of their own, while the record picker
 * and the delete work on the list, transaction or database the caller passes.
 */
#include "core/lookups/ChoiceSets.h"

#include "core/db/dBazaFB.h"
#include "platform/data/DataSet.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"

namespace core {

bool SaveChoiceSet(const QString& type, const QString& name, const QStringList& values) {
    fb::Database& db = dmBazaFB().IBDatabaseZORV();
    fb::Transaction tr(db);
    try {
        tr.start();
        const QString title = name.toUpper();
        fb::Query find(db, tr);
        find.setSql(QStringLiteral("SELECT KLUCZ FROM RAPDOWOLNY WHERE TYP=:TYP AND UPPER(TYTUL)=:TYTUL"));
        find.setParam(QStringLiteral("TYP"), fb::Value(type));
        find.setParam(QStringLiteral("TYTUL"), fb::Value(title));
        find.open();
        fb::Query w(db, tr);
        // A title already present under the type is updated by its KLUCZ, so the set keeps its
        // key; otherwise a new row is inserted. Both statements use the same three value
        // parameters, set below.
        if (!find.eof()) {
            w.setSql(QStringLiteral(
                "UPDATE RAPDOWOLNY SET TYP=:TYP, TYTUL=:TYTUL, TRESC=:TRESC WHERE KLUCZ=:KLUCZ"));
            w.setParam(QStringLiteral("KLUCZ"), find.field(0));
        } else {
            w.setSql(
                QStringLiteral("INSERT INTO RAPDOWOLNY(TYP, TYTUL, TRESC) VALUES(:TYP, :TYTUL, :TRESC)"));
        }
        // Closed only now, because the key for the update is read from its current record.
        find.close();
        w.setParam(QStringLiteral("TYP"), fb::Value(type));
        w.setParam(QStringLiteral("TYTUL"), fb::Value(title));
        // A value must not contain a newline itself: "12" and "7" are stored as "12\n7" and split
        // at that character on loading.
        w.setParam(QStringLiteral("TRESC"), fb::Value(values.join(u'\n')));
        w.execute();
        tr.commit();
        return true;
    } catch (const fb::Error&) {
        return false; // the transaction rolls back
    }
}

QStringList LoadChoiceSet(const QString& type, const QString& name) {
    fb::Database& db = dmBazaFB().IBDatabaseZORV();
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT TRESC FROM RAPDOWOLNY WHERE TYP=:TYP AND UPPER(TYTUL)=:TYTUL"));
    q.setParam(QStringLiteral("TYP"), fb::Value(type));
    q.setParam(QStringLiteral("TYTUL"), fb::Value(name.toUpper()));
    q.open();
    // An unknown set and one saved without values both give an empty list. Skipping empty parts
    // matters here, since splitting empty text would otherwise give one empty value.
    return q.eof() ? QStringList() : q.field(0).toString().split(u'\n', Qt::SkipEmptyParts);
}

void OpenChoiceSets(data::DataSet& ds, fb::Transaction& tr, const QString& type) {
    ds.setDatabase(&tr.database(), &tr);
    ds.setSql(QStringLiteral("SELECT TYTUL, KLUCZ, TRESC FROM RAPDOWOLNY WHERE TYP=:TYP ORDER BY TYTUL"));
    ds.setParam(QStringLiteral("TYP"), fb::Value(type));
    ds.open();
}

void OpenChoiceSets(data::OwnedList& sets, const QString& type) {
    sets.openOrThrow(
        [&](data::DataSet& ds, fb::Database&, fb::Transaction& tr) { OpenChoiceSets(ds, tr, type); });
}

void DeleteChoiceSet(fb::Database& db, qint64 key) {
    fb::execute(db, QStringLiteral("DELETE FROM RAPDOWOLNY WHERE KLUCZ=:KLUCZ"),
                {{QStringLiteral("KLUCZ"), fb::Value(key)}});
}

} // namespace core
