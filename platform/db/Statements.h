#pragma once
// Small units of work over a connection: one statement or a few run in a
// transaction of their own, single rows, columns and existence checks, the
// catalogue's objects, and the one vocabulary of column kinds.
//
// Every function binds its values as parameters; the statement text comes
// from the caller's own code.

#include "platform/db/Query.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace fb {

// Whether a name may be written into statement text as it is: a letter or
// "_", then letters, digits, "_" or "$", at most 63 characters.
bool isPlainIdentifier(const QString& name);

// Named values of a statement (":NAME" in its text).
using Params = QList<std::pair<QString, Value>>;

// Binds every value to the statement, by name.
void bind(Query& query, const Params& params);

// Runs work in a transaction of its own: committed when work returns, rolled
// back when it throws; the error reaches the caller.
void inOwnTransaction(Database& db, const std::function<void(Transaction&)>& work,
                      TransactionOptions options = {});

// What a unit of work that keeps its error answers.
struct Outcome {
    bool ok = true;
    QString error; // the server's whole text when it failed
    ErrorCategory category = ErrorCategory::Other;
    explicit operator bool() const { return ok; }
};
// As inOwnTransaction, but a database error is kept in the answer instead of thrown.
Outcome tryInOwnTransaction(Database& db, const std::function<void(Transaction&)>& work,
                            TransactionOptions options = {});

// One statement in the caller's transaction; answers the rows it changed.
qint64 execute(Database& db, Transaction& tr, const QString& sql, const Params& params = {});
// One statement in a transaction of its own, committed.
qint64 execute(Database& db, const QString& sql, const Params& params = {});

// The first row of a select, or nothing when it has none.
std::optional<std::vector<Value>> readRow(Database& db, Transaction& tr, const QString& sql,
                                          const Params& params = {});
std::optional<std::vector<Value>> readRow(Database& db, const QString& sql, const Params& params = {});
// The first column of every row.
QList<Value> readColumn(Database& db, Transaction& tr, const QString& sql, const Params& params = {});
QList<Value> readColumn(Database& db, const QString& sql, const Params& params = {});
// The first column of every row as trimmed text.
QStringList readNames(Database& db, Transaction& tr, const QString& sql, const Params& params = {});
QStringList readNames(Database& db, const QString& sql, const Params& params = {});
// Whether a select gives at least one row.
bool exists(Database& db, Transaction& tr, const QString& sql, const Params& params = {});
bool exists(Database& db, const QString& sql, const Params& params = {});

// The user objects of the database. Names are compared as the catalogue
// keeps them (upper-case for unquoted names, trailing blanks ignored).
class Catalogue {
public:
    // Reads in the caller's transaction (so that it sees the caller's own work).
    Catalogue(Database& db, Transaction& tr);
    // Reads in short read-only transactions of its own.
    explicit Catalogue(Database& db);

    bool table(const QString& name); // a table or a view
    bool column(const QString& table, const QString& column);
    bool procedure(const QString& name);
    bool sequence(const QString& name);
    bool trigger(const QString& name);
    bool exception(const QString& name);
    // Length in characters of a text column; nothing when the column is absent.
    std::optional<int> characterLength(const QString& table, const QString& column);

private:
    bool has(const QString& sql, const Params& params);

    Database& db_;
    Transaction* tr_ = nullptr;
};

// What kind of value a column holds, classified once from its description.
enum class ColumnKind {
    String,
    SmallInt,
    Integer,
    LargeInt,
    Float,
    Fixed, // integers with a scale: NUMERIC and DECIMAL
    Date,
    Time,
    DateTime,
    Boolean,
    Memo, // text blob
    Blob,
    Unknown
};
ColumnKind columnKind(const FieldInfo& info);
ColumnKind columnKind(int sqlType, int subType, int scale);

} // namespace fb
