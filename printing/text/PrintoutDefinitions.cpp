/*
 * Walks the field rows once in the data set's order and rewrites the left edge, height and font
 * size of the rows that follow the first one of each printed line.
 */
#include "printing/text/PrintoutDefinitions.h"

#include "platform/data/DataSet.h"

#include <stdexcept>

namespace printing {

void RecomputeCoordinates(data::DataSet& fields, const QString& gapText) {
    bool ok = false;
    const int gap = gapText.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(("'" + gapText + "' nie jest poprawną liczbą całkowitą").toStdString());
    auto intOf = [&fields](const char* name) {
        return static_cast<int>(fields.value(QString::fromLatin1(name)).toInt());
    };
    bool haveLine = false;
    int line = 0, x = 0, height = 0, fontSize = 0;
    fields.first();
    while (!fields.eof()) {
        const int row = intOf("NR_WIERSZA");
        // The flag makes the first row open a line even when its number is 0, the starting value
        // of line.
        if (!haveLine || row != line) {
            haveLine = true;
            line = row;
            height = intOf("HEIGHT");
            fontSize = intOf("FONT_SIZE");
        } else {
            fields.edit();
            fields.setValue(QStringLiteral("LEWY"), x);
            fields.setValue(QStringLiteral("HEIGHT"), height);
            fields.setValue(QStringLiteral("FONT_SIZE"), fontSize);
            fields.post();
        }
        // Read after the post, so it builds on the new left edge: with gap 5, a field at 10 of
        // width 40 puts the next at 55.
        x = intOf("LEWY") + intOf("WIDTH") + gap;
        fields.next();
    }
}

} // namespace printing
