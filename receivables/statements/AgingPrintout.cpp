/*
 * Turns the open aging views into a landscape A4 report. The constructor first copies the
 * contractor lines, each followed by its invoice lines if requested, into one row source, and then
 * lays out the bands over it. Both kinds of row share a single detail band: a hidden kind field
 * tells them apart, and each element blanks itself on rows of the other kind. Columns are placed
 * from left to right through the shared position left_, which AddPrintColumn moves on, so the
 * order of its calls decides the layout.
 */
#include "receivables/statements/AgingPrintout.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/report/StandardPageHeader.h"
#include "receivables/PrintoutSupport.h"

#include <cmath>

namespace receivables {

namespace {

using report::FieldType;
using report::Style;
using report::TextElement;

const QString kAmountMask = QStringLiteral("### ### ##0.00");
const QString kKind = QStringLiteral("WIERSZ_DRUKU"); // 1 contractor line, 2 invoice line
const QString kLine = QStringLiteral("LP_DRUKU");
// Both views can have fields of the same name, such as OKRES1; the prefix keeps the invoice ones
// apart in the common source.
const QString kInvoicePrefix = QStringLiteral("F_");

// Goes by the name alone and expects it without the invoice prefix: "DATA_FAKTURY" matches,
// "F_DATA_FAKTURY" would not.
bool isDateField(const QString& field) {
    return field.startsWith(QStringLiteral("DATA")) || field == u"TERM_ZAPL";
}

bool isAmountColumn(const QString& field) {
    return field.startsWith(QStringLiteral("OKRES")) || field == u"BIEZACE";
}

QString dateText(const fb::Value& v) {
    const QDate d = v.isNull() ? QDate() : v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

// The order of this list is the order on paper. The periods must come complete and in LP order,
// because the position gives the field name: the third entry is printed from OKRES3.
QList<TPolaWydr> DefinePrintColumns(const std::vector<AgingPeriod>& periods, bool route, bool agent,
                                    bool gross) {
    QList<TPolaWydr> l{{"I", "KOD", "KOD", 35},        {"L", "NAZWA", "NAZWA KONTRAHENTA", 220},
                       {"L", "MIEJSCE", "MIASTO", 60}, {"L", "ULICA", "ULICA", 75},
                       {"L", "NIP", "NIP", 60},        {"L", "GRUPA_AN", "GR", 15}};
    if (route) l.append({"L", "TRASA", "Trasa", 30});
    l.append({"L", "TZ", "TZ", 20});
    if (agent) l.append({"L", "AKWIZYTOR", "Akwi", 30});
    l.append({"R", "LIMIT_NAL", "LIMIT_NAL", 50, false, true});
    l.append({"R", "RAZEM_NAL", "RAZEM_NAL", 60, false, true});
    l.append({"R", "BIEZACE", "BIEZACE", 60, false, true});
    for (size_t k = 1; k <= periods.size(); ++k)
        l.append({"R", QStringLiteral("OKRES%1").arg(k), periods[k - 1].description, 60, false, true});
    if (gross) {
        l.append({"R", "BRUTTO", "BRUTTO", 60, false, true});
        l.append({"R", "ZAPLATA", "ZAPLATA", 60, false, true});
    }
    return l;
}

// The text must begin with the field name, since the constructor recognises a ticked column by
// that beginning.
QString PrintColumnItem(const TPolaWydr& c) {
    return c.field + u' ' + c.caption;
}

TfmQRANOKRES::TfmQRANOKRES(AgingViews& views, const QList<TPolaWydr>& columns, const AgingPrintRequest& r)
    : invoices_(r.invoices) {
    name = QStringLiteral("fmQRANOKRES");
    title = name;
    page.size = QPageSize::A4;
    page.orientation = QPageLayout::Landscape;
    page.marginsMm = QMarginsF(8, 8, 8, 8);

    // The rows: each contractor line, and under it its invoice lines.
    data::DataSet& c = views.Contractors();
    // Read before the loops move the cursor. Any line will do, as one computation writes the same
    // dates into all its rows. The field D1 is the start of the gross period here, not the
    // analysis day.
    const fb::Value analysisDay = c.active() && !c.eof() ? c.value(QStringLiteral("DATA_ANAL")) : fb::Value();
    const fb::Value grossFrom = c.active() && !c.eof() ? c.value(QStringLiteral("D1")) : fb::Value();
    const fb::Value grossTo = c.active() && !c.eof() ? c.value(QStringLiteral("D2")) : fb::Value();
    std::vector<QString> contractorFields, invoiceFields;
    source_.addField(kKind, FieldType::Integer);
    source_.addField(kLine, FieldType::Integer);
    if (c.active())
        for (int i = 0; i < c.fieldCount(); ++i) {
            contractorFields.push_back(c.field(i).name.toUpper());
            source_.addField(contractorFields.back(), ReportFieldType(c.field(i).kind));
        }
    data::DataSet& inv = views.Invoices();
    if (invoices_ && c.active()) {
        // The invoice view is opened for the first contractor just to learn its fields: all fields
        // have to be declared before the first row is added.
        c.first();
        views.OpenInvoicesOfCurrent();
        for (int i = 0; i < inv.fieldCount(); ++i) {
            invoiceFields.push_back(inv.field(i).name.toUpper());
            source_.addField(kInvoicePrefix + invoiceFields.back(), ReportFieldType(inv.field(i).kind));
        }
    }
    // Cells follow the order in which the fields were added: kind, line number, contractor fields,
    // invoice fields. The 2 stands for the first two.
    const size_t width = 2 + contractorFields.size() + invoiceFields.size();
    std::map<QString, core::Money> sums;
    int line = 0;
    if (c.active()) {
        const data::DataSet::Bookmark at = c.bookmark();
        for (c.first(); !c.eof(); c.next()) {
            std::vector<fb::Value> row(width);
            row[0] = 1;
            row[1] = ++line;
            for (size_t i = 0; i < contractorFields.size(); ++i) {
                row[2 + i] = c.value(static_cast<int>(i));
                // Summed over contractor lines only; adding the invoice lines too would count the
                // same amounts twice. A null adds nothing.
                sums[contractorFields[i]] += row[2 + i].isNull() ? core::Money() : row[2 + i].toMoney();
            }
            source_.addRow(row);
            if (!invoices_) continue;
            // Runs after the contractor cursor has moved, because the invoices are those of the
            // current line; this means one opening per contractor.
            views.OpenInvoicesOfCurrent();
            for (inv.first(); !inv.eof(); inv.next()) {
                std::vector<fb::Value> irow(width);
                // The line number and the contractor cells of an invoice row stay empty.
                irow[0] = 2;
                for (size_t i = 0; i < invoiceFields.size(); ++i)
                    irow[2 + contractorFields.size() + i] = inv.value(static_cast<int>(i));
                source_.addRow(irow);
            }
        }
        c.gotoBookmark(at);
    }
    setDataSource(&source_);

    Style plain;
    plain.size = 6;
    Style bold = plain;
    bold.bold = true;
    const qreal lh = 12;
    const qreal pw = printableWidth();

    Style header;
    header.size = 8;
    pageHeader().height = 14;
    report::StandardPageHeader{.dateAt = QRectF(0, 1, pw / 4, 12),
                               .dateStyle = header,
                               .firm = r.companyName,
                               .firmAt = QRectF(pw / 4, 1, pw / 2, 12),
                               .firmStyle = header}
        .addTo(pageHeader());
    Style right = header;
    right.align = Qt::AlignRight;
    pageHeader().addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona nr. "),
                           QRectF(3 * pw / 4, 1, pw / 4, 12), right);

    title_ = (r.payables ? QStringLiteral("ANALIZA ZOBOWIĄZAŃ W OKRESACH WG STANU NA DZIEŃ ")
                         : QStringLiteral("ANALIZA NALEŻNOŚCI W OKRESACH WG STANU NA DZIEŃ ")) +
             dateText(analysisDay);
    Style t = bold;
    t.size = 11;
    t.align = Qt::AlignHCenter;
    titleBand().height = 22;
    titleBand().addLabel(title_, QRectF(0, 2, pw, 18), t).name = QStringLiteral("QRLTytul");
    if (r.gross) {
        Style t2 = plain;
        t2.size = 8;
        t2.align = Qt::AlignHCenter;
        // The second title line starts at 21 and is 12 high, so it ends at 33 and needs the taller
        // band.
        titleBand().height = 36;
        titleBand().addLabel(QStringLiteral("Wykazano sprzedaż brutto za okres od ") + dateText(grossFrom) +
                                 QStringLiteral(" do ") + dateText(grossTo),
                             QRectF(0, 21, pw, 12), t2);
    }

    // With invoices there are two rows of headings; the lower one runs from 13 to 25 within a
    // height of 26.
    columnHeader().height = invoices_ ? 2 * lh + 2 : lh + 2;
    columnHeader().addLabel(QStringLiteral("Lp"), QRectF(0, 1, 22, lh), bold);
    detail().height = lh;
    // The line number on contractor lines only.
    TextElement& lp = detail().addField(kLine, QRectF(0, 0, 22, lh), {}, invoices_ ? bold : plain);
    lp.onPrint = [](const report::PrintContext& ctx, QString& text, Style&) {
        if (ctx.value(kKind).toInt() != 1) text.clear();
    };
    summary().height = lh + 4;

    // The contractor columns that are ticked, left to right; the invoice
    // amounts go under the first ticked current or period column.
    auto ticked = [&](const TPolaWydr& col) {
        // Works as long as no field name is the beginning of another. That holds for OKRES1 to
        // OKRES9, but OKRES10 would also tick OKRES1.
        for (const QString& item : r.checked)
            if (item.startsWith(col.field)) return true;
        return false;
    };
    // Negative means that no current or period column is ticked; the invoice lines then show no
    // amounts.
    qreal amountsLeft = -1;
    bool anySum = false;
    for (const TPolaWydr& col : columns)
        anySum = anySum || (col.sum && ticked(col) && source_.hasField(col.field));
    if (anySum) summary().addLabel(QStringLiteral("RAZEM"), QRectF(0, 2, 40, lh), bold);
    for (const TPolaWydr& col : columns) {
        if (!ticked(col)) continue;
        // Has to be noted before AddPrintColumn moves left_ past this column.
        if (amountsLeft < 0 && isAmountColumn(col.field)) amountsLeft = left_;
        AddPrintColumn(1, col);
        // The totals of the contractor lines, each contractor counted once.
        if (col.sum && source_.hasField(col.field)) {
            Style s = bold;
            s.align = Qt::AlignRight;
            // The column has already been placed, so its left edge is found by going back: at 300
            // with width 60, left_ is now 361, and 361 - 60 - 1 is 300 again.
            summary().addLabel(data::formatNumber(sums[col.field].toDecimal(), kAmountMask),
                               QRectF(left_ - col.width - 1, 2, col.width, lh), s);
        }
    }
    if (invoices_) {
        const qreal contractorEnd = left_;
        // The invoice headings take 100, 181 and 262. The amounts then restart at the noted edge
        // and stand under the contractor amounts, because current and period columns are
        // neighbours in the list and keep their widths; a column put between them would break the
        // alignment.
        left_ = 100;
        AddPrintColumn(2, {"L", "NR_FAKTURY", "NR_FAKTURY", 80});
        AddPrintColumn(2, {"L", "DATA_FAKTURY", "Data", 80});
        AddPrintColumn(2, {"L", "TERM_ZAPL", "Term.Zapl", 80});
        if (amountsLeft >= 0) {
            left_ = amountsLeft;
            for (int i = 2; i < columns.size(); ++i)
                if (isAmountColumn(columns[i].field) && ticked(columns[i])) AddPrintColumn(2, columns[i]);
        }
        left_ = contractorEnd;
    }
}

// The band number, 1 for contractor and 2 for invoice, is also the row kind on which the field
// prints. Alignment "R" brings the amount mask, while "I" aligns right without one.
void TfmQRANOKRES::AddPrintColumn(int band, const TPolaWydr& c) {
    const qreal lh = 12;
    QString mask;
    Qt::Alignment align = Qt::AlignLeft;
    if (c.align == u"R") {
        mask = kAmountMask;
        align = Qt::AlignRight;
    } else if (c.align == u"I") {
        align = Qt::AlignRight;
    } else if (c.align == u"C") {
        align = Qt::AlignHCenter;
    }
    // Comes after the alignment so that the date format replaces an amount mask.
    if (isDateField(c.field)) mask = QStringLiteral("dd.mm.yyyy");
    Style s;
    s.size = 6;
    s.align = align;
    Style heading = s;
    heading.align = c.align == u"R" || c.align == u"I" ? Qt::AlignRight : Qt::AlignLeft;
    const int kind = band;
    const QString field = band == 2 ? kInvoicePrefix + c.field : c.field;
    if (band == 2) {
        columnHeader().addLabel(c.caption, QRectF(left_, lh + 1, c.width, lh), heading);
    } else {
        s.bold = invoices_;
        heading.bold = true;
        columnHeader().addLabel(c.caption, QRectF(left_, 1, c.width, lh), heading);
    }
    // A column whose field the source lacks still gets its heading and its room, just no values.
    if (source_.hasField(field)) {
        TextElement& e = detail().addField(field, QRectF(left_, 0, c.width, lh), mask, s);
        // The kind is captured by value because the callback runs during printing, long after this
        // call has returned.
        e.onPrint = [kind](const report::PrintContext& ctx, QString& text, Style&) {
            if (ctx.value(kKind).toInt() != kind) text.clear();
        };
    }
    left_ += c.width + 1;
}

} // namespace receivables
