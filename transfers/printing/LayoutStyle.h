#pragma once
// What the transfer printouts lay out with: places in millimetres, text
// styles in points, and the Arial of the bank forms and invoice lists whose
// designs give sizes in screen pixels.

#include "platform/report/Report.h"
#include "platform/report/Style.h"

#include <QRectF>
#include <QString>

namespace transfers::printing {

// The amounts of the transfer and bank summaries.
inline const QString kSummaryAmountMask = QStringLiteral("# ##0.00");

// A place given in millimetres; the height defaults to one printed line.
inline QRectF at(qreal left, qreal top, qreal width, qreal height = 4.5) {
    return QRectF(report::mm(left), report::mm(top), report::mm(width), report::mm(height));
}

// A style of size points in the report's default family.
inline report::Style font(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    report::Style s;
    s.size = size;
    s.bold = bold;
    s.align = align;
    return s;
}

// Arial of pixels at 96 dpi, as the forms' designs measure it, in points.
inline report::Style arialPixels(qreal pixels, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    report::Style s;
    s.family = QStringLiteral("Arial");
    s.size = pixels * 0.75;
    s.bold = bold;
    s.align = align;
    return s;
}

} // namespace transfers::printing
