#pragma once
// The in-memory definition of one table: its fields in column order, with a
// type code, a size and a required flag, and its indexes, the first of which
// may be the primary key. The create-or-alter engine turns a definition into
// DDL; windows build short-lived definitions for their work tables.
//
// This library depends on nothing of the project, so that the central
// database module can take a definition without depending on the schema
// module.

#include <QString>
#include <vector>

namespace schema {

// Field type codes: the ordinals of the data-access field types, so that a
// definition can be handed on to a table component unchanged.
enum TFieldType : quint8 {
    ftString = 1,    // text of Size characters
    ftSmallint = 2,  // small integer
    ftInteger = 3,   // integer
    ftBoolean = 5,   // flag
    ftFloat = 6,     // number
    ftCurrency = 7,  // amount
    ftDate = 9,      // date
    ftDateTime = 11, // date and time
    ftMemo = 16,     // long text
};

// Index kinds: 0 makes the first index the primary key; every named index of
// the schema is an ordinary, non-unique one of kind 3.
enum TIndexKind : quint8 {
    ixPrimaryKey = 0,
    ixCaseInsensitive = 3,
};

struct Tpole {
    QString Name;       // as written; compared case-insensitively
    quint8 FieldType{}; // TFieldType
    quint16 Size{};     // characters of a text field
    quint8 Required{};  // 1 = NOT NULL
};

struct TIndex {
    QString Name;   // empty (or a placeholder) for the primary key
    QString Fields; // field names separated by ";", in key order, any case
    quint8 Kind{};  // TIndexKind
};

class TDefinicjaTabeli {
public:
    // Appends a field; the order of the calls is the column order of a new table.
    void AddField(const QString& name, quint8 fieldType, quint16 size, quint8 required);
    void AddIndex(const QString& name, const QString& fields, quint8 kind);
    // The first field whose name equals name, ignoring case; nullptr when none.
    const Tpole* FindField(const QString& name) const;
    void ClearIndexes() { indexes_.clear(); }

    const std::vector<Tpole>& Fields() const { return fields_; }
    const std::vector<TIndex>& Indexes() const { return indexes_; }
    bool isEmpty() const { return fields_.empty(); }

private:
    std::vector<Tpole> fields_;
    std::vector<TIndex> indexes_;
};

} // namespace schema
