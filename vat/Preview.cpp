/*
 * Keeps one program-wide handler per kind of output; each starts empty and is replaced by
 * assigning through the returned reference, so test it before calling.
 */
#include "vat/Preview.h"

namespace vat {

std::function<void(report::Report&)>& ReportPreview() {
    static std::function<void(report::Report&)> preview;
    return preview;
}

std::function<void(const report::CompositeReport&)>& CompositePreview() {
    static std::function<void(const report::CompositeReport&)> preview;
    return preview;
}

std::function<void(report::Report&)>& ReportPrint() {
    static std::function<void(report::Report&)> print;
    return print;
}

} // namespace vat
