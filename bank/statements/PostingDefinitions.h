#pragma once
// The posting definitions of bank statements (DEFWYCIAGI): a text sought in
// a line's account, title, name or tax number and the accounts such a line
// is booked to. KONTO holds the main account, then optionally further items
// "account" + "WN"/"MA" + ";", each a further ledger row at posting.

#include "platform/data/OwnedList.h"

#include <QString>

namespace bank::statements {

struct DefinitionRow {
    int key = 0;  // 0 for a new row
    int type = 2; // 2 "RACHUNEK", 3 "TYTULEM", 4 "NAZWA", 5 "NIP"
    QString text, account;
};

class PostingDefinitions {
public:
    explicit PostingDefinitions(fb::Database& db);
    ~PostingDefinitions();

    // The list ordered by KLUCZ, in a read-only transaction of its own.
    void OpenList();
    data::DataSet& dataSet() { return list_.dataSet(); }
    // Inserts a new row or updates the row of its key, as typed; answers the key.
    int Save(const DefinitionRow& row);
    // Deletes without a question.
    void Delete(int key);
    DefinitionRow Read(int key);

    // "Rodzaj" ("VTel Szczeg" 0, "CSV" 1), kept as GLOBAL IMPORT_WB of section RODZAJ.
    static int ImportKind();
    static void StoreImportKind(int kind);

private:
    fb::Database& db_;
    data::OwnedList list_;
};

} // namespace bank::statements
