#pragma once
// What the older statements' printouts share: the text style of a field and
// the bold of a line that asks for it.

#include "platform/report/Report.h"

namespace statements::older {

inline report::Style font(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    report::Style s;
    s.size = size;
    s.bold = bold;
    s.align = align;
    return s;
}

// Bold for a line whose BOLD is 1.
inline void boldByLine(report::TextElement& e) {
    e.onPrint = [](const report::PrintContext& ctx, QString&, report::Style& style) {
        style.bold = ctx.value(QStringLiteral("BOLD")).toInt() == 1;
    };
}

} // namespace statements::older
