#pragma once
// A statement with bound parameters, and the cursor over its result.
//
// Parameters are written ":NAME" (or "?" for positional ones); values are
// always bound, never pasted into the text. After open() the query stands on
// the first row; eof() tells when there is none left.

#include "platform/db/Database.h"
#include "platform/db/Value.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace fb {

struct FieldInfo {
    QString name;     // alias as the statement names it
    QString relation; // table the column comes from, when any
    int sqlType = 0;  // the fbclient SQL_* type without the null bit
    int subType = 0;
    int scale = 0;  // 0 or negative, as the server describes it
    int length = 0; // bytes
    int charset = 0;
    bool nullable = true;
};

// Parsed form of a statement text: ":NAME" turned into "?" outside quotes
// and comments, and the names in their order.
struct ParsedSql {
    QString sql;
    QStringList names; // one per "?" in order ("" for a positional one)
};
ParsedSql parseNamedParams(const QString& sql);

class Query {
public:
    Query(Database& db, Transaction& tr);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    // When off, the text goes to the server as it is (scripts with ":" in PSQL bodies).
    void setParamCheck(bool on);

    // Parameters: by name (every occurrence) or by 0-based position.
    QStringList paramNames() const;
    bool hasParam(const QString& name) const;
    void setParam(const QString& name, const Value& v);
    void setParam(int index, const Value& v);
    void clearParams();

    void prepare();
    bool isPrepared() const { return stmt_ != nullptr; }
    // Runs a statement. A select is opened as a cursor instead; EXECUTE PROCEDURE
    // and RETURNING fill the single output row.
    void execute();
    // Opens the cursor and stands on the first row.
    void open();
    bool isOpen() const { return open_; }
    bool eof() const { return eof_; }
    // Moves to the next row; false at the end.
    bool next();
    void close();
    // Frees the prepared statement (the next execute prepares again).
    void unprepare();

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const FieldInfo& fieldInfo(int i) const { return fields_.at(static_cast<size_t>(i)); }
    int fieldIndex(const QString& name) const; // -1 when absent; case-insensitive
    const Value& field(const QString& name) const;
    const Value& field(int i) const { return row_.at(static_cast<size_t>(i)); }
    const std::vector<Value>& row() const { return row_; }
    qint64 rowsAffected() const;
    unsigned statementType() const;
    Transaction& transaction() const { return *tr_; }
    // Runs in tr from now on (its open cursor closed): a prepared statement
    // belongs to the attachment, not to the transaction it was prepared in.
    void setTransaction(Transaction& tr);

private:
    struct Impl;
    void describe();
    void fetchRow();
    void buildInput();

    Database& db_;
    Transaction* tr_;
    QString sql_;
    bool paramCheck_ = true;
    ParsedSql parsed_;
    std::vector<Value> params_;
    std::vector<FieldInfo> fields_;
    std::vector<Value> row_;
    bool open_ = false;
    bool eof_ = true;
    void* stmt_ = nullptr; // Firebird::IStatement*
    std::unique_ptr<Impl> impl_;
};

} // namespace fb
