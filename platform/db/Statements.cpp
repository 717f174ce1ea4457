/*
 * Runs parameterised statements over a Firebird connection, either in a transaction the caller
 * passes or in one opened for the call. The overloads without a transaction wrap those with one:
 * writes go through inOwnTransaction(), reads through readAlone(), which asks for a read-only
 * transaction. Both ways lead to Bound, which obtains the statement, binds the values and closes
 * the cursor at the end of the scope. Catalogue builds its lookups in the system tables on the
 * same readers, and columnKind() sorts the API's type codes into ColumnKind.
 */
#include "platform/db/Statements.h"
#include "platform/db/Binding.h"
#include "platform/db/StatementCache.h"
#include "platform/db/ValueOf.h"

#include <QRegularExpression>
#include <ibase.h>

namespace fb {

bool isPlainIdentifier(const QString& name) {
    // The pattern is anchored at both ends, so "AB;" fails as a whole instead of matching on "AB".
    // The first character is mandatory, which rejects an empty name, and with up to 62 more it
    // gives the limit of 63.
    static const QRegularExpression ident(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_$]{0,62}")));
    return ident.match(name).hasMatch();
}

// Each entry goes through fromVariant(), so an invalid or null variant is bound as NULL and not
// left out.
Params paramsOf(const QVariantMap& values) {
    Params out;
    out.reserve(values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        out.append({it.key(), fromVariant(it.value())});
    return out;
}

void bind(Query& query, const Params& params) {
    for (const auto& [name, value] : params)
        query.setParam(name, value);
}

// Names the statement does not have are skipped, so one set of values can serve statements that
// use different parts of it. A parameter of the statement that params lacks is left as it was.
void bindPresent(Query& query, const Params& params) {
    for (const auto& [name, value] : params)
        if (query.hasParam(name)) query.setParam(name, value);
}

void inOwnTransaction(Database& db, const std::function<void(Transaction&)>& work,
                      TransactionOptions options) {
    Transaction tr(db, options);
    tr.start();
    work(tr); // a throw leaves tr to roll back in its destructor
    tr.commit();
}

Outcome tryInOwnTransaction(Database& db, const std::function<void(Transaction&)>& work,
                            TransactionOptions options) {
    try {
        // Start and commit run inside the try as well, so an Error from either is reported like
        // one from work. Exceptions of other types still reach the caller.
        inOwnTransaction(db, work, options);
        return {};
    } catch (const Error& e) {
        return Outcome{false, e.text(), e.category()};
    }
}

namespace {

TransactionOptions readOptions() {
    TransactionOptions o;
    o.readOnly = true;
    return o;
}

// The statement of sql with params bound: the one a cache in use on tr
// keeps prepared, else one of its own, freed with it. Its cursor is closed
// when it goes, after a failure too, so a kept statement is ready to run again.
class Bound {
public:
    Bound(Database& db, Transaction& tr, const QString& sql, const Params& params)
        : q_(statementFor(db, tr, sql, own_)) {
        bind(q_, params);
    }
    ~Bound() { q_.close(); }
    // A copy could refer to the own_ of another object and would close the same statement a second
    // time.
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;
    Query* operator->() { return &q_; }

private:
    // Must stay declared before q_: members are initialised in declaration order, and
    // statementFor() receives own_ while q_ is being initialised.
    std::optional<Query> own_;
    Query& q_;
};

// Carries the result of read out of the transaction, which is committed before the result is
// returned. T needs a default value, and callers name T because it cannot be deduced from a
// lambda.
template <typename T> T readAlone(Database& db, const std::function<T(Transaction&)>& read) {
    T out{};
    inOwnTransaction(
        db, [&](Transaction& tr) { out = read(tr); }, readOptions());
    return out;
}

} // namespace

qint64 execute(Database& db, Transaction& tr, const QString& sql, const Params& params) {
    Bound q(db, tr, sql, params);
    q->execute();
    // The count is taken before q goes out of scope and closes the statement.
    return q->rowsAffected();
}

qint64 execute(Database& db, const QString& sql, const Params& params) {
    qint64 n = 0;
    inOwnTransaction(db, [&](Transaction& tr) { n = execute(db, tr, sql, params); });
    return n;
}

std::optional<std::vector<Value>> readRow(Database& db, Transaction& tr, const QString& sql,
                                          const Params& params) {
    Bound q(db, tr, sql, params);
    q->open();
    // End of data right after opening means there is no row at all. A row made of NULLs is still a
    // row and is returned.
    if (q->eof()) return std::nullopt;
    return q->row();
}

std::optional<std::vector<Value>> readRow(Database& db, const QString& sql, const Params& params) {
    return readAlone<std::optional<std::vector<Value>>>(
        db, [&](Transaction& tr) { return readRow(db, tr, sql, params); });
}

QList<Value> readColumn(Database& db, Transaction& tr, const QString& sql, const Params& params) {
    QList<Value> out;
    Bound q(db, tr, sql, params);
    // A NULL stays in the list as a null Value, so the list has one entry per row.
    for (q->open(); !q->eof(); q->next())
        out << q->field(0);
    return out;
}

QList<Value> readColumn(Database& db, const QString& sql, const Params& params) {
    return readAlone<QList<Value>>(db, [&](Transaction& tr) { return readColumn(db, tr, sql, params); });
}

QStringList readNames(Database& db, Transaction& tr, const QString& sql, const Params& params) {
    QStringList out;
    // Trimming removes the blanks that pad fixed-width catalogue names. A NULL becomes an empty
    // string and keeps its place.
    for (const Value& v : readColumn(db, tr, sql, params))
        out << v.toString().trimmed();
    return out;
}

QStringList readNames(Database& db, const QString& sql, const Params& params) {
    return readAlone<QStringList>(db, [&](Transaction& tr) { return readNames(db, tr, sql, params); });
}

bool exists(Database& db, Transaction& tr, const QString& sql, const Params& params) {
    // Only the presence of a row counts, not what it holds: a SELECT COUNT(*) that answers 0 still
    // gives true.
    return readRow(db, tr, sql, params).has_value();
}

bool exists(Database& db, const QString& sql, const Params& params) {
    return readAlone<bool>(db, [&](Transaction& tr) { return exists(db, tr, sql, params); });
}

// ---- the catalogue ----

Catalogue::Catalogue(Database& db, Transaction& tr) : db_(db), tr_(&tr) {}
// tr_ stays null, which makes has() and characterLength() use the overloads that open their own
// transaction.
Catalogue::Catalogue(Database& db) : db_(db) {}

namespace {
// Unquoted names are kept upper-case; the catalogue pads them with blanks.
QString catalogueName(const QString& name) {
    // For example " klient " is looked up as "KLIENT". An object created with a quoted lower-case
    // name is therefore not found.
    return name.trimmed().toUpper();
}
} // namespace

bool Catalogue::has(const QString& sql, const Params& params) {
    return tr_ ? exists(db_, *tr_, sql, params) : exists(db_, sql, params);
}

bool Catalogue::table(const QString& name) {
    return has(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"),
               {{QStringLiteral("N"), catalogueName(name)}});
}

bool Catalogue::column(const QString& table, const QString& column) {
    return has(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T AND "
                              "RDB$FIELD_NAME = :C"),
               {{QStringLiteral("T"), catalogueName(table)}, {QStringLiteral("C"), catalogueName(column)}});
}

bool Catalogue::procedure(const QString& name) {
    return has(QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N"),
               {{QStringLiteral("N"), catalogueName(name)}});
}

bool Catalogue::sequence(const QString& name) {
    return has(QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :N"),
               {{QStringLiteral("N"), catalogueName(name)}});
}

bool Catalogue::trigger(const QString& name) {
    return has(QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :N"),
               {{QStringLiteral("N"), catalogueName(name)}});
}

bool Catalogue::exception(const QString& name) {
    return has(QStringLiteral("SELECT 1 FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = :N"),
               {{QStringLiteral("N"), catalogueName(name)}});
}

std::optional<int> Catalogue::characterLength(const QString& table, const QString& column) {
    // A table's column only names its domain in RDB$FIELD_SOURCE; the length is stored with that
    // domain in RDB$FIELDS, hence the join.
    const QString sql =
        QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                       "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :T AND "
                       "RF.RDB$FIELD_NAME = :C");
    const Params params{{QStringLiteral("T"), catalogueName(table)},
                        {QStringLiteral("C"), catalogueName(column)}};
    const auto row = tr_ ? readRow(db_, *tr_, sql, params) : readRow(db_, sql, params);
    if (!row) return std::nullopt;
    // A NULL length reads as 0 through toInt(), so 0 means a column without a character length and
    // nullopt means no such column.
    return static_cast<int>(row->at(0).toInt());
}

