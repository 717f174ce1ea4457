/*
 * Prints the operator's stored late-payment interest, with or without the invoice lines.
 * Constructing LateCostReport does the whole job: the page is set, fill copies the rows from the
 * database into a source in memory, and layOut places bands over the fields of that source. The
 * byInvoices flag changes both halves: a row is either one contractor, or one invoice line with
 * the contractor's data repeated on it and a group on KOD. The field names used by fill and layOut
 * must therefore agree, above all the X_ prefix.
 */
#include "payments/latecost/LateCostPrintout.h"

#include "core/db/dBazaFB.h"
#include "payments/latecost/LateCost.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/DataSource.h"
#include "platform/report/StandardPageHeader.h"

#include <map>

namespace payments {

namespace {

using report::FieldType;
using report::Style;
using report::TextElement;

const QString kAmountMaskLateCostPrintout = QStringLiteral("### ### ##0.00");
// The report's mask writes the month as "mm"; the title is formatted by QDate, where the month has
// to be "MM".
const QString kDateMask = QStringLiteral("dd.mm.yyyy");

// Caption and field are placed from the same x and width, so they stay in line. amount means right
// alignment, and addLine gives such a column the money mask whatever its mask says.
struct ColumnLateCostPrintout {
    QString caption;
    QString field;
    qreal x, width;
    bool amount = false;
    QString mask = {};
};

FieldType typeOf(const fb::Query& q, int i) {
    return report::QueryDataSource::typeOf(fb::columnKind(q.fieldInfo(i)));
}

// Upper case lets the names match those in fill and layOut however the statement spells its
// aliases, such as "Brutto".
QString nameOf(const fb::Query& q, int i) {
    return q.fieldInfo(i).name.toUpper();
}

class LateCostReport : public report::Report {
public:
    // The page comes first because layOut measures the printable width. The database is used only
    // during construction; afterwards the report lives on its own copy of the rows.
    LateCostReport(fb::Database& db, const LateCostPrintRequest& r) : r_(r) {
        name = QStringLiteral("fmQrWydrAKNP");
        title = name;
        page.size = QPageSize::A4;
        page.orientation = QPageLayout::Portrait;
        page.marginsMm = QMarginsF(8, 8, 8, 8);
        fill(db);
        setDataSource(&source_);
        layOut();
    }

private:
    void fill(fb::Database& db);
    void layOut();

    LateCostPrintRequest r_;
    report::MemoryDataSource source_;
};

void LateCostReport::fill(fb::Database& db) {
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    const LateCostStatement contractors =
        PrintoutContractorsStatement(r_.user, r_.contractorNumber, r_.chosen, r_.sort);
    fb::Query q(db, tr);
    q.setSql(contractors.sql);
    fb::bind(q, contractors.params);
    q.open();
    const int n = q.fieldCount();
    // The contractor's columns (his sums under X_ names when lines follow).
    for (int i = 0; i < n; ++i) {
        const QString f = nameOf(q, i);
        // Invoice lines have columns of these four names too; without the prefix two fields of one
        // row would share a name.
        const bool sum = f == u"PODST_ODS" || f == u"BRUTTO" || f == u"NETTO" || f == u"ODSETKI";
        source_.addField(r_.byInvoices && sum ? QStringLiteral("X_") + f : f, typeOf(q, i));
    }
    std::vector<std::vector<fb::Value>> heads;
    for (; !q.eof(); q.next()) {
        std::vector<fb::Value> row;
        row.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            row.push_back(q.field(i));
        heads.push_back(std::move(row));
    }
    q.close();
    if (!r_.byInvoices) {
        for (auto& row : heads)
            source_.addRow(std::move(row));
        tr.end();
        return;
    }
    const LateCostStatement lines = InvoiceLinesStatement(r_.user);
    fb::Query l(db, tr);
    l.setSql(lines.sql);
    fb::bind(l, lines.params);
    // The line columns can be described only once the query is open. They are added for the first
    // contractor alone, before any row; otherwise each contractor would add them again.
    bool described = false;
    for (auto& head : heads) {
        l.setParam(QStringLiteral("KOD"), head.front());
        l.open();
        if (!described) {
            for (int i = 0; i < l.fieldCount(); ++i)
                source_.addField(nameOf(l, i), typeOf(l, i));
            described = true;
        }
        const int m = l.fieldCount();
        bool any = false;
        for (; !l.eof(); l.next()) {
            std::vector<fb::Value> row = head;
            for (int i = 0; i < m; ++i)
                row.push_back(l.field(i));
            source_.addRow(std::move(row));
            any = true;
        }
        // A contractor without lines still gives one row, filled up with default values to the
        // full width, so that his group appears.
        if (!any) {
            std::vector<fb::Value> row = head;
            row.resize(row.size() + static_cast<size_t>(m));
            source_.addRow(std::move(row));
        }
        l.close();
    }
    tr.end();
}

void LateCostReport::layOut() {
    const qreal pw = printableWidth();
    const qreal lh = 11;
    Style plain;
    plain.size = 7;
    Style bold = plain;
    bold.bold = true;
    Style right = plain;
    right.align = Qt::AlignRight;
    Style boldRight = bold;
    boldRight.align = Qt::AlignRight;

    // Page header: print date and time, company, page number.
    pageHeader().height = 14;
    report::StandardPageHeader{.dateAt = QRectF(0, 1, pw / 4, 12),
                               .dateStyle = plain,
                               .firm = r_.companyName,
                               .firmAt = QRectF(pw / 4, 1, pw / 2, 12),
                               .firmStyle = plain}
        .addTo(pageHeader());
    Style pr = plain;
    pr.align = Qt::AlignRight;
    pageHeader().addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona nr. "),
                           QRectF(3 * pw / 4, 1, pw / 4, 12), pr);

