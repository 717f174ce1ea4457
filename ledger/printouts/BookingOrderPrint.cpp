/*
 * Prints the ledger lines of one document on one of two layouts, the main one or the decree one.
 * The opener's arguments become a request, the request's query is read into memory with names and
 * totals added, and only then is the report built and previewed. Outside invoice mode the loading
 * step also sums the lines per first three account characters through a temporary table. Captions
 * and totals are fixed while building, whereas line values and document data are functions that
 * read the source during printing. The layout object holds source, report and composite, which are
 * linked by address, so it has to outlive the preview.
 */
#include "ledger/printouts/BookingOrderPrint.h"

#include "base/model/DefinicjaTabeli.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/lookups/Lookups.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Binding.h"
#include "platform/report/Mask.h"
#include "platform/report/PrintPort.h"
#include "platform/report/StandardPageHeader.h"

#include <QHash>
#include <QVariantMap>

namespace ledger::printouts {

namespace {

using report::Band;
using report::FieldType;
using report::mm;
using report::PrintContext;
using report::Style;
using report::TextElement;

// The statements in GatherSubtotals spell this name out again, so a rename has to change both
// places, or the table prepared is not the one filled.
const QString kSubtotalTable = QStringLiteral("TEMP_WPK11");

// Dates take the route through Dmy, so a zero date prints as nothing, just as NULL does. Every
// other type, numbers included, prints as its plain trimmed text without a mask.
QString valueTextBookingOrderPrint(const PrintContext& c, const QString& field) {
    const fb::Value v = c.value(field);
    if (v.isNull()) return {};
    if (v.type() == fb::Value::Type::Date || v.type() == fb::Value::Type::Timestamp) return Dmy(v);
    return v.toString().trimmed();
}

// The three characters of KONTO match the key cut in GatherSubtotals; a longer key there needs a
// wider field here. The field names must agree with the statements that fill and read the table.
schema::TDefinicjaTabeli subtotalDefinition() {
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("KONTO"), schema::ftString, 3, 0);
    // Sums are kept exact: they must equal the totals to the grosz.
    t.AddField(QStringLiteral("KWOTA_WN"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("KWOTA_MA"), schema::ftCurrency, 0, 0);
    return t;
}

// Empty parts are removed before joining, so a company without a city does not leave two spaces
// between its name and street.
QString firmLine() {
    core::TParam& p = core::ParamStore();
    QStringList parts{p.CompanyName().trimmed(), p.CompanyCity().trimmed(), p.CompanyStreet().trimmed()};
    parts.removeAll(QString());
    return parts.join(u' ');
}

} // namespace

BookingOrderRequest BookingOrderRequestFromArgs(const QVariantList& args) {
    BookingOrderRequest r;
    // Set before the argument forms are told apart, so the mode and the wide account column hold
    // for both forms and also for an empty argument list.
    r.invoiceMode = core::g().FormCommand == QStringLiteral("WPKPODFAKTURA");
    r.wideAccount = core::UsesWideAccountColumnInBookingOrder();
    if (args.isEmpty()) return r;
    // The decree form needs a list in front and at least two more arguments; anything shorter is
    // read as a map further down. The explicit type test keeps a map followed by other arguments
    // out of this branch, whatever conversions the variant offers.
    if (args.size() >= 3 && args[0].canConvert<QStringList>() && args[0].typeId() != QMetaType::QVariantMap) {
        r.sql = args[0].toStringList();
        r.params = {{QStringLiteral("ROKMC"), args[1].toString()},
                    {QStringLiteral("PACZKA"), fb::Value(args[2].toLongLong())}};
        if (args.size() > 3) r.closingLines = args[3].toStringList();
        r.title = QStringLiteral("DEKRETY DO FAKTURY");
        r.decreeLayout = true;
        return r;
    }
    const QVariantMap m = args[0].toMap();
    r.sql = m.value(QStringLiteral("sql")).toStringList();
    const QVariantMap params = m.value(QStringLiteral("params")).toMap();
    r.params = fb::paramsOf(params);
    // Without the key the default title stays, but a key holding an empty text does give an empty
    // title.
    if (m.contains(QStringLiteral("title"))) r.title = m.value(QStringLiteral("title")).toString();
    r.decreeLayout = m.value(QStringLiteral("layout")).toString() == QStringLiteral("QRDekret");
    // A missing key counts as true for the two number columns, so a caller that does not mention
    // them gets both and, with them, the landscape page.
    r.invoiceColumn = m.value(QStringLiteral("invoiceColumn"), true).toBool();
    r.internalColumn = m.value(QStringLiteral("internalColumn"), true).toBool();
    r.invoiceHeader = m.value(QStringLiteral("invoiceHeader"), false).toBool();
    r.receiptCaption = m.value(QStringLiteral("receiptCaption")).toString();
    r.closingLines = m.value(QStringLiteral("closing")).toStringList();
    r.signatureLines = m.value(QStringLiteral("signature")).toStringList();
    return r;
}

// Each line adds its two amounts to the row of its key. A line on 201-1 with debit 100 and one on
// 201-2 with credit 40 leave a single row 201 with 100 and 40. Without lines the result is an
// empty list.
QList<SyntheticSubtotal> GatherSubtotals(schema::TdmBazaFBTemp& temp, const Rows& lines) {
    temp.PrepareTempTable(kSubtotalTable, subtotalDefinition());
    QList<SyntheticSubtotal> out;
    fb::Database& db = temp.IBDatabaseTemp();
    // Emptying, summing and reading back share one transaction, so the final SELECT sees the sums
    // written just before it.
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // Rows a failed earlier print may have left behind.
        fb::execute(db, tr, QStringLiteral("DELETE FROM TEMP_WPK11"));
        for (size_t i = 0; i < lines.rows.size(); ++i) {
            // An account shorter than three characters is its own key, and lines without an
            // account are gathered together under the empty key.
            const QString key = lines.text(i, QStringLiteral("KONTO")).left(3);
            const fb::Params k{{QStringLiteral("K"), key}};
            // The row starts at zero amounts, not NULL: in SQL a NULL plus an amount stays NULL,
            // so the UPDATE below could never build a sum. It also guarantees that the UPDATE
            // finds a row to change.
            if (!fb::readRow(db, tr, QStringLiteral("SELECT KONTO FROM TEMP_WPK11 WHERE KONTO=:K"), k))
                fb::execute(
                    db, tr,
                    QStringLiteral("INSERT INTO TEMP_WPK11 (KONTO, KWOTA_WN, KWOTA_MA) VALUES (:K, 0, 0)"),
                    k);
            fb::execute(
                db, tr,
                QStringLiteral("UPDATE TEMP_WPK11 SET KWOTA_WN = KWOTA_WN + :WN, KWOTA_MA = KWOTA_MA + "
                               ":MA WHERE KONTO=:K"),
                {{QStringLiteral("WN"), lines.money(i, QStringLiteral("KWOTA_WN"))},
                 {QStringLiteral("MA"), lines.money(i, QStringLiteral("KWOTA_MA"))},
                 {QStringLiteral("K"), key}});
        }
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT KONTO, KWOTA_WN, KWOTA_MA FROM TEMP_WPK11 ORDER BY KONTO"));
        for (q.open(); !q.eof(); q.next())
            out << SyntheticSubtotal{q.field(0).toString().trimmed(), q.field(1).toMoney(),
                                     q.field(2).toMoney()};
        q.close();
    });
    return out;
}

