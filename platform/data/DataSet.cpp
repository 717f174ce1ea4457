/*
 * Holds the rows of a query, of given values or of plain field definitions in memory and moves one
 * cursor over them. Rows come from the database page by page into rows_; order_ keeps their
 * indexes in sequence and visible_ those that pass the filter, so the cursor and the row numbers
 * used by callers are positions in visible_. Opening and refiltering put the cursor on the first
 * visible row, or at -1 if there is none. A move or a refilter during an edit posts the edit
 * first. Signals are held back while controls are disabled.
 */
#include "platform/data/DataSet.h"
#include "platform/data/Filter.h"
#include "platform/data/SqlText.h"

#include "platform/db/Query.h"

namespace data {

namespace {
// No text means no condition of its own: the record rule alone decides.
std::shared_ptr<const Filter> parsedFilter(const QString& text, const std::vector<Field>& fields) {
    // Blanks alone count as no text. passes() tests for the null pointer before it calls
    // matches().
    if (text.trimmed().isEmpty()) return {};
    return Filter::parse(text, fields);
}
} // namespace

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet() = default;

void DataSet::setDatabase(fb::Database* db, fb::Transaction* tr) {
    close();
    // A query is built on one database and transaction, so the old one is dropped and openRows()
    // makes another. The SQL and the parameters stay.
    query_.reset();
    db_ = db;
    tr_ = tr;
}

// Closes first, as the rows held belong to the old statement. The query object is kept but
// unprepared, and openRows() gives it the new text. Parameter values survive, so names found in
// both statements keep them.
void DataSet::setSql(const QStringList& lines) {
    close();
    if (query_) query_->unprepare();
    sql_ = lines;
}

// Names are stored in upper case with one entry each, so "od" and "OD" are the same parameter and
// the last value wins. The value is bound at the next opening; rows already read do not change.
void DataSet::setParam(const QString& name, const fb::Value& value) {
    const QString up = name.toUpper();
    for (auto& p : params_)
        if (p.first == up) {
            p.second = value;
            return;
        }
    params_.emplace_back(up, value);
}

fb::Value DataSet::param(const QString& name) const {
    const QString up = name.toUpper();
    for (const auto& p : params_)
        if (p.first == up) return p.second;
    // A parameter that was never set gives a default value and no error, and openRows() binds that
    // value to the name.
    return {};
}

// Serves datasets without a query. The definitions are copied into fields_ at opening, so one
// added to an open dataset shows up only after it is reopened.
void DataSet::addFieldDef(const QString& name, FieldKind kind, int size, int scale) {
    Field f;
    f.name = name;
    f.kind = kind;
    f.size = size;
    f.scale = scale;
    fieldDefs_.push_back(f);
}

void DataSet::clearFieldDefs() {
    close();
    fieldDefs_.clear();
}

// ---------------------------------------------------------------- open, close

void applyFieldFormats(DataSet& ds) {
    // Runs at each opening because the field list has just been built anew.
    const FieldFormatRule& rule = fieldFormatRule();
    if (!rule) return;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        Field& f = ds.field(i);
        const FieldDisplay d = rule(f.name.toUpper(), f.kind);
        // A width of zero or an empty format from the rule leaves the field's own setting alone.
        if (d.width > 0) f.displayWidth = d.width;
        if (!d.displayFormat.isEmpty()) f.displayFormat = d.displayFormat;
        switch (d.textHandler) {
        case TextHandler::Trimmed:
            f.onGetText = [](const fb::Value& v) { return v.toString().trimmed(); };
            break;
        case TextHandler::Date:
            f.onGetText = dateText;
            break;
        case TextHandler::None:
            break;
        }
    }
}

void DataSet::describeFields() {
    fields_.clear();
    for (int i = 0; i < query_->fieldCount(); ++i) {
        const fb::FieldInfo& fi = query_->fieldInfo(i);
        Field f;
        f.name = fi.name;
        f.origin = fi.relation;
        f.kind = fb::columnKind(fi);
        // The database gives the scale as a negative power of ten, while Field counts decimals: -2
        // becomes 2, so 12.34 is 1234 at scale 2.
        f.scale = -fi.scale;
        // Size is kept for text fields alone. With charset 4 the length is divided by four, so a
        // length of 80 gives 20; with another charset it stays 80.
        f.size = isTextKind(f.kind) ? (fi.charset == 4 ? fi.length / 4 : fi.length) : 0;
        f.required = !fi.nullable;
        fields_.push_back(f);
    }
}

