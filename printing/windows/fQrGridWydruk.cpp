/*
 * Lays out a grid's printout as report bands, from a list of column rows and the grid's data
 * source. The constructor binds the source and the margins; Build then adds the group bands,
 * places the columns from left to right, and finishes with the bands that need the resulting
 * width. One running x position serves a column's cell, heading and sums, which keeps them in
 * line. Cell colours, dates and group names are settled by handlers at print time. Build adds to
 * the bands without clearing them, so each printout starts from a fresh object.
 */
#include "printing/windows/fQrGridWydruk.h"

#include "printing/GroupNames.h"

#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "platform/report/Style.h"

namespace printing {

using report::Band;
using report::PrintContext;
using report::Style;
using report::TextElement;

// Build falls back on this when the options carry no groupName. Being static, it fits a
// std::function without an object.
QString TfmQrGridWydruk::LookupGroupName(const QString& table, const QString& value) {
    return GroupNameOf(table, value);
}

// grid_ is a copy, so a source held by its shared owned pointer lives at least as long as the
// layout.
TfmQrGridWydruk::TfmQrGridWydruk(const GridPrint& grid) : grid_(grid) {
    name = QStringLiteral("fmQrGridWydruk");
    // The layout names itself before printing: the preview's document and the PDF take that name.
    title = name;
    // Left and right margins are 5 mm, top and bottom 8 mm.
    page.marginsMm = QMarginsF(5, 8, 5, 8);
    setDataSource(grid.data);
}

// Matches without regard to case and returns a pointer into grid_, or null for a field the grid
// lacks; Build then keeps the plain style for that column.
const GridColumn* TfmQrGridWydruk::gridColumn(const QString& field) const {
    for (const GridColumn& c : grid_.columns)
        if (c.fieldName.compare(field, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

namespace {

QString trimmedText(const fb::Value& v) {
    return v.toString().trimmed();
}

// The fields of a level ("KOD,NAZWA" or "KOD+NAZWA").
QStringList fieldsOf(const QString& level) {
    // Commas become plus signs first, so one split serves both spellings: "KOD, NAZWA" gives KOD
    // and NAZWA. Empty parts are dropped.
    QString s = level;
    s.replace(u',', u'+');
    QStringList out;
    for (const QString& f : s.split(u'+', Qt::SkipEmptyParts))
        out << f.trimmed();
    return out;
}

// "DATA: " before a header on dates, "Nr dok: " before one on document numbers.
QString headerPrefix(const QString& expression) {
    // The test is for a substring, and DATA is tried first, so an expression holding both DATA and
    // NUMFAK gets the date prefix.
    const QString e = expression.toUpper();
    if (e.contains(QStringLiteral("DATA"))) return QStringLiteral("DATA: ");
    if (e.contains(QStringLiteral("NUMFAK"))) return QStringLiteral("Nr dok: ");
    return {};
}

} // namespace

// The order of steps matters: groups come first because the column loop adds sums to their
// footers, and the page header, title and rules come last because they depend on where the columns
// end.
void TfmQrGridWydruk::Build(const std::vector<ColumnRow>& rows, const GridPrintOptions& opt) {
    report::DataSource* data = grid_.data;
    // Only 6 and 7 are taken as given; any other size, 10 for example, prints at 8.
    const int fontSize = opt.fontSize == 6 || opt.fontSize == 7 ? opt.fontSize : 8;
    Style plain;
    plain.size = fontSize;
    Style bold = plain;
    bold.bold = true;
    // Measured on the bold style and rounded up to a whole pixel, then used as the text height of
    // cells, headings and sums alike.
    const qreal lh = std::ceil(report::TextMeasure(bold).lineHeight());
    const qreal rowH = lh + 2;
    const qreal barH = lh + 4;

    // Groups of the grouped mode.
    const bool grouped = opt.formCommand == u"DOWRAP";
    QStringList levels;
    // Splits at the first two semicolons into three levels. "A;B,C;D" has them at 1 and 5 and
    // gives "A", "B,C" and "D"; a missing level becomes an empty string, and a further semicolon
    // stays in the third.
    if (grouped && !opt.pickResult.isEmpty()) {
        const QString p = opt.pickResult.toUpper();
        const qsizetype a = p.indexOf(u';');
        const qsizetype b = a < 0 ? -1 : p.indexOf(u';', a + 1);
        levels << (a < 0 ? p : p.left(a));
        levels << (a < 0 ? QString() : (b < 0 ? p.mid(a + 1) : p.mid(a + 1, b - a - 1)));
        levels << (b < 0 ? QString() : p.mid(b + 1));
    }
    std::vector<report::Group*> sumGroups;
    // The key grows with each level: for "A;B" the groups are keyed by A, then by A and B. An
    // inner group thus also breaks when only the outer value changes.
    QStringList keyFields;
    for (int k = 0; k < levels.size(); ++k) {
        const QString level = levels[k];
        // A skipped level still uses up its number, so for ";KOD" the header is named
        // QRGroupHeader2.
        if (level.isEmpty()) continue;
        keyFields << fieldsOf(level);
        report::Group& g = addGroup(keyFields);
        // "KOD,NAZWA" becomes the expression KOD+' '+NAZWA, which puts a space between the values;
        // a level written with "+" joins them directly.
        const QString headerExpr = QString(level).replace(u',', QStringLiteral("+' '+"));
        g.header.height = barH;
        TextElement& h = g.header.addExpression(headerExpr, QRectF(3, 1, 700, lh), {}, bold);
        h.name = QStringLiteral("QRGroupHeader%1").arg(k + 1);
        const QString prefix = headerPrefix(headerExpr);
        const QString upperExpr = headerExpr.toUpper();
        const std::function<QString(const QString&, const QString&)> lookup =
            opt.groupName ? opt.groupName : &TfmQrGridWydruk::LookupGroupName;
        // The captures are copies because the handler runs while printing, when Build's locals are
        // gone.
        h.onPrint = [prefix, upperExpr, k, lookup](const PrintContext& ctx, QString& text, Style&) {
            // Only the outermost level, and only when it is exactly one of these three fields, is
            // looked up in a dictionary. A GRUPA value 05 named Farby prints as "Grupa:05 Farby";
            // the other two print without the caption.
            if (k == 0 && (upperExpr == u"GRUPA" || upperExpr == u"TRASA_LOG" || upperExpr == u"TRASA")) {
                const QString value = trimmedText(ctx.value(upperExpr));
                const QString table = upperExpr == u"GRUPA"   ? QStringLiteral("GRUPYAS")
                                      : upperExpr == u"TRASA" ? QStringLiteral("TRASY")
                                                              : QStringLiteral("TRASY_LOG");
                const QString nameText = lookup(table, value);
                text =
                    (upperExpr == u"GRUPA" ? QStringLiteral("Grupa:") : QString()) + value + u' ' + nameText;
                return;
            }
            text = prefix + text;
        };
        g.footer.height = barH;
        g.footer.addLabel(QStringLiteral("Razem"), QRectF(3, 1, 45, lh), bold).name =
            QStringLiteral("QRLRazem%1").arg(k + 1);
        // For a "+" level the footer shows just the first field: "KOD+NAZWA" gives KOD. A level
        // without a plus repeats the header's expression.
        const QString footerExpr = level.contains(u'+') ? level.left(level.indexOf(u'+')) : headerExpr;
        TextElement& fe = g.footer.addExpression(footerExpr, QRectF(50, 1, 250, lh), {}, bold);
        fe.name = QStringLiteral("QRGroupFooter%1").arg(k + 1);
        // Only the second level's footer carries the date or document prefix; the others print the
        // bare value.
        if (k == 1) {
            const QString footerPrefix = headerPrefix(footerExpr);
            fe.onPrint = [footerPrefix](const PrintContext&, QString& text, Style&) {
                text = footerPrefix + text;
            };
        }
        sumGroups.push_back(&g);
    }
    // The subtotal level.
    if (grouped && !opt.sharedText3.isEmpty()) {
        // Field names are taken from the upper-cased text, the caption from the original so that
        // its case survives. "kod:Razem dział" groups by KOD under the caption "Razem dział", cut
        // to 30 characters; without a colon the caption is "Suma".
        const QString s = opt.sharedText3.toUpper();
        const qsizetype colon = opt.sharedText3.indexOf(u':');
        const QString fields = colon < 0 ? s : s.left(colon);
        report::Group& g = addGroup(fieldsOf(fields));
        QString caption = QStringLiteral("Suma");
        if (colon >= 0) caption = opt.sharedText3.mid(colon + 1).left(30);
        g.footer.height = barH;
        g.footer.addLabel(caption, QRectF(3, 1, 250, lh), bold).name = QStringLiteral("QRLSuma4");
        // Joins the list so that the summed columns also get a total in this footer.
        sumGroups.push_back(&g);
    }

    // Printing one row: subtotal rows of the source are left out, colours by row.
    const bool skipSumRows =
        data && data->hasField(QStringLiteral("TSUM")) && !opt.sharedText3.isEmpty() && grouped;
    if (skipSumRows)
        detail().beforePrint = [](const PrintContext& ctx) {
            // A false result keeps the row off the paper; the subtotal group's footer prints the
            // figures in its place.
            return ctx.value(QStringLiteral("TSUM")).toInt() != 1;
        };
    // Looked up once here, so that cells get a print handler only where one is needed.
    const bool rowBackground = data && data->hasField(QStringLiteral("TKOLORT"));
    const bool rowFont = data && data->hasField(QStringLiteral("TKOLOR"));

    // The summary's caption comes first; the sums follow it.
    TextElement& endLabel = summary().addLabel(QString(), QRectF(3, 1, 250, lh), bold);
    // The text is set at the end of Build, when it is known whether any column is summed.
    endLabel.name = QStringLiteral("QRLKoniec");

    // Columns.
    detail().height = rowH;
    columnHeader().height = barH;
    // Each printed column moves x on by its width and a gap of 3. Widths 100 and 50 start at 3 and
    // 106, and the columns end at 159.
    int x = 3;
    hasSums_ = false;
    const bool wrapHeadings = opt.rules == RuleSet::Extended;
    // A wrapped heading can outgrow one line, so the band has to stretch with it.
    columnHeader().stretch = wrapHeadings;
    for (const ColumnRow& r : rows) {
        if (r.WYBOR != 1) continue;
        const GridColumn* col = gridColumn(r.POLE);
        // Without a source or a matching field the index is -1 and the type Other, so the cell
        // gets no date formatting by type.
        const int fi = data ? data->fieldIndex(r.POLE) : -1;
        const report::FieldType type = fi >= 0 ? data->fieldType(fi) : report::FieldType::Other;

        Style cell = plain;
        Qt::Alignment align = Qt::AlignLeft;
        // The later test wins: text holding both R and C is centred, and text with none of the
        // letters stays left.
        if (r.ALIGNMENT.contains(u'L')) align = Qt::AlignLeft;
        if (r.ALIGNMENT.contains(u'R')) align = Qt::AlignRight;
        if (r.ALIGNMENT.contains(u'C')) align = Qt::AlignHCenter;
        cell.align = align;
        if (col) {
            if (col->color.isValid()) cell.background = col->color;
            if (col->fontColor.isValid()) cell.color = col->fontColor;
            cell.bold = col->bold;
        }
        TextElement& t = detail().addField(r.POLE, QRectF(x, 1, r.SZER, lh), r.MASKA, cell);
        t.name = QStringLiteral("QRDBText_") + r.POLE;
        const bool dateType = type == report::FieldType::Date;
        // These two fields are judged by the value in each row, not by the field's type, because
        // they may hold dates or text.
        const bool dateByValue = r.POLE == u"DATA_ZAPL" || r.POLE == u"TERMIN_P";
        const QString field = r.POLE;
        const QColor colBg = col ? col->color : QColor();
        const QColor colFont = col ? col->fontColor : QColor();
        if (dateType || dateByValue || rowBackground || rowFont) {
            t.onPrint = [=](const PrintContext& ctx, QString& text, Style& st) {
                if (dateType) {
                    text = core::FormatDateDMY(ctx.value(field).toDate());
                } else if (dateByValue) {
                    // A value that is not a date prints as it is.
                    const fb::Value v = ctx.value(field);
                    QDate d;
                    if (v.type() == fb::Value::Type::Date || v.type() == fb::Value::Type::Timestamp)
                        d = v.toDate();
                    else if (v.type() == fb::Value::Type::Text) {
                        // Text is tried as day.month.year first and as an ISO date second. Text
                        // that fits neither leaves d invalid, and the cell keeps its text.
                        d = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
                        if (!d.isValid()) d = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
                    }
                    if (d.isValid()) text = core::FormatDateDMY(d);
                }
                if (rowBackground) {
                    // A positive row code beats the column's own background. Otherwise the cell
                    // goes back to the column's colours, or to white when it has none.
                    const qint64 code = ctx.value(QStringLiteral("TKOLORT")).toInt();
                    if (code > 0)
                        st.background = core::ColorFromCode(int(code));
                    else {
                        st.background = Qt::white;
                        if (colBg.isValid()) st.background = colBg;
                        if (colFont.isValid()) st.color = colFont;
                    }
                }
                // Runs after the background step, so its font colour replaces one set there.
                if (rowFont) {
                    const qint64 code = ctx.value(QStringLiteral("TKOLOR")).toInt();
                    if (code > 0)
                        st.color = core::ColorFromCode(int(code));
                    else
                        st.color = colFont.isValid() ? colFont : QColor(Qt::black);
                }
            };
        }

        Style head = bold;
        // Only a plain "R" puts the heading on the right; a centred column keeps its heading on
        // the left.
        head.align = r.ALIGNMENT.trimmed() == u"R" ? Qt::AlignRight : Qt::AlignLeft;
        head.wordWrap = wrapHeadings;
        columnHeader().addLabel(r.TYTUL, QRectF(x, 1, r.SZER, lh), head).name =
            QStringLiteral("QRLabel_") + r.POLE;

        if (r.SUMA == 1) {
            QString expr = QStringLiteral("Sum(") + r.POLE + u')';
            // Percentages cannot be added up, so the margin is worked out from the totals. Profits
            // of 10 and 10 on purchases of 20 and 60 give 20*100/80 = 25, not the sum of 50 and
            // 16.67.
            if (r.POLE == u"PR_MARZY" && data && data->hasField(QStringLiteral("ZYSK")) &&
                data->hasField(QStringLiteral("WART_ZAK")))
                expr = QStringLiteral("Sum(ZYSK)*100.00/SUM(WART_ZAK)");
            Style sum = bold;
            sum.align = Qt::AlignRight;
            for (report::Group* g : sumGroups)
                g->footer.addExpression(expr, QRectF(x, 1, r.SZER, lh), r.MASKA, sum).name =
                    QStringLiteral("QRSum_") + r.POLE;
            // Sits at 16, below the summary's caption, whereas a group footer has its sums on the
            // caption's line.
            summary().addExpression(expr, QRectF(x, 16, r.SZER, lh), r.MASKA, sum).name =
                QStringLiteral("QRSumTotal_") + r.POLE;
            hasSums_ = true;
        }
        x += r.SZER + 3;
    }
    columnsEnd_ = x;
    // With every column switched off the rows have nothing to print.
    detail().enabled = x > 3;
    // Must be set before printableWidth() is read, as the width depends on the orientation. A
    // column end of exactly 750 still prints in portrait.
    page.orientation = x > 750 ? QPageLayout::Landscape : QPageLayout::Portrait;
    const qreal pw = printableWidth();

    // Page header.
    Style small = plain;
    // The page header stays at 8 points whatever size the rows use.
    small.size = 8;
    const qreal slh = std::ceil(report::TextMeasure(small).lineHeight());
    pageHeader().height = slh + 6;
    pageHeader().addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona nr. "),
                           QRectF(3, 1, 150, slh), small);
    pageHeader().addSystem(TextElement::Source::PrintDateTime, QStringLiteral("Druk dn. "),
                           QRectF(pw / 2 - 90, 1, 180, slh), small);
    Style firm = small;
    firm.align = Qt::AlignRight;
    // The box ends 3 pixels short of the right edge: pw - 353 + 350.
    pageHeader().addLabel(opt.companyName, QRectF(pw - 353, 1, 350, slh), firm).name =
        QStringLiteral("QRLFirma");
    pageHeader().addLine(QRectF(0, slh + 3, pw, 0));

    // Title.
    Style t1;
    t1.size = 11;
    t1.bold = true;
    t1.align = Qt::AlignHCenter;
    Style t2 = t1;
    t2.size = 10;
    titleBand().height = 45;
    titleBand().addLabel(opt.title1, QRectF(3, 3, pw - 6, 18), t1).name = QStringLiteral("QRLtytul");
    TextElement& second = titleBand().addLabel(opt.title2, QRectF(3, 23, pw - 6, 16), t2);
    second.name = QStringLiteral("QRLtytul2");
    // Without a second title its line is hidden and the band shrinks from 45 to 25, so no gap is
    // left above the headings.
    if (opt.title2.isEmpty()) {
        second.visible = false;
        titleBand().height = 25;
    }

    // The rule ends with the columns or at the printable edge, whichever comes first.
    columnHeader().addLine(QRectF(0, barH - 1, std::min<qreal>(pw, x), 0));

    // Summary.
    summary().height = hasSums_ ? 16 + lh + 4 : barH;
    endLabel.text = hasSums_ ? QStringLiteral("PODSUMOWANIE") : QStringLiteral("Koniec wydruku");
}

} // namespace printing
