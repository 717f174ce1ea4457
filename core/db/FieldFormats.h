#pragma once
// Display widths and number formats follow column names, not screens: the
// same column looks the same in every grid of the system. The dataset layer
// asks here for each field it opens.

#include <QString>

namespace fb {
struct FieldInfo;
}

namespace core {

enum class FieldKind { Text, SmallInt, Integer, BigInt, Float, FixedPoint, Date, DateTime, Time, Blob, Other };
// The kind of a described column of a statement.
FieldKind FieldKindOf(const fb::FieldInfo& info);

// How a field's text is shown: item codes trimmed, dates as day.month.year
// with one blank for no date.
enum class FieldTextHandler { None, ItemCode, Date };

struct FieldDisplay {
    int width = 0;         // display width in characters; 0 leaves the field's own
    QString displayFormat; // number mask; empty leaves the default
    FieldTextHandler textHandler = FieldTextHandler::None;
};

FieldDisplay FieldDisplayFor(const QString& columnName, FieldKind kind);

} // namespace core
