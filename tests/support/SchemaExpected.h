#pragma once
// The independent transcription of every table (tests/data/schema), and a
// comparison of a database's catalogue with it.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace testsupport {

struct ExpectedColumn {
    QString table;  // as written, with <YYYY> or <XXXX> for per-year and statement tables
    QString column; // upper case
    QString fbType; // "VARCHAR(20)", "NUMERIC(15,4)", "BLOB SUB_TYPE TEXT"...
    bool required = false;
    QString condition;
    QString source;
    QString domain;
    QString defaultValue;
    bool notNullInDb = false;
    QString collate;
    bool defaultPresent = false;
    int order = 0;
};

struct ExpectedIndex {
    QString table;
    QString index; // "PK" for the primary key
    QStringList columns;
    bool unique = false;
    QString condition;
    QString source;
    bool defaultPresent = false;
};

class ExpectedSchema {
public:
    // Reads the transcription from ZORV_SHARED_SCHEMA_DIR (the project's copy in tests/data/schema).
    static const ExpectedSchema& get();

    std::vector<ExpectedColumn> columns;
    std::vector<ExpectedIndex> indexes;

    // Tables (as written) whose source names one of the parts ("2.130", "2.204"...).
    QStringList tablesOfParts(const QStringList& parts) const;
    // Tables (as written) present under the default profile.
    QStringList defaultTables() const;
    std::vector<ExpectedColumn> columnsOf(const QString& table) const;
    std::vector<ExpectedIndex> indexesOf(const QString& table) const;
};

// A column as the catalogue has it.
struct CatalogueColumn {
    QString type;
    bool notNull = false;
    int position = 0;
};
struct CatalogueIndex {
    QString name;
    QStringList columns;
    bool unique = false;
    bool primaryKey = false;
};

// Every user table of the database: its columns by name, and its indexes.
std::map<QString, std::map<QString, CatalogueColumn>> catalogueColumns(fb::Database& db);
std::map<QString, std::vector<CatalogueIndex>> catalogueIndexes(fb::Database& db);

// The differences between one table of the database and the transcription.
// `expectedName` is the name as written (with <YYYY>), `actualName` the table in
// the database; `include` decides which expected columns and indexes count (for
// example only those present under the default profile). Empty when equal.
QStringList compareTable(fb::Database& db, const QString& expectedName, const QString& actualName,
                         bool (*include)(const QString& condition, bool defaultPresent) = nullptr);

// A name as written with its placeholder filled ("FK_<YYYY>" with 2024 gives "FK_2024").
QString fillPlaceholder(const QString& written, const QString& value);

// The user tables of a database, read once for the comparison of many tables.
struct Catalogue {
    std::map<QString, std::map<QString, CatalogueColumn>> columns;
    std::map<QString, std::vector<CatalogueIndex>> indexes;
    static Catalogue read(fb::Database& db);
    bool hasTable(const QString& name) const { return columns.count(name) != 0; }
};

// The differences between one table of the catalogue and the columns and
// indexes a test expects of it (chosen and, where a test corrects the
// transcription, corrected by the caller). Besides types, NOT NULL flags and
// index columns, the columns must stand in the order of their `order`.
// `placeholder` fills <YYYY>/<XXXX> in the expected index names.
QStringList compareTable(const Catalogue& catalogue, const QString& actualName,
                         const std::vector<ExpectedColumn>& columns,
                         const std::vector<ExpectedIndex>& indexes, const QString& placeholder = QString());

} // namespace testsupport
