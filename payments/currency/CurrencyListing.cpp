/*
 * Turns a query and a column layout into a printable report. The constructor first reads all rows
 * into memory, appending computed values and then repeat counts to each, and only afterwards
 * builds the bands from the layout. That order matters because a summary split by value is
 * totalled from the loaded rows while the layout is being built. Other totals are expressions left
 * to the report to evaluate when it prints.
 */
#include "payments/currency/CurrencyListing.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Mask.h"
#include "platform/report/StandardPageHeader.h"

#include <algorithm>

#include <QHash>

namespace payments::listing {

namespace {

using report::Style;
using report::TextElement;

const QString kAmountMask = QStringLiteral("### ### ##0.00");
// A mask for report fields, not a Qt pattern: in the Qt format used by Dmy() lower-case mm would
// mean minutes.
const QString kDateMask = QStringLiteral("dd.mm.yyyy");
constexpr qreal kLine = 10;

} // namespace

// Day zero, 30.12.1899, and anything earlier count as no date and give empty text, like null; 5
// March 2024 gives 05.03.2024.
QString Dmy(const fb::Value& v) {
    if (v.isNull() || !v.toDate().isValid() || v.toDate() <= QDate(1899, 12, 30)) return {};
    return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

Listing::Listing(fb::Database& db, const QString& sql, const fb::Params& params, const ListingLayout& layout,
                 const QList<Computed>& computed, const QList<Count>& counts)
    : layout_(layout) {
    name = layout.name;
    title = layout.name;
    // The page is set before layOut(), which spreads the columns over the printable width.
    page.size = QPageSize::A4;
    page.orientation = layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    page.marginsMm = QMarginsF(8, 8, 8, 8);
    fill(db, sql, params, computed, counts);
    setDataSource(&source_);
    layOut();
}

// Values are appended to a row in the same order as names are added to the source and to the name
// list, so an index in names is also the position in the row. Any new kind of column has to keep
// both in step.
void Listing::fill(fb::Database& db, const QString& sql, const fb::Params& params,
                   const QList<Computed>& computed, const QList<Count>& counts) {
    std::vector<std::vector<fb::Value>> rows;
    QStringList names;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(sql);
            fb::bind(q, params);
            q.open();
            const int n = q.fieldCount();
            for (int i = 0; i < n; ++i) {
                // Query columns are known by upper-case names and looked up by exact text, so
                // layouts, keys and computed values must name them in upper case. Names of
                // computed and count fields are taken as given.
                names << q.fieldInfo(i).name.toUpper();
                source_.addField(names.back(),
                                 report::QueryDataSource::typeOf(fb::columnKind(q.fieldInfo(i))));
            }
            for (; !q.eof(); q.next()) {
                std::vector<fb::Value> row;
                // Room for the values appended later, so that the rows need not grow again.
                row.reserve(static_cast<size_t>(n + computed.size() + counts.size()));
                for (int i = 0; i < n; ++i)
                    row.push_back(q.field(i));
                rows.push_back(std::move(row));
            }
            q.close();
        },
        fb::ReadOnlyOptions());
    const int own = static_cast<int>(names.size());
    for (const Computed& c : computed) {
        source_.addField(c.field, c.type);
        names << c.field;
    }
    for (const Count& c : counts) {
        source_.addField(c.field, report::FieldType::Integer);
        names << c.field;
    }
    for (auto& row : rows) {
        // Gives null for an unknown name and for a column this row does not have yet. With 5 query
        // columns the first computed value lands at index 5; it can read indexes 0 to 4, and the
        // next computed one can read it too.
        const auto field = [&](const QString& f) {
            const int i = static_cast<int>(names.indexOf(f));
            return i >= 0 && i < static_cast<int>(row.size()) ? row[static_cast<size_t>(i)] : fb::Value();
        };
        for (const Computed& c : computed)
            row.push_back(c.value(field));
    }
    // Each row receives the number of rows sharing its keys: three rows with equal keys all carry
    // 3. Computed fields are already in place and can serve as keys.
    for (const Count& c : counts) {
        QHash<QString, int> seen;
        const auto keyOf = [&](const std::vector<fb::Value>& row) {
            QStringList parts;
            for (const QString& k : c.keys)
                parts << row[static_cast<size_t>(names.indexOf(k))].toString();
            // A separator control character keeps different keys apart: without it "1","23" and
            // "12","3" would both read "123".
            return parts.join(QChar(0x1f));
        };
        for (const auto& row : rows)
            ++seen[keyOf(row)];
        // A second pass, because the totals are known only after all the rows have been counted.
        for (auto& row : rows)
            row.emplace_back(seen.value(keyOf(row)));
    }
    Q_UNUSED(own);
    for (auto& row : rows)
        source_.addRow(std::move(row));
}

