#pragma once
// Paradox tables (.db) of the older desktop programs, beside the dBase files
// of platform/dbase. Values come as the file keeps them: texts as their bytes
// in the code page the table's header names, numbers as their text, dates as
// YYYYMMDD, logical fields as "T" or "F"; an empty field is an empty value.

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace desktopdb {

enum class FieldType : char {
    Alpha = 'A',
    Date = 'D',
    Short = 'S',
    Long = 'I',
    Currency = '$',
    Number = 'N',
    Logical = 'L',
    AutoInc = '+',
    Memo = 'M',
    Other = '?',
};

struct FieldDef {
    QByteArray name;
    FieldType type = FieldType::Alpha;
    int length = 0; // the stored width in bytes (Alpha: the number of characters)
};

// A whole table read into memory; deleted records are left out.
class ParadoxTable {
public:
    ParadoxTable();
    ~ParadoxTable();
    ParadoxTable(const ParadoxTable&) = delete;
    ParadoxTable& operator=(const ParadoxTable&) = delete;

    // False, with the reason in error(), when the file cannot be read.
    bool open(const QString& path);
    const QString& error() const { return error_; }
    const std::vector<FieldDef>& fields() const { return fields_; }
    int fieldIndex(const QByteArray& name) const; // case-insensitive, -1 when absent
    int recordCount() const { return static_cast<int>(values_.size()); }
    const QByteArray& value(int record, int field) const;
    // The DOS code page of the header (852, 1250, 437...); 0 when it names none.
    int codePage() const { return codePage_; }

private:
    std::vector<FieldDef> fields_;
    std::vector<std::vector<QByteArray>> values_;
    int codePage_ = 0;
    QString error_;
};

// Writes a table without a primary index: the definitions, the header's code
// page and the records, each value given as ParadoxTable reads it back.
class ParadoxWriter {
public:
    ParadoxWriter();
    ~ParadoxWriter();
    ParadoxWriter(const ParadoxWriter&) = delete;
    ParadoxWriter& operator=(const ParadoxWriter&) = delete;

    bool create(const QString& path, const std::vector<FieldDef>& fields, int codePage);
    bool append(const std::vector<QByteArray>& values);
    bool finish();
    const QString& error() const { return error_; }

private:
    struct Doc;
    std::unique_ptr<Doc> doc_;
    std::vector<FieldDef> fields_;
    QString error_;
};

} // namespace desktopdb
