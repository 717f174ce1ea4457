/*
 * Lays out the chart of accounts as a banded A4 report, wholly within the constructor. The bands
 * are filled once with labels and fields; the rows come later from the dataset, through the source
 * the report holds. The report does not open or sort that dataset: the caller supplies it with
 * KONTO, NAZWA and K_SYNT, ordered by KONTO.
 */
#include "masterdata/ChartPrintout.h"

#include <cmath>

namespace masterdata {

using report::Style;
using report::TextElement;

// The source is built on the caller's dataset, which has to outlive the report.
TfmQRPlanKont::TfmQRPlanKont(data::DataSet& accounts, const QString& year, const QString& companyName)
    : source_(accounts) {
    name = QStringLiteral("fmQRPlanKont");
    title = name;
    page.size = QPageSize::A4;
    page.orientation = QPageLayout::Portrait;
    page.marginsMm = QMarginsF(10, 8, 10, 8);
    setDataSource(&source_);

    Style plain;
    plain.size = 9;
    Style bold = plain;
    bold.bold = true;
    // The height is measured on the bold style and rounded up, and the bands below are sized from
    // it, so plain and bold text share one line height.
    const qreal lh = std::ceil(report::TextMeasure(bold).lineHeight());
    const qreal pw = printableWidth();

    pageHeader().height = lh + 6;
    pageHeader().addLabel(companyName, QRectF(0, 1, pw / 2, lh), plain).name = QStringLiteral("QRLFirma");
    Style right = plain;
    right.align = Qt::AlignRight;
    pageHeader().addSystem(TextElement::Source::PrintDateTime, QStringLiteral("Druk: "),
                           QRectF(pw / 2, 1, pw / 4, lh), plain);
    pageHeader().addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona: "),
                           QRectF(3 * pw / 4, 1, pw / 4, lh), right);
    pageHeader().addLine(QRectF(0, lh + 3, pw, 0));

    Style t = bold;
    t.size = 12;
    t.align = Qt::AlignHCenter;
    titleBand().height = 30;
    titleBand()
        .addLabel(QStringLiteral("PLAN KONT OBOWIĄZUJĄCY W ROKU ") + year, QRectF(0, 4, pw, 22), t)
        .name = QStringLiteral("QRLTytul");

    // The number and the synthetic account take a fifth of the width each and the name the rest:
    // of 500 units, 100, 100 and 300. The heading and the detail fields use the same widths and so
    // stay aligned.
    const qreal account = pw * 0.2, synthetic = pw * 0.2, nameWidth = pw - account - synthetic;
    columnHeader().height = lh + 4;
    columnHeader().addLabel(QStringLiteral("KONTO"), QRectF(0, 1, account - 4, lh), bold);
    columnHeader().addLabel(QStringLiteral("NAZWA KONTA"), QRectF(account, 1, nameWidth - 4, lh), bold);
    columnHeader().addLabel(QStringLiteral("KONTO SYNT"), QRectF(account + nameWidth, 1, synthetic, lh),
                            bold);
    columnHeader().addLine(QRectF(0, lh + 3, pw, 0));

    detail().height = lh + 1;
    detail().addField(QStringLiteral("KONTO"), QRectF(0, 0, account - 4, lh), {}, plain);
    detail().addField(QStringLiteral("NAZWA"), QRectF(account, 0, nameWidth - 4, lh), {}, plain);
    detail().addField(QStringLiteral("K_SYNT"), QRectF(account + nameWidth, 0, synthetic, lh), {}, plain);

    // A group ends when the first three characters change: 201-01 and 201-02 stay together, and
    // 202-01 starts a new one. Rows out of number order would split a prefix into several groups.
    report::Group& byPrefix = addGroup({QStringLiteral("COPY(KONTO,1,3)")});
    byPrefix.footer.height = 3;
    byPrefix.footer.addLine(QRectF(0, 1, pw, 0), 0.3);

    summary().height = lh + 6;
    summary().addLabel(QStringLiteral("Koniec wydruku"), QRectF(0, 4, 200, lh), bold).name =
        QStringLiteral("QRLKoniec");
}

} // namespace masterdata