// Builds the bands from the top of the page down. Column positions are worked out once and shared
// by captions, details, group footers and summary, so amounts stay under their captions.
void Listing::layOut() {
    const qreal pw = printableWidth();
    Style plain;
    plain.size = 7;
    Style bold = plain;
    bold.bold = true;
    Style right = plain;
    right.align = Qt::AlignRight;
    Style boldRight = bold;
    boldRight.align = Qt::AlignRight;

    pageHeader().height = 14;
    report::StandardPageHeader{.dateAt = QRectF(0, 1, pw / 4, 12),
                               .dateStyle = plain,
                               .firm = layout_.companyName,
                               .firmAt = QRectF(pw / 4, 1, pw / 2, 12),
                               .firmStyle = plain,
                               .datePrefix = QStringLiteral("Druk dn: ")}
        .addTo(pageHeader());
    if (layout_.pageNumbers)
        pageHeader().addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona "),
                               QRectF(3 * pw / 4, 1, pw / 4, 12), right);

    Style t = bold;
    t.size = 10;
    t.align = Qt::AlignHCenter;
    titleBand().height = 16;
    titleBand().addLabel(layout_.title, QRectF(0, 0, pw, 14), t);
    qreal y = 16;
    for (const QString& line : layout_.titleLines) {
        Style s = bold;
        s.align = Qt::AlignHCenter;
        titleBand().addLabel(line, QRectF(0, y, pw, 12), s);
        y += 12;
    }
    // Grows with the title lines: two of them bring y from 16 to 40 and the band to 42.
    titleBand().height = y + 2;

    // Columns spread over the printable width in proportion to their widths.
    qreal total = 0;
    // Every column counts with a gap of 2, which is scaled along with it. Widths 48 and 98 total
    // 150, so the second column starts at a third of the printable width.
    for (const Column& c : layout_.columns)
        total += c.width + 2;
    const qreal scale = pw / total;
    QList<qreal> xs;
    qreal x = 0;
    for (const Column& c : layout_.columns) {
        xs << x;
        x += (c.width + 2) * scale;
    }
    const auto rect = [&](int i, qreal top) {
        return QRectF(xs[i], top, layout_.columns[i].width * scale, kLine);
    };
    bool twoLines = false;
    for (const Column& c : layout_.columns)
        twoLines = twoLines || !c.caption2.isEmpty();
    Style caption = bold;
    caption.size = 6;
    Style captionRight = caption;
    captionRight.align = Qt::AlignRight;
    for (int i = 0; i < layout_.columns.size(); ++i) {
        const Column& c = layout_.columns[i];
        // Captions are aligned like the values below them: text and dates left, numbers right.
        const Style& s = c.kind == Kind::Text || c.kind == Kind::Date ? caption : captionRight;
        columnHeader().addLabel(c.caption, rect(i, 1), s);
        if (!c.caption2.isEmpty()) columnHeader().addLabel(c.caption2, rect(i, 1 + kLine), s);
    }
    // One caption line gives a height of 13, two give 23; a single column with a second caption is
    // enough to make the whole band taller.
    columnHeader().height = (twoLines ? 2 : 1) * kLine + 3;
    columnHeader().addLine(QRectF(0, columnHeader().height - 1, pw, 0));

    // Kinds not listed here get an empty mask.
    const auto maskOf = [&](const Column& c) {
        switch (c.kind) {
        case Kind::Amount:
            return kAmountMask;
        case Kind::Rate:
            return layout_.rateMask;
        case Kind::Date:
            return kDateMask;
        default:
            return QString();
        }
    };
    detail().height = kLine;
    for (int i = 0; i < layout_.columns.size(); ++i) {
        const Column& c = layout_.columns[i];
        detail().addField(c.field, rect(i, 0), maskOf(c),
                          c.kind == Kind::Text || c.kind == Kind::Date ? plain : right);
    }

    // The label sits left of the first summed column.
    int firstSum = static_cast<int>(layout_.columns.size());
    for (int i = 0; i < layout_.columns.size(); ++i)
        if (layout_.columns[i].sum) {
            firstSum = i;
            break;
        }
    const qreal labelWidth = firstSum < layout_.columns.size() ? xs[firstSum] - 2 : pw;
    // Adds the sums of the summed columns to a band and answers whether a second line was used,
    // from which the caller sets the height. A column with an upper sum prints two totals, one
    // above the other, unless plain asks for the single sum of its own field.
    const auto addSums = [&](report::Band& band, qreal top, TextElement::Accumulation acc, bool plain) {
        bool two = false;
        for (int i = 0; i < layout_.columns.size(); ++i) {
            const Column& c = layout_.columns[i];
            if (!c.sum) continue;
            if (!c.upperSum.isEmpty() && !plain) {
                band.addExpression(QStringLiteral("Sum(") + c.upperSum + u')', rect(i, top), kAmountMask,
                                   boldRight, acc);
                band.addExpression(QStringLiteral("Sum(") + c.lowerSum + u')', rect(i, top + kLine),
                                   kAmountMask, boldRight, acc);
                two = true;
            } else {
                band.addExpression(QStringLiteral("Sum(") + c.field + u')', rect(i, top), kAmountMask,
                                   boldRight, acc);
            }
        }
        return two;
    };
    // Groups are added in the order of the layout.
    for (const GroupLayout& gs : layout_.groups) {
        report::Group& g = addGroup(gs.keys);
        if (gs.header) {
            g.header.height = kLine + 2;
            g.header.addFunction(gs.header, QRectF(0, 1, pw, kLine), bold);
        }
        if (gs.footer) {
            g.footer.addFunction(gs.footer, QRectF(0, 1, labelWidth, kLine), bold);
            // The totals start again after each printed footer, whereas those of the summary run
            // through the whole report.
            const bool two = addSums(g.footer, 1, TextElement::Accumulation::ResetAfterPrint, gs.plainSums);
            g.footer.height = (two ? 2 : 1) * kLine + 3;
            if (!gs.countField.isEmpty()) {
                // Printed blank (its sums still start again) under fewer than two lines.
                const QString count = gs.countField;
                // Runs after the label and the sums were added, so that it reaches them all. The
                // field name is captured by value because the handler is called at printing, long
                // after this loop. A group of one row keeps the height of its footer but shows no
                // text.
                for (const auto& e : g.footer.elements())
                    if (e->kind == report::Element::Kind::Text)
                        static_cast<TextElement&>(*e).onPrint = [count](const report::PrintContext& ctx,
                                                                        QString& text, report::Style&) {
                            if (ctx.value(count).toInt() < 2) text.clear();
                        };
            }
        }
    }
    // Replaces the single total line with one line per value of the chosen field.
    if (!layout_.summaryPerValue.isEmpty()) {
        summaryPerValue(labelWidth, xs, scale, bold, boldRight);
        return;
    }
    summary().addLabel(layout_.summary, QRectF(0, 3, labelWidth, kLine), bold);
    const bool two = addSums(summary(), 3, TextElement::Accumulation::Running, false);
    summary().height = (two ? 2 : 1) * kLine + 5;
}

