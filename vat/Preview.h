#pragma once

#include <functional>

namespace report {
class Report;
struct CompositeReport;
} // namespace report

namespace vat {

// Where this subsystem's printouts go: the report preview, set by its windows
// library at start; tests record the reports instead.
std::function<void(report::Report&)>& ReportPreview();
std::function<void(const report::CompositeReport&)>& CompositePreview();
// Where a printout goes straight to the printer ("Wydruk bezpośredni").
std::function<void(report::Report&)>& ReportPrint();

} // namespace vat
