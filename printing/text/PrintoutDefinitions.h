#pragma once
// User-defined printouts (LWYDRUKI, one row per printout; DWYDRUKI, one row
// per printed field): the logic of their editor.

#include <QString>

namespace data {
class DataSet;
}

namespace printing {

// Places the fields of every printed line side by side: the first field of a
// line (in the list's order) keeps its box; each following field of the same
// NR_WIERSZA starts gap points after the previous one's right edge and takes
// the first field's HEIGHT and FONT_SIZE. A gap text that is no integer throws
// std::invalid_argument before anything changes. The list ends after its last row.
void RecomputeCoordinates(data::DataSet& fields, const QString& gapText);

} // namespace printing
