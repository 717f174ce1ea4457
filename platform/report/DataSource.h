#pragma once
// What a report reads its rows from: a cursor with first/next/eof and the
// fields of the current row by position or name. A report may run through
// its rows twice (once to count its pages), so first() must start again.

#include "platform/db/Statements.h"
#include "platform/db/Value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace fb {
class Query;
}

namespace report {

enum class FieldType { Text, Integer, Number, Date, DateTime, Time, Boolean, Other };

class DataSource {
public:
    virtual ~DataSource() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

    virtual int fieldCount() const = 0;
    virtual QString fieldName(int i) const = 0;
    virtual FieldType fieldType(int i) const = 0;
    virtual const fb::Value& value(int i) const = 0;

    // -1 when absent; names compare without regard to case.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // A caller's view over the same rows (a grid) gets its row back after printing.
    virtual void saveCursor() {}
    virtual void restoreCursor() {}
};

// Rows held in memory.
class MemoryDataSource : public DataSource {
public:
    void addField(const QString& name, FieldType type);
    void addRow(std::vector<fb::Value> values); // one value per field, in field order
    int rowCount() const { return static_cast<int>(rows_.size()); }

    void first() override { pos_ = 0; }
    void next() override {
        if (pos_ < rowCount()) ++pos_;
    }
    bool eof() const override { return pos_ >= rowCount(); }
    int fieldCount() const override { return static_cast<int>(names_.size()); }
    QString fieldName(int i) const override { return names_.at(static_cast<size_t>(i)); }
    FieldType fieldType(int i) const override { return types_.at(static_cast<size_t>(i)); }
    const fb::Value& value(int i) const override;
    void saveCursor() override { saved_ = pos_; }
    void restoreCursor() override { pos_ = saved_; }

private:
    std::vector<QString> names_;
    std::vector<FieldType> types_;
    std::vector<std::vector<fb::Value>> rows_;
    int pos_ = 0;
    int saved_ = 0;
};

// The rows of a query; first() opens it again (its parameters stay bound).
class QueryDataSource : public DataSource {
public:
    explicit QueryDataSource(fb::Query& query) : q_(query) {}

    void first() override;
    void next() override;
    bool eof() const override;
    int fieldCount() const override;
    QString fieldName(int i) const override;
    FieldType fieldType(int i) const override;
    const fb::Value& value(int i) const override;

    // The type of a column as the server describes it.
    static FieldType typeOf(fb::ColumnKind kind);

private:
    fb::Query& q_;
};

} // namespace report
