#pragma once
// The tests' print port: each printout goes to the test's handler instead of
// the preview window. It is installed while it lives and puts the earlier
// port back when it goes; a printout without a handler is dropped.

#include "platform/report/PrintPort.h"

#include <QString>
#include <functional>

namespace testsupport {

class RecordingPrintPort final : public report::PrintPort {
public:
    RecordingPrintPort();
    ~RecordingPrintPort() override;
    RecordingPrintPort(const RecordingPrintPort&) = delete;
    RecordingPrintPort& operator=(const RecordingPrintPort&) = delete;

    // A previewed report and what the preview answers (printed or saved).
    std::function<void(report::Report&)> onReport;
    bool delivered = false;
    // The transfer forms, whose rows are marked printed on the answer.
    std::function<bool(report::Report&)> onDelivered;
    std::function<void(const report::CompositeReport&)> onComposite;
    // "Wydruk bezpośredni": straight to the printer.
    std::function<void(report::Report&)> onPrint;
    std::function<void(const QString& rtfFile)> onRichText;

    bool preview(report::Report& r) override;
    void preview(const report::CompositeReport& doc) override;
    void print(report::Report& r) override;
    void previewRichText(const QString& rtfFile) override;

private:
    report::PrintPort* earlier_ = nullptr;
};

} // namespace testsupport
