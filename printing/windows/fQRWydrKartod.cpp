/*
 * Lays out a contractor list on A4 portrait and opens it in the preview. The constructor builds
 * all the bands at once from two measures, the text line height and one percent of the printable
 * width, so the layout follows the font and the margins. Rows come from the dataset passed in, one
 * detail band per contractor, and Preview supplies the shared contractor query and the company
 * name.
 */
#include "printing/windows/fQRWydrKartod.h"

#include "core/params/Param.h"
#include "masterdata/dFBKartoteki.h"
#include "printing/windows/fPodglad.h"

namespace printing {

using report::Style;
using report::TextElement;

TfmQRWydrKartod::TfmQRWydrKartod(data::DataSet& contractors, const QString& companyName)
    : source_(contractors) {
    name = QStringLiteral("fmQRWydrKartod");
    // The layout names itself before printing: the preview and the PDF take that name.
    title = name;
    page.size = QPageSize::A4;
    page.orientation = QPageLayout::Portrait;
    page.marginsMm = QMarginsF(8, 8, 8, 8);
    // The report gets the address of its own member, so the source lives exactly as long as the
    // report.
    setDataSource(&source_);

    Style plain;
    plain.size = 8;
    Style right = plain;
    right.align = Qt::AlignRight;
    Style bold = plain;
    bold.bold = true;
    Style boldRight = bold;
    boldRight.align = Qt::AlignRight;
    // Measured on the bold style and rounded up, so plain and bold text of the same size both fit;
    // the height of most bands is derived from it.
    const qreal lh = std::ceil(report::TextMeasure(bold).lineHeight());
    // Read after the page size and margins are set, because the width depends on them.
    const qreal pw = printableWidth();

    pageHeader().height = lh + 6;
    pageHeader().addSystem(TextElement::Source::PrintDateTime, QStringLiteral("Druk dn. "),
                           QRectF(0, 1, 180, lh), plain);
    Style firm = plain;
    firm.align = Qt::AlignHCenter;
    // Leaves 190 free on both sides, which keeps the centred name clear of the date (180 wide) and
    // the page number (150 wide). At a width of 700 it spans 190 to 510, and the page number
    // starts at 550.
    pageHeader().addLabel(companyName, QRectF(190, 1, pw - 380, lh), firm).name = QStringLiteral("QRLFirma");
    pageHeader().addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona nr "),
                           QRectF(pw - 150, 1, 150, lh), right);
    pageHeader().addLine(QRectF(0, lh + 3, pw, 0));

    Style t;
    t.size = 12;
    t.bold = true;
    t.align = Qt::AlignHCenter;
    titleBand().height = 30;
    titleBand().addLabel(QStringLiteral("WYKAZ KONTRAHENTÓW"), QRectF(0, 4, pw, 22), t).name =
        QStringLiteral("QRLTytul");

    // Columns: name, code, tax number, address, group, route, remarks, payment form, payment term.
    struct Col {
        const char* heading;
        qreal x, w;
        bool right;
    };
    const qreal u = pw / 100.0;
    // Each x is the sum of the widths before it, and the widths add up to 100 u. Widening one
    // column means shifting those after it and taking the space from another.
    const Col cols[] = {
        {"Nazwa firmy", 0, 22 * u, false},  {"Kod", 22 * u, 6 * u, false},
        {"NIP", 28 * u, 14 * u, false},     {"A d r e s", 42 * u, 22 * u, false},
        {"Grupa", 64 * u, 6 * u, true},     {"Trasa", 70 * u, 6 * u, true},
        {"Uwagi", 76 * u, 8.5 * u, false},  {"Sp.Zapl", 84.5 * u, 6.5 * u, true},
        {"Term.Zapl", 91 * u, 9 * u, true},
    };
    columnHeader().height = lh + 4;
    // The 2 taken off each width is the gap between columns. The right flag styles headings only;
    // the detail fields below choose their own style and have to be kept in step.
    for (const Col& c : cols)
        columnHeader().addLabel(QString::fromUtf8(c.heading), QRectF(c.x, 1, c.w - 2, lh),
                                c.right ? boldRight : bold);
    columnHeader().addLine(QRectF(0, lh + 3, pw, 0));

    // Two lines per contractor: name, code, tax number, address, group, route, remarks,
    // payment form and term; under the name its telephone.
    detail().height = 2 * lh + 2;
    // Fields take their place from cols by index, so reordering that table moves them under other
    // headings.
    detail().addField(QStringLiteral("Nazwa"), QRectF(cols[0].x, 1, cols[0].w - 2, lh), {}, plain);
    detail().addField(QStringLiteral("Kod"), QRectF(cols[1].x, 1, cols[1].w - 2, lh), {}, plain);
    detail().addField(QStringLiteral("Nip"), QRectF(cols[2].x, 1, cols[2].w - 2, lh), {}, plain);
    // The address column is split: 7 u for the postal code, the rest for the town. At a width of
    // 700, u is 7, so the code starts at 294 and the town at 343, 103 wide.
    detail().addField(QStringLiteral("K_Poczty"), QRectF(cols[3].x, 1, 7 * u, lh), {}, plain);
    detail().addField(QStringLiteral("Miejsce"), QRectF(cols[3].x + 7 * u, 1, cols[3].w - 7 * u - 2, lh), {},
                      plain);
    // The street uses the second text line and so has the full address column to itself.
    detail().addField(QStringLiteral("Ulica"), QRectF(cols[3].x, 1 + lh, cols[3].w - 2, lh), {}, plain);
    detail().addField(QStringLiteral("Grupa"), QRectF(cols[4].x, 1, cols[4].w - 2, lh), {}, right);
    detail().addField(QStringLiteral("TRASA"), QRectF(cols[5].x, 1, cols[5].w - 2, lh), {}, right);
    detail().addField(QStringLiteral("Uwagi"), QRectF(cols[6].x, 1, cols[6].w - 2, lh), {}, plain);
    detail().addField(QStringLiteral("jakplaci"), QRectF(cols[7].x, 1, cols[7].w - 2, lh), {}, right);
    detail().addField(QStringLiteral("Term_Zapl"), QRectF(cols[8].x, 1, cols[8].w - 2, lh), {}, right);
    detail().addField(QStringLiteral("Telefon"), QRectF(cols[0].x, 1 + lh, cols[0].w - 2, lh), {}, plain);

    summary().height = lh + 6;
    summary().addLabel(QStringLiteral("Koniec wydruku"), QRectF(0, 4, 200, lh), bold).name =
        QStringLiteral("QRLKoniec");
}

// The query is used as it stands: nothing here opens or filters it, so the list shows the
// contractors currently selected there.
void TfmQRWydrKartod::Preview() {
    TfmQRWydrKartod r(masterdata::dmFBKartoteki().IBQueryKartod(), core::ParamStore().CompanyName());
    TfmPodglad::Pokaz(r);
}

} // namespace printing
