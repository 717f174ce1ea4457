// The printout of the corrections: the rows of the chosen registers grouped
// by register and by the month the correction concerns, with sums after each
// month ("RAZEM DO MCA:"), each register ("RAZEM REJESTR") and all ("OGÓŁEM").

#include "base/types/DateText.h"
#include "core/helpers/Periods.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/DataSource.h"
#include "platform/report/PrintPort.h"
#include "platform/report/Report.h"
#include "platform/report/StandardPageHeader.h"
#include "vat/purchasecorr/PurchaseCorrections.h"

#include <QHash>

namespace vat::purchasecorr {

namespace {

// Mask of every amount column and sum in this printout. Number columns pass an empty mask instead.
const QString kMask = QStringLiteral("0.00");
// kLine is the step from one printed line to the next, kHeight the height of an element within it.
// Keeping kHeight the smaller leaves a unit free between lines, so change them together.
constexpr qreal kLine = 12;
constexpr qreal kHeight = 11;

report::Style style(bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    report::Style s;
    s.size = 7;
    s.bold = bold;
    s.align = align | Qt::AlignVCenter;
    return s;
}

// One column of the layout. No position is stored: the captions, the cells and the sums each walk
// the table and add up the widths, so the order here is the order on paper. Widening an entry
// pushes the ones after it to the right. NIP, for example, starts at 30 + 120 = 150 in both
// tables.
struct Column {
    const char* field;
    const char* caption;
    const char* caption2;
    qreal width;
    enum Kind { Text, Date, Amount, Number } kind;
};

// Costs: one line per invoice.
const std::vector<Column> kCostColumns = {
    {"KOD", "KOD", "", 30, Column::Number},
    {"NAZWA", "NAZWA", "", 120, Column::Text},
    {"NIP", "NIP", "", 66, Column::Text},
    {"NR_FAKTURY", "Nr faktury", "", 80, Column::Text},
    {"DATA_FAKTURY", "Data", "faktury", 58, Column::Date},
    {"DATA_WPLYWU", "Data", "wpływu", 58, Column::Date},
    {"WARTOSC", "Brutto", "", 58, Column::Amount},
    {"NETTO", "Netto", "", 58, Column::Amount},
    {"TERM_ZAPL", "Termin", "zapłaty", 58, Column::Date},
    {"TZ_DNI", "Dni", "", 26, Column::Number},
    {"DATA_POP", "Data", "POP", 58, Column::Date},
    {"ZAPLATA", "Zapłata", "", 58, Column::Amount},
    {"WART_KOR", "Korekta ", "narastająco", 64, Column::Amount},
    {"WART_KORPM", "Korekta", "Poprz.MCE", 64, Column::Amount},
    {"WART_KORFK", "Korekta", "do zaksieg.", 64, Column::Amount},
};
// The cost columns that get a sum. addSums looks these names up while walking kCostColumns, so a
// name that is not in that table prints nothing.
const QStringList kCostSums = {"WART_KOR", "WART_KORPM", "WART_KORFK"};

// VAT: the invoice on the first line, its rates on the second.
const std::vector<Column> kVatColumns = {
    {"KOD", "KOD", "", 30, Column::Number},
    {"NAZWA", "NAZWA", "", 120, Column::Text},
    {"NIP", "NIP", "", 66, Column::Text},
    {"NR_FAKTURY", "Nr faktury", "", 80, Column::Text},
    {"DATA_FAKTURY", "Data", "faktury", 58, Column::Date},
    {"DATA_WPLYWU", "Data", "wpływu", 58, Column::Date},
    {"TERM_ZAPL", "Termin", "zapłaty", 58, Column::Date},
    {"TZ_DNI", "Dni", "", 26, Column::Number},
    {"DATA_POP", "Data", "POP", 58, Column::Date},
    {"WARTOSC", "Brutto", "", 58, Column::Amount},
    {"NETTO", "Netto", "", 58, Column::Amount},
    {"PODATEK", "VAT", "", 58, Column::Amount},
    {"KVAT_MINUS", "Korekta VAT", "minus", 70, Column::Amount},
    {"KVAT_PLUS", "Korekta VAT", "plus", 70, Column::Amount},
};
// The two digits serve twice: as part of field names (WAR_08, V08_MINUS) and, turned into a
// number, as the caption "8%". The leading zero must therefore stay. The loops that place the
// rates count to 4 themselves, so a change in the number of entries has to reach them too.
const char* const kRates[] = {"23", "08", "07", "05"};

QStringList vatSums() {
    QStringList s{"KVAT_MINUS", "KVAT_PLUS"};
    for (const char* r : kRates)
        s << QStringLiteral("V%1_MINUS").arg(QLatin1String(r))
          << QStringLiteral("V%1_PLUS").arg(QLatin1String(r));
    return s;
}

// Prints nothing for a date that is invalid or equal to core::ZeroDate(), so a column without a
// date stays blank instead of showing the placeholder.
QString dmy(const fb::Value& v) {
    const QDate d = v.toDate();
    return d.isValid() && d != core::ZeroDate() ? core::FormatDateDMY(d) : QString();
}

// Adds the element for one column to the band. Dates go through dmy, because a plain field would
// print the zero date. Amounts and numbers are aligned to the right, and only amounts get the
// mask. The rectangle is 2 units narrower than the column, which keeps neighbouring texts apart.
void addCell(report::Band& b, const Column& c, qreal x, qreal top) {
    const QRectF rect(x, top, c.width - 2, kHeight);
    const QString field = QString::fromLatin1(c.field);
    switch (c.kind) {
    case Column::Date:
        // The field name is captured by value, since the function runs while the report is
        // printed, after addCell has returned.
        b.addFunction([field](const report::PrintContext& ctx) { return dmy(ctx.value(field)); }, rect,
                      style());
        break;
    case Column::Amount:
        b.addField(field, rect, kMask, style(false, Qt::AlignRight));
        break;
    case Column::Number:
        b.addField(field, rect, QString(), style(false, Qt::AlignRight));
        break;
    case Column::Text:
        b.addField(field, rect, QString(), style());
        break;
    }
}

// The rates' line of the VAT layout: per rate net, VAT, minus and plus.
constexpr qreal kRateWidth = 52;
// Left edge of one cell in the rates' line. A rate takes four cells of 52 and a gap of 8, that is
// 216 units, and part runs from 0 (net) to 3 (plus). Rate 1, part 2 stands at 150 + 216 + 104 =
// 470. Header, detail and sums all use it, which keeps them in line.
qreal rateX(int rate, int part) {
    return 150 + rate * (4 * kRateWidth + 8) + part * kRateWidth;
}

// The constructor builds the whole layout for one tab. The register header reads names_ through
// this when it is printed, so the object has to stay alive and in place until the preview is over.
class CorrectionsReport : public report::Report {
public:
    CorrectionsReport(const PrintRequest& r, QHash<int, QString> names) : names_(std::move(names)) {
        name = QStringLiteral("TfmQRRozlFZ_KK");
        title = PrintTitle(r);
        page.orientation = QPageLayout::Landscape;
        const bool costs = r.tab == Tab::Costs;
        const std::vector<Column>& cols = costs ? kCostColumns : kVatColumns;
        const QStringList sums = costs ? kCostSums : vatSums();
        // The month group follows a different field on each tab. PrintCorrections must sort by the
        // same field straight after REJ, or a month would be broken into several groups with
        // partial sums.
        const QString monthField = costs ? QStringLiteral("ROKMC_KK") : QStringLiteral("ROKMC_KVAT");
        const qreal width = printableWidth();

        pageHeader().height = kLine + 4;
        // The firm name takes the middle: it starts at 170 and ends at width - 170, which leaves
        // 10 units to the date on the left and to the page number on the right, both 160 wide.
        report::StandardPageHeader{.dateAt = QRectF(0, 0, 160, kHeight),
                                   .dateStyle = style(),
                                   .firm = r.companyName,
                                   .firmAt = QRectF(170, 0, width - 340, kHeight),
                                   .firmStyle = style(true, Qt::AlignHCenter),
                                   .pageAt = QRectF(width - 160, 0, 160, kHeight),
                                   .pageStyle = style(false, Qt::AlignRight),
                                   .datePrefix = QStringLiteral("Druk dn: "),
                                   .pagePrefix = QStringLiteral("Strona nr. "),
                                   .date = report::TextElement::Source::PrintDate}
            .addTo(pageHeader());

        titleBand().height = 2 * kLine;
        report::Style big = style(true, Qt::AlignHCenter);
        big.size = 10;
        titleBand().addLabel(title, QRectF(0, 0, width, 2 * kLine - 4), big);

        // Column captions, two lines.
        columnHeader().height = (costs ? 2 : 5) * kLine + 4;
        qreal x = 0;
        for (const Column& c : cols) {
            columnHeader().addLabel(QString::fromUtf8(c.caption), QRectF(x, 0, c.width - 2, kHeight),
                                    style(true));
            columnHeader().addLabel(QString::fromUtf8(c.caption2), QRectF(x, kLine, c.width - 2, kHeight),
                                    style(true));
            x += c.width;
        }
        if (!costs)
            for (int i = 0; i < 4; ++i) {
                // toInt reads the text as decimal and drops the leading zero, so "08" becomes "8%"
                // and "23" stays "23%".
                const QString rate = QString::number(QString::fromLatin1(kRates[i]).toInt()) + u'%';
                const char* parts[] = {"netto", "VAT", "Kor.VAT", "Kor.VAT"};
                const char* signs[] = {"", "", "minus", "plus"};
                columnHeader().addLabel(rate, QRectF(rateX(i, 0), 2 * kLine, kRateWidth - 2, kHeight),
                                        style(true));
                for (int p = 0; p < 4; ++p) {
                    columnHeader().addLabel(QString::fromLatin1(parts[p]),
                                            QRectF(rateX(i, p), 3 * kLine, kRateWidth - 2, kHeight),
                                            style(true));
                    columnHeader().addLabel(QString::fromLatin1(signs[p]),
                                            QRectF(rateX(i, p), 4 * kLine, kRateWidth - 2, kHeight),
                                            style(true));
                }
            }
        columnHeader().addLine(QRectF(0, columnHeader().height - 2, width, 0));

        detail().height = (costs ? 1 : 2) * kLine;
        x = 0;
        for (const Column& c : cols) {
            addCell(detail(), c, x, 0);
            x += c.width;
        }
        if (!costs)
            for (int i = 0; i < 4; ++i) {
                const QString r2 = QLatin1String(kRates[i]);
                // The order must match the captions in parts and signs above: net, VAT, minus,
                // plus. For "08" the fields are WAR_08, VAT_08, V08_MINUS and V08_PLUS.
                const QStringList fields{QStringLiteral("WAR_") + r2, QStringLiteral("VAT_") + r2,
                                         QStringLiteral("V%1_MINUS").arg(r2),
                                         QStringLiteral("V%1_PLUS").arg(r2)};
                for (int p = 0; p < 4; ++p)
                    detail().addField(fields[p], QRectF(rateX(i, p), kLine, kRateWidth - 2, kHeight), kMask,
                                      style(false, Qt::AlignRight));
            }

        // The register is added first as the outer group, the month second as the inner one.
        report::Group& reg = addGroup({QStringLiteral("REJ")});
        reg.header.height = kLine + 2;
        // A register number that is missing from names_ gives an empty name, so only the number is
        // printed.
        reg.header.addFunction(
            [this](const report::PrintContext& ctx) {
                const int rej = static_cast<int>(ctx.value(QStringLiteral("REJ")).toInt());
                return QStringLiteral("Rejestr: %1 %2").arg(rej).arg(names_.value(rej));
            },
            QRectF(0, 1, 400, kHeight), style(true));
        reg.footer.height = sumHeight(costs);
        addSums(reg.footer, QStringLiteral("RAZEM REJESTR"), sums, costs);

        // The key repeats REJ, so two registers that meet on the same month still have different
        // keys and their sums are not run together.
        report::Group& month = addGroup({QStringLiteral("REJ"), monthField});
        month.header.height = kLine + 2;
        month.header.addLabel(QStringLiteral("Dotyczy miesiąca:"), QRectF(20, 1, 120, kHeight), style(true));
        month.header.addField(monthField, QRectF(142, 1, 60, kHeight), QString(), style(true));
        month.footer.height = sumHeight(costs);
        addSums(month.footer, QStringLiteral("RAZEM DO MCA:"), sums, costs);

        summary().height = sumHeight(costs);
        addSums(summary(), QStringLiteral("OGÓŁEM"), sums, costs);
    }

private:
    // One line of sums for costs and two for VAT, plus 6 units for the rule and spacing: 18 or 30.
    static qreal sumHeight(bool costs) { return (costs ? 1 : 2) * kLine + 6; }

