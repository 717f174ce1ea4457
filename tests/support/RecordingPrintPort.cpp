/*
 * Hands each print call to its handler, if set, while installed as the print port; nested ports
 * must be destroyed in reverse order.
 */
#include "tests/support/RecordingPrintPort.h"

namespace testsupport {

RecordingPrintPort::RecordingPrintPort() : earlier_(report::setPrintPort(this)) {}

RecordingPrintPort::~RecordingPrintPort() {
    report::setPrintPort(earlier_);
}

bool RecordingPrintPort::preview(report::Report& r) {
    // onDelivered replaces both onReport and delivered; otherwise delivered is read after
    // onReport, which may change it.
    if (onDelivered) return onDelivered(r);
    if (onReport) onReport(r);
    return delivered;
}

void RecordingPrintPort::preview(const report::CompositeReport& doc) {
    if (onComposite) onComposite(doc);
}

void RecordingPrintPort::print(report::Report& r) {
    if (onPrint) onPrint(r);
}

void RecordingPrintPort::previewRichText(const QString& rtfFile) {
    if (onRichText) onRichText(rtfFile);
}

} // namespace testsupport
