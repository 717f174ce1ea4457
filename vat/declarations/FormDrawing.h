/*
 * Builds text styles and places elements on a report band, converting millimetres to report units
 * here so that form code can use plain numbers. A style from font or wrapped is passed on to label
 * or value, and frame draws boxes around them.
 */
#pragma once
// Drawing helpers of the declaration forms: fonts and texts, values and
// frames placed in millimetres on a band.

#include "platform/report/Report.h"

#include <QString>

namespace vat::declarations {

inline report::Style font(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    report::Style s;
    s.size = size;
    s.bold = bold;
    s.align = align | Qt::AlignVCenter;
    return s;
}

inline report::Style wrapped(qreal size) {
    report::Style s = font(size);
    s.wordWrap = true;
    s.align = Qt::AlignLeft | Qt::AlignTop;
    return s;
}

inline void label(report::Band& b, const QString& text, qreal x, qreal y, qreal w, qreal h,
                  const report::Style& s = font(8)) {
    b.addLabel(text, QRectF(report::mm(x), report::mm(y), report::mm(w), report::mm(h)), s);
}

// The text is captured by copy because the function may run after the caller's form data, often a
// temporary, has been destroyed.
inline void value(report::Band& b, const QString& text, qreal x, qreal y, qreal w, qreal h,
                  const report::Style& s = font(9, true)) {
    b.addFunction([text](const report::PrintContext&) { return text; },
                  QRectF(report::mm(x), report::mm(y), report::mm(w), report::mm(h)), s);
}

inline void frame(report::Band& b, qreal x, qreal y, qreal w, qreal h) {
    b.addFrame(QRectF(report::mm(x), report::mm(y), report::mm(w), report::mm(h)), 0.5);
}

} // namespace vat::declarations