    Style t = bold;
    t.size = 11;
    t.align = Qt::AlignHCenter;
    const auto dmy = [](const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
    titleBand().height = 18;
    titleBand().addLabel(QStringLiteral("KOSZTY NIETERMINOWYCH PŁATNOŚCI ZA OKRES:") + dmy(r_.from) +
                             QStringLiteral(" - ") + dmy(r_.to),
                         QRectF(0, 0, pw, 14), t);

    // The contractor line: the name column moves left and widens without the number.
    const bool nr = r_.contractorNumber;
    const qreal a = 80; // amount width
    // Each of the four amounts takes 80 and a gap of 2. With pw = 550 they start at 550 - 328 =
    // 222 and end at 548.
    const qreal amounts = pw - 4 * (a + 2);
    QList<ColumnLateCostPrintout> head{{QStringLiteral("KOD"), QStringLiteral("KOD"), 0, 30}};
    qreal x = 32;
    if (nr) {
        head << ColumnLateCostPrintout{QStringLiteral("NR_KONTR"), QStringLiteral("NR_KONTR"), x, 34};
        x += 36;
    }
    // The three texts share the space left of the amounts. With pw = 550 and the number shown, x
    // is 68 and textWidth 154: the name runs from 68 to 137.3, the place from 139.3 to 177.8 and
    // the street from 179.8 to 220, which is 2 short of the amounts.
    const qreal textWidth = amounts - x;
    head << ColumnLateCostPrintout{QStringLiteral("Nazwa"), QStringLiteral("NAZWA"), x, textWidth * 0.45}
         << ColumnLateCostPrintout{QStringLiteral("Miejsce"), QStringLiteral("MIEJSCE"),
                                   x + textWidth * 0.45 + 2, textWidth * 0.25}
         << ColumnLateCostPrintout{QStringLiteral("Ulica"), QStringLiteral("ULICA"), x + textWidth * 0.7 + 4,
                                   textWidth * 0.3 - 6};
    // Only the contractor line takes the prefix; sumFields stays without it for the invoice lines
    // and the totals.
    const QString prefix = r_.byInvoices ? QStringLiteral("X_") : QString();
    const QStringList sumFields{QStringLiteral("PODST_ODS"), QStringLiteral("BRUTTO"),
                                QStringLiteral("NETTO"), QStringLiteral("ODSETKI")};
    const QStringList sumCaptions{QStringLiteral("Podst.ods/Saldo"), QStringLiteral("Brutto"),
                                  QStringLiteral("Netto"), QStringLiteral("Odsetki")};
    for (int i = 0; i < 4; ++i)
        head << ColumnLateCostPrintout{sumCaptions[i], prefix + sumFields[i], amounts + i * (a + 2), a, true};

    // Captions in a smaller face, so that each fits its column.
    Style caption = bold;
    caption.size = 6;
    Style captionRight = caption;
    captionRight.align = Qt::AlignRight;
    for (const ColumnLateCostPrintout& c : head)
        columnHeader().addLabel(c.caption, QRectF(c.x, 1, c.width, lh), c.amount ? captionRight : caption);
    columnHeader().height = lh + 3;
    QList<ColumnLateCostPrintout> lines;
    if (r_.byInvoices) {
        const QList<qreal> widths{56, 66, 60, 80, 56, 56, 40};
        qreal lx = 0;
        const QStringList captions{QStringLiteral("DATA FAKT"), QStringLiteral("NR_FAKTURY"),
                                   QStringLiteral("Zapłata"),   QStringLiteral("Zapł. w pop.mcu"),
                                   QStringLiteral("TERM ZAPL"), QStringLiteral("Data zapł"),
                                   QStringLiteral("Dni zwł.")};
        const QStringList fields{QStringLiteral("DATA_FAKT"), QStringLiteral("NR_FAKTURY"),
                                 QStringLiteral("ZAPLATA"),   QStringLiteral("ZAPL_PM"),
                                 QStringLiteral("TERM_ZAPL"), QStringLiteral("DATA_ZAPL"),
                                 QStringLiteral("DNI_ZWLOKI")};
        for (int i = 0; i < 7; ++i) {
            // The indexes follow the lists above, so a column inserted there shifts them. Column
            // 6, the days, is aligned like an amount but has no mask, which would add decimals.
            const bool money = i == 2 || i == 3;
            const bool date = i == 0 || i == 4 || i == 5;
            lines << ColumnLateCostPrintout{
                captions[i],
                fields[i],
                lx,
                widths[i],
                money || i == 6,
                money ? kAmountMaskLateCostPrintout : date ? kDateMask : QString()};
            lx += widths[i] + 2;
        }
        for (int i = 0; i < 4; ++i)
            lines << ColumnLateCostPrintout{
                sumCaptions[i], sumFields[i], amounts + i * (a + 2), a, true, kAmountMaskLateCostPrintout};
        // The line captions form a second row at lh + 2 = 13, so the header grows from 14 to 26.
        for (const ColumnLateCostPrintout& c : lines)
            columnHeader().addLabel(c.caption, QRectF(c.x, lh + 2, c.width, lh),
                                    c.amount ? captionRight : caption);
        columnHeader().height = 2 * lh + 4;
    }

    const auto addLine = [&](report::Band& band, const QList<ColumnLateCostPrintout>& cols, const Style& s,
                             const Style& sr) {
        for (const ColumnLateCostPrintout& c : cols)
            band.addField(c.field, QRectF(c.x, 0, c.width, lh),
                          c.amount ? kAmountMaskLateCostPrintout : c.mask, c.amount ? sr : s);
    };
    if (r_.byInvoices) {
        // The group needs a contractor's rows to stand together; fill adds them contractor by
        // contractor, whatever the sort.
        report::Group& g = addGroup({QStringLiteral("KOD")});
        g.header.height = lh + 1;
        addLine(g.header, head, bold, boldRight);
        g.footer.height = lh + 3;
        g.footer.addFunction(
            [](const report::PrintContext& ctx) {
                return QStringLiteral("Razem kontrahent ") + ctx.value(QStringLiteral("KOD")).toString();
            },
            QRectF(0, 1, amounts - 2, lh), bold);
        // Adds up the line fields, not the X_ ones: with lines of 300 and 500, X_PODST_ODS is 800
        // on both rows and would add up to 1600.
        for (int i = 0; i < 4; ++i)
            g.footer.addExpression(QStringLiteral("Sum(") + sumFields[i] + u')',
                                   QRectF(amounts + i * (a + 2), 1, a, lh), kAmountMaskLateCostPrintout,
                                   boldRight);
        detail().height = lh;
        // addLine is not used here, because it would put the money mask on the days.
        for (const ColumnLateCostPrintout& c : lines)
            detail().addField(c.field, QRectF(c.x, 0, c.width, lh),
                              c.amount && c.mask.isEmpty() ? QString() : c.mask, c.amount ? right : plain);
    } else {
        detail().height = lh;
        addLine(detail(), head, plain, right);
    }

    summary().height = lh + 4;
    summary().addLabel(QStringLiteral("OGÓŁEM"), QRectF(0, 2, amounts - 2, lh), bold);
    // The names without prefix suit both modes: they are the line amounts when invoices are
    // printed and the contractor's own sums when they are not.
    for (int i = 0; i < 4; ++i)
        summary().addExpression(QStringLiteral("Sum(") + sumFields[i] + u')',
                                QRectF(amounts + i * (a + 2), 2, a, lh), kAmountMaskLateCostPrintout,
                                boldRight, TextElement::Accumulation::Running);
}

} // namespace

// The report is returned already filled, so a later run for the operator does not change it.
std::unique_ptr<report::Report> MakeLateCostReport(fb::Database& db, const LateCostPrintRequest& r) {
    return std::make_unique<LateCostReport>(db, r);
}

std::unique_ptr<report::Report> MakeLateCostReport(const LateCostPrintRequest& r) {
    return MakeLateCostReport(core::dmBazaFB().IBDatabaseZORV(), r);
}

} // namespace payments
