#pragma once
// The page header line most printouts carry: "Druk dn. " with the print date
// (and time), the firm's line and "Strona nr " with the page number, added
// to a band in that order (or the firm first). Each layout places and styles
// the three as its own printout has them and keeps its own captions where
// they differ ("Druk dn: ", "Strona nr. ").

#include "platform/report/Report.h"

#include <QRectF>
#include <QString>

namespace report {

struct StandardPageHeader {
    QRectF dateAt;
    Style dateStyle;
    // The firm's line; a null rectangle leaves it out.
    QString firm;
    QRectF firmAt;
    Style firmStyle;
    // The page number; a null rectangle leaves it out.
    QRectF pageAt;
    Style pageStyle;
    QString datePrefix = QStringLiteral("Druk dn. ");
    QString pagePrefix = QStringLiteral("Strona nr ");
    TextElement::Source date = TextElement::Source::PrintDateTime;
    bool firmFirst = false;

    void addTo(Band& band) const;
};

} // namespace report
