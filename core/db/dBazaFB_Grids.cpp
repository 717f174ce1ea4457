// Display formats of opened datasets and the zeroing of a new record's numbers.
#include "base/types/DateText.h"
#include "core/db/FieldFormats.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"

#include "platform/data/DataSet.h"
#include "platform/data/SqlText.h"

namespace core {

// Registers a rule with the data layer that translates this module's FieldDisplayFor answer into
// the data layer's own type. Text handlers other than ItemCode and Date leave the default one in
// place.
void InstallFieldFormatRule() {
    data::setFieldFormatRule([](const QString& name, data::FieldKind kind) {
        const FieldDisplay d = FieldDisplayFor(name, kind);
        data::FieldDisplay out;
        out.width = d.width;
        out.displayFormat = d.displayFormat;
        if (d.textHandler == FieldTextHandler::ItemCode) out.textHandler = data::TextHandler::Trimmed;
        if (d.textHandler == FieldTextHandler::Date) out.textHandler = data::TextHandler::Date;
        return out;
    });
}

void FormatFields(data::DataSet& ds) {
    // Holds the dataset's controls off until the end of the function, while the formats change.
    data::ControlsOff off(ds);
    data::applyFieldFormats(ds);
}

QString DataGetText(const fb::Value& date) {
    return data::dateText(date);
}

// Gives a new record zeros instead of nulls in its numeric fields. Date fields get ZeroDate(), and
// fields of other kinds, such as text, keep their value.
void ZeroNumericFields(data::DataSet& ds) {
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const data::FieldKind k = ds.field(i).kind;
        if (data::isNumericKind(k))
            ds.setValue(i, qint64(0));
        else if (k == data::FieldKind::Date || k == data::FieldKind::DateTime)
            ds.setValue(i, ZeroDate());
    }
}

} // namespace core
