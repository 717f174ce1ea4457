#pragma once
// Report pages on a printer.

#include "platform/report/Engine.h"

class QPrinter;

namespace report {

// Prints pages on a printer set up by the caller (the job takes the title as its name).
bool printPages(const std::vector<Page>& pages, const QString& title, QPrinter& printer, QString* error);

} // namespace report
