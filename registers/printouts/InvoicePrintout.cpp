/*
 * Turns the data of one document into a finished report with fixed coordinates. The InvoiceReport
 * constructor stores the data, computes the totals, turns the lines into rows of text and then
 * calls one of two builders, which rely on d_, t_ and lines_ being ready. ComputeInvoiceTotals
 * keeps two sets of sums, one over all lines and one over rate groups, and the layouts print from
 * both. Summary helpers such as rateBreakdown take the current y and return the next one, so their
 * order sets the page from top to bottom. The derived classes only fix the layout.
 */
#include "registers/printouts/InvoicePrintout.h"

#include "base/types/NumberMask.h"
#include "core/helpers/Periods.h"
#include "core/texts/AmountInWords.h"
#include "core/texts/PrintoutCaptions.h"

#include <QHash>

namespace registers::printouts {

using core::Decimal;
using core::Money;
using report::Style;

namespace {

const QString kAmountMask = QStringLiteral("### ### ##0.00");

// The groups array has Count elements, so Count itself would index past its end and must be ruled
// out before the call.
size_t index(RateGroup g) {
    return static_cast<size_t>(g);
}

// Which sums a group keeps: the net always, VAT and gross only where the rate carries tax.
bool keepsTax(RateGroup g, InvoiceLayout layout) {
    // A group that falls to the default adds its net only, unless untaxed() picks it up for the
    // gross.
    switch (g) {
    case RateGroup::R22:
    case RateGroup::R7:
    case RateGroup::R5:
    case RateGroup::R23:
    case RateGroup::R8:
        return true;
    case RateGroup::R3:
        return layout == InvoiceLayout::PurchaseInternal;
    default:
        return false;
    }
}

// These groups still need a gross: on a purchase it is summed from the lines, on a sale it is
// copied from the net.
bool untaxed(RateGroup g) {
    return g == RateGroup::R0 || g == RateGroup::Exempt || g == RateGroup::NotTaxable;
}

// A cell of a rate row: empty for 0.
QString cell(const Money& m) {
    return m.isZero() ? QString() : FormatAmount(m);
}

QString dateText(const QDate& d) {
    return core::FormatDateDMY(d);
}

} // namespace

RateGroup RateGroupOf(const QString& kodVat) {
    // A blank code counts as 0 %. The keys are matched exactly, so "zw" in small letters belongs
    // to no group and gives Count.
    static const QHash<QString, RateGroup> groups = {
        {QStringLiteral("22"), RateGroup::R22},    {QStringLiteral("07"), RateGroup::R7},
        {QStringLiteral("7"), RateGroup::R7},      {QStringLiteral("05"), RateGroup::R5},
        {QStringLiteral("5"), RateGroup::R5},      {QStringLiteral("06"), RateGroup::R6},
        {QStringLiteral("6"), RateGroup::R6},      {QStringLiteral("03"), RateGroup::R3},
        {QStringLiteral("3"), RateGroup::R3},      {QStringLiteral("00"), RateGroup::R0},
        {QStringLiteral("0"), RateGroup::R0},      {QString(), RateGroup::R0},
        {QStringLiteral("ZW"), RateGroup::Exempt}, {QStringLiteral("NP"), RateGroup::NotTaxable},
        {QStringLiteral("23"), RateGroup::R23},    {QStringLiteral("08"), RateGroup::R8},
        {QStringLiteral("8"), RateGroup::R8},      {QStringLiteral("65"), RateGroup::R65},
    };
    return groups.value(kodVat.trimmed(), RateGroup::Count);
}

QString PrintedRate(const QString& kodVat) {
    const QString k = kodVat.trimmed();
    // Just these three padded codes are shortened; others, such as "23" or "ZW", print as stored.
    if (k == u"08") return QStringLiteral("8");
    if (k == u"05") return QStringLiteral("5");
    if (k == u"00") return QStringLiteral("0");
    return k;
}

Decimal InvoiceLine::printedQuantity() const {
    // Multiplying the unscaled integer keeps the scale: 2.500 is 2500 at scale 3, and with bylo -1
    // it becomes -2500, printed as -2.500.
    return Decimal(quantity.unscaled() * bylo, quantity.scale());
}

QString FormatAmount(const Money& m) {
    return core::FormatNumberMask(m.toDecimal(), kAmountMask).trimmed();
}

InvoiceTotals ComputeInvoiceTotals(const InvoicePrintData& d) {
    InvoiceTotals t;
    Decimal qty(0, 3);
    for (const InvoiceLine& l : d.lines) {
        t.linesNet += l.printedNet();
        t.linesVat += l.printedVat();
        t.linesGross += l.printedGross();
        // Raw integers can be added only at one scale, so each quantity is brought to 3 places
        // first: 1.5 becomes 1500, and with 2.250 (2250) the sum is 3750, that is 3.750.
        qty = Decimal(qty.unscaled() + l.printedQuantity().rescaled(3).unscaled(), 3);
        const RateGroup g = RateGroupOf(l.kodVat);
        // The line sums above already hold this line. Skipping it here keeps it out of the groups,
        // and so out of netTotal, vatTotal and grossTotal.
        if (g == RateGroup::Count) continue;
        if (g == RateGroup::R65 && d.layout != InvoiceLayout::Sales) continue;
        RateSums& s = t.groups[index(g)];
        s.net += l.printedNet();
        if (keepsTax(g, d.layout)) {
            s.vat += l.printedVat();
            s.gross += l.printedGross();
        } else if (untaxed(g) && d.layout == InvoiceLayout::PurchaseInternal) {
            s.gross += l.printedGross();
        }
    }
    t.linesQuantity = qty;
    // Lines at 0 %, exempt or not taxable carry no VAT on a sales invoice.
    if (d.layout == InvoiceLayout::Sales)
        for (RateGroup g : {RateGroup::R0, RateGroup::Exempt, RateGroup::NotTaxable})
            t.groups[index(g)].gross = t.groups[index(g)].net;
    // Has to follow the gross copy above, as grossTotal adds up the groups' gross. A sale with a
    // 23 % line of 100 net, 23 VAT and 123 gross and a ZW line of 50 net gives totals of 150, 23
    // and 173.
    for (const RateSums& s : t.groups) {
        t.netTotal += s.net;
        t.vatTotal += s.vat;
        t.grossTotal += s.gross;
    }
    // A purchase takes the value stored with the document, so its amount due does not depend on
    // the sums of the lines.
    t.amountDue = d.layout == InvoiceLayout::Sales ? t.grossTotal : d.documentValue;
    if (d.layout == InvoiceLayout::Sales) {
        // SZ 3 zeroes the payment amount alone; amountDue keeps the full gross. The sign then
        // picks the wording when fano is not 0: a gross of -50.00 gives "UZNAJEMY WAS KWOTĄ: "
        // with 50.00, while zero or more gives "OBCIĄŻAMY WAS KWOTĄ: ".
        const Money amount = d.paymentFormSz == 3 ? Money() : t.grossTotal;
        t.paymentLabel = d.fano == 0         ? QStringLiteral("DO ZAPŁATY: ")
                         : amount >= Money() ? QStringLiteral("OBCIĄŻAMY WAS KWOTĄ: ")
                                             : QStringLiteral("UZNAJEMY WAS KWOTĄ: ");
        t.paymentAmount = amount < Money() ? -amount : amount;
    }
    return t;
}

QStringList AmountDueInWords(const InvoicePrintData& d, const InvoiceTotals& t) {
    // The words are made from the absolute value, so a negative amount due reads the same as a
    // positive one.
    const Money due = t.amountDue < Money() ? -t.amountDue : t.amountDue;
    QStringList lines = core::AmountInWords(d.layout == InvoiceLayout::Sales ? 120 : 70, due.toDecimal());
    // Padding to two entries keeps first() valid on an empty result and gives the purchase layout
    // its second line even when the words fit in one. Text beyond the lines returned is dropped.
    while (lines.size() < 2)
        lines << QString();
    return d.layout == InvoiceLayout::Sales ? QStringList{lines.first()} : lines.mid(0, 2);
}

// ---- the layouts ----

InvoiceReport::InvoiceReport(InvoicePrintData data) : d_(std::move(data)) {
    // data has been moved from by now, so everything from here on reads d_. The totals come before
    // the builders, which print them.
    t_ = ComputeInvoiceTotals(d_);
    page.orientation = QPageLayout::Portrait;
    // addRow below fills the fields by position, so its values must stay in this order. The names
    // are also what the builders' columns refer to. All fields are text because each value is
    // formatted here, before the bands see it.
    for (const char* f : {"LP", "NAZWA", "PKWIU", "JM", "ILOSC", "CENA", "WALUTA", "KURS", "NETTO", "STAWKA",
                          "VAT", "BRUTTO"})
        lines_.addField(QString::fromLatin1(f), report::FieldType::Text);
    // Numbering starts at 1 and follows the order of d_.lines. Every row carries the document's
    // one description, d_.tresc, as its name.
    int lp = 0;
    for (const InvoiceLine& l : d_.lines)
        lines_.addRow({QString::number(++lp), d_.tresc, l.pkwiu.trimmed(), l.unit.trimmed(),
                       core::FormatNumberMask(l.printedQuantity(), QStringLiteral("### ##0.###")).trimmed(),
                       FormatAmount(Money::fromDecimal(l.netPrice)),
                       FormatAmount(l.currencyValue) + QLatin1Char(' ') + d_.currency.trimmed(),
                       core::FormatNumberMask(d_.rate, QStringLiteral("0.0000")),
                       FormatAmount(l.printedNet()), PrintedRate(l.kodVat), FormatAmount(l.printedVat()),
                       FormatAmount(l.printedGross())});
    // lines_ is a member, so the source lives as long as the report that reads it.
    setDataSource(&lines_);
    if (d_.layout == InvoiceLayout::Sales)
        buildSales();
    else
        buildPurchase();
}

namespace {

Style font(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    Style s;
    s.size = size;
    s.bold = bold;
    s.align = align;
    return s;
}

// One column of the line table. The titles are read as UTF-8, since they hold Polish letters;
// field must name one of the fields added to lines_, and right aligns the values, not the titles.
struct Column {
    const char* title1;
    const char* title2;
    const char* field;
    qreal width;
    bool right;
};

// Column titles, the detail band over the line fields, and the x of each column.
std::vector<qreal> lineColumns(report::Report& r, const std::vector<Column>& cols) {
    const Style head = font(7, true, Qt::AlignHCenter);
    // Gets the left edge of each column and, last, the right edge of the table: widths 20, 185 and
    // 60 give 0, 20, 205 and 265. The builders use these positions to set the summary under the
    // columns.
    std::vector<qreal> xs;
    qreal x = 0;
    report::Band& ch = r.columnHeader();
    ch.height = 24;
    report::Band& det = r.detail();
    det.height = 12;
    det.stretch = true;
    for (const Column& c : cols) {
        xs.push_back(x);
        ch.addFrame(QRectF(x, 0, c.width, 24), 0.5);
        ch.addLabel(QString::fromUtf8(c.title1), QRectF(x, 1, c.width, 11), head);
        ch.addLabel(QString::fromUtf8(c.title2), QRectF(x, 12, c.width, 11), head);
        Style s = font(7, false, c.right ? Qt::AlignRight : Qt::AlignLeft);
        // The QByteArray makes this a comparison of text; == on two plain char pointers would
        // compare addresses.
        if (QByteArray(c.field) == "NAZWA") s.wordWrap = true;
        // The field is set 2 units in from both edges of its column: a column at 20 with width 185
        // prints from 22 over 181.
        det.addField(QString::fromLatin1(c.field), QRectF(x + 2, 0, c.width - 4, 12), QString(), s);
        x += c.width;
    }
    xs.push_back(x);
    det.addLine(QRectF(0, 12, x, 0), 0.3);
    return xs;
}

// The company's stamp with its NIP and REGON under it, in the left half from top.
void companyBlock(report::Band& tb, const InvoicePrintData& d, qreal top, qreal half) {
    // The offsets are fixed, so without a stamp its space stays empty and NIP and REGON keep their
    // places.
    const Style plain = font(8);
    if (!d.stampHtml.isEmpty()) tb.addRichText(d.stampHtml, QRectF(0, top, half - 10, 50));
    tb.addLabel(QStringLiteral("NIP: ") + d.companyNip, QRectF(0, top + 52, half - 10, 11), plain);
    tb.addLabel(QStringLiteral("REGON: ") + d.companyRegon, QRectF(0, top + 64, half - 10, 11), plain);
}

// The contractor's code, names, address and NIP, in the right half from top.
void contractorBlock(report::Band& tb, const InvoicePrintData& d, qreal top, qreal half) {
    const Style plain = font(8), bold = font(8, true);
    // "y += 11" inside a rectangle starts a new row, and a plain y stays on the same one, so the
    // order of these calls matters. From top 44 the code stands at 44, the names at 55, 66 and 77,
    // the address at 88 and 99 and the NIP at 110. A blank name still takes its row.
    qreal y = top;
    tb.addLabel(QStringLiteral("Kod: ") + QString::number(d.kod), QRectF(half, y, half, 11), plain);
    for (const QString& n : {d.name, d.name2, d.name3})
        tb.addLabel(n.trimmed(), QRectF(half, y += 11, half, 11), bold);
    tb.addLabel(QStringLiteral("Adres:"), QRectF(half, y += 11, 40, 11), plain);
    tb.addLabel(d.address1, QRectF(half + 40, y, half - 40, 11), plain);
    tb.addLabel(d.address2, QRectF(half + 40, y += 11, half - 40, 11), plain);
    tb.addLabel(QStringLiteral("NIP:"), QRectF(half, y += 11, 40, 11), plain);
    tb.addLabel(d.nip.trimmed(), QRectF(half + 40, y, half - 40, 11), plain);
}

// The x and width of the net, VAT and gross columns of the summary.
struct AmountColumns {
    qreal xNet, xVat, xGross, wNet, wVat, wGross;
};

// The bold total row: its caption at captionX, then the net, VAT and gross under their columns.
void totalRow(report::Band& sm, qreal sy, qreal captionX, const QString& caption, qreal captionW,
              const Money& net, const Money& vat, const Money& gross, const AmountColumns& c) {
    const Style numBold = font(8, true, Qt::AlignRight);
    // The amounts go through FormatAmount and not cell(), so a zero total is printed, where the
    // rate rows leave it blank.
    sm.addLabel(caption, QRectF(captionX, sy, captionW, 12), font(8, true));
    sm.addLabel(FormatAmount(net), QRectF(c.xNet, sy, c.wNet - 2, 12), numBold);
    sm.addLabel(FormatAmount(vat), QRectF(c.xVat, sy, c.wVat - 2, 12), numBold);
    sm.addLabel(FormatAmount(gross), QRectF(c.xGross, sy, c.wGross - 2, 12), numBold);
}

// "w tym" and the net, VAT and gross of each rate group, one row each from sy; the rate's label stands at
// labelX. Returns the y under the last row.
qreal rateBreakdown(report::Band& sm, const InvoiceTotals& t, qreal sy, qreal captionX, qreal labelX,
                    qreal labelW, const AmountColumns& c) {
    const Style num = font(7, false, Qt::AlignRight);
    // sy is not advanced here, so this caption shares a line with the 23 % row.
    sm.addLabel(QStringLiteral("w tym"), QRectF(captionX, sy, 60, 11), num);
    // The 5 % row follows 8 %: a 5 % invoice's breakdown is not left short.
    const std::pair<const char*, RateGroup> rows[] = {
        {"23%", RateGroup::R23}, {"8%", RateGroup::R8}, {"5%", RateGroup::R5}, {"0%", RateGroup::R0}};
    // Four rows of 11 move sy down by 44. Groups without a row here, such as Exempt, still count
    // in the totals, so the rows need not add up to the total row.
    for (const auto& [label, g] : rows) {
        const RateSums& s = t[g];
        sm.addLabel(QString::fromLatin1(label), QRectF(labelX, sy, labelW - 2, 11), num);
        sm.addLabel(cell(s.net), QRectF(c.xNet, sy, c.wNet - 2, 11), num);
        // The 0 % row leaves VAT blank and shows its net as the gross, whatever gross the group
        // has summed.
        sm.addLabel(g == RateGroup::R0 ? QString() : cell(s.vat), QRectF(c.xVat, sy, c.wVat - 2, 11), num);
        sm.addLabel(cell(g == RateGroup::R0 ? s.net : s.gross), QRectF(c.xGross, sy, c.wGross - 2, 11), num);
        sy += 11;
    }
    return sy;
}

// Both signature columns of a sale use this text. It must stay UTF-8, as signatureColumn decodes
// its captions that way.
const char* const kIssuerCaption = "imię,nazwisko i podpis osoby";

// The amount due across the page; returns the y of the next line.
qreal amountDueLine(report::Band& sm, const InvoiceTotals& t, qreal sy, qreal pw) {
    // The amount is passed with its sign, unlike the one AmountDueInWords spells out.
    sm.addLabel(QStringLiteral("RAZEM NALEŻNOŚĆ:  ") + FormatAmount(t.amountDue) + QStringLiteral(" zł"),
                QRectF(0, sy, pw, 13), font(10, true));
    return sy + 15;
}

// A signature line at x with its captions under it.
void signatureColumn(report::Band& sm, qreal x, qreal y, qreal w,
                     std::initializer_list<const char*> captions) {
    sm.addLine(QRectF(x, y, w, 0), 0.3);
    qreal cy = y + 2;
    for (const char* c : captions) {
        sm.addLabel(QString::fromUtf8(c), QRectF(x, cy, w, 10), font(6, false, Qt::AlignHCenter));
        cy += 10;
    }
}

// The invoice's note, the issuer's name and the issuer's signature under it; returns the y of the signature
// line, where the other side's signature goes too.
qreal noteAndIssuer(report::Band& sm, const InvoicePrintData& d, qreal sy, qreal pw, qreal half) {
    if (!d.tekst.trimmed().isEmpty()) sm.addRichText(d.tekst, QRectF(0, sy, pw, 40));
    // Added with or without a note, so the signature lands at the same height: 44 here and 14
    // below put it 58 under the y passed in.
    sy += 44;
    sm.addLabel(d.userName, QRectF(0, sy, half - 20, 11), font(8, false, Qt::AlignHCenter));
    sy += 14;
    signatureColumn(sm, 0, sy, half - 20, {kIssuerCaption, "uprawnionej do wystawienia faktury"});
    return sy;
}

} // namespace

// Shared by both layouts; only the heading differs. "ORYGINAŁ" is a constant, so each copy that
// PrintInvoice makes carries it.
void InvoiceReport::pageBands(const QString& heading) {
    const qreal pw = printableWidth();
    report::Band& ph = pageHeader();
    ph.height = 40;
    ph.addLabel(QStringLiteral("ORYGINAŁ"), QRectF(0, 0, pw, 12), font(9, true, Qt::AlignRight));
    ph.addLabel(heading, QRectF(0, 14, pw, 16), font(12, true, Qt::AlignHCenter));
    ph.addSystem(report::TextElement::Source::PageNumber, QStringLiteral("Str nr "), QRectF(0, 28, pw, 11),
                 font(7, false, Qt::AlignRight));
    report::Band& pf = pageFooter();
    pf.height = 14;
    pf.addLine(QRectF(0, 1, pw, 0), 0.3);
    pf.addLabel(core::ProgramSignature(), QRectF(0, 3, pw, 10), font(6));
}

void InvoiceReport::buildSales() {
    name = QStringLiteral("TfmQrWydrFaFK1");
    title = name;
    const QString heading = QStringLiteral("FAKTURA nr: ") + d_.numfak.trimmed();
    pageBands(heading);
    const qreal pw = printableWidth();
    const qreal half = pw / 2;
    const Style plain = font(8), bold = font(8, true);

    report::Band& tb = titleBand();
    // Must hold the blocks placed from 44 down: the last bank line starts at 132 and ends at 143.
    tb.height = 150;
    tb.addLabel(QStringLiteral("Data wystawienia:"), QRectF(half, 0, 120, 11), plain);
    tb.addLabel(dateText(d_.invoiceDate), QRectF(half + 125, 0, 100, 11), bold);
    tb.addLabel(QStringLiteral("Data sprzedaży:"), QRectF(half, 12, 120, 11), plain);
    tb.addLabel(dateText(d_.saleDate), QRectF(half + 125, 12, 100, 11), bold);
    tb.addLabel(QStringLiteral("S P R Z E D A W C A"), QRectF(0, 30, half - 10, 12), bold);
    tb.addLabel(QStringLiteral("N A B Y W C A "), QRectF(half, 30, half, 12), bold);
    companyBlock(tb, d_, 44, half);
    tb.addLabel(d_.bankName, QRectF(0, 120, half - 10, 11), plain);
    tb.addLabel(d_.bankAccount, QRectF(0, 132, half - 10, 11), plain);
    contractorBlock(tb, d_, 44, half);

    // The summary picks columns by index into xs and repeats their widths, so adding, removing or
    // resizing a column here means changing ac and the xs indexes below too. With these widths the
    // net, VAT and gross columns start at 415, 520 and 590.
    const std::vector<qreal> xs = lineColumns(*this, {{"Lp", "", "LP", 20, true},
                                                      {"Nazwa towaru", "", "NAZWA", 185, false},
                                                      {"Symbol", "PKWIU", "PKWIU", 60, false},
                                                      {"Jm", "", "JM", 30, false},
                                                      {"Ilość", "", "ILOSC", 55, true},
                                                      {"Cena", "netto", "CENA", 65, true},
                                                      {"Wartosc", "netto", "NETTO", 75, true},
                                                      {"%", "VAT", "STAWKA", 30, true},
                                                      {"Kwota", "VAT", "VAT", 70, true},
                                                      {"Wartość", "brutto", "BRUTTO", 80, true}});
    // x of the net, VAT and gross columns
    const AmountColumns ac{xs[6], xs[8], xs[9], 75, 70, 80};
    const Style num = font(7, false, Qt::AlignRight);

    report::Band& sm = summary();
    // The rows below bring the signature line to y 185, and its three captions end at 217. A new
    // row has to fit into what is left.
    sm.height = 300;
    qreal sy = 2;
    sm.addLabel(QStringLiteral("Razem  dokument"), QRectF(xs[1], sy, 180, 11), bold);
    sm.addLabel(core::FormatNumberMask(t_.linesQuantity, QStringLiteral("### ##0.###")).trimmed(),
                QRectF(xs[4], sy, 55 - 2, 11), num);
    sm.addLabel(FormatAmount(t_.linesNet), QRectF(ac.xNet, sy, ac.wNet - 2, 11), num);
    sy += 16;
    // The net is the sum of the lines, while VAT and gross are the sums of the rate groups.
    totalRow(sm, sy, xs[1], QStringLiteral("RAZEM WARTOŚĆ SPRZEDAŻY "), 250, t_.linesNet, t_.vatTotal,
             t_.grossTotal, ac);
    sy += 13;
    // The rate labels take the price column, 350 to 415, and so end just where the net column
    // begins.
    sy = rateBreakdown(sm, t_, sy, xs[1], xs[5], 65, ac);
    sy += 6;
    sy = amountDueLine(sm, t_, sy, pw);
    sm.addLabel(QStringLiteral("Słownie: ") + AmountDueInWords(d_, t_).value(0), QRectF(0, sy, pw, 11),
                plain);
    sy += 15;
    sm.addLabel(t_.paymentLabel + FormatAmount(t_.paymentAmount) + QStringLiteral(" zł"),
                QRectF(0, sy, half, 12), bold);
    // The payment row is split in three: the amount takes the left half, the due date and the
    // payment form a quarter of the page each.
    sm.addLabel(QStringLiteral("termin zapłaty: ") + dateText(d_.paymentDue), QRectF(half, sy, half / 2, 12),
                plain);
    sm.addLabel(QStringLiteral("forma zapłaty: ") + d_.paymentForm, QRectF(half * 1.5, sy, half / 2, 12),
                plain);
    sy += 16;
    sy = noteAndIssuer(sm, d_, sy, pw, half);
    // sy is the height noteAndIssuer returned, which puts the recipient's signature level with the
    // issuer's.
    signatureColumn(sm, half + 20, sy, half - 20,
                    {kIssuerCaption, "uprawnionej do otrzymania faktury", "Potwierdzam odbiór towaru"});
}

void InvoiceReport::buildPurchase() {
    name = QStringLiteral("TfmQrWydrFaFK2");
    title = name;
    pageBands(QStringLiteral("DOWÓD WEWNĘTRZNY nr: ") + d_.nrDok.trimmed());
    const qreal pw = printableWidth();
    const qreal half = pw / 2;
    const Style plain = font(8), bold = font(8, true);

    report::Band& tb = titleBand();
    // Both blocks start at 86 here, and the contractor's, the longer one, ends at 163.
    tb.height = 170;
    tb.addLabel(QStringLiteral("wewnątrz unijnego nabycia towarów i usług"), QRectF(0, 0, pw, 12),
                font(9, false, Qt::AlignHCenter));
    const std::pair<const char*, QString> dates[] = {{"Data faktury:", dateText(d_.invoiceDate)},
                                                     {"Data zakupu:", dateText(d_.saleDate)},
                                                     {"Data wpływu:", dateText(d_.receiptDate)},
                                                     {"Nr faktury dostawcy", d_.numfak.trimmed()},
                                                     {"Nr PZ ", d_.nrPz.trimmed()}};
    // Five rows of 11 from 14 end at 69, just above the party captions at 72; a sixth would run
    // into them.
    qreal dy = 14;
    for (const auto& [label, value] : dates) {
        tb.addLabel(QString::fromUtf8(label), QRectF(half, dy, 130, 11), plain);
        tb.addLabel(value, QRectF(half + 135, dy, half - 135, 11), bold);
        dy += 11;
    }
    tb.addLabel(QStringLiteral("N A B Y W C A "), QRectF(0, 72, half - 10, 12), bold);
    tb.addLabel(QStringLiteral("S P R Z E D A W C A"), QRectF(half, 72, half, 12), bold);
    companyBlock(tb, d_, 86, half);
    contractorBlock(tb, d_, 86, half);

    const std::vector<qreal> xs = lineColumns(*this, {{"Lp", "", "LP", 20, true},
                                                      {"Nazwa towaru lub usługi", "", "NAZWA", 200, false},
                                                      {"Wartość", "", "WALUTA", 80, true},
                                                      {"Kurs", "", "KURS", 50, true},
                                                      {"Wartość netto", "PLN", "NETTO", 85, true},
                                                      {"Stawka", "% VAT", "STAWKA", 45, true},
                                                      {"Kwota VAT", "PLN", "VAT", 80, true},
                                                      {"Wartość brutto", "PLN", "BRUTTO", 85, true}});
    // Tied to the column list above by index and width, as in buildSales: net at 350, VAT at 480
    // and gross at 560.
    const AmountColumns ac{xs[4], xs[6], xs[7], 85, 80, 85};

    report::Band& sm = summary();
    sm.height = 240;
    qreal sy = 4;
    // All three amounts are sums of the lines here, while the amount due further down is the
    // stored document value, so the two can differ.
    totalRow(sm, sy, xs[1], QStringLiteral("RAZEM WARTOŚĆ ZAKUPU"), 200, t_.linesNet, t_.linesVat,
             t_.linesGross, ac);
    sy += 13;
    sy = rateBreakdown(sm, t_, sy, xs[1], xs[3], 50, ac);
    sy += 6;
    sy = amountDueLine(sm, t_, sy, pw);
    const QStringList words = AmountDueInWords(d_, t_);
    sm.addLabel(QStringLiteral("Słownie: ") + words.value(0), QRectF(0, sy, pw, 11), plain);
    // The second line keeps its row even when it is blank, so what follows does not move.
    sm.addLabel(words.value(1), QRectF(0, sy += 11, pw, 11), plain);
    sy += 16;
    // Only the issuer signs this document, so the returned height is not needed.
    noteAndIssuer(sm, d_, sy, pw, half);
}

TfmQrWydrFaFK1::TfmQrWydrFaFK1(InvoicePrintData data)
    : InvoiceReport([&] {
          // The layout has to be set before the base constructor runs, because that constructor
          // computes the totals and picks the builder from it; the body of this constructor would
          // be too late. Whatever layout the caller passed is overwritten.
          data.layout = InvoiceLayout::Sales;
          return std::move(data);
      }()) {}

TfmQrWydrFaFK2::TfmQrWydrFaFK2(InvoicePrintData data)
    : InvoiceReport([&] {
          // Set inside the base initializer for the same reason as in TfmQrWydrFaFK1.
          data.layout = InvoiceLayout::PurchaseInternal;
          return std::move(data);
      }()) {}

} // namespace registers::printouts
