/*
 * Holds the one pointer that printouts go through and forwards each call to it.
 */
#include "platform/report/PrintPort.h"

namespace report {

namespace {
// Not owned: replacing a port deletes nothing, so whoever installs one must keep it alive until it
// is replaced.
PrintPort* currentPort = nullptr;
} // namespace

PrintPort::~PrintPort() = default;

PrintPort* printPort() {
    return currentPort;
}

PrintPort* setPrintPort(PrintPort* port) {
    PrintPort* earlier = currentPort;
    currentPort = port;
    return earlier;
}

bool showPreview(Report& r) {
    return currentPort ? currentPort->preview(r) : false;
}

void showPreview(const CompositeReport& doc) {
    if (currentPort) currentPort->preview(doc);
}

void printDirectly(Report& r) {
    if (currentPort) currentPort->print(r);
}

void showRichTextPreview(const QString& rtfFile) {
    if (currentPort) currentPort->previewRichText(rtfFile);
}

} // namespace report
