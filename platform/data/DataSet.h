#pragma once
// A dataset: the rows of a query (or of an in-memory table) under a cursor
// that the windows and grids move, with fields by name, locate, bookmarks,
// a client-side filter, row marks, and editing that writes through update
// statements with bound parameters.
//
// A query's rows are read from the server on demand, a page at a time: a
// grid over a long result reads only what it shows.

#include "platform/data/Field.h"
#include "platform/db/Database.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fb {
class Query;
}

namespace data {

class Filter;

// Errors of the dataset itself (not of the server): a filter that does not
// parse, a value that does not convert, an operation in the wrong state.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};
class FilterError : public DataError {
public:
    using DataError::DataError;
};
class ConversionError : public DataError {
public:
    using DataError::DataError;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // a text matches when it begins with the value
};
struct FilterOptions {
    bool caseInsensitive = false;
    bool noPartialCompare = false; // when off, 'ABC*' matches every text beginning ABC
};

class DataSet;
// Gives every field of an open dataset the width, format and text handler
// that the installed rule answers for its name and kind.
void applyFieldFormats(DataSet& ds);

class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Bookmark = qint64; // -1: none
    using LocateOptions = data::LocateOptions;
    using FilterOptions = data::FilterOptions;

    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // ---- source ----
    // A query dataset reads through this connection and transaction (started
    // by open() when it is not active). Without them the dataset is an
    // in-memory table of the field definitions below.
    void setDatabase(fb::Database* db, fb::Transaction* tr);
    fb::Database* database() const { return db_; }
    fb::Transaction* transaction() const { return tr_; }
    bool isQuery() const { return db_ != nullptr; }

    // The statement, held as lines. Changing it closes the dataset.
    const QStringList& sql() const { return sql_; }
    void setSql(const QStringList& lines);
    void setSql(const QString& text) { setSql(QStringList{text}); }
    QString sqlText() const { return sql_.join(u'\n'); }
    // Parameter values, bound by name at every open.
    void setParam(const QString& name, const fb::Value& value);
    fb::Value param(const QString& name) const;
    // Update statements: ":NAME" is the field's new value, ":OLD_NAME" its value before the change.
    void setInsertSql(const QString& sql) { insertSql_ = sql; }
    void setModifySql(const QString& sql) { modifySql_ = sql; }
    void setDeleteSql(const QString& sql) { deleteSql_ = sql; }
    // A posted or deleted row's statement, run in the transaction it is handed.
    using RowWrite = std::function<void(fb::Database&, fb::Transaction&)>;
    // Runs a row's write as a unit of work of its own (a save of the owner's)
    // and throws to refuse the post; the row keeps its edits then.
    using RowWriter = std::function<void(const RowWrite&)>;
    // With a writer, the update statements run through it, not in the
    // dataset's own transaction (which may then be read-only).
    void setRowWriter(RowWriter writer) { rowWriter_ = std::move(writer); }

    // ---- in-memory table ----
    void addFieldDef(const QString& name, FieldKind kind, int size = 0, int scale = 0);
    void clearFieldDefs();

    // ---- open and close ----
    void open();
    // Opens a query dataset with rows the caller already holds, in the
    // statement's order and with the values its fetch would give: the
    // statement is prepared for its fields but not run, and nothing is read
    // from the server (the fetch counter stays 0). Re-opening, sorting and
    // totals go to the server as for any query. Throws DataError on a row
    // whose width is not the statement's.
    void openWithRows(std::vector<std::vector<fb::Value>> rows);
    void close();
    bool active() const { return active_; }
    int pageSize() const { return pageSize_; }
    void setPageSize(int rows) { pageSize_ = std::max(1, rows); }
    // Rows read from the server since the dataset was opened.
    qint64 fetchCounter() const { return fetchCounter_; }
    bool allFetched() const { return allFetched_; }
    // Reads one more page; answers the number of rows it added.
    int fetchMore();
    void fetchAll();

    // ---- the cursor ----
    // Rows known so far (read and passing the filter); all rows after fetchAll().
    int fetchedCount() const { return static_cast<int>(visible_.size()); }
    int recordCount();                 // every row: reads the rest first
    int recNo() const { return cur_; } // 0-based, -1 when there is no row
    bool moveTo(int row);              // reads as far as needed; false when there is no such row
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty();

