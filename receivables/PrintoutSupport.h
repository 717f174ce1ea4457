#pragma once
// What the receivables printouts share: the four text faces of one size, the
// stored rich-text templates as HTML, the report's kind of a dataset field,
// and decimal sums that keep the wider of two scales.

#include "base/types/Money.h"
#include "platform/data/Field.h"
#include "platform/report/DataSource.h"
#include "platform/report/Style.h"

#include <QString>

namespace fb {
class Database;
class Value;
} // namespace fb

namespace receivables {

// Plain, bold, right-aligned and bold right-aligned text of one size.
struct TextStyles {
    report::Style plain, bold, right, boldRight;
};
TextStyles TextStylesOf(qreal size);

// A template's rich text (MTEKSTY, by number) as HTML, read in a transaction
// of its own; empty when there is none or it is blank. A text that is not RTF
// is taken as plain text.
QString TemplateHtml(fb::Database& db, int number);

// The firm as the parameters hold it (name, street, postal code and town,
// NIP), as HTML lines: the sender of a letter whose sender text is blank.
QString CompanySenderHtml();

// The kind a memory source gives a copied dataset field: numbers and dates
// keep theirs, everything else prints as text.
report::FieldType ReportFieldType(data::FieldKind kind);

// A stored amount as a decimal; NULL is zero with two decimals.
core::Decimal DecimalOrZero(const fb::Value& v);
// Sum and difference at the wider of the two scales.
core::Decimal AddDecimals(const core::Decimal& a, const core::Decimal& b);
core::Decimal SubtractDecimals(const core::Decimal& a, const core::Decimal& b);

} // namespace receivables
