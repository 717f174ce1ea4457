/*
 * Turns the rows collected in TEMP_WFAPOP into a printed listing, either invoice by invoice or as
 * totals per register, and shows it in a preview. PrintListing checks the choice, has the work
 * table filled and then calls one of the two report builders. Each builder copies its rows into
 * the report's memory source, so printing needs no open query, and then places the bands by the
 * columns that RateColumns works out from the ticked rates. Captions that depend on a row are
 * functions run at print time, which read the fields by name.
 */
#include "vat/taxpoint/TaxPointPrintout.h"
#include "platform/report/PrintPort.h"

#include "base/interaction/Interaction.h"
#include "core/helpers/Periods.h"
#include "core/lookups/Lookups.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/StandardPageHeader.h"
#include "vat/taxpoint/TaxPointListing.h"

namespace vat::taxpoint {

namespace {

using report::Band;
using report::FieldType;
using report::Style;
using report::TextElement;

// The layout's positions shrunk a little, so that six rates fit between the
// margins of a portrait page.
constexpr qreal kUnit = 0.93;
// Height of one text line. Only horizontal positions are multiplied by kUnit; vertical ones are
// plain multiples of this.
constexpr qreal kLine = 11;
const QString kMask = QStringLiteral("0.00");

// One possible rate column. An empty vat marks a rate without a VAT amount, and the code below
// tests for that before it adds a VAT field, caption or sum.
struct RateInfo {
    const char* code;
    const char* net;
    const char* vat;
    qreal detailWidth; // 0: as wide as the previous column
    qreal totalsWidth;
    // When false, the totals report prints no column for the rate even if it is ticked.
    bool inTotals;
};

// The order here is the order of the columns on paper, whatever the order of the ticks. Both
// reports also read every net and VAT name listed here from the work table, so a new row needs its
// columns in TEMP_WFAPOP first.
const RateInfo kRates[] = {
    {"23", "WAR_23", "VAT_23", 64, 64, true}, {"22", "WAR_22", "VAT_22", 64, 64, true},
    {"8", "WAR_08", "VAT_08", 64, 64, true},  {"7", "WAR_07", "VAT_07", 64, 64, true},
    {"6", "WAR_06", "VAT_06", 60, 64, false}, {"5", "WAR_05", "VAT_05", 60, 64, true},
    {"3", "WAR_03", "VAT_03", 60, 62, true},  {"0", "WAR_00", "", 0, 0, true},
    {"ZW", "WAR_ZW", "", 0, 0, true},         {"NP", "WAR_NP", "", 0, 0, true},
};

// The code of a ticked STVAT rate as the columns name it ("08" is "8").
QString columnCode(const QString& ticked) {
    const QString t = ticked.trimmed().toUpper();
    // Tested by containment, so a longer code with ZW or NP inside it still finds its column.
    if (t.contains(QStringLiteral("ZW"))) return QStringLiteral("ZW");
    if (t.contains(QStringLiteral("NP"))) return QStringLiteral("NP");
    // The empty test must come first, because at(0) needs at least one character.
    if (t.isEmpty() || !t.at(0).isDigit()) return QString();
    bool ok = false;
    // Going through a number drops the leading zero: "08" becomes "8" and "00" becomes "0". A code
    // such as "23A" does not convert and gives an empty string, which RateColumns leaves out.
    const int n = t.toInt(&ok);
    return ok ? QString::number(n) : QString();
}

Style textStyle(bool bold = false, bool right = false) {
    Style s;
    s.size = 7;
    s.bold = bold;
    if (right) s.align = Qt::AlignRight;
    return s;
}

// Takes left and width in layout units and scales them, while top is already in page units:
// at(240, 0, 64) starts at 223.2 and is 59.52 wide.
QRectF at(qreal left, qreal top, qreal width) {
    return QRectF(left * kUnit, top, width * kUnit, kLine);
}

QString rateCaption(const RateColumn& c, bool net) {
    // Needs a code that is not empty, which holds for columns made from kRates. Figures get a
    // percent sign, "Wart. 23%", and letters do not, "Wart. ZW". The VAT caption adds the sign
    // without a test, since only numeric rates there have a VAT column.
    const bool numeric = c.code.at(0).isDigit();
    if (net) return QStringLiteral("Wart. ") + c.code + (numeric ? QStringLiteral("%") : QString());
    return QStringLiteral("Vat ") + c.code + QStringLiteral("%  ");
}

// The amount sums of a footer or the summary: value, net over VAT, the rates.
void addSums(Band& band, const QList<RateColumn>& rates, qreal valueLeft, qreal netLeft, qreal top) {
    // The sums take two lines, net above VAT, so the band passed in must be at least two kLine
    // high from top. The left positions are layout units and have to match those of the detail
    // fields for the figures to line up.
    const Style bold = textStyle(true, true);
    band.addExpression(QStringLiteral("Sum(WARTOSC)"), at(valueLeft, top, 64), kMask, bold);
    band.addExpression(QStringLiteral("Sum(NETTO)"), at(netLeft, top, 64), kMask, bold);
    band.addExpression(QStringLiteral("Sum(PODATEK)"), at(netLeft, top + kLine, 64), kMask, bold);
    for (const RateColumn& r : rates) {
        band.addExpression(QStringLiteral("Sum(") + r.net + u')', at(r.left, top, r.width), kMask, bold);
        if (!r.vat.isEmpty())
            band.addExpression(QStringLiteral("Sum(") + r.vat + u')', at(r.left, top + kLine, r.width), kMask,
                               bold);
    }
}

// The printable width is read at once for the right-hand boxes, so both builders set the page
// orientation before they call this. With withRegister the data source must also have REJ and
// REJNAZWA.
void pageHeader(report::Report& rep, const PrintChoice& c, bool withRegister) {
    Band& ph = rep.pageHeader();
    ph.height = 2 * kLine + 2;
    const qreal pw = rep.printableWidth();
    report::StandardPageHeader{.dateAt = QRectF(0, 0, 160, kLine),
                               .dateStyle = textStyle(),
                               .firm = c.companyName,
                               .firmAt = QRectF(165, 0, pw - 290, kLine),
                               .firmStyle = textStyle(true),
                               .pageAt = QRectF(pw - 120, 0, 120, kLine),
                               .pageStyle = textStyle(false, true),
                               .pagePrefix = QStringLiteral("Strona nr. ")}
        .addTo(ph);
    // Made here and captured by value, because the function below runs at print time, when c may
    // no longer exist.
    const QString title = ListingTitle(c);
    // From the second page on, the title and the register again.
    ph.addFunction(
        [title, withRegister](const report::PrintContext& ctx) {
            // The first page has the title band, so the repeat would print the title twice there.
            if (ctx.page < 2) return QString();
            QString s = title;
            // The row is tested first, since a header printed without a current row has no
            // register to name.
            if (withRegister && ctx.row) {
                const int rej = ctx.value(QStringLiteral("REJ")).toInt();
                s += QStringLiteral("   ") + QString::number(rej) + u' ' +
                     ctx.value(QStringLiteral("REJNAZWA")).toString().trimmed();
            }
            return s;
        },
        QRectF(0, kLine, pw, kLine), textStyle());
}

void titleBand(report::Report& rep, const PrintChoice& c) {
    Band& tb = rep.titleBand();
    tb.height = kLine + 6;
    Style s = textStyle(true);
    s.size = 10;
    tb.addLabel(ListingTitle(c), QRectF(0, 0, rep.printableWidth(), kLine + 4), s);
}

// Values of 90 and above are tested first; of the rest 0 means invoices, and every other value
// falls to corrections. kindTotal splits the same way, so a group's heading and its total agree.
QString kindTitle(qint64 fano) {
    if (fano >= 90) return QStringLiteral("Dokumenty WZ");
    return fano == 0 ? QStringLiteral("F A K T U R Y") : QStringLiteral("K O R E K T Y ");
}

QString kindTotal(qint64 fano) {
    if (fano >= 90) return QStringLiteral("RAZEM WZ");
    return fano == 0 ? QStringLiteral("RAZEM FAKTURY") : QStringLiteral("RAZEM KOREKTY");
}

QString monthOf(const report::PrintContext& ctx) {
    // "202403" gives "03" and so month 3. An empty ROKMC, stored for an entry without an invoice
    // date, gives month 0.
    const QString rokmc = ctx.value(QStringLiteral("ROKMC")).toString().trimmed();
    return core::MonthName(rokmc.mid(4, 2).toInt());
}

} // namespace

// Walks kRates, not the ticks, so a rate ticked twice gets one column and a code without a row in
// kRates gets none. With "23", "08" and "00" ticked, the detail columns start at 372, 438 and 504,
// each 64 wide.
QList<RateColumn> RateColumns(const QStringList& tickedRates, bool totals) {
    QStringList codes;
    for (const QString& t : tickedRates)
        if (const QString c = columnCode(t); !c.isEmpty()) codes << c;
    QList<RateColumn> out;
    // Both starts lie 2 units past the right edge of the fixed Netto column: 299 + 64 + 2 for the
    // totals, 306 + 64 + 2 for the details. Moving that column means changing these as well.
    qreal left = totals ? 365 : 372;
    qreal previous = 64;
    for (const RateInfo& r : kRates) {
        if (totals && !r.inTotals) continue;
        if (!codes.contains(QString::fromLatin1(r.code))) continue;
        const qreal w = totals ? r.totalsWidth : r.detailWidth;
        // A zero width takes over the last placed column's: "0" is 60 wide after "5" in the
        // details, and 64 when it comes first.
        const qreal width = w > 0 ? w : previous;
        out << RateColumn{QString::fromLatin1(r.code), QString::fromLatin1(r.net), QString::fromLatin1(r.vat),
                          left, width};
        left += width + 2;
        previous = width;
    }
    return out;
}

QString ListingTitle(const PrintChoice& c) {
    const QString d1 = core::FormatDateDMY(c.from);
    const QString d2 = core::FormatDateDMY(c.to);
    if (c.suspendedVat)
        return QStringLiteral("Rejestr sprzedaży za okres ") + d1 + QStringLiteral(" - ") + d2 +
               QStringLiteral(" - VAT ZAWIESZONY");
    return QStringLiteral("Rejestr sprzedaży - data powstania obowiązku podatkowego: ") + d1 +
           QStringLiteral(" - ") + d2;
}

// Reads the whole work table into memory, looking up register and customer names on the way, and
// then lays out three lines for each invoice. The nested groups follow the sort order of the
// SELECT, so the two have to be changed together.
std::unique_ptr<ListingReport> InvoiceDetailsReport(fb::Database& temp, const PrintChoice& c) {
    auto rep = std::make_unique<ListingReport>();
    rep->name = QStringLiteral("TfmQrWydrZestFa");
    rep->title = rep->name;
    const QList<RateColumn> rates = RateColumns(c.tickedRates, false);
    // Counts the ticks, not the columns they lead to. Six columns of 64 end at 766 layout units,
    // about 712 after scaling.
    rep->page.orientation = c.tickedRates.size() > 6 ? QPageLayout::Landscape : QPageLayout::Portrait;

    report::MemoryDataSource& rows = rep->rows();
    const QStringList texts = {QStringLiteral("NUMFAK"), QStringLiteral("ROKMC"), QStringLiteral("NIP"),
                               QStringLiteral("NAZWA"), QStringLiteral("REJNAZWA")};
    const QStringList ints = {QStringLiteral("REJ"), QStringLiteral("KOD"), QStringLiteral("NR_PACZKI"),
                              QStringLiteral("FANO"), QStringLiteral("LP_REJ")};
    const QStringList dates = {QStringLiteral("DATA_FAKTURY"), QStringLiteral("DATA_POP"),
                               QStringLiteral("DATA_DWP"), QStringLiteral("DATA_ZAPL")};
    QStringList amounts = {QStringLiteral("WARTOSC"), QStringLiteral("NETTO"), QStringLiteral("PODATEK")};
    // All rates are loaded, not just the ticked ones, so any column RateColumns returns finds its
    // field.
    for (const RateInfo& r : kRates) {
        amounts << QString::fromLatin1(r.net);
        if (*r.vat) amounts << QString::fromLatin1(r.vat);
    }
    // The fields are declared as texts, integers, dates, amounts. Each row below is filled by
    // position in that same order, so a name added to one list must also be added to the row if
    // the list is not looped over there.
    for (const QString& n : texts)
        rows.addField(n, FieldType::Text);
    for (const QString& n : ints)
        rows.addField(n, FieldType::Integer);
    for (const QString& n : dates)
        rows.addField(n, FieldType::Date);
    for (const QString& n : amounts)
        rows.addField(n, FieldType::Number);

    QHash<int, QString> registerNames;
    fb::inOwnTransaction(
        temp,
        [&](fb::Transaction& tr) {
            fb::Query q(temp, tr);
            q.setSql(QStringLiteral("Select * from TEMP_WFAPOP Order by REJ,ROKMC,FANO,DATA_FAKTURY,NUMFAK"));
            for (q.open(); !q.eof(); q.next()) {
                const int kod = static_cast<int>(q.field(QStringLiteral("KOD")).toInt());
                const int package = static_cast<int>(q.field(QStringLiteral("NR_PACZKI")).toInt());
                const int rej = static_cast<int>(q.field(QStringLiteral("REJ")).toInt());
                // The name is looked up once per register and kept, as many rows share the same
                // one.
                if (!registerNames.contains(rej)) registerNames.insert(rej, core::RegisterName(rej));
                QString nip, name;
                // A nonzero KOD is looked up among the contractors; 0 means the customer's data
                // has to come from the package given by NR_PACZKI.
                if (kod != 0) {
                    nip = core::ContractorFieldAsText(kod, QStringLiteral("NIP"));
                    name = core::ContractorNameAndAddress(kod);
                } else {
                    // A one-off customer is kept with the document.
                    nip = core::PackageFieldValue(package, QStringLiteral("NIP"));
                    QStringList parts;
                    for (const char* f : {"NAZWA", "K_POCZTY", "MIEJSCE", "ULICA"})
                        parts << core::PackageFieldValue(package, QString::fromLatin1(f));
                    name = parts.join(QStringLiteral("  "));
                }
                std::vector<fb::Value> v = {q.field(QStringLiteral("NUMFAK")).toString().trimmed(),
                                            q.field(QStringLiteral("ROKMC")).toString().trimmed(),
                                            nip.trimmed(), name.trimmed(),
                                            registerNames.value(rej).trimmed()};
                for (const QString& n : ints)
                    v.push_back(q.field(n));
                for (const QString& n : dates)
                    v.push_back(q.field(n));
                // Rate columns that the collector left out of its INSERT can be null, so null
                // becomes a zero amount and the sums always have a number to add.
                for (const QString& n : amounts)
                    v.push_back(q.field(n).isNull() ? fb::Value(core::Money())
                                                    : fb::Value(q.field(n).toMoney()));
                rows.addRow(std::move(v));
            }
        },
        fb::ReadOnlyOptions());
    rep->setDataSource(&rows);

    pageHeader(*rep, c, true);
    titleBand(*rep, c);
    const qreal pw = rep->printableWidth();
    const Style plain = textStyle();
    const Style bold = textStyle(true);
    const Style right = textStyle(false, true);
    const Style boldRight = textStyle(true, true);

    Band& ch = rep->columnHeader();
    ch.height = 3 * kLine + 3;
    // The three heading lines over the detail's own columns.
    const struct {
        // Positions are in layout units, while line counts text lines from 0 and is multiplied by
        // kLine. The captions hold Polish letters, hence fromUtf8 below.
        const char* caption;
        qreal left, line, width;
    } headings[] = {{"LP", 0, 0, 30},
                    {"KOD", 32, 0, 40},
                    {"NIP", 74, 0, 90},
                    {"Nazwa kontrahenta", 166, 0, 72},
                    {"Data faktury", 0, 1, 72},
                    {"Nr faktury", 72, 1, 100},
                    {"Data POP", 174, 1, 62},
                    {"Data sprzedaży", 0, 2, 170},
                    {"Data zapŁaty", 174, 2, 64}};
    for (const auto& h : headings)
        ch.addLabel(QString::fromUtf8(h.caption),
                    QRectF(h.left * kUnit, h.line * kLine, h.width * kUnit, kLine), bold);
    ch.addLabel(QStringLiteral("Wartość"), at(240, 0, 64), boldRight);
    ch.addLabel(QStringLiteral("Netto"), at(306, 0, 64), boldRight);
    ch.addLabel(QStringLiteral("Podatek"), at(306, kLine, 64), boldRight);
    for (const RateColumn& r : rates) {
        ch.addLabel(rateCaption(r, true), at(r.left, 0, r.width), boldRight);
        if (!r.vat.isEmpty()) ch.addLabel(rateCaption(r, false), at(r.left, kLine, r.width), boldRight);
    }
    ch.addLine(QRectF(0, 3 * kLine + 2, pw, 0), 0.5);

    // Shared by the footers of all groups, so their sums stand in the same columns as the detail
    // amounts. The caption is passed as a function because it depends on the row at hand when the
    // footer prints.
    const auto addGroupSums = [&](Band& band,
                                  const std::function<QString(const report::PrintContext&)>& caption) {
        band.height = 2 * kLine + 2;
        band.addFunction(caption, QRectF(0, 0, 230 * kUnit, kLine), bold);
        addSums(band, rates, 240, 306, 0);
    };

    report::Group& byRegister = rep->addGroup({QStringLiteral("REJ")});
    byRegister.header.height = kLine + 2;
    byRegister.header.addFunction(
        [](const report::PrintContext& ctx) {
            return QString::number(ctx.value(QStringLiteral("REJ")).toInt()) + QStringLiteral("  ") +
                   ctx.value(QStringLiteral("REJNAZWA")).toString();
        },
        QRectF(0, 0, pw, kLine), bold);
    addGroupSums(byRegister.footer, [](const report::PrintContext& ctx) {
        return QStringLiteral("RAZEM ") + QString::number(ctx.value(QStringLiteral("REJ")).toInt());
    });
    // With a single register its total would equal the summary at the end, so the footer is left
    // out.
    byRegister.footer.enabled = c.registerCount > 1;

    // REJ is part of the key so that a month also ends with its register: if register 1 closes
    // with 202403 and register 2 opens with 202403, the two are totalled apart.
    report::Group& byMonth = rep->addGroup({QStringLiteral("REJ"), QStringLiteral("ROKMC")});
    byMonth.header.height = kLine + 2;
    byMonth.header.addFunction(
        [](const report::PrintContext& ctx) {
            return monthOf(ctx) + u' ' + ctx.value(QStringLiteral("ROKMC")).toString().left(4);
        },
        QRectF(0, 0, pw, kLine), bold);
    addGroupSums(byMonth.footer,
                 [](const report::PrintContext& ctx) { return QStringLiteral("RAZEM ") + monthOf(ctx); });

    // Splits each month by FANO. The break is on the value itself, so 90 and 91 would form two
    // groups under the same heading.
    if (c.everything) {
        report::Group& byKind =
            rep->addGroup({QStringLiteral("REJ"), QStringLiteral("ROKMC"), QStringLiteral("FANO")});
        byKind.header.height = kLine + 2;
        byKind.header.addFunction(
            [](const report::PrintContext& ctx) {
                return kindTitle(ctx.value(QStringLiteral("FANO")).toInt());
            },
            QRectF(0, 0, pw, kLine), bold);
        addGroupSums(byKind.footer, [](const report::PrintContext& ctx) {
            return kindTotal(ctx.value(QStringLiteral("FANO")).toInt());
        });
    }

    Band& d = rep->detail();
    d.height = 3 * kLine + 2;
    d.addField(QStringLiteral("LP_REJ"), QRectF(0, 0, 30 * kUnit, kLine), {}, plain);
    d.addField(QStringLiteral("KOD"), QRectF(32 * kUnit, 0, 40 * kUnit, kLine), {}, plain);
    d.addField(QStringLiteral("NIP"), QRectF(74 * kUnit, 0, 90 * kUnit, kLine), {}, plain);
    d.addField(QStringLiteral("NAZWA"), QRectF(166 * kUnit, 0, 70 * kUnit, kLine), {}, plain);
    // Makes a print function for one date field. The name is copied into the inner function, which
    // outlives this call and runs for each row.
    const auto dmy = [](const char* field) {
        const QString name = QString::fromLatin1(field);
        return [name](const report::PrintContext& ctx) {
            return core::FormatDateDMY(ctx.value(name).toDate()).trimmed();
        };
    };
    d.addFunction(dmy("DATA_FAKTURY"), QRectF(0, kLine, 70 * kUnit, kLine), plain);
    d.addField(QStringLiteral("NUMFAK"), QRectF(72 * kUnit, kLine, 100 * kUnit, kLine), {}, plain);
    d.addFunction(dmy("DATA_POP"), QRectF(174 * kUnit, kLine, 64 * kUnit, kLine), plain);
    d.addFunction(dmy("DATA_DWP"), QRectF(0, 2 * kLine, 70 * kUnit, kLine), plain);
    d.addFunction(dmy("DATA_ZAPL"), QRectF(174 * kUnit, 2 * kLine, 64 * kUnit, kLine), plain);
    // The amounts start on the second line of the entry, level with the invoice number, and VAT
    // goes on the third, so the band needs all three lines.
    d.addField(QStringLiteral("WARTOSC"), at(240, kLine, 64), kMask, right);
    d.addField(QStringLiteral("NETTO"), at(306, kLine, 64), kMask, right);
    d.addField(QStringLiteral("PODATEK"), at(306, 2 * kLine, 64), kMask, right);
    for (const RateColumn& r : rates) {
        d.addField(r.net, at(r.left, kLine, r.width), kMask, right);
        if (!r.vat.isEmpty()) d.addField(r.vat, at(r.left, 2 * kLine, r.width), kMask, right);
    }
    // Drawn 1 unit below the third text line, which is why the band is 2 units higher than its
    // text.
    if (c.ruleUnderInvoice) d.addLine(QRectF(0, 3 * kLine + 1, pw, 0), 0.5);

    Band& summary = rep->summary();
    summary.height = 2 * kLine + 4;
    summary.addLabel(QStringLiteral("PODSUMOWANIE"), QRectF(0, 0, 230 * kUnit, kLine), bold);
    addSums(summary, rates, 240, 306, 0);
    return rep;
}

// The database adds the amounts up, so each row of this report is one register and no groups are
// needed. Positions differ slightly from the details report: value at 233 and net at 299.
std::unique_ptr<ListingReport> RegisterTotalsReport(fb::Database& temp, const PrintChoice& c) {
    auto rep = std::make_unique<ListingReport>();
    rep->name = QStringLiteral("fmQrZestFaSumy");
    rep->title = rep->name;
    const QList<RateColumn> rates = RateColumns(c.tickedRates, true);
    // Landscape when the last column would not fit a portrait page.
    const qreal portraitWidth = report::mm(190.0);
    // The right edge of the last column in layout units, or where the first would start if there
    // is none. It is multiplied by kUnit before the comparison, as the columns are when printed.
    const qreal end = rates.isEmpty() ? 365 : rates.last().left + rates.last().width;
    rep->page.orientation = end * kUnit > portraitWidth ? QPageLayout::Landscape : QPageLayout::Portrait;

    report::MemoryDataSource& rows = rep->rows();
    rows.addField(QStringLiteral("REJ"), FieldType::Integer);
    rows.addField(QStringLiteral("REJNAZWA"), FieldType::Text);
    QStringList amounts = {QStringLiteral("WARTOSC"), QStringLiteral("NETTO"), QStringLiteral("PODATEK")};
    for (const RateInfo& r : kRates) {
        amounts << QString::fromLatin1(r.net);
        if (*r.vat) amounts << QString::fromLatin1(r.vat);
    }
    for (const QString& n : amounts)
        rows.addField(n, FieldType::Number);
    // Every rate column is summed, so a ticked rate always finds its sum.
    QStringList sums;
    // Each sum is given the name of its column, so the loop below can read it with the same name
    // it has in the amounts list.
    for (const QString& n : amounts)
        sums << QStringLiteral("Sum(") + n + QStringLiteral(") As ") + n;
    fb::inOwnTransaction(
        temp,
        [&](fb::Transaction& tr) {
            fb::Query q(temp, tr);
            q.setSql(QStringLiteral("Select REJ,") + sums.join(u',') +
                     QStringLiteral(" from TEMP_WFAPOP Group by REJ Order by REJ"));
            for (q.open(); !q.eof(); q.next()) {
                const int rej = static_cast<int>(q.field(QStringLiteral("REJ")).toInt());
                // Register number, name and then the amounts, in the order in which the fields
                // were added above.
                std::vector<fb::Value> v = {rej, core::RegisterName(rej).trimmed()};
                // A sum over nothing but nulls is itself null in SQL, and is turned into zero
                // here.
                for (const QString& n : amounts)
                    v.push_back(q.field(n).isNull() ? fb::Value(core::Money())
                                                    : fb::Value(q.field(n).toMoney()));
                rows.addRow(std::move(v));
            }
        },
        fb::ReadOnlyOptions());
    rep->setDataSource(&rows);

    // No register in the repeated title, because one page lists several and the current row would
    // name only one of them.
    pageHeader(*rep, c, false);
    titleBand(*rep, c);
    const qreal pw = rep->printableWidth();
    const Style bold = textStyle(true);
    const Style right = textStyle(false, true);
    const Style boldRight = textStyle(true, true);
    Band& ch = rep->columnHeader();
    ch.height = 2 * kLine + 3;
    ch.addLabel(QStringLiteral("Wartość"), at(233, 0, 64), boldRight);
    ch.addLabel(QStringLiteral("Netto"), at(299, 0, 64), boldRight);
    ch.addLabel(QStringLiteral("Podatek"), at(299, kLine, 64), boldRight);
    for (const RateColumn& r : rates) {
        ch.addLabel(rateCaption(r, true), at(r.left, 0, r.width), boldRight);
        if (!r.vat.isEmpty()) ch.addLabel(rateCaption(r, false), at(r.left, kLine, r.width), boldRight);
    }
    ch.addLine(QRectF(0, 2 * kLine + 2, pw, 0), 0.5);

    Band& d = rep->detail();
    d.height = 2 * kLine + 2;
    // Number and name share one wide box that ends at 228, just short of the value column at 233.
    d.addFunction(
        [](const report::PrintContext& ctx) {
            return QString::number(ctx.value(QStringLiteral("REJ")).toInt()) + QStringLiteral("  ") +
                   ctx.value(QStringLiteral("REJNAZWA")).toString();
        },
        QRectF(0, 0, 228 * kUnit, kLine), textStyle());
    d.addField(QStringLiteral("WARTOSC"), at(233, 0, 64), kMask, right);
    d.addField(QStringLiteral("NETTO"), at(299, 0, 64), kMask, right);
    d.addField(QStringLiteral("PODATEK"), at(299, kLine, 64), kMask, right);
    for (const RateColumn& r : rates) {
        d.addField(r.net, at(r.left, 0, r.width), kMask, right);
        if (!r.vat.isEmpty()) d.addField(r.vat, at(r.left, kLine, r.width), kMask, right);
    }
    Band& summary = rep->summary();
    summary.height = 2 * kLine + 4;
    summary.addLabel(QStringLiteral("PODSUMOWANIE"), QRectF(0, 0, 228 * kUnit, kLine), bold);
    // These add up the register sums of the detail rows, which gives the total over all registers
    // listed.
    addSums(summary, rates, 233, 299, 0);
    return rep;
}

// The return value tells whether a preview was shown, not whether anything was printed. A database
// failure while collecting passes through as an exception, and no report is built.
bool PrintListing(fb::Database& db, const CollectRequest& r, const PrintChoice& c, bool totals,
                  const std::function<void(const QString&)>& progress) {
    // Checked here as well, since the collector also answers 0 for this case and the user would be
    // told that there is no data.
    if (KindCondition(r).isEmpty()) {
        core::interaction().message(QStringLiteral("Rodzaje faktur nie zostaly wybrane ???"));
        return false;
    }
    schema::TdmBazaFBTemp& temp = schema::dmBazaFBTemp();
    // Must run before the report is built, because it refills the table that the report reads. A
    // result of 0 also covers a request without registers.
    if (CollectTaxPointInvoices(db, temp, r, progress) == 0) {
        core::interaction().message(QStringLiteral("Brak danych"));
        return false;
    }
    // Both builders read from the same work database the collector has just committed to.
    std::unique_ptr<ListingReport> rep = totals ? RegisterTotalsReport(temp.IBDatabaseTemp(), c)
                                                : InvoiceDetailsReport(temp.IBDatabaseTemp(), c);
    // The report belongs to this function and is destroyed on return, so the preview must be done
    // with it by the time this call comes back.
    report::showPreview(*rep);
    return true;
}

} // namespace vat::taxpoint
