/*
 * Reads and writes the DEFWYCIAGI rows and keeps one integer among the global parameters. OpenList
 * fills the dataset held in list_, while Save, Delete and Read go to the database by themselves
 * and leave that dataset alone. A caller that wants to see a change in the list opens it again.
 */
#include "bank/statements/PostingDefinitions.h"

#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace bank::statements {

PostingDefinitions::PostingDefinitions(fb::Database& db) : db_(db), list_(db) {}

PostingDefinitions::~PostingDefinitions() = default;

void PostingDefinitions::OpenList() {
    list_.openOrThrow(QStringLiteral("SELECT * FROM DEFWYCIAGI\nORDER BY KLUCZ"));
}

// A key above 0 updates that row and is returned unchanged; 0 or less inserts a row, and the key
// the database gives it is returned instead.
int PostingDefinitions::Save(const DefinitionRow& row) {
    int key = row.key;
    fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
        const fb::Params p{{QStringLiteral("TYP"), row.type},
                           {QStringLiteral("TRESC"), row.text},
                           {QStringLiteral("KONTO"), row.account}};
        if (row.key > 0) {
            // Only the UPDATE names :KLUCZ, so the key is added to a copy and not to the values
            // both statements share.
            fb::Params update = p;
            update.append({QStringLiteral("KLUCZ"), row.key});
            fb::execute(db_, tr,
                        QStringLiteral(
                            "UPDATE DEFWYCIAGI SET TYP=:TYP, TRESC=:TRESC, KONTO=:KONTO WHERE KLUCZ=:KLUCZ"),
                        update);
        } else {
            fb::Query q(db_, tr);
            q.setSql(QStringLiteral(
                "INSERT INTO DEFWYCIAGI (TYP, TRESC, KONTO) VALUES (:TYP, :TRESC, :KONTO) RETURNING KLUCZ"));
            fb::bind(q, p);
            q.execute();
            key = static_cast<int>(q.field(0).toInt());
            q.unprepare();
        }
    });
    return key;
}

void PostingDefinitions::Delete(int key) {
    fb::execute(db_, QStringLiteral("delete from defWyciagi where klucz=:KLUCZ"),
                {{QStringLiteral("KLUCZ"), key}});
}

DefinitionRow PostingDefinitions::Read(int key) {
    DefinitionRow row;
    const auto r =
        fb::readRow(db_, QStringLiteral("SELECT KLUCZ, TYP, TRESC, KONTO FROM DEFWYCIAGI WHERE KLUCZ=:KLUCZ"),
                    {{QStringLiteral("KLUCZ"), key}});
    // Without such a row the defaults go back: key 0 and type 2, which Save would insert as a new
    // row.
    if (!r) return row;
    row.key = static_cast<int>(r->at(0).toInt());
    row.type = static_cast<int>(r->at(1).toInt());
    row.text = r->at(2).toString();
    row.account = r->at(3).toString();
    return row;
}

int PostingDefinitions::ImportKind() {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QStringLiteral("IMPORT_WB"), QStringLiteral("RODZAJ"), 0,
                                       core::KindInteger, v);
    // A value left unset or not readable as a number gives 0.
    return v.toInt();
}

void PostingDefinitions::StoreImportKind(int kind) {
    core::ParamStore().WriteGlobalValue(QStringLiteral("IMPORT_WB"), QStringLiteral("RODZAJ"), kind,
                                        core::KindInteger);
}

} // namespace bank::statements