// ---- column kinds ----

ColumnKind columnKind(int sqlType, int subType, int scale) {
    // A negative scale counts decimal places: a NUMERIC(9,2) arrives as SQL_LONG with scale -2 and
    // is Fixed, while scale 0 gives Integer. Codes are compared exactly, so the nullable flag (the
    // lowest bit) must be cleared beforehand, or the type ends as Unknown.
    switch (sqlType) {
    case SQL_TEXT:
    case SQL_VARYING:
        return ColumnKind::String;
    case SQL_SHORT:
        return scale < 0 ? ColumnKind::Fixed : ColumnKind::SmallInt;
    case SQL_LONG:
        return scale < 0 ? ColumnKind::Fixed : ColumnKind::Integer;
    case SQL_INT64:
        return scale < 0 ? ColumnKind::Fixed : ColumnKind::LargeInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ColumnKind::Float;
    case SQL_TYPE_DATE:
        return ColumnKind::Date;
    case SQL_TYPE_TIME:
        return ColumnKind::Time;
    case SQL_TIMESTAMP:
        return ColumnKind::DateTime;
    case SQL_BOOLEAN:
        return ColumnKind::Boolean;
    case SQL_BLOB:
        return subType == 1 ? ColumnKind::Memo : ColumnKind::Blob;
    default:
        return ColumnKind::Unknown;
    }
}

ColumnKind columnKind(const FieldInfo& info) {
    return columnKind(info.sqlType, info.subType, info.scale);
}

} // namespace fb