// The mask is itself 12 characters wide, the same as the padding. Padding does not cut, so a
// longer text keeps all its digits and pushes the rest of the line to the right.
QString SubtotalText(const SyntheticSubtotal& s) {
    const QString mask = QStringLiteral("# ### ##0.00");
    return QStringLiteral("W tym suma konta: ") + s.account + QStringLiteral("   ") +
           Amount(s.debit, mask).rightJustified(12) + Amount(s.credit, mask).rightJustified(12);
}

// Totals are summed here from the rows in memory, so the printed lines and the totals under them
// come from the same read.
BookingOrderData LoadBookingOrder(core::TdmBazaFB& dm, schema::TdmBazaFBTemp& temp,
                                  const BookingOrderRequest& request) {
    BookingOrderData d;
    d.lines = ReadRows(dm.IBDatabaseZORV(), request.sql.join(u'\n'), request.params);
    // If the query already delivers a field of this name, addField answers its index and the loop
    // overwrites its values with the looked-up names.
    const int name = d.lines.addField(QStringLiteral("NAZWA_KONTA"), FieldType::Text);
    // Remembers names by account, so an account that occurs on twenty lines is looked up once.
    QHash<QString, QString> names;
    for (size_t i = 0; i < d.lines.rows.size(); ++i) {
        const QString account = d.lines.text(i, QStringLiteral("KONTO"));
        if (!names.contains(account)) names.insert(account, core::AccountName(account).trimmed());
        d.lines.rows[i][static_cast<size_t>(name)] = names.value(account);
        d.debit += d.lines.money(i, QStringLiteral("KWOTA_WN"));
        d.credit += d.lines.money(i, QStringLiteral("KWOTA_MA"));
    }
    // In invoice mode the main layout prints closing lines in this place, so the temporary
    // database is not touched at all.
    if (!request.invoiceMode) d.subtotals = GatherSubtotals(temp, d.lines);
    d.headerHtml = TemplateHtml(dm, 3);
    d.firmLine = firmLine();
    // The first line decides the register for the whole printout. Without lines the number comes
    // from the query's own NrRej value, if it has one, so that an empty printout can still name
    // its register.
    if (!d.lines.rows.empty()) {
        d.registerNo = d.lines.integer(0, QStringLiteral("REJ"));
    } else {
        for (const auto& [param, value] : request.params)
            if (param.compare(QStringLiteral("NrRej"), Qt::CaseInsensitive) == 0)
                d.registerNo = static_cast<int>(value.toInt());
    }
    // Zero stands for no register; the name then stays empty and the title shows the bare caption.
    if (d.registerNo != 0) d.registerName = core::RegisterName(d.registerNo).trimmed();
    return d;
}

