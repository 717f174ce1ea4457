#pragma once
// Display widths and number formats follow column names, not screens: the
// same column looks the same in every grid of the system. The dataset layer
// asks here for each field it opens.

#include "platform/db/Statements.h"

#include <QString>

namespace data {
class DataSet;
}

namespace core {

// The column kinds of the database layer.
using FieldKind = fb::ColumnKind;
// The kind of a described column of a statement.
inline FieldKind FieldKindOf(const fb::FieldInfo& info) {
    return fb::columnKind(info);
}

// How a field's text is shown: item codes trimmed, dates as day.month.year
// with one blank for no date.
enum class FieldTextHandler { None, ItemCode, Date };

struct FieldDisplay {
    int width = 0;         // display width in characters; 0 leaves the field's own
    QString displayFormat; // number mask; empty leaves the default
    FieldTextHandler textHandler = FieldTextHandler::None;
};

FieldDisplay FieldDisplayFor(const QString& columnName, FieldKind kind);

// ---- datasets (dBazaFB_Grids.cpp; grid sorting: platform/widgets/GridSort.h) ----
// Gives every field of the dataset the system's width, format and text handler.
void FormatFields(data::DataSet& ds);
// A date as grids show it: one blank for no date.
QString DataGetText(const fb::Value& date);
// Numbers of the record being edited become 0, its dates the zero date.
void ZeroNumericFields(data::DataSet& ds);
// Makes the display formats by column name the rule of every dataset opened.
void InstallFieldFormatRule();

} // namespace core
