#pragma once
// "Import z dbfa": the rows of a dBase or Paradox table, or of a
// semicolon-separated text file, copied into a chosen table of the database
// in one save of the writer module. Charts of accounts are merged instead of
// duplicated: an account that exists already is never inserted, and where
// its names or synthetic account differ the operator decides what to change.
// Every value is bound; table names come from the catalogue.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/db/Statements.h"

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core

namespace admin {

// A column of a database table with what the import binds by.
struct TargetColumn {
    QString name;
    fb::ColumnKind kind = fb::ColumnKind::Unknown;
    int length = 0; // characters of a text column; 0 when not known
};
// The columns of a table in their order; nothing when it has none (no such table).
std::optional<std::vector<TargetColumn>> TargetColumns(fb::Database& db, fb::Transaction& tr,
                                                       const QString& table);
// The same read in a read-only transaction of its own.
std::optional<std::vector<TargetColumn>> TargetColumns(fb::Database& db, const QString& table);
const TargetColumn* FindColumn(const std::vector<TargetColumn>& columns, const QString& name);
// The user tables of the database, for "Lista tabel".
QStringList UserTables(fb::Database& db);

// The full column name of a dBase field cut to ten characters (DATA_FAKTU
// is DATA_FAKTURY); other names unchanged, upper-cased.
QString FullColumnName(const QString& field);

// The letters of the source texts ("Win1250", "MAZOVIA", "LATIN"): the
// code page of core/helpers/CodePages.h they are read from.
enum class SourceLetters { Win1250 = 2, Mazovia = 4, Latin = 3 };

// An account of the file that exists in the table with other names.
struct AccountDifference {
    QString account;
    QString fileName, fileEnglishName, fileSynthetic;
    QString tableName, tableEnglishName, tableSynthetic;
};
// The operator's answer: replace the checked parts, skip the account, or
// stop the import keeping what was written.
struct AccountDecision {
    enum Kind { Replace, Skip, Stop } kind = Skip;
    bool name = true;
    bool englishName = true;
    bool synthetic = true;
};
using AccountDecider = std::function<AccountDecision(const AccountDifference&)>;

struct TableImportRequest {
    QString path;
    QString table;
    QString condition; // dBase and Paradox only; in the filter language of datasets
    SourceLetters letters = SourceLetters::Win1250;
};
// Progress: rows done of rows in all.
using ImportProgress = std::function<void(int done, int total)>;

// "Importuj" of a dBase or Paradox file. Tells the operator "Brak pliku ",
// "Brak tabeli " (nothing written), the failure (all rolled back) or
// "Tabela doczytana". Answers whether the import committed.
bool ImportDesktopTable(core::TdmZapis& zapis, const TableImportRequest& request,
                        const AccountDecider& decide, const ImportProgress& progress = {});
// "Importuj" of a text file with a header line of column names and values
// separated by ";". A failure shows the failing line and the error text.
bool ImportCsvTable(core::TdmZapis& zapis, const TableImportRequest& request,
                    const ImportProgress& progress = {});

// "Uruchom skrypt SQL": the script as written, statements ended by "#",
// after the question "Wykonać skrypt SQL"; its whole text goes to the
// change log. Answers whether every statement ran.
bool RunImportScript(core::TdmBazaFB& dm, const QString& text);

} // namespace admin