void DataSet::open() {
    openRows(nullptr);
}

void DataSet::openWithRows(std::vector<std::vector<fb::Value>> rows) {
    if (!isQuery()) throw DataError(QStringLiteral("Zbiór danych bez zapytania"));
    // Needed because openRows() returns at once on an open dataset, and the given rows would then
    // be ignored.
    close();
    openRows(&rows);
}

void DataSet::openRows(std::vector<std::vector<fb::Value>>* given) {
    // Opening an open dataset does nothing: the cursor, the marks and the rows stay.
    if (active_) return;
    rows_.clear();
    order_.clear();
    visible_.clear();
    fetchCounter_ = 0;
    cur_ = -1;
    if (isQuery()) {
        if (!tr_) throw DataError(QStringLiteral("Zbiór danych bez transakcji"));
        if (!tr_->active()) tr_->start();
        if (!query_) query_ = std::make_unique<fb::Query>(*db_, *tr_);
        // The text is set only when it differs, so reopening with new parameters can keep the
        // statement as it is.
        if (query_->sql() != sqlText()) query_->setSql(sqlText());
        query_->prepare();
        // The names come from the statement, so this has to follow prepare(). Values set for names
        // the statement lacks are left unused.
        for (const QString& name : query_->paramNames())
            query_->setParam(name, param(name));
        describeFields();
        if (given) {
            // Checked before any row is taken over. A throw here leaves active_ false, and later
            // code may index each row by any field number.
            for (const auto& values : *given)
                if (values.size() != fields_.size())
                    throw DataError(QStringLiteral("Wiersz o %1 polach w zbiorze o %2 polach")
                                        .arg(values.size())
                                        .arg(fields_.size()));
            cursorHasUnread_ = false;
            allFetched_ = true;
        } else {
            query_->open();
            // After open() the query already stands on its first row, if there is one; the flag
            // tells fetchOne() to take that row before it calls next().
            cursorHasUnread_ = !query_->eof();
            allFetched_ = !cursorHasUnread_;
            if (allFetched_) query_->close();
        }
    } else {
        fields_ = fieldDefs_;
        // Without a query there is nothing to read, so such a dataset opens with no rows.
        allFetched_ = true;
    }
    if (filtered_) {
        try {
            filter_ = parsedFilter(filterText_, fields_);
        } catch (const DataError&) {
            // A filter text that does not fit the new fields must not prevent opening: filtering
            // is switched off and all rows show. setFiltered() and setFilterText() let the same
            // error through to the caller.
            filtered_ = false;
            filter_.reset();
        }
    }
    if (given) {
        rows_.reserve(given->size());
        order_.reserve(given->size());
        visible_.reserve(given->size());
        for (auto& values : *given) {
            Row r;
            // The values are moved, not copied, so the caller's vector is used up by this.
            r.values = std::move(values);
            rows_.push_back(std::move(r));
            const int idx = static_cast<int>(rows_.size()) - 1;
            order_.push_back(idx);
            if (passes(rows_.back())) visible_.push_back(idx);
        }
    }
    // Has to be set before the first fetchMore(), which returns at once on a closed dataset.
    active_ = true;
    state_ = State::Browse;
    applyFieldFormats(*this);
    {
        // The views hear of the first rows once, when the dataset is open.
        struct Quiet {
            int& n;
            explicit Quiet(int& c) : n(c) { ++n; }
            // The destructor lowers the counter even if a fetch throws. It does not use
            // enableControls(), which would send signals before the cursor is set.
            ~Quiet() { --n; }
        } quiet(disabled_);
        fetchMore();
        while (visible_.empty() && !allFetched_)
            fetchMore(); // a filter may hide the first pages
    }
    cur_ = visible_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = visible_.empty();
    // With controls disabled none of these is sent; enableControls() later makes up for the last
    // three but not for opened().
    if (!controlsDisabled()) {
        emit opened();
        emit rowsReset();
        emit currentChanged(cur_);
        emit stateChanged();
    }
}

