// "RAPORT: RÓŻNICE MIĘDZY PZ A FAKTURAMI ZAKUPU" over rows of the analysis:
// a receipt and its invoice on one line, a receipt with two invoices line by
// line closed by "Suma", the whole list by "OGÓŁEM".
#include "platform/db/Value.h"
#include "platform/report/DataSource.h"
#include "platform/report/Render.h"
#include "tests/support/report/ReportTestUtil.h"
#include "vat/fapz/InvoiceReceiptReport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vattest {
namespace {

// Feeds hand-made analysis rows to the report without a database, writes it to a PDF and compares
// the text with a reference. amount() turns a literal into a database value and dereferences the
// parse result unchecked, so each literal must be a valid decimal. The rows of one settlement
// number are added one after another, as the report sums them by group.
fb::Value amount(const char* text) {
    return fb::Value(*core::Decimal::parse(QString::fromLatin1(text)));
}

TEST(InvoiceReceiptReport, GroupsOfSeveralRowsEndWithTheirSums) {
    report::MemoryDataSource rows;
    const std::pair<const char*, report::FieldType> fields[] = {
        {"NR_ROZLICZ", report::FieldType::Text}, {"KOD", report::FieldType::Integer},
        {"NAZWA", report::FieldType::Text},      {"DATA_PZ", report::FieldType::Date},
        {"NR_PZ", report::FieldType::Text},      {"WART_PZ", report::FieldType::Number},
        {"DATA_FA", report::FieldType::Date},    {"NR_FAKTURY", report::FieldType::Text},
        {"WART_FA", report::FieldType::Number},  {"ROZNICA", report::FieldType::Number}};
    // addRow() below gives values by position, so its order must follow this list.
    for (const auto& [name, type] : fields)
        rows.addField(QString::fromLatin1(name), type);
    const QDate day(2024, 5, 6);
    const QString skład = QStringLiteral("Skład Łódź");
    // A group of one row: its difference, 100.00 - 99.99 = 0.01, is already on the line, so no
    // "Suma" follows.
    rows.addRow({QStringLiteral("10_FZ/1"), 10, QStringLiteral("Hurtownia Nowak"), day,
                 QStringLiteral("PZ/1"), amount("100.00"), day, QStringLiteral("FZ/1"), amount("99.99"),
                 amount("0.01")});
    // The receipt has a line without an invoice, so its whole value is the difference. With the
    // two invoices below the group comes to 1150.00 - 1140.00 = 10.00.
    rows.addRow({QStringLiteral("20_FZ/5"), 20, skład, day, QStringLiteral("PZ/5"), amount("1150.00"),
                 fb::Value(), QString(), amount("0"), amount("1150.00")});
    rows.addRow({QStringLiteral("20_FZ/5"), 20, skład, fb::Value(), QString(), amount("0"), day,
                 QStringLiteral("FZ/5"), amount("1100.00"), amount("-1100.00")});
    rows.addRow({QStringLiteral("20_FZ/5"), 20, skład, fb::Value(), QString(), amount("0"), day,
                 QStringLiteral("FZ/5K"), amount("40.00"), amount("-40.00")});

    auto r = vat::fapz::AnalysisReport(rows, QStringLiteral("Firma Testowa"));
    // Fixed, because the reference text includes the print time.
    r->printTime = QDateTime(QDate(2024, 5, 7), QTime(8, 9));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("roznice.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(*r, pdf, &error)) << error.toStdString();
    const QString text = reporttest::pdfText(pdf);
    // Only the group of three rows may close with a sum; the count is case-sensitive.
    EXPECT_EQ(text.count(QStringLiteral("Suma")), 1) << text.toStdString();
    EXPECT_TRUE(reporttest::matchesReferenceIn(text, QStringLiteral("roznice.txt"), pdf,
                                               QStringLiteral(ZORV_REPORT_REFERENCE_DIR "/../fapz/reference"),
                                               QStringLiteral(ZORV_REPORT_ACTUAL_DIR)));
}

} // namespace
} // namespace vattest
