#pragma once
// The one shape a date is typed in across the system's edits and grids.

#include <QString>

namespace data {

// Day.month.year with every digit required, in QLineEdit's mask notation.
inline QString dateTypingMask() {
    return QStringLiteral("99.99.9999;_");
}

} // namespace data