// Discards an edit in progress, whereas the moves post it. Fields, SQL, parameters and filter
// settings stay for the next opening. The signals come last, so a view that asks back finds no
// rows.
void DataSet::close() {
    if (!active_) return;
    if (query_) query_->close();
    active_ = false;
    state_ = State::Inactive;
    editBuf_.clear();
    rows_.clear();
    order_.clear();
    visible_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    allFetched_ = true;
    cursorHasUnread_ = false;
    if (!controlsDisabled()) {
        emit closed();
        emit rowsReset();
        emit stateChanged();
    }
}

// Returns whether a row was read, not whether it passed the filter, so loops over it run to the
// true end of the result.
bool DataSet::fetchOne() {
    if (allFetched_ || !query_) return false;
    // The row met by open() is already waiting; calling next() here would lose it.
    if (!cursorHasUnread_) {
        if (!query_->next()) {
            allFetched_ = true;
            query_->close();
            return false;
        }
    }
    cursorHasUnread_ = false;
    Row r;
    r.values = query_->row();
    ++fetchCounter_;
    rows_.push_back(std::move(r));
    // The index in rows_ is the row's identity: order_, visible_ and the bookmarks all refer to
    // it, and a hidden row is still in the first two vectors.
    const int idx = static_cast<int>(rows_.size()) - 1;
    order_.push_back(idx);
    if (passes(rows_.back())) visible_.push_back(idx);
    return true;
}

// Returns how many rows became visible. If a page of 100 has 30 that pass the filter, it returns
// 30. Zero does not mean the end, so callers test allFetched_ for that.
int DataSet::fetchMore() {
    if (!active_ || allFetched_) return 0;
    const size_t before = visible_.size();
    for (int k = 0; k < pageSize_; ++k)
        if (!fetchOne()) break;
    const int added = static_cast<int>(visible_.size() - before);
    if (added > 0 && !controlsDisabled()) emit rowsFetched(fetchedCount());
    return added;
}

// Sends one signal for the whole reading instead of one per page, and none if no visible row was
// added.
void DataSet::fetchAll() {
    if (!active_) return;
    const size_t before = visible_.size();
    while (fetchOne()) {
    }
    if (visible_.size() != before && !controlsDisabled()) emit rowsFetched(fetchedCount());
}

// Counting reads the whole result into memory, which can be slow on a large query. With a filter
// on, hidden rows are not counted.
int DataSet::recordCount() {
    fetchAll();
    return fetchedCount();
}

bool DataSet::isEmpty() {
    if (!active_) return true;
    // Stops at the first visible row, so this is much cheaper than recordCount(), though it may
    // still read pages.
    while (visible_.empty() && !allFetched_)
        fetchMore();
    return visible_.empty();
}

// ---------------------------------------------------------------- the cursor

void DataSet::notifyCurrent() {
    if (!controlsDisabled()) emit currentChanged(cur_);
}

void DataSet::notifyReset() {
    if (!controlsDisabled()) {
        emit rowsReset();
        emit currentChanged(cur_);
    }
}

void DataSet::enableControls() {
    // Calls nest: after two disables the first enable stays silent and the second sends the
    // signals. A call without a matching disable is ignored.
    if (disabled_ > 0 && --disabled_ == 0) {
        emit rowsReset();
        emit currentChanged(cur_);
        emit stateChanged();
    }
}

// The name passed in ends up in the error text, to show which operation met a closed dataset or an
// unfinished edit.
void DataSet::requireBrowse(const char* what) const {
    if (!active_)
        throw DataError(QStringLiteral("Zbiór danych jest zamknięty (%1)").arg(QLatin1String(what)));
    if (state_ != State::Browse)
        throw DataError(QStringLiteral("Zbiór danych jest w trakcie edycji (%1)").arg(QLatin1String(what)));
}

bool DataSet::moveTo(int row) {
    if (!active_ || row < 0) return false;
    if (state_ != State::Browse) post();
    // Reads pages until the row is there or the result ends. Past the end the move fails and the
    // cursor keeps its place.
    while (row >= fetchedCount() && !allFetched_)
        fetchMore();
    if (row >= fetchedCount()) return false;
    cur_ = row;
    eof_ = bof_ = false;
    notifyCurrent();
    return true;
}

