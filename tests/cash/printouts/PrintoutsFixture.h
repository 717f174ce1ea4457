#pragma once
// The cash reports database with a fixed print time and the printed
// documents kept instead of previewed.

#include "cash/printouts/CashPrintouts.h"
#include "platform/report/Page.h"
#include "tests/cash/reports/CashReportsFixture.h"
#include "tests/support/RecordingPrintPort.h"

#include <vector>

namespace cashtest {

class PrintoutsTest : public CashReportsTest {
public:
    testsupport::RecordingPrintPort printPort_;
    // The texts of every page of a document (print time fixed).
    static QStringList pageTexts(const report::CompositeReport& doc);

protected:
    void SetUp() override;
    void TearDown() override;

    // A report line row with a contractor, invoice and text.
    void ledgerRow(int reg, int lp, const QString& number, int d, const char* konto, const char* wn,
                   const char* ma, int wsk, const QString& text, const QString& op = QStringLiteral("ADAM"));
    // The PDF text of a document (print time fixed).
    QString pdfTextOf(const report::CompositeReport& doc, const QString& name);

    // Every document the printouts handed to the preview, as page texts.
    std::vector<QStringList> printed;
    int previews = 0;
};

// The print time every document of the tests carries.
QDateTime fixedPrintTime();

} // namespace cashtest
