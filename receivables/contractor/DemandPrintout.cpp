/*
 * Builds the payment demand as a finished report layout, entirely in the constructor. The open
 * rows are first copied as formatted text into a memory source while the totals are summed, and
 * then the bands are laid out over that source. Headings, fields, currency symbols and totals
 * share one set of column positions, so they stay under each other when a column is added or left
 * out. The dataset is read only during construction; a closed one gives a letter with an empty
 * table and zero totals.
 */
#include "receivables/contractor/DemandPrintout.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "receivables/PrintoutSupport.h"

namespace receivables::contractor {

namespace {

using report::Band;
using report::FieldType;
using report::Style;
using report::TextElement;

const QString kAmountMask = QStringLiteral("### ### ##0.00");

// The trim takes off any blanks the mask leaves around a short amount, so that they do not count
// in the alignment.
QString amount(const core::Decimal& d) {
    return data::formatNumber(d, kAmountMask).trimmed();
}

} // namespace

TfmQrWezwania::TfmQrWezwania(data::DataSet& rows, const DemandLetter& l) {
    title = QStringLiteral("Wezw") + QString::number(l.addressee.kod);
    // The rows as printed: number, dates, value, rest, interest, days of delay.
    const QStringList fields{QStringLiteral("DATA"),   QStringLiteral("NUMER"),  QStringLiteral("WARTOSC"),
                             QStringLiteral("TERMIN"), QStringLiteral("RESZTA"), QStringLiteral("ODSETKI"),
                             QStringLiteral("DNI"),    QStringLiteral("DOTYCZY")};
    // All fields are text: dates and amounts are formatted while the rows are copied, and the
    // bands only place them.
    for (const QString& f : fields)
        source_.addField(f, FieldType::Text);
    core::Decimal sumValue(0, 2), sumRest(0, 2), sumInterest(0, 2);
    if (rows.active()) {
        // Reading starts at the first row wherever the cursor stood, and leaves it at the end.
        for (rows.first(); !rows.eof(); rows.next()) {
            const core::Decimal value = DecimalOrZero(rows.value(QStringLiteral("WARTOSC")));
            const core::Decimal rest =
                SubtractDecimals(value, DecimalOrZero(rows.value(QStringLiteral("ZAPLATA"))));
            const core::Decimal interest = DecimalOrZero(rows.value(QStringLiteral("ODSETKI")));
            // The days of delay are counted from this date to the date of the letter: due on 1
            // March and written on 31 March gives 30. A term after the letter's date gives a
            // negative number, and a row without a valid term shows 0.
            const QDate due = rows.value(QStringLiteral("TERM_ZAPL")).toDate();
            sumValue = AddDecimals(sumValue, value);
            sumRest = AddDecimals(sumRest, rest);
            sumInterest = AddDecimals(sumInterest, interest);
            // The values must stand in the order of the fields list above. Interest is filled in
            // even when the letter does not show it; only its column is then left out.
            source_.addRow(
                {rows.value(QStringLiteral("DATA_FAKTURY")).toDate().toString(QStringLiteral("dd.MM.yyyy")),
                 DemandNumberText(rows.value(QStringLiteral("NUMFAK")).toString(),
                                  static_cast<int>(rows.value(QStringLiteral("FANO")).toInt()),
                                  l.marksNoPrefix),
                 amount(value), due.toString(QStringLiteral("dd.MM.yyyy")), amount(rest), amount(interest),
                 QString::number(due.isValid() ? due.daysTo(l.date) : 0),
                 rows.value(QStringLiteral("NUMPOFAK")).toString().trimmed()});
        }
    }
    // The source is handed over by address, so it is a member and lives as long as the report; a
    // local one would be gone when the constructor ends.
    setDataSource(&source_);

    const qreal pw = printableWidth();
    const qreal lh = 12;
    const auto [plain, bold, right, boldRight] = TextStylesOf(8);
    Style center = bold;
    center.align = Qt::AlignHCenter;

    // The letter's head: stamp, addressee, date and title, header text.
    Band& t = titleBand();
    t.stretch = true;
    t.addLabel(QStringLiteral("NADAWCA"), QRectF(0, 0, pw / 2, lh), bold);
    if (!l.stampHtml.isEmpty()) t.addRichText(l.stampHtml, QRectF(0, lh, pw / 2 - 10, 70));
    const qreal ax = pw / 2;
    qreal y = 0;
    t.addLabel(QStringLiteral("ADRESAT:  ") + QString::number(l.addressee.kod) + QStringLiteral("   NIP:") +
                   l.addressee.nip,
               QRectF(ax, y, pw / 2, lh), bold);
    // Each y += lh moves down one line before the label is placed, so the order of these calls is
    // the order on paper.
    for (const QString& line : {l.addressee.nazwa, l.addressee.nazwa2})
        t.addLabel(line, QRectF(ax, y += lh, pw / 2, lh), plain);
    t.addLabel(QStringLiteral("Adres: ") + l.townLine, QRectF(ax, y += lh, pw / 2, lh), plain);
    t.addLabel(l.streetLine, QRectF(ax + 30, y += lh, pw / 2 - 30, lh), plain);
    t.addLabel(QStringLiteral("tel.") + l.addressee.telefon, QRectF(ax, y += lh, pw / 2, lh), plain);
    t.addLabel(QStringLiteral("Adres do korespondencji:"), QRectF(ax, y += lh, pw / 2, lh), plain);
    // The address block ends with y at 72, so the date line goes to 96, clear of the stamp, which
    // reaches down to 82. The minimum of 90 matters only if the address block gets shorter.
    y = std::max(y + 2 * lh, qreal(90));
    Style titleStyle = center;
    titleStyle.size = 12;
    t.addLabel(QStringLiteral("DATA: ") + l.date.toString(QStringLiteral("dd.MM.yyyy")), QRectF(0, y, pw, lh),
               right);
    t.addLabel(l.title, QRectF(0, y += lh + 4, pw, 18), titleStyle);
    y += 24;
    if (!l.headerHtml.isEmpty()) t.addRichText(l.headerHtml, QRectF(0, y, pw, 40));
    // With y at 136 here, the band is 180 high with a header text and 136 without one.
    t.height = y + (l.headerHtml.isEmpty() ? 0 : 44);

    // The table's heading, repeated on every page.
    struct Col {
        const char* field;
        const char* top;
        const char* bottom;
        qreal width;
        bool right;
    };
    // Widths as parts of the printable width (hundredths).
    std::vector<Col> cols{{"DATA", "F A K T U R  A", "DATA", 11, false},
                          {"NUMER", "", "NUMER", 17, false},
                          {"WARTOSC", "", "WARTOŚĆ", 13, true},
                          {"TERMIN", "TERMIN", "ZAPŁATY", 11, false},
                          {"RESZTA", "KWOTA", "DO ZAPŁATY", 13, true}};
    // The interest column must come before the conversion of widths below. With it the parts add
    // up to 99 hundredths, without it to 87, so the table still fits the page.
    if (l.withInterest) cols.push_back({"ODSETKI", "", "", 12, true});
    cols.push_back({"DNI", "DNI", "ZWŁOKI", 8, true});
    cols.push_back({"DOTYCZY", "Dotyczy", "", 14, false});
    for (Col& c : cols)
        c.width = c.width * pw / 100;
    Band& h = columnHeader();
    h.height = 2 * lh + 4;
    Band& d = detail();
    d.height = lh;
    qreal x = 0;
    std::map<QString, qreal> left;
    for (const Col& c : cols) {
        const QString f = QString::fromUtf8(c.field);
        // Remembers where each column starts, for the currency line and the totals.
        left[f] = x;
        const Style& hs = c.right ? boldRight : bold;
        const QString top = f == u"ODSETKI" ? l.interestHeading1 : QString::fromUtf8(c.top);
        const QString bottom = f == u"ODSETKI" ? l.interestHeading2 : QString::fromUtf8(c.bottom);
        // The heading over DATA is given double width because it runs on into the NUMER column,
        // whose own top line is empty.
        h.addLabel(top, QRectF(x, 1, f == u"DATA" ? 2 * c.width : c.width, lh), hs);
        h.addLabel(bottom, QRectF(x, lh + 1, c.width, lh), hs);
        d.addField(f, QRectF(x, 0, c.width - 2, lh), {}, c.right ? right : plain);
        x += c.width;
    }
    // After the loop x is the full width of the table, which the line in the summary uses as well.
    h.addLine(QRectF(0, 2 * lh + 3, x, 0));
    if (l.currency) {
        for (const QString& f :
             {QStringLiteral("WARTOSC"), QStringLiteral("RESZTA"), QStringLiteral("ODSETKI")})
            if (left.count(f)) h.addLabel(l.currencySymbol, QRectF(left[f], 2 * lh + 4, pw / 10, lh), plain);
        h.height += lh;
    }
    pageHeader().height = lh;
    Style pageNo = plain;
    pageNo.align = Qt::AlignRight;
    pageHeader().addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona: "), QRectF(0, 0, pw, lh),
                           pageNo);