    // Fills the footer of a month, a register or the whole printout. The same SUM expressions go
    // into each, and the band they stand in decides which rows they cover. The walk over the
    // columns repeats the one in the constructor, so every sum lands under its own column.
    void addSums(report::Band& b, const QString& caption, const QStringList& sums, bool costs) {
        b.addLine(QRectF(0, 1, printableWidth(), 0));
        b.addLabel(caption, QRectF(0, 3, 170, kHeight), style(true));
        if (costs) {
            qreal x = 0;
            for (const Column& c : kCostColumns) {
                if (sums.contains(QString::fromLatin1(c.field)))
                    b.addExpression(QStringLiteral("SUM(%1)").arg(QLatin1String(c.field)),
                                    QRectF(x, 3, c.width - 2, kHeight), kMask, style(true, Qt::AlignRight));
                x += c.width;
            }
            return;
        }
        qreal x = 0;
        for (const Column& c : kVatColumns) {
            if (sums.contains(QString::fromLatin1(c.field)))
                b.addExpression(QStringLiteral("SUM(%1)").arg(QLatin1String(c.field)),
                                QRectF(x, 3, c.width - 2, kHeight), kMask, style(true, Qt::AlignRight));
            x += c.width;
        }
        // The second line sums only the corrections of each rate, at parts 2 and 3, right under
        // the detail cells. Its fields come from kRates and not from the list passed in.
        for (int i = 0; i < 4; ++i) {
            const QString r2 = QLatin1String(kRates[i]);
            b.addExpression(QStringLiteral("SUM(V%1_MINUS)").arg(r2),
                            QRectF(rateX(i, 2), 3 + kLine, kRateWidth - 2, kHeight), kMask,
                            style(true, Qt::AlignRight));
            b.addExpression(QStringLiteral("SUM(V%1_PLUS)").arg(r2),
                            QRectF(rateX(i, 3), 3 + kLine, kRateWidth - 2, kHeight), kMask,
                            style(true, Qt::AlignRight));
        }
    }

