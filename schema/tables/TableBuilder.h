#pragma once
// Table definitions written as readable data: a table's fields as one short
// listing each, its primary key and its indexes, in the order of the table.
//
//   t.table("ZAM_INT", "KLUCZ 3!, KOD 3, Asort 1(20), NRCENY 1(PriceNumberWidth)")
//       .key("KLUCZ")
//       .index("Idx_ZamInt1", "WSK;KOD;DATA");
//
// A field is its name, its type code (TFieldType), the width in parentheses
// for text (a number, or a width rule of the installation, optionally plus a
// number: "InvoiceNumberWidth+2"), and "!" when it is required. A listing that
// the builder cannot read is a programming error: it throws std::logic_error,
// so no half-read definition ever reaches the database.

#include "base/model/DefinicjaTabeli.h"

#include <QString>
#include <memory>

namespace schema {

class TdmStartBazy;

// The widths a listing may name instead of a number, with this installation's values.
struct WidthRules {
    int InvoiceNumberWidth = 33;
    int InvoiceNumberLength = 33;
    int PriceNumberWidth = 2;
    int AccountLength = 20;
    int GoodsCodeLength = 20;
    int GoodsGroupLength = 3;
    int WarehouseCodeLength = 3;
    int AccountNameWidth = 50;
    int DescriptionWidth = 100;
    int ProductGroup2Width = 3;
    int ProductGroup3Width = 3;
    int ProductGroup4Width = 3;
    int StreetFieldWidth = 40;
    int EarTagNumberWidth = 14;

    // The widths the schema module fixed when it was created; the invoice-number
    // length of the connected database (the invoice-number width while none is known).
    static WidthRules of(const TdmStartBazy& module);
    // The value of a rule by its name; throws std::logic_error for an unknown name.
    int value(const QString& rule) const;
};

class TableBuilder {
public:
    // A fresh definition of the named table.
    TableBuilder(const QString& name, const WidthRules& widths);

    const QString& name() const { return name_; }
    const std::shared_ptr<TDefinicjaTabeli>& definition() const { return def_; }

    // Appends the fields of the listing. A field whose name the definition
    // already holds keeps its first definition: two options that add the same
    // column give the table one column.
    TableBuilder& fields(const char* listing);
    TableBuilder& fieldsIf(bool condition, const char* listing);
    TableBuilder& field(const QString& name, quint8 fieldType, quint16 size = 0, bool required = false);
    // The primary key ("A;B"); it must come before every other index.
    TableBuilder& key(const char* fields);
    TableBuilder& index(const QString& name, const char* fields);
    TableBuilder& indexIf(bool condition, const QString& name, const char* fields);
    // A descending index: MAX of its last column under equal leading columns
    // is one probe (the register positions read the last one at every save).
    TableBuilder& descendingIndex(const QString& name, const char* fields);

private:
    QString name_;
    const WidthRules* widths_;
    std::shared_ptr<TDefinicjaTabeli> def_;
};

// Builds the definitions of one group into the schema module: each table()
// replaces the definition the module holds under that name.
class ModuleTables {
public:
    explicit ModuleTables(TdmStartBazy& module);
    TableBuilder table(const char* name, const char* listing);
    const WidthRules& widths() const { return widths_; }

private:
    TdmStartBazy& module_;
    WidthRules widths_;
};

} // namespace schema