// Adds up the amounts now, from the rows already loaded, and places them as fixed labels rather
// than as expressions evaluated in print.
void Listing::summaryPerValue(qreal labelWidth, const QList<qreal>& xs, qreal scale,
                              const report::Style& bold, const report::Style& boldRight) {
    // Stays -1 when no field has that name; all rows then fall under one empty value.
    int key = -1;
    QList<int> sumColumns, sumFields;
    for (int f = 0; f < source_.fieldCount(); ++f)
        if (source_.fieldName(f) == layout_.summaryPerValue) key = f;
    for (int i = 0; i < layout_.columns.size(); ++i) {
        if (!layout_.columns[i].sum) continue;
        // The two lists grow together: entry j of one is the layout column, entry j of the other
        // its source field. A summed column without a source field gets no total.
        for (int f = 0; f < source_.fieldCount(); ++f)
            if (source_.fieldName(f) == layout_.columns[i].field) {
                sumColumns << i;
                sumFields << f;
            }
    }
    QStringList values;
    QHash<QString, QList<core::Money>> sums;
    for (source_.first(); !source_.eof(); source_.next()) {
        // Trimmed, so that padding does not split one value into two lines.
        const QString v = key < 0 ? QString() : source_.value(key).toString().trimmed();
        // The first row of a value opens a list of zero sums, one per summed field.
        if (!sums.contains(v)) {
            values << v;
            sums.insert(v, QList<core::Money>(sumFields.size()));
        }
        QList<core::Money>& s = sums[v];
        for (int j = 0; j < sumFields.size(); ++j) {
            const fb::Value& x = source_.value(sumFields[j]);
            // A null amount adds nothing to the sum.
            if (!x.isNull()) s[j] += x.toMoney();
        }
    }
    // Puts the source back on its first row after the walk above.
    source_.first();
    // Sorted as text, so "10" comes before "9".
    std::sort(values.begin(), values.end());
    qreal y = 3;
    // Two values print at 3 and 13, leave y at 23 and make the summary 25 high.
    for (const QString& v : values) {
        summary().addLabel(layout_.summary + u' ' + v, QRectF(0, y, labelWidth, kLine), bold);
        const QList<core::Money>& s = sums[v];
        for (int j = 0; j < sumColumns.size(); ++j) {
            const int i = sumColumns[j];
            summary().addLabel(report::formatNumber(s[j].toDecimal(), kAmountMask),
                               QRectF(xs[i], y, layout_.columns[i].width * scale, kLine), boldRight);
        }
        y += kLine;
    }
    // Without rows the summary still shows its label, with no amounts beside it.
    if (values.isEmpty()) {
        summary().addLabel(layout_.summary, QRectF(0, y, labelWidth, kLine), bold);
        y += kLine;
    }
    summary().height = y + 2;
}

} // namespace payments::listing