void DataSet::first() {
    if (!active_) return;
    if (state_ != State::Browse) post();
    // Called for its effect: it reads on until a row passes the filter, so that the cursor has a
    // row to stand on.
    isEmpty();
    cur_ = visible_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = visible_.empty();
    notifyCurrent();
}

void DataSet::next() {
    if (!active_) return;
    if (state_ != State::Browse) post();
    if (cur_ + 1 >= fetchedCount() && !allFetched_) fetchMore();
    if (cur_ + 1 < fetchedCount()) {
        ++cur_;
        eof_ = bof_ = false;
        notifyCurrent();
    } else {
        // The cursor stays on the last row and no signal is sent; a loop over the rows learns from
        // eof_ that it is done.
        eof_ = true;
    }
}

void DataSet::prior() {
    if (!active_) return;
    if (state_ != State::Browse) post();
    if (cur_ > 0) {
        --cur_;
        eof_ = bof_ = false;
        notifyCurrent();
    } else {
        bof_ = true;
    }
}

void DataSet::last() {
    if (!active_) return;
    if (state_ != State::Browse) post();
    // The last row is known only once everything has been read.
    fetchAll();
    // With no visible rows this gives -1, the value used for no current row.
    cur_ = fetchedCount() - 1;
    eof_ = true;
    bof_ = visible_.empty();
    notifyCurrent();
}

// ---------------------------------------------------------------- fields