    QHash<int, QString> names_;
};

} // namespace

QString PrintTitle(const PrintRequest& r) {
    return r.tab == Tab::Costs
               ? QStringLiteral("Analiza faktur zakupowych - korekta kosztów (Mc:") + r.month.period + u')'
               : QStringLiteral("Analiza faktur zakupowych - korekta podatku VAT (Mc:") + r.month.period +
                     QStringLiteral(")  Ulga na złe długi");
}

// Reads all rows into memory first and only then builds the report. Returns false when no register
// is chosen or there is no print port. A query that finds no rows still leads to a preview and
// true.
bool PrintCorrections(fb::Database& db, const PrintRequest& r) {
    if (r.registers.empty()) return false;
    report::MemoryDataSource rows;
    QHash<int, QString> names;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            QStringList alternatives;
            fb::Params params{{QStringLiteral("ROKMC"), r.month.period}};
            // Registers 3 and 7 give " AND (REJ=:R0 OR REJ=:R1)" with R0 = 3 and R1 = 7. The
            // brackets keep the OR from bypassing the month condition. An empty list would give
            // "AND ()", which the check at the top rules out.
            for (size_t i = 0; i < r.registers.size(); ++i) {
                const QString p = QStringLiteral("R%1").arg(i);
                alternatives << QStringLiteral("REJ=:") + p;
                params.append({p, r.registers[i]});
            }
            const QString which = QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) + u')';
            // The sort has to begin with the fields of the two groups, register and month. Within
            // a month the rows go by DATA_WPLYWU, unlike the lists of ViewSql, which use DATA_POP.
            // The cost tab leaves out rows with nothing to book (WART_KORFK = 0).
            const QString sql =
                r.tab == Tab::Costs
                    ? QStringLiteral("Select * from RFZAKU_KK Where ROKMC_OBL=:ROKMC") + which +
                          QStringLiteral(" AND (WART_KORFK<>0) Order by REJ,ROKMC_KK,DATA_WPLYWU,KOD")
                    : QStringLiteral("Select * from RFZAKU_KVAT Where ROKMC=:ROKMC") + which +
                          QStringLiteral(" Order by REJ,ROKMC_KVAT,DATA_WPLYWU,KOD");
            fb::Query q(db, tr);
            q.setSql(sql);
            fb::bind(q, params);
            q.open();
            // The fields are declared in the order of the query, because the rows are then added
            // as plain value lists in that same order.
            for (int i = 0; i < q.fieldCount(); ++i)
                rows.addField(q.fieldInfo(i).name,
                              report::QueryDataSource::typeOf(fb::columnKind(q.fieldInfo(i))));
            for (; !q.eof(); q.next())
                rows.addRow(q.row());
            // Names are read for all registers, not just the chosen ones, and trimmed of padding
            // before they go into the heading.
            fb::Query n(db, tr);
            n.setSql(QStringLiteral("Select REJ, NAZWA From Rejestry"));
            for (n.open(); !n.eof(); n.next())
                names.insert(static_cast<int>(n.field(0).toInt()), n.field(1).toString().trimmed());
        },
        fb::ReadOnlyOptions());
    CorrectionsReport report(r, names);
    // The report is handed a pointer, so rows must outlive it. Being declared earlier in this
    // function, it is destroyed later.
    report.setDataSource(&rows);
    if (!report::printPort()) return false;
    report::showPreview(report);
    return true;
}

} // namespace vat::purchasecorr
