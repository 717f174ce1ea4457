#pragma once
// Table definitions written the way the table listings read, one place per
// table, so that a definition can be checked against its listing:
//
//   t.table("NR_WZFA", "KLUCZ 3!, NR_PACZKI 3, NR_WZ 1(InvoiceNumberWidth), Data_WZ 9")
//       .key("KLucz")
//       .index("idx_WzFaPaczka", "NR_PACZKI");
//
// A field is its name, its type code (TFieldType), the width in brackets (a
// number, or a width rule of the schema module such as "InvoiceNumberWidth"
// or "InvoiceNumberWidth+2") and "!" when it is required; fields are
// separated by commas. Key and index fields are separated by ";", as the
// engine reads them. A listing that cannot be read is a programming error:
// it throws std::logic_error naming the table and the field, so no half-read
// definition reaches the database.

#include "schema/model/DefinicjaTabeli.h"

#include <QString>
#include <memory>

namespace schema {

class TdmStartBazy;

// One table's definition being written.
class TableListing {
public:
    TableListing(const TdmStartBazy& module, const QString& name, std::shared_ptr<TDefinicjaTabeli> def);

    TableListing& fields(const char* listing);
    TableListing& fieldsIf(bool condition, const char* listing);
    TableListing& field(const QString& name, quint8 fieldType, quint16 size = 0, bool required = false);
    // The primary key; it must come before every other index.
    TableListing& key(const char* fields);
    TableListing& index(const char* name, const char* fields);
    TableListing& indexIf(bool condition, const char* name, const char* fields);

    // The width a rule gives ("DescriptionWidth", "InvoiceNumberWidth+2", "40").
    int width(const QString& rule) const;

private:
    const TdmStartBazy* module_;
    QString name_;
    std::shared_ptr<TDefinicjaTabeli> def_;
};

// Writes definitions into the schema module: each table() replaces the
// definition the module holds under that name.
class ListingTables {
public:
    explicit ListingTables(TdmStartBazy& module) : module_(module) {}
    TableListing table(const char* name, const char* listing);

private:
    TdmStartBazy& module_;
};

} // namespace schema
