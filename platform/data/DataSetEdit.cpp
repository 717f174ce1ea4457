// Editing a dataset: the edit buffer, and the update statements that carry
// a posted or deleted row to the database with its values bound.
#include "platform/data/DataSet.h"

#include "platform/db/Query.h"
#include "platform/db/StatementCache.h"

namespace data {

namespace {
// Turns a value into the type its field stores, so the edit buffer holds what binding and display
// expect. NULL passes for every kind, and kinds outside the switch pass unchanged.
fb::Value coerced(const Field& f, const fb::Value& v) {
    if (v.isNull()) return v;
    if (isNumericKind(f.kind)) {
        auto d = decimalOf(v);
        if (!d)
            throw ConversionError(QStringLiteral("„%1” nie jest liczbą (pole %2)").arg(v.toString(), f.name));
        // At scale 0 the unscaled number is the integer itself: 12.00 is held as 1200 with scale 2
        // and becomes 12. A fixed-point field instead takes its own scale, so 3.5 becomes 3.50 at
        // scale 2.
        if (isIntegerKind(f.kind)) return d->rescaled(0).unscaled();
        if (f.kind == FieldKind::Float) return d->toDouble();
        return d->rescaled(f.scale);
    }
    switch (f.kind) {
    case FieldKind::Date: {
        QDate d = v.toDate();
        if (!d.isValid())
            throw ConversionError(QStringLiteral("„%1” nie jest datą (pole %2)").arg(v.toString(), f.name));
        return d;
    }
    case FieldKind::DateTime: {
        QDateTime t = v.toDateTime();
        // A value that gives a date but no date-time is taken as midnight of that day, so a bare
        // date is accepted here.
        if (!t.isValid() && v.toDate().isValid()) t = QDateTime(v.toDate(), QTime(0, 0));
        if (!t.isValid())
            throw ConversionError(QStringLiteral("„%1” nie jest datą (pole %2)").arg(v.toString(), f.name));
        return t;
    }
    case FieldKind::String:
    case FieldKind::Memo:
        return v.type() == fb::Value::Type::Text ? v : fb::Value(v.toString());
    case FieldKind::Boolean:
        return v.toBool();
    default:
        return v;
    }
}
} // namespace

// Gives the stored values, not the edit buffer. The caller must have a row under the cursor (cur_
// >= 0), and the reference lasts only until rows_ grows.
std::vector<fb::Value>& DataSet::currentRowValues() {
    return rows_[static_cast<size_t>(visible_[static_cast<size_t>(cur_)])].values;
}

void DataSet::edit() {
    if (state_ == State::Edit || state_ == State::Insert) return;
    requireBrowse("edit");
    // With no row to edit, the call turns into an append, so the state afterwards is Insert rather
    // than Edit.
    if (cur_ < 0) {
        append();
        return;
    }
    // Changes go to a copy; the stored row stays as it was, which lets cancel() just drop the
    // buffer and post() still supply the old values.
    editBuf_ = currentRowValues();
    state_ = State::Edit;
    if (!controlsDisabled()) emit stateChanged();
}

// Posts a pending edit first, and an exception from that post stops the insert before any row is
// added. The new row exists in rows_ at once, filled with NULLs, and cancel() has to take it out
// of the order again.
void DataSet::insert() {
    if (state_ != State::Browse) post();
    requireBrowse("insert");
    const int at = cur_ < 0 ? 0 : cur_;
    Row r;
    r.values.assign(fields_.size(), fb::Value());
    rows_.push_back(std::move(r));
    const int idx = static_cast<int>(rows_.size()) - 1;
    // In the dataset's order the new row stands before the row it was inserted at.
    auto pos = order_.end();
    // The two lists differ when rows are hidden, so the place is found by row index, not position.
    // With order_ {0,1,2,3}, visible_ {1,3} and at = 1, new row 4 gives order_ {0,1,2,4,3} and
    // visible_ {1,4,3}. With nothing visible it goes to the end.
    if (at < fetchedCount()) pos = std::find(order_.begin(), order_.end(), visible_[static_cast<size_t>(at)]);
    order_.insert(pos, idx);
    visible_.insert(visible_.begin() + at, idx);
    cur_ = at;
    eof_ = bof_ = false;
    editBuf_ = rows_.back().values;
    insertAt_ = at;
    state_ = State::Insert;
    notifyReset();
    if (!controlsDisabled()) emit stateChanged();
}

void DataSet::append() {
    if (state_ != State::Browse) post();
    requireBrowse("append");
    // The remaining rows must be read before the new one is added, or later pages would land
    // behind it and it would not be last.
    fetchAll();
    cur_ = fetchedCount();
    Row r;
    r.values.assign(fields_.size(), fb::Value());
    rows_.push_back(std::move(r));
    const int idx = static_cast<int>(rows_.size()) - 1;
    order_.push_back(idx);
    visible_.push_back(idx);
    eof_ = bof_ = false;
    editBuf_ = rows_.back().values;
    insertAt_ = cur_;
    state_ = State::Insert;
    notifyReset();
    if (!controlsDisabled()) emit stateChanged();
}

void DataSet::setValue(int i, const fb::Value& v) {
    if (state_ != State::Edit && state_ != State::Insert)
        throw DataError(QStringLiteral("Zbiór danych nie jest w trybie edycji"));
    if (i < 0 || i >= fieldCount()) throw DataError(QStringLiteral("Nie ma pola nr %1").arg(i));
    // Conversion comes before the assignment, so a value that is refused leaves the buffer's
    // earlier value in place.
    editBuf_[static_cast<size_t>(i)] = coerced(fields_[static_cast<size_t>(i)], v);
    if (!controlsDisabled()) emit rowChanged(cur_);
}

void DataSet::setValue(const QString& name, const fb::Value& v) {
    int i = fieldIndex(name);
    if (i < 0) throw DataError(QStringLiteral("Nie ma pola %1").arg(name));
    setValue(i, v);
}

void DataSet::runUpdate(const QString& sql, const std::vector<fb::Value>& newValues,
                        const std::vector<fb::Value>* oldValues) {
    if (!rowWriter_) {
        if (!tr_->active()) tr_->start();
        runUpdateIn(*db_, *tr_, sql, newValues, oldValues);
        return;
    }
    // The writer runs the write once per attempt: each binds the row afresh.
    rowWriter_(
        [&](fb::Database& db, fb::Transaction& tr) { runUpdateIn(db, tr, sql, newValues, oldValues); });
}

// Resolves each parameter in turn: an OLD_ name as a field's old value, then the full name as a
// field, then the dataset's own parameters. OLD_ID therefore looks for field ID first and, failing
// that, for a field really called OLD_ID. A name found nowhere throws before the statement is
// executed.
void DataSet::runUpdateIn(fb::Database& db, fb::Transaction& tr, const QString& sql,
                          const std::vector<fb::Value>& newValues, const std::vector<fb::Value>* oldValues) {
    std::optional<fb::Query> own;
    fb::Query& q = fb::statementFor(db, tr, sql, own);
    q.prepare();
    for (const QString& p : q.paramNames()) {
        if (p.startsWith(QLatin1String("OLD_"))) {
            int i = fieldIndex(p.mid(4));
            if (i >= 0) {
                // An insert has no old values, so its OLD_ parameters get the new ones.
                q.setParam(p, (oldValues ? *oldValues : newValues)[static_cast<size_t>(i)]);
                continue;
            }
        }
        int i = fieldIndex(p);
        if (i >= 0) {
            q.setParam(p, newValues[static_cast<size_t>(i)]);
            continue;
        }
        bool known = false;
        for (const auto& kv : params_)
            if (kv.first == p) {
                q.setParam(p, kv.second);
                known = true;
            }
        if (!known) throw DataError(QStringLiteral("Nie ma pola %1").arg(p));
    }
    q.execute();
}

// The statement runs before the row or the state is touched. If it throws, the dataset stays in
// Edit or Insert with its buffer intact, and the user can correct the row or cancel. An in-memory
// table skips the statement and just takes the buffer.
void DataSet::post() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    if (state_ == State::Edit) {
        if (isQuery()) {
            if (modifySql_.isEmpty()) throw DataError(QStringLiteral("Zbiór danych tylko do odczytu"));
            runUpdate(modifySql_, editBuf_, &currentRowValues());
        }
    } else {
        if (isQuery()) {
            if (insertSql_.isEmpty()) throw DataError(QStringLiteral("Zbiór danych tylko do odczytu"));
            runUpdate(insertSql_, editBuf_, nullptr);
        }
    }
    currentRowValues() = editBuf_;
    editBuf_.clear();
    state_ = State::Browse;
    insertAt_ = -1;
    if (!controlsDisabled()) {
        emit rowChanged(cur_);
        emit stateChanged();
    }
}

