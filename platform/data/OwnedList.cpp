/*
 * Opens a dataset in a transaction of its own, with every form of open() going through run(). That
 * closes what was open, clears the last failure, calls the given filling routine and turns an
 * exception into failure_ and false. The statement and its values are remembered apart from any
 * filter, so that a later filter starts from them again.
 */
#include "platform/data/OwnedList.h"

#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/db/Database.h"

#include <exception>

namespace data {

void ListFailure::rethrow() const {
    if (failed) throw fb::Error(category, text);
}

OwnedList::OwnedList() : ds_(std::make_unique<DataSet>()) {}

OwnedList::OwnedList(fb::Database& db) : OwnedList() {
    setDatabase(db);
}

OwnedList::~OwnedList() {
    close();
}

void OwnedList::setDatabase(fb::Database& db) {
    close();
    tr_ = std::make_unique<fb::Transaction>(db, fb::ReadOnlyOptions());
    db_ = &db;
    ds_->setDatabase(db_, tr_.get());
}

void OwnedList::close() {
    // The dataset goes first because it reads through the transaction.
    if (ds_) ds_->close();
    if (tr_) tr_->end();
}

bool OwnedList::isOpen() const {
    return ds_->active();
}

bool OwnedList::run(const std::function<void()>& fill) {
    close();
    failure_ = {};
    if (db_ == nullptr) {
        failure_ = {true, fb::ErrorCategory::Client, QStringLiteral("The list has no database.")};
        return false;
    }
    try {
        ds_->setDatabase(db_, tr_.get());
        fill();
        return true;
    } catch (const fb::Error& e) {
        failure_ = {true, e.category(), e.text()};
    } catch (const std::exception& e) {
        failure_ = {true, fb::ErrorCategory::Other, QString::fromUtf8(e.what())};
    }
    // A fill that threw midway may have left the dataset open or the transaction running.
    close();
    return false;
}

bool OwnedList::open(const QString& sql, const Params& params) {
    // Remembered before the attempt, so sql() names the statement even when it is refused.
    sql_ = sql;
    params_ = params;
    return run([&] {
        ds_->setSql(sql);
        data::bind(*ds_, params);
        ds_->open();
    });
}

bool OwnedList::open(const FieldFilter& filter) {
    if (filter.isEmpty()) return open(sql_, params_);
    // The statement stays whole inside a derived table, so the condition
    // names the fields as the list shows them (aliases included) and the
    // statement's own order is kept.
    const QString narrowed =
        QStringLiteral("select * from (\n") + sql_ + QStringLiteral("\n) where ") + filter.condition;
    // The filter's values join a copy; params_ stays as it was, and the next filter replaces this
    // one instead of adding to it.
    Params all = params_;
    all += filter.params;
    return run([&] {
        ds_->setSql(narrowed);
        data::bind(*ds_, all);
        ds_->open();
    });
}

bool OwnedList::open(const Opener& opener) {
    // Leaves sql_ and params_ untouched.
    return run([&] { opener(*ds_, *db_, *tr_); });
}

void OwnedList::openOrThrow(const QString& sql, const Params& params) {
    if (!open(sql, params)) failure_.rethrow();
}

void OwnedList::openOrThrow(const Opener& opener) {
    if (!open(opener)) failure_.rethrow();
}

} // namespace data