    // ---- fields ----
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int i) { return fields_.at(static_cast<size_t>(i)); }
    const Field& field(int i) const { return fields_.at(static_cast<size_t>(i)); }
    int fieldIndex(const QString& name) const; // case-insensitive, -1 when absent
    Field* findField(const QString& name);
    Field& fieldByName(const QString& name); // throws DataError when absent
    // Values of the current row (of the edit buffer while editing).
    const fb::Value& value(int i) const;
    const fb::Value& value(const QString& name) const;
    QString text(const QString& name) const; // as shown
    // Values of a known row, by position.
    const fb::Value& valueAt(int row, int col) const;
    QString textAt(int row, int col) const;

    // ---- editing ----
    State state() const { return state_; }
    void edit();
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    void setValue(int i, const fb::Value& v);
    void setValue(const QString& name, const fb::Value& v);
    void post();
    void cancel();
    void remove(); // deletes the current row

    // ---- locate and bookmarks ----
    // fields is one name or several joined with ";"; one value per field.
    bool locate(const QString& fields, const QList<fb::Value>& values, LocateOptions options = {});
    Bookmark bookmark() const;
    Bookmark bookmarkAt(int row) const;
    bool gotoBookmark(Bookmark b);

    // ---- client-side filter ----
    void setFilterText(const QString& text);
    const QString& filterText() const { return filterText_; }
    void setFilterOptions(FilterOptions o);
    FilterOptions filterOptions() const { return filterOptions_; }
    // Switching on parses the text: a text that does not parse throws
    // FilterError and leaves filtering off.
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    // A rule of the calling code that a row must pass too while filtering is
    // on (with or without a filter text); row holds the values in field order.
    using RecordFilter = std::function<bool(const DataSet& ds, const std::vector<fb::Value>& row)>;
    void setRecordFilter(RecordFilter rule);
    // Applies the filter and the rule afresh (after something the rule reads changed).
    void refilter();
    // A number the calling code gives the dataset for its rules to read.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // ---- loading an in-memory table ----
    // Makes this an in-memory table with the fields and every row of the
    // source (opened when closed); the rows come in as they are, without the
    // new-row rules of editing.
    void loadFrom(DataSet& source);

    // ---- row marks ----
    bool isMarked() const { return cur_ >= 0 && isMarkedAt(cur_); }
    bool isMarkedAt(int row) const;
    void setMarked(bool on);
    void setMarkedAt(int row, bool on);
    void markAll(); // every row, reading the rest first
    void unmarkAll();
    QList<Bookmark> markedRows() const; // in the order of the rows
    int markedCount() const;

    // ---- totals ----
    // The sum of a numeric field over every row: the server's SUM over the
    // same statement for a query, the rows' own sum for an in-memory table
    // or while a filter is on.
    fb::Value columnTotal(const QString& field);
    fb::Value localTotal(const QString& field);

    // ---- controls ----
    // While disabled the dataset tells its views nothing; enabling tells them to start afresh.
    void disableControls() { ++disabled_; }
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

signals:
    void opened();
    void closed();
    void rowsFetched(int count);  // rows were added at the end; count is fetchedCount()
    void rowsReset();             // rows or their order changed as a whole
    void rowChanged(int row);     // the values of one row changed
    void currentChanged(int row); // the cursor moved
    void stateChanged();

private:
    struct Row {
        std::vector<fb::Value> values;
        bool marked = false;
    };
    void openRows(std::vector<std::vector<fb::Value>>* given);
    bool fetchOne();
    bool passes(const Row& r) const;
    void rebuildVisible();
    void describeFields();
    void requireBrowse(const char* what) const;
    void notifyCurrent();
    void notifyReset();
    void runUpdate(const QString& sql, const std::vector<fb::Value>& newValues,
                   const std::vector<fb::Value>* oldValues);
    void runUpdateIn(fb::Database& db, fb::Transaction& tr, const QString& sql,
                     const std::vector<fb::Value>& newValues, const std::vector<fb::Value>* oldValues);
    std::vector<fb::Value>& currentRowValues();

    fb::Database* db_ = nullptr;
    fb::Transaction* tr_ = nullptr;
    QStringList sql_;
    std::vector<std::pair<QString, fb::Value>> params_;
    QString insertSql_, modifySql_, deleteSql_;
    RowWriter rowWriter_;
    std::vector<Field> fieldDefs_; // in-memory table
    std::vector<Field> fields_;

    std::unique_ptr<fb::Query> query_;
    bool cursorHasUnread_ = false;
    bool allFetched_ = true;
    qint64 fetchCounter_ = 0;
    int pageSize_ = 100;

    std::vector<Row> rows_;    // every row read or added; bookmarks index it
    std::vector<int> order_;   // rows_ indexes in dataset order, deleted ones left out
    std::vector<int> visible_; // order_ less the rows the filter hides
    int cur_ = -1;
    bool eof_ = true, bof_ = true;
    bool active_ = false;

    State state_ = State::Inactive;
    std::vector<fb::Value> editBuf_;
    int insertAt_ = -1; // visible position of an inserted row

    QString filterText_;
    FilterOptions filterOptions_;
    bool filtered_ = false;
    RecordFilter recordFilter_;
    int tag_ = 0;
    std::shared_ptr<const Filter> filter_;

    int disabled_ = 0;
};

// The dataset's views told nothing while a scope walks or rebuilds its rows.
class ControlsOff {
public:
    explicit ControlsOff(DataSet& ds) : ds_(ds) { ds_.disableControls(); }
    ~ControlsOff() { ds_.enableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    DataSet& ds_;
};

// Binds every value to the dataset's statement by name, as fb::bind does to a query.
void bind(DataSet& ds, const fb::Params& params);

} // namespace data