// The report keeps the address of source_ and the composite that of report_. A copied or moved
// object would therefore still point into the old one, so keep it in place while its composite is
// in use.
TfmQRWydrPK::TfmQRWydrPK(const BookingOrderRequest& request, const BookingOrderData& data) {
    FillSource(source_, data.lines);
    report_.setDataSource(&source_);
    // A document without lines still gives a page with title and zero totals.
    report_.printIfEmpty = true;
    if (request.decreeLayout)
        buildDecree(request, data);
    else
        buildMain(request, data);
    // Has to follow the build step, because that is where the report gets its title.
    composite_.title = report_.title;
    composite_.reports.push_back(&report_);
}

namespace {

// The page number ends right-aligned at 88% of the width, exactly where the page count begins, so
// the two read as one text such as "Strona 2 z 5".
void addPageNumbers(report::Report& r, const QString& firmLine) {
    const qreal pw = r.printableWidth();
    Band& ph = r.pageHeader();
    ph.height = 16;
    report::StandardPageHeader{.dateAt = QRectF(0, 0, pw * 0.22, 12),
                               .dateStyle = font(7),
                               .firm = firmLine,
                               .firmAt = QRectF(pw * 0.22, 0, pw * 0.5, 12),
                               .firmStyle = font(8, true),
                               .pageAt = QRectF(pw * 0.74, 0, pw * 0.14, 12),
                               .pageStyle = font(7, false, Qt::AlignRight),
                               .pagePrefix = QStringLiteral("Strona ")}
        .addTo(ph);
    ph.addSystem(TextElement::Source::PageCount, QStringLiteral(" z "), QRectF(pw * 0.88, 0, pw * 0.12, 12),
                 font(7));
    AddProgramSignature(ph, pw, 12);
    // The signature starts at 12 and is 9 high, so it ends at 21; the first height of 16 would not
    // hold it.
    ph.height = 22;
}

// The closing lines as one label each, under the totals.
void addLines(Band& b, const QStringList& lines, qreal width) {
    // The band's height follows the number of lines: three lines give 38 units, with labels at 1,
    // 13 and 25. An empty list leaves a strip of 2 units.
    const qreal lh = 12;
    b.height = lh * lines.size() + 2;
    for (qsizetype i = 0; i < lines.size(); ++i)
        b.addLabel(lines[i], QRectF(0, 1 + lh * i, width, lh), font(8));
}

} // namespace