    // Totals and the footer text.
    Band& s = summary();
    s.stretch = true;
    s.addLine(QRectF(0, 1, x, 0));
    // Repeats the 13 hundredths of WARTOSC and RESZTA less the gap of 2 used in the detail fields.
    // It has to change together with those columns, or the totals no longer line up with the
    // amounts.
    const qreal amountWidth = 13 * pw / 100 - 2;
    s.addLabel(QStringLiteral("RAZEM:"), QRectF(left[QStringLiteral("NUMER")], 3, 17 * pw / 100, lh), bold);
    s.addLabel(amount(sumValue), QRectF(left[QStringLiteral("WARTOSC")], 3, amountWidth, lh), boldRight);
    s.addLabel(amount(sumRest), QRectF(left[QStringLiteral("RESZTA")], 3, amountWidth, lh), boldRight);
    qreal sy = 3 + lh;
    if (l.withInterest) {
        s.addLabel(amount(sumInterest), QRectF(left[QStringLiteral("ODSETKI")], 3, 63, lh), boldRight);
        s.addLabel(QStringLiteral("Razem z odsetkami"), QRectF(left[QStringLiteral("NUMER")], sy, 160, lh),
                   bold);
        // The total with interest adds the rests, not the full values, to the interest.
        s.addLabel(amount(AddDecimals(sumRest, sumInterest)),
                   QRectF(left[QStringLiteral("RESZTA")], sy, 68, lh), boldRight);
        sy += lh;
    }
    // The footer text starts at 33 below the two total lines, or at 25 when there is only one.
    sy = l.withInterest ? sy + 6 : 25;
    if (!l.footerHtml.isEmpty()) {
        s.addRichText(l.footerHtml, QRectF(0, sy, pw, 40));
        sy += 44;
    }
    s.height = sy;
}

} // namespace receivables::contractor
