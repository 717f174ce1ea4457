/*
 * Holds two process-wide preview callbacks, empty until assigned through the returned reference;
 * calling an empty one throws std::bad_function_call.
 */
#include "payments/Preview.h"

namespace payments {

std::function<void(report::Report&)>& ReportPreview() {
    static std::function<void(report::Report&)> preview;
    return preview;
}

std::function<void(const report::CompositeReport&)>& CompositePreview() {
    static std::function<void(const report::CompositeReport&)> preview;
    return preview;
}

} // namespace payments
