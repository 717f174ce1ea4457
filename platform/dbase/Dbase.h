#pragma once
// dBase III tables (.dbf) with their memo files (.dbt), written and read
// byte by byte. Values are the raw bytes the file keeps: texts already in
// the code page the caller chose, numbers as their text, dates as YYYYMMDD.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <vector>

namespace dbase {

struct FieldDef {
    QByteArray name; // at most 10 characters
    char type = 'C'; // 'C' text, 'N' number, 'D' date, 'L' logical, 'M' memo
    int length = 0;  // 'D' 8, 'L' 1, 'M' 10 whatever is given
    int decimals = 0;
};

// Writes one table and, when it has memo fields, its memo file beside it.
// Both are written under temporary names and put in place by finish(): a
// writer that fails or is destroyed before finish() leaves nothing behind
// and the files that were there before untouched.
class Writer {
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Opens the files (memoPath is used only when a field is a memo). False,
    // with the reason in error(), when a definition is wrong or a file cannot be made.
    bool create(const QString& dbfPath, const QString& memoPath, const std::vector<FieldDef>& fields);
    // One record; a value per field in field order (missing ones are blank).
    // Texts longer than their field are cut; a number wider than its field
    // is written as asterisks.
    bool append(const std::vector<QByteArray>& values);
    // Writes the header with the record count, closes the files and puts
    // them in place of the targets.
    bool finish();
    const QString& error() const { return error_; }
    const std::vector<FieldDef>& fields() const { return fields_; }
    // The code-page mark of the header (byte 29: 0xC8 Windows-1250, 0x64
    // code page 852; 0 says nothing), by which other programs read the texts.
    void setCodePage(quint8 mark) { codePage_ = mark; }

private:
    bool fail(const QString& what, const QFile& f);
    void discard();
    std::vector<FieldDef> fields_;
    std::unique_ptr<QFile> dbf_;
    std::unique_ptr<QFile> dbt_;
    QString dbfTarget_;
    QString dbtTarget_;
    quint32 records_ = 0;
    quint32 nextBlock_ = 1;
    int recordLength_ = 1;
    quint8 codePage_ = 0;
    QString error_;
};

// Reads a whole table into memory (tests and imports of small files).
class Table {
public:
    bool open(const QString& dbfPath, const QString& memoPath = {});
    const QString& error() const { return error_; }
    int version() const { return version_; }
    const std::vector<FieldDef>& fields() const { return fields_; }
    int fieldIndex(const QByteArray& name) const; // case-insensitive, -1 when absent
    int recordCount() const { return static_cast<int>(records_.size()); }
    bool deleted(int record) const;
    // The stored bytes of a field, without the padding blanks; a memo's text.
    QByteArray value(int record, int field) const;
    QByteArray value(int record, const QByteArray& name) const;

private:
    std::vector<FieldDef> fields_;
    std::vector<QByteArray> records_;
    std::vector<int> offsets_;
    QByteArray memo_;
    int version_ = 0;
    QString error_;
};

} // namespace dbase
