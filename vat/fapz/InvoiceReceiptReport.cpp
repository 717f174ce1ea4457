/*
 * Builds the statement of the analysis and the printout over its rows. The bands address the rows
 * by the column names of the select list in AnalysisSql, so a column renamed there must be renamed
 * in the bands and sums too. A counter shared by the group header, the detail band and the group
 * footer decides whether a group prints its sum.
 */
#include "vat/fapz/InvoiceReceiptReport.h"

#include "platform/report/DataSource.h"
#include "platform/report/StandardPageHeader.h"

#include <QRectF>

namespace vat::fapz {

namespace {

const QString kMask = QStringLiteral("## ### ##0.00");

report::Style styleOf(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    report::Style st;
    st.size = size;
    st.bold = bold;
    st.align = align;
    return st;
}

} // namespace

// Appends the year to the procedure's name, so 2024 reads from P_TESTFAPZ2024; the caller must
// pass a checked year, as only the month is bound. The left join keeps rows whose contractor is
// not in KARTOD, with a null name. ORDER BY 1 sorts by NR_ROZLICZ, one of the two fields the
// report groups by.
QString AnalysisSql(const QString& year) {
    return QStringLiteral(
               "SELECT R.NR_ROZLICZ,R.KOD,K.NAZWA,R.DATA_PZ,R.NR_PZ,R.WART_PZ,R.DATA_FA,R.NR_FAKTURY,"
               "R.WART_FA,R.ROZNICA FROM P_TESTFAPZ") +
           year + QStringLiteral("(:ROKMC) R LEFT JOIN KARTOD K ON R.KOD=K.KOD ORDER BY 1");
}

std::unique_ptr<report::Report> AnalysisReport(report::DataSource& rows, const QString& companyName) {
    auto r = std::make_unique<report::Report>();
    r->name = QStringLiteral("QRAnalFaPz");
    r->title = r->name;
    r->page.orientation = QPageLayout::Portrait;
    // The report is given a pointer to the caller's rows, so they must outlive the returned
    // report.
    r->setDataSource(&rows);
    const report::Style text = styleOf(8);
    const report::Style bold = styleOf(8, true);
    const report::Style num = styleOf(8, false, Qt::AlignRight);
    const report::Style boldNum = styleOf(8, true, Qt::AlignRight);

    report::Band& title = r->titleBand();
    title.height = 24;
    title.addLabel(QStringLiteral("RAPORT: RÓŻNICE MIĘDZY PZ A FAKTURAMI ZAKUPU"), QRectF(0, 2, 500, 18),
                   styleOf(12, true));

    report::Band& head = r->pageHeader();
    head.height = 16;
    report::StandardPageHeader{.dateAt = QRectF(0, 0, 120, 12),
                               .dateStyle = text,
                               .firm = companyName,
                               .firmAt = QRectF(125, 0, 300, 12),
                               .firmStyle = bold,
                               .pageAt = QRectF(430, 0, 100, 12),
                               .pageStyle = text,
                               .pagePrefix = QStringLiteral("Strona nr. "),
                               .date = report::TextElement::Source::PrintDate}
        .addTo(head);

    // Columns: code, name, receipt, its value, invoice, its value, difference.
    const QRectF kod(0, 0, 30, 12), name(32, 0, 150, 12), pz(184, 0, 70, 12), pzValue(256, 0, 64, 12),
        fa(324, 0, 70, 12), faValue(396, 0, 64, 12), diff(464, 0, 64, 12);
    // Heads, details and group sums share the rectangles above, so moving a column there moves all
    // three. The summary band repeats the positions 256, 396 and 464 as numbers and must be
    // changed along with them. The last column ends at 464 + 64 = 528, the length of the ruled
    // lines.
    report::Band& cols = r->columnHeader();
    cols.height = 16;
    cols.addLabel(QStringLiteral("KOD"), kod, bold);
    cols.addLabel(QStringLiteral("Nazwa kontrahenta"), name, bold);
    cols.addLabel(QStringLiteral("Nr PZ"), pz, bold);
    // Heads of the amounts are wider than their columns, toward the left.
    const auto wide = [](const QRectF& rect) { return rect.adjusted(-30, 0, 0, 0); };
    // Only the left edge moves: the head spans 226 to 320 over a column of 256 to 320, so it stays
    // flush right with the amounts.
    cols.addLabel(QStringLiteral("Wartość PZ"), wide(pzValue), boldNum);
    cols.addLabel(QStringLiteral("Nr faktury"), fa, bold);
    cols.addLabel(QStringLiteral("Wartość FA"), wide(faValue), boldNum);
    cols.addLabel(QStringLiteral("RÓZNICA"), wide(diff), boldNum);
    cols.addLine(QRectF(0, 14, 528, 0));

    // A group of one row needs no sum of its own.
    auto rowsInGroup = std::make_shared<int>(0);
    report::Group& group = r->addGroup({QStringLiteral("KOD"), QStringLiteral("NR_ROZLICZ")});
    // Sets the count back before the rows of a group are printed. The hooks hold shared copies of
    // the counter because they run after this function has returned.
    group.header.beforePrint = [rowsInGroup](const report::PrintContext&) {
        *rowsInGroup = 0;
        return true;
    };
    group.footer.height = 15;
    // The detail band has counted the group's rows by now: one row leaves 1 and no sum, two rows
    // leave 2 and the sum is printed.
    group.footer.beforePrint = [rowsInGroup](const report::PrintContext&) { return *rowsInGroup > 1; };
    group.footer.addLabel(QStringLiteral("Suma"), name, bold);
    group.footer.addExpression(QStringLiteral("SUM(WART_PZ)"), pzValue, kMask, boldNum);
    group.footer.addExpression(QStringLiteral("SUM(WART_FA)"), faValue, kMask, boldNum);
    group.footer.addExpression(QStringLiteral("SUM(ROZNICA)"), diff, kMask, boldNum);

    report::Band& det = r->detail();
    det.height = 13;
    det.afterPrint = [rowsInGroup](const report::PrintContext&) { ++*rowsInGroup; };
    det.addField(QStringLiteral("KOD"), kod, QString(), text);
    det.addField(QStringLiteral("NAZWA"), name, QString(), text);
    det.addField(QStringLiteral("NR_PZ"), pz, QString(), text);
    det.addField(QStringLiteral("WART_PZ"), pzValue, kMask, num);
    det.addField(QStringLiteral("NR_FAKTURY"), fa, QString(), text);
    det.addField(QStringLiteral("WART_FA"), faValue, kMask, num);
    det.addField(QStringLiteral("ROZNICA"), diff, kMask, num);

    report::Band& sum = r->summary();
    sum.height = 18;
    sum.addLine(QRectF(0, 1, 528, 0));
    sum.addLabel(QStringLiteral("OGÓŁEM"), QRectF(32, 3, 150, 12), bold);
    sum.addExpression(QStringLiteral("SUM(WART_PZ)"), QRectF(256, 3, 64, 12), kMask, boldNum);
    sum.addExpression(QStringLiteral("SUM(WART_FA)"), QRectF(396, 3, 64, 12), kMask, boldNum);
    sum.addExpression(QStringLiteral("SUM(ROZNICA)"), QRectF(464, 3, 64, 12), kMask, boldNum);
    return r;
}

} // namespace vat::fapz