// Builds the main layout from a column list, so that heading, detail and totals derive their
// positions from the same widths.
void TfmQRWydrPK::buildMain(const BookingOrderRequest& request, const BookingOrderData& data) {
    const bool dropped = !request.invoiceColumn || !request.internalColumn;
    report_.name = QStringLiteral("TfmQRWydrPK");
    report_.title = report_.name;
    // Portrait needs at least one number column dropped and no wide account column; either
    // condition failing gives landscape. The orientation must be set before the printable width is
    // read, since all positions below depend on that width.
    report_.page.orientation =
        dropped && !request.wideAccount ? QPageLayout::Portrait : QPageLayout::Landscape;
    const bool portrait = report_.page.orientation == QPageLayout::Portrait;
    const qreal pw = report_.printableWidth();
    addPageNumbers(report_, data.firmLine);

    // Columns left to right; a dropped number column gives its place to those after it.
    struct Column {
        QString caption, field;
        qreal width;
        bool amount;
    };
    QList<Column> cols{
        {QStringLiteral("LP"), QStringLiteral("LP_REJ"), mm(portrait ? 8 : 10), false},
        {QStringLiteral("KONTO"), QStringLiteral("KONTO"),
         mm(request.wideAccount ? 50
            : portrait          ? 24
                                : 30),
         false},
        {QStringLiteral("NAZWA KONTA"), QStringLiteral("NAZWA_KONTA"),
         mm(request.wideAccount ? 45
            : portrait          ? 40
                                : 55),
         false},
        {QStringLiteral("KWOTA WN"), QStringLiteral("KWOTA_WN"), mm(portrait ? 25 : 27), true},
        {QStringLiteral("KWOTA MA"), QStringLiteral("KWOTA_MA"), mm(portrait ? 25 : 27), true}};
    if (request.invoiceColumn)
        cols << Column{QStringLiteral("NR FAKTURY"), QStringLiteral("NUMFAK"), mm(portrait ? 30 : 35), false};
    if (request.internalColumn)
        cols << Column{QStringLiteral("Nr wewn.dok"), QStringLiteral("NR_DOK"), mm(portrait ? 25 : 30),
                       false};
    // The text column takes what the others leave, each counted with a gap of 1 mm. In portrait
    // with only the invoice column kept, the others use 8 + 24 + 40 + 25 + 25 + 30 mm and six
    // gaps, 158 mm in all. Widening a column therefore narrows the text.
    qreal used = 0;
    for (const Column& c : cols)
        used += c.width + mm(1);
    cols << Column{QStringLiteral("Treść operacji"), QStringLiteral("TRESC"), pw - used, false};

    Band& t = report_.titleBand();
    t.height = 82;
    t.addLabel(request.title, QRectF(0, 0, pw * 0.6, 18), font(13, true));
    AddFinancialYearCaption(t, pw * 0.6, 19);
    const QString numberField =
        request.invoiceHeader ? QStringLiteral("NUMFAK") : QStringLiteral("NR_DOWODU");
    const QString dateField = request.invoiceHeader ? QStringLiteral("DATA_FAKTURY") : QStringLiteral("DATA");
    // The function runs during printing, after this method has returned, so it holds its own copy
    // of the field name. The same goes for the other captured names and captions.
    t.addFunction(
        [numberField](const PrintContext& c) {
            return QStringLiteral("Nr ") + valueTextBookingOrderPrint(c, numberField);
        },
        QRectF(0, 32, pw * 0.35, 12), font(10, true));
    t.addFunction(
        [dateField](const PrintContext& c) {
            return QStringLiteral("z dnia: ") + valueTextBookingOrderPrint(c, dateField);
        },
        QRectF(pw * 0.35, 32, pw * 0.25, 12), font(10));
    // Register 0 prints as nothing instead of a zero, and the trim below removes the blanks this
    // leaves at the end.
    const QString reg = QStringLiteral("Rejestr: ") +
                        (data.registerNo ? QString::number(data.registerNo) : QString()) + u' ' +
                        data.registerName;
    t.addLabel(reg.trimmed(), QRectF(0, 48, pw * 0.6, 12), font(9));
    if (!request.receiptCaption.isEmpty()) {
        const QString caption = request.receiptCaption;
        t.addFunction(
            [caption](const PrintContext& c) {
                return caption + u' ' + valueTextBookingOrderPrint(c, QStringLiteral("DATA_WPLYWU"));
            },
            QRectF(0, 62, pw * 0.6, 12), font(9));
    }
    // The stored text has the right 38% of the title to itself; the labels on the left stay within
    // 60% of the width so as not to run into it.
    if (!data.headerHtml.isEmpty())
        t.addRichText(data.headerHtml, QRectF(pw * 0.62, 0, pw * 0.38, 78), font(8));

    Band& ch = report_.columnHeader();
    ch.height = 16;
    Band& d = report_.detail();
    d.height = 13;
    // Lets a row grow with its wrapped operation text; the other columns stay on one line.
    d.stretch = true;
    qreal x = 0;
    for (const Column& c : cols) {
        const bool text = c.field == QStringLiteral("TRESC");
        Style s = font(text && dropped ? 7 : 8, false, c.amount ? Qt::AlignRight : Qt::AlignLeft);
        ch.addLabel(c.caption, QRectF(x, 2, c.width, 12), font(8, true, s.align));
        if (text) s.wordWrap = true;
        const QString field = c.field;
        d.addFunction(
            [field, amount = c.amount](const PrintContext& ctx) {
                if (!amount) return valueTextBookingOrderPrint(ctx, field);
                const fb::Value v = ctx.value(field);
                // A NULL amount goes through the mask as zero, so the cell prints the way a real
                // zero does.
                return Amount(v.isNull() ? core::Money() : v.toMoney());
            },
            QRectF(x, 1, c.width, 11), s);
        x += c.width + mm(1);
    }
    ch.addLine(QRectF(0, 15, pw, 0), 0.5);

    qreal wn = 0, wWn = 0;
    // Finds where the debit column starts, as this shifts with page and account width: 75 mm in
    // portrait, 98 mm in landscape without the wide account column. The credit total is placed one
    // gap after it with the same width, so the two amount columns must stay neighbours of equal
    // width.
    for (qsizetype i = 0, at = 0; i < cols.size(); ++i) {
        if (cols[i].field == QStringLiteral("KWOTA_WN")) {
            wn = at;
            wWn = cols[i].width;
        }
        at += cols[i].width + mm(1);
    }
    Band& s = report_.summary();
    s.height = 18;
    s.addLine(QRectF(0, 1, pw, 0), 0.5);
    s.addLabel(QStringLiteral("RAZEM"), QRectF(wn - mm(30), 4, mm(28), 12), font(9, true, Qt::AlignRight));
    s.addLabel(Amount(data.debit), QRectF(wn, 4, wWn, 12), font(9, true, Qt::AlignRight));
    s.addLabel(Amount(data.credit), QRectF(wn + wWn + mm(1), 4, wWn, 12), font(9, true, Qt::AlignRight));

    // The sums hang below the totals as a child band, and the signature below the sums as a child
    // of that one. This chain keeps the order when the number of lines changes.
    Band& sums = s.addChild(0);
    if (request.invoiceMode) {
        addLines(sums, request.closingLines, pw);
    } else {
        QStringList lines;
        // The empty string puts a blank line after each sum, so three accounts take six lines and
        // a band of 74 units.
        for (const SyntheticSubtotal& x : data.subtotals)
            lines << SubtotalText(x) << QString();
        addLines(sums, lines, pw);
    }
    Band& signature = sums.addChild(0);
    addLines(signature, request.signatureLines, pw);
}