int DataSet::fieldIndex(const QString& name) const {
    // Case does not matter, and when two columns share a name the first one is found.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// The pointer leads into fields_, which is rebuilt at each opening, so it must not be kept beyond
// that.
Field* DataSet::findField(const QString& name) {
    int i = fieldIndex(name);
    return i < 0 ? nullptr : &fields_[static_cast<size_t>(i)];
}

Field& DataSet::fieldByName(const QString& name) {
    Field* f = findField(name);
    if (!f) throw DataError(QStringLiteral("Nie ma pola %1").arg(name));
    return *f;
}

const fb::Value& DataSet::value(int i) const {
    // A static, because the method returns a reference that has to stay valid after the call.
    static const fb::Value none;
    if (i < 0 || i >= fieldCount()) return none;
    // During an edit or insert the values come from the buffer, so callers see what was typed
    // before it is posted.
    if (state_ == State::Edit || state_ == State::Insert) return editBuf_[static_cast<size_t>(i)];
    if (cur_ < 0) return none;
    // Goes from the cursor through visible_ to the row: with visible_ holding 0, 2, 5 and the
    // cursor at 1, the row read is rows_[2].
    return rows_[static_cast<size_t>(visible_[static_cast<size_t>(cur_)])].values[static_cast<size_t>(i)];
}

const fb::Value& DataSet::value(const QString& name) const {
    int i = fieldIndex(name);
    if (i < 0) throw DataError(QStringLiteral("Nie ma pola %1").arg(name));
    return value(i);
}

QString DataSet::text(const QString& name) const {
    int i = fieldIndex(name);
    if (i < 0) throw DataError(QStringLiteral("Nie ma pola %1").arg(name));
    const Field& f = fields_[static_cast<size_t>(i)];
    // A handler for the whole row takes precedence over the field's own text, and may use other
    // columns.
    if (f.onGetRowText) return f.onGetRowText(*this, cur_);
    return f.textOf(value(i));
}

const fb::Value& DataSet::valueAt(int row, int col) const {
    static const fb::Value none;
    if (row < 0 || row >= fetchedCount() || col < 0 || col >= fieldCount()) return none;
    // Only the row under the cursor is being edited; other rows show their stored values.
    if (row == cur_ && (state_ == State::Edit || state_ == State::Insert))
        return editBuf_[static_cast<size_t>(col)];
    return rows_[static_cast<size_t>(visible_[static_cast<size_t>(row)])].values[static_cast<size_t>(col)];
}

QString DataSet::textAt(int row, int col) const {
    if (col < 0 || col >= fieldCount()) return {};
    const Field& f = fields_[static_cast<size_t>(col)];
    if (f.onGetRowText) return f.onGetRowText(*this, row);
    return f.textOf(valueAt(row, col));
}

// ---------------------------------------------------------------- bookmarks

DataSet::Bookmark DataSet::bookmark() const {
    return bookmarkAt(cur_);
}

// A bookmark is the index in rows_, not the position on screen, so it still means the same row
// after the filter changes. -1 stands for no row.
DataSet::Bookmark DataSet::bookmarkAt(int row) const {
    if (!active_ || row < 0 || row >= fetchedCount()) return -1;
    return visible_[static_cast<size_t>(row)];
}

bool DataSet::gotoBookmark(Bookmark b) {
    if (!active_ || b < 0 || b >= static_cast<Bookmark>(rows_.size())) return false;
    auto it = std::find(visible_.begin(), visible_.end(), static_cast<int>(b));
    // A row that the filter hides cannot be reached; the cursor and an edit in progress are then
    // left alone.
    if (it == visible_.end()) return false;
    if (state_ != State::Browse) post();
    cur_ = static_cast<int>(it - visible_.begin());
    eof_ = bof_ = false;
    notifyCurrent();
    return true;
}

// ---------------------------------------------------------------- locate

bool DataSet::locate(const QString& fieldNames, const QList<fb::Value>& values, LocateOptions options) {
    if (!active_) return false;
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    // Field names are separated by semicolons and need one value each: "KOD;REJ" takes two.
    if (names.isEmpty() || names.size() != values.size())
        throw DataError(QStringLiteral("Niezgodna liczba pól i wartości szukania"));
    std::vector<int> cols;
    for (const QString& n : names) {
        int i = fieldIndex(n.trimmed());
        if (i < 0) throw DataError(QStringLiteral("Nie ma pola %1").arg(n.trimmed()));
        cols.push_back(i);
    }
    // Keys are converted once; a key that does not fit its field ends the search.
    std::vector<fb::Value> keys;
    for (size_t k = 0; k < cols.size(); ++k) {
        const Field& f = fields_[static_cast<size_t>(cols[k])];
        const fb::Value& v = values[static_cast<qsizetype>(k)];
        // A null key skips the type checks, since it looks for an empty field of whatever kind. A
        // throw here comes before the edit is posted or the cursor moved.
        if (isNumericKind(f.kind) && !v.isNull() && !decimalOf(v))
            throw ConversionError(QStringLiteral("„%1” nie jest liczbą").arg(v.toString()));
        if ((f.kind == FieldKind::Date || f.kind == FieldKind::DateTime) && !v.isNull() &&
            !v.toDate().isValid())
            throw ConversionError(QStringLiteral("„%1” nie jest datą").arg(v.toString()));
        keys.push_back(v);
    }
    if (state_ != State::Browse) post();
    // The search starts at the top, wherever the cursor is, and reads further pages only when the
    // rows in memory hold no match.
    for (int row = 0;; ++row) {
        if (row >= fetchedCount()) {
            if (allFetched_) break;
            fetchMore();
            if (row >= fetchedCount()) break;
        }
        const Row& r = rows_[static_cast<size_t>(visible_[static_cast<size_t>(row)])];
        bool match = true;
        for (size_t k = 0; k < cols.size() && match; ++k) {
            const Field& f = fields_[static_cast<size_t>(cols[k])];
            const fb::Value& v = r.values[static_cast<size_t>(cols[k])];
            const fb::Value& key = keys[k];
            if (key.isNull() || v.isNull()) {
                // Null matches null and nothing else, so an empty text key does not find a null
                // field.
                match = key.isNull() && v.isNull();
                continue;
            }
            // Partial keys work from the start of text fields: "Kow" finds "Kowalski" but "walski"
            // does not. Other kinds are compared in full.
            if (isTextKind(f.kind) && options.partialKey) {
                match = v.toString().startsWith(key.toString(), options.caseInsensitive ? Qt::CaseInsensitive
                                                                                        : Qt::CaseSensitive);
                continue;
            }
            auto c = compareValues(f.kind, v, key, options.caseInsensitive);
            // Values that cannot be compared give no result, which counts as no match.
            match = c && *c == 0;
        }
        if (match) {
            cur_ = row;
            eof_ = bof_ = false;
            notifyCurrent();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- filter

bool DataSet::passes(const Row& r) const {
    // filtered_ governs both conditions: while it is off, the record rule is not asked either.
    if (!filtered_) return true;
    if (filter_ &&
        !filter_->matches(r.values, filterOptions_.caseInsensitive, !filterOptions_.noPartialCompare))
        return false;
    // Reached once the text condition has passed or is absent, so a row must satisfy both.
    return !recordFilter_ || recordFilter_(*this, r.values);
}

// The rule is stored even while filtering is off, and applies once it is switched on.
void DataSet::setRecordFilter(RecordFilter rule) {
    recordFilter_ = std::move(rule);
    refilter();
}

// To be called when something the record rule depends on has changed, as the dataset cannot notice
// that itself. The cursor goes back to the first visible row.
void DataSet::refilter() {
    if (!filtered_ || !active_) return;
    if (state_ != State::Browse) post();
    rebuildVisible();
}

void DataSet::loadFrom(DataSet& source) {
    close();
    if (!source.active()) source.open();
    // The whole source is read before copying, because the copy has no query to fetch the rest
    // from later.
    source.fetchAll();
    // The copy gives up its own database and query and takes over the source's columns, so open()
    // starts an empty dataset with that layout.
    db_ = nullptr;
    tr_ = nullptr;
    query_.reset();
    fieldDefs_ = source.fields_;
    open();
    // Walks order_, so rows hidden by the source's filter come over too; passes() then applies the
    // filter of this dataset.
    for (int idx : source.order_) {
        rows_.push_back(Row{source.rows_[static_cast<size_t>(idx)].values, false});
        const int mine = static_cast<int>(rows_.size()) - 1;
        order_.push_back(mine);
        if (passes(rows_.back())) visible_.push_back(mine);
    }
    cur_ = visible_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = visible_.empty();
    notifyReset();
    if (!controlsDisabled()) emit currentChanged(cur_);
}

void DataSet::rebuildVisible() {
    visible_.clear();
    // Keeps the sequence in order_, so a sort survives a change of filter.
    for (int idx : order_)
        if (passes(rows_[static_cast<size_t>(idx)])) visible_.push_back(idx);
    if (active_ && visible_.empty()) {
        // Read on until a row passes, so that an empty view means no row at all.
        while (visible_.empty() && !allFetched_)
            fetchOne();
    }
    cur_ = visible_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = visible_.empty();
    notifyReset();
}

void DataSet::setFilterText(const QString& text) {
    if (text == filterText_) return;
    if (filtered_ && active_) {
        // Parsed into a local first: if the text is wrong the throw leaves the old text and the
        // old filter in force together.
        auto f = parsedFilter(text, fields_);
        filterText_ = text;
        filter_ = std::move(f);
        if (state_ != State::Browse) post();
        rebuildVisible();
        return;
    }
    // With filtering off or the dataset closed the text is not checked here; an error in it shows
    // when it is parsed later.
    filterText_ = text;
}

void DataSet::setFilterOptions(FilterOptions o) {
    // The options are read for each row in passes(), so the parsed filter can stay and only the
    // visible rows are worked out again.
    filterOptions_ = o;
    if (filtered_ && active_) {
        if (state_ != State::Browse) post();
        rebuildVisible();
    }
}

void DataSet::setFiltered(bool on) {
    if (on == filtered_) return;
    if (active_ && state_ != State::Browse) post();
    if (on) {
        // On a closed dataset the fields are not known yet, so parsing is left to openRows().
        if (active_) filter_ = parsedFilter(filterText_, fields_); // throws; filtering stays off
        filtered_ = true;
    } else {
        filtered_ = false;
        filter_.reset();
    }
    // Needed when switching off as well, to bring the hidden rows back.
    if (active_) rebuildVisible();
}

// ---------------------------------------------------------------- marks

bool DataSet::isMarkedAt(int row) const {
    if (row < 0 || row >= fetchedCount()) return false;
    return rows_[static_cast<size_t>(visible_[static_cast<size_t>(row)])].marked;
}

void DataSet::setMarked(bool on) {
    setMarkedAt(cur_, on);
}

void DataSet::setMarkedAt(int row, bool on) {
    if (row < 0 || row >= fetchedCount()) return;
    Row& r = rows_[static_cast<size_t>(visible_[static_cast<size_t>(row)])];
    // An unchanged mark sends no signal, which spares the views a repaint.
    if (r.marked == on) return;
    r.marked = on;
    if (!controlsDisabled()) emit rowChanged(row);
}

void DataSet::markAll() {
    fetchAll();
    // Marks visible rows only, after reading to the end; marks already on hidden rows stay as they
    // are.
    for (int idx : visible_)
        rows_[static_cast<size_t>(idx)].marked = true;
    notifyReset();
}

void DataSet::unmarkAll() {
    // Goes over all rows in memory, so marks on rows hidden by the filter are cleared too.
    for (auto& r : rows_)
        r.marked = false;
    notifyReset();
}

QList<DataSet::Bookmark> DataSet::markedRows() const {
    QList<Bookmark> out;
    // Walks order_ and not visible_: a row marked earlier and then hidden by a filter is still
    // returned. The result follows the sort order.
    for (int idx : order_)
        if (rows_[static_cast<size_t>(idx)].marked) out << idx;
    return out;
}

int DataSet::markedCount() const {
    return static_cast<int>(markedRows().size());
}

// ---------------------------------------------------------------- totals

fb::Value DataSet::localTotal(const QString& name) {
    const int col = fieldIndex(name);
    if (col < 0) throw DataError(QStringLiteral("Nie ma pola %1").arg(name));
    const Field& f = fields_[static_cast<size_t>(col)];
    // Unread rows would be missing from the sum, so the result is read to its end first.
    fetchAll();
    if (f.kind == FieldKind::Float) {
        double s = 0;
        for (int row = 0; row < fetchedCount(); ++row)
            s += valueAt(row, col).toDouble();
        return s;
    }
    if (isIntegerKind(f.kind)) {
        qint64 s = 0;
        for (int row = 0; row < fetchedCount(); ++row)
            s += valueAt(row, col).toInt();
        return s;
    }
    // Text, dates and other kinds have no sum and give an empty value.
    if (f.kind != FieldKind::Fixed) return {};
    // Fixed-point values are added as whole numbers at the field's scale, so no rounding creeps
    // in: 1.50 and 2.25 at scale 2 are 150 + 225 = 375, that is 3.75.
    __int128 s = 0;
    for (int row = 0; row < fetchedCount(); ++row)
        s += valueAt(row, col).toDecimal().rescaled(f.scale).unscaled();
    return core::Decimal(static_cast<qint64>(s), f.scale);
}

fb::Value DataSet::columnTotal(const QString& name) {
    const int col = fieldIndex(name);
    if (col < 0) throw DataError(QStringLiteral("Nie ma pola %1").arg(name));
    if (!isNumericKind(fields_[static_cast<size_t>(col)].kind)) return {};
    // The database knows nothing of a filter that works on rows in memory, so a filtered dataset
    // is added up here, as is one that is closed or has no query. Otherwise the sum needs no
    // further rows to be fetched.
    if (!isQuery() || filtered_ || !active_) return localTotal(name);
    try {
        fb::Query q(*db_, *tr_);
        // Wraps the dataset's own statement as a subquery, so its conditions apply to the sum
        // unchanged.
        q.setSql(QStringLiteral("SELECT SUM(") + quotedName(fields_[static_cast<size_t>(col)].name) +
                 QStringLiteral(") AS TOTAL FROM (\n") + sqlText() + QStringLiteral("\n) ZORV_SUMA"));
        q.prepare();
        // This is a separate query, so the parameters have to be bound again.
        for (const QString& p : q.paramNames())
            q.setParam(p, param(p));
        q.open();
        fb::Value v = q.eof() ? fb::Value() : q.field(0);
        q.close();
        // SUM over no rows or only nulls gives null; callers get a zero of the column's own kind
        // instead, for example 0.00 at scale 2.
        if (v.isNull()) {
            if (isIntegerKind(fields_[static_cast<size_t>(col)].kind)) return qint64(0);
            if (fields_[static_cast<size_t>(col)].kind == FieldKind::Float) return 0.0;
            return core::Decimal(0, fields_[static_cast<size_t>(col)].scale);
        }
        return v;
    } catch (const fb::Error&) {
        // A statement that cannot be wrapped (columns of one name twice): add up the rows here.
        return localTotal(name);
    }
}

// Adds to the parameters already set and replaces those of the same name; it clears none.
void bind(DataSet& ds, const fb::Params& params) {
    for (const auto& [name, value] : params)
        ds.setParam(name, value);
}

} // namespace data
