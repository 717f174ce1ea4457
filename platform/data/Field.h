#pragma once
// A field of a dataset: what the statement says of the column, and how the
// windows show it (width, number format, a text handler).

#include "platform/db/Statements.h"
#include "platform/db/Value.h"

#include <QString>
#include <functional>
#include <optional>

namespace data {

class DataSet;

// The column kinds of the database layer: one vocabulary for every layer.
using FieldKind = fb::ColumnKind;

bool isTextKind(FieldKind k);
bool isIntegerKind(FieldKind k); // small, ordinary and large integers
bool isNumericKind(FieldKind k); // integers, floats and fixed-point numbers
bool isBlobKind(FieldKind k);

// What the system's rule of display formats answers for a column: its
// display width in characters (0: leave it), its number format (empty:
// leave it) and how its text is shown.
enum class TextHandler {
    None,
    Trimmed, // without the blanks on either side
    Date     // day.month.year, one blank for no date
};
struct FieldDisplay {
    int width = 0;
    QString displayFormat;
    TextHandler textHandler = TextHandler::None;
};
// The rule takes the column's upper-cased name and its kind. The core
// installs its own; without one every field keeps its plain look.
using FieldFormatRule = std::function<FieldDisplay(const QString& upperName, FieldKind kind)>;
void setFieldFormatRule(FieldFormatRule rule);
const FieldFormatRule& fieldFormatRule();

// A date as shown in grids: one blank for no date (NULL or the zero date
// 30.12.1899), ten blanks for other dates of 1899 and before, else dd.mm.yyyy.
QString dateText(const fb::Value& v);

// A number shown through a format such as "### ### ##0.00" or "0.0000":
// "0" is a digit always shown, "#" a digit shown when significant, a blank
// or comma between integer places groups thousands with that character,
// "." is the decimal point. Halves round away from zero.
QString formatNumber(const core::Decimal& value, const QString& format);
QString formatNumber(double value, const QString& format);

// Compares two values the way a field of the given kind compares them:
// numbers as numbers, dates as dates, text as text (without the blanks that
// pad CHAR columns). nullopt when either is empty (NULL) or does not convert
// to the field's kind.
std::optional<int> compareValues(FieldKind kind, const fb::Value& fieldValue, const fb::Value& other,
                                 bool caseInsensitive);
// A value as a decimal number: numbers as they are, text parsed ("," or "."
// as the point); nullopt for anything else.
std::optional<core::Decimal> decimalOf(const fb::Value& v);

class Field {
public:
    QString name;   // as the statement names it
    QString origin; // the table it comes from, when any
    FieldKind kind = FieldKind::Unknown;
    int size = 0;  // characters of a text field
    int scale = 0; // decimal places of a fixed-point field
    bool required = false;

    int displayWidth = 0;
    QString displayFormat;
    QString displayLabel; // the title shown in grids (the name when empty)
    QString editMask;     // the input mask of the field's editors, in QLineEdit's notation (empty: none)
    bool visible = true;
    // Replaces the display text when set (dates shown with a blank for no date...).
    std::function<QString(const fb::Value&)> onGetText;
    // Replaces the display text with one made from other fields of the same
    // row (row: the dataset's row number, as valueAt takes it); wins over onGetText.
    std::function<QString(const DataSet& ds, int row)> onGetRowText;

    QString title() const { return displayLabel.isEmpty() ? name : displayLabel; }
    // The text shown for a value of this field.
    QString textOf(const fb::Value& v) const;
};

} // namespace data