// Fixed portrait form. It does not consult the request's column, receipt, header or signature
// choices, nor the sums per account; only the title and the closing lines come from the request.
void TfmQRWydrPK::buildDecree(const BookingOrderRequest& request, const BookingOrderData& data) {
    report_.name = QStringLiteral("QRDekret");
    report_.title = request.title;
    report_.page.orientation = QPageLayout::Portrait;
    const qreal pw = report_.printableWidth();
    addPageNumbers(report_, data.firmLine);

    Band& t = report_.titleBand();
    t.height = 120;
    t.addLabel(request.title, QRectF(0, 0, pw * 0.6, 18), font(13, true));
    const QString reg = QStringLiteral("Rejestr: ") +
                        (data.registerNo ? QString::number(data.registerNo) : QString()) + u' ' +
                        data.registerName;
    AddFinancialYearCaption(t, pw * 0.6, 18);
    t.addLabel(reg.trimmed(), QRectF(0, 30, pw * 0.6, 12), font(9));
    if (!data.headerHtml.isEmpty())
        t.addRichText(data.headerHtml, QRectF(pw * 0.62, 0, pw * 0.38, 40), font(8));
    // Framed boxes with the invoice's data.
    struct Box {
        QString caption, field;
        qreal x, w;
    };
    // Four boxes of a quarter width each fill the row from edge to edge, so a fifth one needs a
    // new division here and new offsets below.
    const qreal bw = pw / 4;
    const Box boxes[] = {{QStringLiteral("Nr faktury"), QStringLiteral("NUMFAK"), 0, bw},
                         {QStringLiteral("Data faktury"), QStringLiteral("DATA_FAKTURY"), bw, bw},
                         {QStringLiteral("Data wpływu:"), QStringLiteral("DATA_WPLYWU"), 2 * bw, bw},
                         {QStringLiteral("Nr wewn.dok"), QStringLiteral("NR_DOK"), 3 * bw, bw}};
    for (const Box& b : boxes) {
        t.addFrame(QRectF(b.x, 44, b.w, 30), 0.5);
        t.addLabel(b.caption, QRectF(b.x + 3, 46, b.w - 6, 11), font(7));
        const QString field = b.field;
        t.addFunction([field](const PrintContext& c) { return valueTextBookingOrderPrint(c, field); },
                      QRectF(b.x + 3, 58, b.w - 6, 13), font(9, true));
    }
    // This frame ends at 116 and the boxes above it at 74, both inside the title height of 120.
    // Moving or enlarging one means checking the others.
    t.addFrame(QRectF(0, 78, pw, 38), 0.5);
    t.addLabel(QStringLiteral("Treść operacji:"), QRectF(3, 80, mm(30), 11), font(7));
    Style wrap = font(9);
    wrap.wordWrap = true;
    t.addFunction(
        [](const PrintContext& c) { return valueTextBookingOrderPrint(c, QStringLiteral("TRESC")); },
        QRectF(3, 92, pw - 6, 22), wrap);

    struct Column {
        QString caption, field;
        qreal x, w;
        bool amount;
    };
    // Positions are written out by hand with 1 mm between neighbours up to the credit column: the
    // name runs from 42 to 106 mm and the debit starts at 107. The totals in the summary repeat
    // 107 and 138 mm, so a shifted amount column has to be shifted there too.
    const Column cols[] = {
        {QStringLiteral("LP"), QStringLiteral("LP_REJ"), 0, mm(10), false},
        {QStringLiteral("KONTO"), QStringLiteral("KONTO"), mm(11), mm(30), false},
        {QStringLiteral("NAZWA KONTA"), QStringLiteral("NAZWA_KONTA"), mm(42), mm(64), false},
        {QStringLiteral("KWOTA WN"), QStringLiteral("KWOTA_WN"), mm(107), mm(30), true},
        {QStringLiteral("KWOTA MA"), QStringLiteral("KWOTA_MA"), mm(138), mm(30), true},
        {QStringLiteral("REJ"), QStringLiteral("REJ"), mm(172), pw - mm(172), false}};
    Band& ch = report_.columnHeader();
    ch.height = 16;
    Band& d = report_.detail();
    d.height = 13;
    for (const Column& c : cols) {
        const Style s = font(8, false, c.amount ? Qt::AlignRight : Qt::AlignLeft);
        ch.addLabel(c.caption, QRectF(c.x, 2, c.w, 12), font(8, true, s.align));
        const QString field = c.field;
        d.addFunction(
            [field, amount = c.amount](const PrintContext& ctx) {
                if (!amount) return valueTextBookingOrderPrint(ctx, field);
                const fb::Value v = ctx.value(field);
                return Amount(v.isNull() ? core::Money() : v.toMoney());
            },
            QRectF(c.x, 1, c.w, 11), s);
    }
    ch.addLine(QRectF(0, 15, pw, 0), 0.5);

    Band& s = report_.summary();
    s.height = 18;
    s.addLine(QRectF(0, 1, pw, 0), 0.5);
    s.addLabel(QStringLiteral("RAZEM"), QRectF(mm(75), 4, mm(30), 12), font(9, true, Qt::AlignRight));
    s.addLabel(Amount(data.debit), QRectF(mm(107), 4, mm(30), 12), font(9, true, Qt::AlignRight));
    s.addLabel(Amount(data.credit), QRectF(mm(138), 4, mm(30), 12), font(9, true, Qt::AlignRight));
    // Closing lines print here whatever the invoice mode, unlike on the main layout.
    addLines(s.addChild(0), request.closingLines, pw);
}

// The result is true once the preview has returned, which does not tell whether anything went to a
// printer; an error caught on the way gives false. The layout is a local that lives until after
// the preview call, as the composite points into it.
bool PrintBookingOrder(core::TdmBazaFB& dm, schema::TdmBazaFBTemp& temp, const BookingOrderRequest& request) {
    return Shielded([&] {
        const BookingOrderData data = LoadBookingOrder(dm, temp, request);
        TfmQRWydrPK layout(request, data);
        report::showPreview(layout.composite());
        return true;
    });
}

} // namespace ledger::printouts