void DataSet::cancel() {
    if (state_ == State::Edit) {
        editBuf_.clear();
        state_ = State::Browse;
        if (!controlsDisabled()) {
            emit rowChanged(cur_);
            emit stateChanged();
        }
        return;
    }
    if (state_ != State::Insert) return;
    // The row leaves both lists but keeps its slot in rows_, because bookmarks and the lists refer
    // to rows by index and erasing it would shift the later ones.
    const int idx = visible_[static_cast<size_t>(cur_)];
    visible_.erase(visible_.begin() + cur_);
    order_.erase(std::find(order_.begin(), order_.end(), idx));
    editBuf_.clear();
    state_ = State::Browse;
    insertAt_ = -1;
    // Cancelling a row at the end moves the cursor to the new last row, or to -1 when none is
    // left.
    if (cur_ >= fetchedCount()) cur_ = fetchedCount() - 1;
    eof_ = bof_ = visible_.empty();
    notifyReset();
    if (!controlsDisabled()) emit stateChanged();
}

void DataSet::remove() {
    // A row still being inserted was never written, so cancelling it is the whole deletion and no
    // statement runs.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit) cancel();
    requireBrowse("delete");
    if (cur_ < 0) return;
    if (isQuery()) {
        if (deleteSql_.isEmpty()) throw DataError(QStringLiteral("Zbiór danych tylko do odczytu"));
        // The stored row serves as both new and old values, so the delete statement may use either
        // :NAME or :OLD_NAME.
        runUpdate(deleteSql_, currentRowValues(), &currentRowValues());
    }
    const int idx = visible_[static_cast<size_t>(cur_)];
    rows_[static_cast<size_t>(idx)].marked = false;
    visible_.erase(visible_.begin() + cur_);
    order_.erase(std::find(order_.begin(), order_.end(), idx));
    // When the last row read is deleted, the next one may still be unread. With 100 rows read and
    // the cursor on 99, 99 remain, so another page is fetched and its first visible row moves
    // under the cursor; if none comes, the cursor steps back to 98.
    if (cur_ >= fetchedCount() && !allFetched_) fetchMore();
    if (cur_ >= fetchedCount()) cur_ = fetchedCount() - 1;
    eof_ = visible_.empty();
    bof_ = visible_.empty();
    notifyReset();
}

} // namespace data
