/*
 * Adds the date text in either case and puts the firm's label before or after it, so at most one
 * firm branch runs.
 */
#include "platform/report/StandardPageHeader.h"

namespace report {

void StandardPageHeader::addTo(Band& band) const {
    const bool withFirm = !firmAt.isNull();
    if (withFirm && firmFirst) band.addLabel(firm, firmAt, firmStyle);
    band.addSystem(date, datePrefix, dateAt, dateStyle);
    if (withFirm && !firmFirst) band.addLabel(firm, firmAt, firmStyle);
    if (!pageAt.isNull()) band.addSystem(TextElement::Source::PageNumber, pagePrefix, pageAt, pageStyle);
}

} // namespace report
