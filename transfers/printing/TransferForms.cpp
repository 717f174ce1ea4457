/*
 * Builds the printable transfer forms: two coupons side by side on an upper band and two on a
 * lower one. Each coupon is added in two steps, first frames, captions and whole-line texts, then
 * the single-character boxes. CouponData carries column names and small functions that read them
 * at print time, so the same drawing code serves the single transfer, the tax form and the sheet
 * of four transfers. Element names double as tags: later passes find the cross-out bars by name,
 * and the overprint mode hides or moves texts by number, so those passes have to follow the last
 * coupon.
 */
#include "transfers/printing/TransferForms.h"

#include "base/types/DateText.h"
#include "platform/data/DataSet.h"
#include "platform/db/Value.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/Report.h"
#include "transfers/data/dPrzelewy.h"
#include "transfers/printing/LayoutStyle.h"

namespace transfers::printing {

namespace {

using report::mm;
using report::PrintContext;

// Millimetres. With the separator the ordinary form is 98.7 + 2.4 + 94.5 = 195.6 high. The lower
// band is the shorter one, so the lower coupons' bottom frames end earlier.
constexpr qreal kUpperHeight = 98.7;
constexpr qreal kSeparatorHeight = 2.4;
constexpr qreal kLowerHeight = 94.5;
// The distance from a left coupon to a right one. It equals the 150.3 - 6.1 = 144.2 used for the
// data texts in addStaticCoupon.
constexpr qreal kRightFrames = 144.2;
// Tags of the data texts: the overprint mode moves those above 200.
constexpr int kLeftTag = 1;
constexpr int kRightTag = 201;
constexpr int kDateCaptionTag = 101;
// For the overprint mode only being above 200 counts, so texts tagged 201, 501 and 601 are moved
// alike.
constexpr int kNipBoxesRightTag = 501;
constexpr int kSymbolBoxesRightTag = 601;

// The tag travels as the element's name. The default 0 marks a fixed text, which the overprint
// mode hides.
void caption(report::Band& band, const QString& textTransferForms, qreal left, qreal top, qreal px = 7,
             int tag = 0) {
    report::TextElement& t = band.addLabel(textTransferForms, at(left, top, 130, 2.6), arialPixels(px));
    t.name = QString::number(tag);
}

// The white default sets a field off from the grey panel of the coupon. The name is not a number,
// so it cannot be taken for a tag.
void frame(report::Band& band, qreal left, qreal top, qreal width, qreal height, qreal pen = 1,
           QColor fill = Qt::white) {
    report::Element& f = band.addFrame(at(left, top, width, height), pen);
    f.style.background = fill;
    f.name = QStringLiteral("shape");
}

// The text comes from fn when a row is printed, not when the form is built. The height follows the
// letter size, 12 pixels giving 3.6. A caller may rename the returned element, but that drops its
// tag.
report::TextElement& textTransferForms(report::Band& band, std::function<QString(const PrintContext&)> fn,
                                       qreal left, qreal top, qreal width, qreal px, int tag,
                                       bool bold = false) {
    report::TextElement& t =
        band.addFunction(std::move(fn), at(left, top, width, px * 0.3), arialPixels(px, bold));
    t.name = QString::number(tag);
    return t;
}

// Empty columns are not skipped, so the glue stays: "A" and an empty second field give "A" with
// the glue after it. Fields and glue are captured by value because the function runs after this
// call has returned.
std::function<QString(const PrintContext&)> joined(QStringList fields, const QString& glue) {
    return [fields, glue](const PrintContext& c) {
        QStringList parts;
        for (const QString& f : fields)
            parts << c.value(f).toString();
        return parts.join(glue);
    };
}

std::function<QString(const PrintContext&)> field(const QString& name) {
    return [name](const PrintContext& c) { return c.value(name).toString(); };
}

// The character at index of a column, for the form's boxes of one character each.
std::function<QString(const PrintContext&)> characterOf(const QString& column, int index) {
    // Past the end mid gives an empty string, so a short value leaves its last boxes blank.
    return [column, index](const PrintContext& c) { return c.value(column).toString().mid(index, 1); };
}

// The date of execution; a blank for the zero date or when dates are not printed.
std::function<QString(const PrintContext&)> dateOf(const QString& name, bool printDate) {
    return [name, printDate](const PrintContext& c) {
        const QDate d = c.value(name).toDate();
        if (!printDate || !d.isValid() || d == core::ZeroDate()) return QStringLiteral(" ");
        return d.toString(QStringLiteral("dd.MM.yyyy"));
    };
}

// The column names one coupon prints.
struct CouponData {
    // slotData fills the date, ordinaryData does not; a form that starts from the latter must set
    // it before adding coupons.
    std::function<QString(const PrintContext&)> name, address, orderingName, orderingAddress, title1, title2,
        date;
    QString kod, vat;       // empty: not printed
    // A box column is the prefix and a number from 1: "KW" leads to KW1, "BKW" to BKW1 of the
    // second slot.
    QString kw, kd, amount; // prefixes of the box columns
    // slotData leaves resztaW and resztaD empty. That works because addRuntimeBoxes reads them
    // only for status 2, and the four-per-sheet form passes 1.
    QString resztaW, resztaD, words;
};

enum class FormKind { Ordinary, Tax };

// The members are set independently, so whoever makes a coupon keeps them in step: even numbers
// take kRightFrames, and 3 and 4 go on the lower band.
struct Coupon {
    int number; // 1 to 4
    qreal dx;   // frames and static texts
    bool lower;
    bool right() const { return number == 2 || number == 4; }
};

// Adds what does not depend on the variant or on how the accounts were split. Frames and captions
// are placed from x, most data texts from dataX. Both shifts are 144.2 on a right coupon, and
// changing only one would move the data out of their frames.
void addStaticCoupon(report::Band& band, const Coupon& c, FormKind kind, const CouponData& d,
                     const PrintSettings& s) {
    const qreal x = c.dx;
    const int tag = c.right() ? kRightTag : kLeftTag;
    const qreal dataX = c.right() ? 150.3 - 6.1 : 0; // the right coupon's data start at 150.3
    frame(band, x + 4.8, 0, 135.2, 83.1, 1, QColor(215, 215, 215));
    const bool tax = kind == FormKind::Tax;
    const qreal capPx = tax ? 5 : 7;
    caption(band,
            tax ? QStringLiteral("01. nazwa i adres organu podatkowego") : QStringLiteral("nazwa odbiorcy"),
            x + 6.3, tax ? 0.3 : 0.4, capPx);
    frame(band, x + 4.8, 2.9, 135.2, 5.0);
    textTransferForms(band, d.name, 6.3 + dataX, 3.4, 130.2, 12, tag);
    caption(band,
            tax ? QStringLiteral("02. nazwa i adres organu podatkowego cd")
                : QStringLiteral("nazwa odbiorcy cd."),
            x + 6.3, tax ? 7.4 : 8.0, capPx);
    frame(band, x + 4.8, 10.1, 135.2, 5.0);
    textTransferForms(band, d.address, 6.6 + dataX, 10.6, 130, 12, tag);
    caption(band,
            tax ? QStringLiteral("03. nr rachunku bankowego organu podatkowego")
                : QStringLiteral("nr rachunku odbiorcy"),
            x + 6.3, tax ? 16.4 : 16.0, capPx);
    // Two rows of account boxes, 5 mm to a box: the width of 134.9 takes boxes 1 to 27, and the
    // 34.9 below it boxes 28 to 34.
    frame(band, x + 4.8, 18.0, 134.9, 5.8, 2);
    frame(band, x + 4.8, 25.7, 34.9, 6.4, 2);
    if (tax) caption(band, QStringLiteral("04."), x + 43.9, 24.1, capPx);
    frame(band, x + 45.0, 25.7, 5.0, 6.4);
    frame(band, x + 51.6, 25.7, 5.0, 6.4);
    report::TextElement& w =
        band.addLabel(QStringLiteral("W"), at(x + 45.5, 26.3, 6, 5), arialPixels(16, true));
    // The tag 0 is set by hand because caption, which would set it, has no bold type.
    w.name = QStringLiteral("0");
    report::TextElement& p =
        band.addLabel(QStringLiteral("P"), at(x + 52.2, 26.3, 6, 5), arialPixels(16, true));
    p.name = QStringLiteral("0");
    caption(band, QStringLiteral("waluta"), x + 59.8, 23.6, capPx);
    frame(band, x + 59.5, 25.7, 15.3, 6.4);
    qreal lx = 60.3;
    for (const char* letter : {"P", "L", "N"}) {
        report::TextElement& l =
            band.addLabel(QString::fromLatin1(letter), at(x + lx, 26.3, 5, 5), arialPixels(16, true));
        l.name = QStringLiteral("0");
        lx += 5.2;
    }
    caption(band, tax ? QStringLiteral("05. kwota") : QStringLiteral("kwota"), x + 80.4, tax ? 24.1 : 23.6,
            capPx);
    // Room for the twelve amount boxes, 12 x 5 = 60.
    frame(band, x + 79.4, 25.7, 60.6, 6.4, 2);
    // Only ordinaryData names a VAT column. TaxForm clears it and slotData leaves it empty, so
    // neither of those forms prints this line.
    if (!d.vat.isEmpty()) {
        const QString vat = d.vat;
        textTransferForms(
            band,
            [vat](const PrintContext& ctx) {
                return QStringLiteral("VAT: ") + ctx.value(vat).toMoney().toString().replace(u'.', u',');
            },
            x + 109.8, 32.0, 30, 11, tag, true);
    }
    caption(band,
            tax ? QStringLiteral("06. nr rachunku bankowego zobowiązanego(polecenie przelewu)/ kwota słownie "
                                 "(wpłata gotówkowa)")
                : QStringLiteral("nr rachunku zleceniodawcy(przelew)/kwota słownie (wpłata)"),
            x + 6.3, tax ? 32.8 : 32.9, capPx);
    frame(band, x + 4.8, 34.9, 135.2, 5.8);
    caption(band,
            tax ? QStringLiteral("07. nazwa i adres zobowiązanego") : QStringLiteral("nazwa zleceniodawcy"),
            x + 6.3, tax ? 40.7 : 40.9, capPx);
    frame(band, x + 4.8, 42.9, 135.2, 5.8);
    textTransferForms(band, d.orderingName, 6.1 + dataX, 43.4, 130, 11, tag);
    caption(band,
            tax ? QStringLiteral("08. nazwa i adres zobowiązanego cd")
                : QStringLiteral("nazwa zleceniodawcy cd."),
            x + 6.3, tax ? 49.2 : 49.1, capPx);
    frame(band, x + 4.8, 51.1, 135.2, 5.6);
    textTransferForms(band, d.orderingAddress, 6.6 + dataX, 51.6, 130, 11, tag);
    if (tax) {
        caption(band, QStringLiteral("09. NIP lub identyfikator uzupełniający zobowiązanego"), x + 6.3, 57.9,
                capPx);
        frame(band, x + 4.8, 60.3, 70.5, 5.8);
        // Listed one by one because the step varies: the first gaps are 4.7, 4.8 and 5.3. The
        // right coupon is not the left one moved by a constant either, hence the second table.
        // Both need the 14 entries that the loop reads.
        static const qreal nipLeft[] = {6.1,  10.8, 15.6, 20.9, 25.4, 30.7, 35.7,
                                        41.0, 45.8, 50.5, 55.8, 60.9, 65.6, 70.6};
        static const qreal nipRight[] = {150.3, 154.8, 160.6, 165.4, 169.9, 175.2, 180.2,
                                         185.5, 190.2, 195.0, 200.3, 205.3, 210.3, 215.1};
        for (int i = 0; i < 14; ++i) {
            textTransferForms(band, characterOf(QStringLiteral("NIP"), i),
                              c.right() ? nipRight[i] : nipLeft[i], 61.1, 4, 12,
                              c.right() ? kNipBoxesRightTag : kLeftTag);
        }
        caption(band, QStringLiteral("10. typ identyfikatora"), x + 77.8, 57.4, capPx);
        // One character, which PrintRows cuts from the identifier setting: "NIP" prints as "N", as
        // the memo further down explains.
        textTransferForms(band, field(QStringLiteral("TYP_ID")), c.right() ? 224.6 : 80.7, 60.6, 5, 12,
                          c.right() ? kNipBoxesRightTag : kLeftTag, true);
        caption(band, QStringLiteral("11. okres (rok,typ okresu, nr okresu)"), x + 96.6, 57.7, capPx);
        struct PeriodBox {
            const char* column;
            int index;
        };
        // Seven boxes from four columns: two characters of ROK, one of TYP_OKRESU and two of each
        // period number. The entries go in the same order as both position tables, so the three
        // lists change together.
        static const PeriodBox period[] = {{"ROK", 0},       {"ROK", 1},       {"TYP_OKRESU", 0},
                                           {"NR_OKRES1", 0}, {"NR_OKRES1", 1}, {"NR_OKRES2", 0},
                                           {"NR_OKRES2", 1}};
        static const qreal periodLeft[] = {100.8, 105.8, 110.3, 115.6, 120.7, 125.7, 130.4};
        static const qreal periodRight[] = {245.0, 250.0, 254.3, 259.6, 264.8, 269.6, 274.6};
        for (int i = 0; i < 7; ++i) {
            textTransferForms(band, characterOf(QString::fromLatin1(period[i].column), period[i].index),
                              c.right() ? periodRight[i] : periodLeft[i], 60.9, 4, 12,
                              c.right() ? kNipBoxesRightTag : kLeftTag);
        }
        caption(band, QStringLiteral("12. symbol formularza lub płatności"), x + 6.3, 66.9, capPx);
        caption(band,
                QStringLiteral("13. identyfikacja zobowiązania (rodzaj dokumentu. np, decyzja,tytuł "
                               "wykonawczy,postanowienie)"),
                x + 37.0, 66.9, capPx);
        frame(band, x + 4.8, 69.3, 135.2, 5.6);
        static const qreal symbolLeft[] = {5.6, 10.8, 15.9, 20.9, 25.9, 30.7};
        static const qreal symbolRight[] = {150.3, 154.8, 159.8, 164.8, 169.9, 174.9};
        for (int i = 0; i < 6; ++i)
            textTransferForms(band, characterOf(QStringLiteral("SYMBOL"), i),
                              c.right() ? symbolRight[i] : symbolLeft[i], 69.8, 4, 12,
                              c.right() ? kSymbolBoxesRightTag : kLeftTag);
        // Shares its line with the six symbol boxes, hence the start at 35.7 and the smaller
        // width. The tax form has no line for title2.
        textTransferForms(band, d.title1, c.right() ? 181.5 : 35.7, 69.8, 102.1, 11, tag);
        caption(band, QStringLiteral("14. data, pieczęć, podpis zobowiązanego"), x + 6.3, 92.3, capPx);
        report::TextElement& code =
            band.addLabel(QStringLiteral("07"), at(x + 131.0, 76.0, 8, 6), arialPixels(19, true));
        code.name = QStringLiteral("0");
        static const char* const memo[] = {"typ identyfikatora: N-NIP,",       "R - Regon, P - Pesel,",
                                           "1 - dowód osobisty, 2 - paszport", "typ okresu: np. M - miesiąc,",
                                           "P - półrocze, R - rok,",           "K - kwartał, D - dekada"};
        // A place on the page, not within the coupon. The loop takes 144.2 off and x adds it
        // again, so the right memo lands at 262.5 and the left one at 121.7.
        const qreal memoX = c.right() ? 262.5 : 121.7;
        for (int i = 0; i < 6; ++i)
            caption(band, QString::fromUtf8(memo[i]), memoX - (c.right() ? 144.2 : 0) + x, 82.8 + 1.8 * i, 4);
    } else {
        caption(band, c.number == 3 ? QStringLiteral("tytulem") : QStringLiteral("tytułem"), x + 6.3, 58.3,
                capPx);
        frame(band, x + 4.8, 60.3, 135.2, 5.8);
        textTransferForms(band, d.title1, 6.1 + dataX, 61.1, 130, 11, tag);
        caption(band, QStringLiteral("tytułem cd."), x + 6.3, 67.3, capPx);
        frame(band, x + 4.8, 69.3, 135.2, 5.6);
        textTransferForms(band, d.title2, 6.1 + dataX, 69.8, 130, 11, tag);
        // The signature frame is 98.5 - 76.5 = 22 high on the upper band and 94.2 - 76.5 = 17.7 on
        // the lower, where it stops just short of the band's 94.5.
        const qreal bottom = c.lower ? 94.2 : 98.5;
        frame(band, x + 4.8, 76.5, 68.5, bottom - 76.5);
        caption(band, QStringLiteral("peiczęć,data i podpisy zleceniodawcy"), x + 6.3, c.lower ? 90.0 : 94.2);
        report::TextElement& code =
            band.addLabel(QStringLiteral("06"), at(x + 131.0, 76.0, 8, 6), arialPixels(19, true));
        // This name takes the place of a tag. Only the overprint pass of TaxForm reads tags, and
        // this label is not added to the tax form.
        code.name = QStringLiteral("code06_") + QString::number(c.number);
        code.visible = s.formCodes;
    }
    const qreal dateTop = c.lower ? 77.5 : 78.6;
    report::TextElement& dataCaption = band.addLabel(
        QStringLiteral("DATA:"), at(x + (c.lower ? 5.8 : 7.9), dateTop, 12, 4), arialPixels(11, true));
    // A tag other than 0 keeps this caption from being hidden with the other labels in the
    // overprint mode.
    dataCaption.name = QString::number(kDateCaptionTag);
    textTransferForms(band, d.date, x + (c.lower ? 15.6 : 17.7), dateTop, 30, 13, tag, true);
    caption(band, QStringLiteral("15. Opłata"), x + 76.7, 83.6, tax ? 5 : 7);
    frame(band, x + 74.9, 86.8, 20.4, 5.8);
    frame(band, x + 96.6, 73.3, 24.3, (c.lower ? 94.2 : 98.4) - 73.3);
    report::Element& stamp = band.addOval(at(x + 102.9, 79.4, 11.6, 11.6));
    stamp.name = QStringLiteral("shape");
    if (!d.kod.isEmpty() && !tax) {
        // With codes switched on and coupons set to "2", only coupon 2 shows its code. The texts
        // are added either way and only their visibility changes.
        const bool shown = s.codeOnCoupons && (s.coupons.contains(QString::number(c.number)));
        report::TextElement& kodCaption =
            band.addLabel(QStringLiteral("Kod"), at(x + 57.4, 77.3, 8, 4), arialPixels(11));
        kodCaption.name = QStringLiteral("kodCaption") + QString::number(c.number);
        kodCaption.visible = shown;
        report::TextElement& kod =
            textTransferForms(band, field(d.kod), x + 63.5, 77.3, 12, c.lower ? 13 : 11, tag);
        kod.name = QStringLiteral("kod") + QString::number(c.number);
        kod.visible = shown;
    }
    // The cross-out bars over "W" and "P".
    report::Element& barW = band.addLine(at(x + 45.0 + (c.right() ? 0 : 0), 28.6, 4.5, 0), 12);
    barW.name = QStringLiteral("barW") + QString::number(c.number);
    report::Element& barP = band.addLine(at(x + 51.3, 28.6, 4.5, 0), 12);
    barP.name = QStringLiteral("barP") + QString::number(c.number);
    // A starting state only: applyVariantBars sets both bars once the coupons are in place.
    barP.visible = false;
}

// The character boxes of one coupon, at the left or the right coupon's places.
void addRuntimeBoxes(report::Band& band, bool right, int variant, int status, int status2,
                     const CouponData& d) {
    // The counts here have to agree with BuildPrintRow: status 2 means ten boxes and a running
    // rest, status 1 one character to a box.
    const int lineTag = right ? 300 : 0;
    const int textTag = right ? 301 : 0;
    // The helpers take a left and a right place and pick one, since the distance between the
    // coupons is not constant here: 153.2 - 8.5 is 144.7, but 224.6 - 80.7 is 143.9.
    auto lineAt = [&](qreal leftX, qreal rightX, qreal top, qreal pen) {
        TdmPrzelewy::AddBandLine(band, lineTag, pen, 0, mm(5.8), mm(right ? rightX : leftX), mm(top));
    };
    auto fieldAt = [&](const QString& name, qreal leftX, qreal rightX, qreal top, qreal height,
                       qreal width = 4.5, bool bold = false) {
        TdmPrzelewy::AddBandField(band, name, bold ? QStringLiteral("B") : QString(), textTag, mm(width),
                                  mm(height), mm(right ? rightX : leftX), mm(top));
    };
    // For status 1 these are the 26 lines between 27 boxes; for status 2 the tenth line closes the
    // last box before the running text.
    const int separators = status == 2 ? 10 : 26;
    // The second and tenth lines are thicker. They set off the two check-digit boxes and the eight
    // boxes after them.
    for (int i = 0; i < separators; ++i)
        lineAt(8.5 + 5 * i, 153.2 + 5 * i, 18.0, i == 1 || i == 9 ? 5 : 1);
    // The ordering account has boxes only for variant 1, and only when it was short enough to be
    // split.
    if (variant == 1 && status2 != 2)
        for (int i = 0; i < 26; ++i)
            lineAt(8.5 + 5 * i, 153.2 + 5 * i, 35.2, 1);
    const int boxed = status == 2 ? 10 : 27;
    for (int n = 1; n <= boxed; ++n)
        fieldAt(d.kw + QString::number(n), 5.8 + 5 * (n - 1), 150.3 + 5 * (n - 1), 18.5, 4.3);
    // Starts where an eleventh box would stand: 5.8 + 5 x 10 = 55.8.
    if (status == 2) fieldAt(d.resztaW, 55.8, 200.3, 18.5, 4.3, 84);
    // The second row begins again at the left edge, so the place counts from n - 28. It is added
    // for status 2 as well, where BuildPrintRow leaves these columns empty.
    for (int n = 28; n <= 34; ++n)
        fieldAt(d.kw + QString::number(n), 5.8 + 5 * (n - 28), 150.3 + 5 * (n - 28), 27.0, 4.5);
    for (int j = 0; j < 7; ++j)
        TdmPrzelewy::AddBandLine(band, lineTag, 1, 0, mm(5.8), mm(right ? 153.2 + 5 * j : 8.5 + 5 * j),
                                 mm(26.2));
    // One line of the form has two uses: the ordering account for variant 1 and, below, the amount
    // in words for variant 2. Variants 0 and -1 leave it blank.
    if (variant == 1) {
        if (status2 == 2)
            fieldAt(d.resztaD, 5.8, 150.3, 35.7, 4.3, 130);
        else
            for (int n = 1; n <= 27; ++n)
                fieldAt(d.kd + QString::number(n), 5.8 + 5 * (n - 1), 150.3 + 5 * (n - 1), 35.7, 4.3);
    }
    if (variant == 2) fieldAt(d.words, 5.8, 150.3, 35.7, 4.3, 130);
    // The boxes filled by AmountBoxes, in bold. The last one on a left coupon starts at 80.7 + 5 x
    // 11 = 135.7.
    for (int n = 1; n <= 12; ++n) {
        fieldAt(d.amount + QString::number(n), 80.7 + 5 * (n - 1), 224.6 + 5 * (n - 1), 27.0, 4.5, 4.5, true);
        TdmPrzelewy::AddBandLine(band, lineTag, 1, 0, mm(5.8),
                                 mm(right ? 227.8 + 5 * (n - 1) : 83.9 + 5 * (n - 1)), mm(26.2));
    }
}

// The bars after the variant: "W" for a transfer (unless the setting says
// not to), "P" for a cash deposit.
void applyVariantBars(report::Report& r, int variant, bool crossOutW, bool crossOutP) {
    // Searches the whole report by name prefix, so it reaches only coupons added before the call.
    // It assigns false as well as true: with variant 0 or -1 neither letter is crossed out.
    for (report::Band* band : r.allBands())
        for (const auto& e : band->elements()) {
            if (e->name.startsWith(QStringLiteral("barW"))) e->visible = variant == 1 && crossOutW;
            if (e->name.startsWith(QStringLiteral("barP"))) e->visible = variant == 2 && crossOutP;
        }
}

// Reads the columns that PrintRow::Columns writes, so a renamed column has to change on both
// sides.
CouponData ordinaryData() {
    CouponData d;
    // The NIP stands before the name because the ordinary form has no boxes for it. Without a NIP
    // the text begins with a blank.
    d.name = [](const PrintContext& c) {
        return c.value(QStringLiteral("NIP")).toString() + u' ' +
               c.value(QStringLiteral("NAZWA_1W")).toString() + QStringLiteral("  ") +
               c.value(QStringLiteral("NAZWA_2W")).toString();
    };
    d.address = joined({QStringLiteral("ADRES_1W"), QStringLiteral("ADRES_2W")}, QStringLiteral("  "));
    d.orderingName = field(QStringLiteral("NAZWA_1D"));
    d.orderingAddress =
        joined({QStringLiteral("ADRES_1D"), QStringLiteral("ADRES_2D")}, QStringLiteral("  "));
    d.title1 = field(QStringLiteral("TYTULEM1"));
    d.title2 = field(QStringLiteral("TYTULEM2"));
    d.kod = QStringLiteral("KOD");
    d.vat = QStringLiteral("KWOTA_VAT");
    d.kw = QStringLiteral("KW");
    d.kd = QStringLiteral("KD");
    d.amount = QStringLiteral("KWOTA");
    d.resztaW = QStringLiteral("RESZTA_W");
    d.resztaD = QStringLiteral("RESZTA_D");
    d.words = QStringLiteral("SLOWNIE");
    return d;
}

// The reading side of FourPerSheetSlot, whose names it rebuilds: slot 2 gives NAZWA2W, TYTULEM1_2
// and BKW.
CouponData slotData(int slot, bool printDate) {
    const QString n = QString::number(slot);
    const QString letter = QString(QChar(u'A' + slot - 1));
    CouponData d;
    d.name = field(QStringLiteral("NAZWA") + n + u'W');
    d.address = field(QStringLiteral("ADRES") + n + u'W');
    d.orderingName = field(QStringLiteral("NAZWA") + n + u'D');
    d.orderingAddress = field(QStringLiteral("ADRES") + n + u'D');
    d.title1 = field(QStringLiteral("TYTULEM1_") + n);
    d.title2 = field(QStringLiteral("TYTULEM2_") + n);
    const QString slotDate = QStringLiteral("DATATRAN") + n;
    // The sheet's shared date decides whether the dates print.
    d.date = [slotDate, printDate](const PrintContext& c) {
        // The shared date acts as a switch, and the date printed is the slot's own. A vacant slot
        // has no valid date and yields a blank.
        const QDate shared = c.value(QStringLiteral("DATATRAN")).toDate();
        const QDate own = c.value(slotDate).toDate();
        if (!printDate || !shared.isValid() || shared == core::ZeroDate() || !own.isValid())
            return QStringLiteral(" ");
        return own.toString(QStringLiteral("dd.MM.yyyy"));
    };
    d.kod = QStringLiteral("KOD") + n;
    d.kw = letter + QStringLiteral("KW");
    d.kd = letter + QStringLiteral("KD");
    d.amount = letter + QStringLiteral("KWOTA");
    d.words = QStringLiteral("SLOWNIE") + n;
    return d;
}

struct Bands {
    report::Band* upper;
    report::Band* lower;
};

// Each band is added as a child of the one before it: upper, the separator if asked for, then
// lower. The returned pointers lead into the report and must not be used after it is gone.
Bands makeBands(report::Report& r, qreal upperHeight, bool separator) {
    r.page.orientation = QPageLayout::Landscape;
    report::Band& upper = r.detail();
    upper.height = mm(upperHeight);
    upper.addLine(at(0, 0, 291, 0)).name = QStringLiteral("shape");
    upper.addLine(at(0, upperHeight, 291, 0)).name = QStringLiteral("shape");
    report::Band* parent = &upper;
    if (separator) {
        report::Band& sep = upper.addChild(mm(kSeparatorHeight));
        sep.addLine(at(0, kSeparatorHeight, 291, 0)).name = QStringLiteral("shape");
        parent = &sep;
    }
    report::Band& lower = parent->addChild(mm(kLowerHeight));
    return {&upper, &lower};
}

// Moves the set to its first row as a side effect. One value serves the whole form, so the first
// row decides how the account boxes are laid out. An empty set gives 1, the boxed form.
int firstInt(data::DataSet& rows, const char* column) {
    rows.first();
    return rows.isEmpty() ? 1 : static_cast<int>(rows.value(QString::fromLatin1(column)).toInt());
}

} // namespace

TransferForm::TransferForm(data::DataSet& rows, const QString& name)
    : source_(std::make_unique<report::DataSetSource>(rows)), report_(std::make_unique<report::Report>()) {
    report_->name = name;
    report_->title = name;
    // The report gets a bare pointer, while the form owns both the source and the report.
    report_->setDataSource(source_.get());
}

// Defined here, where the report and source types are complete, as unique_ptr needs that to delete
// them.
TransferForm::~TransferForm() = default;

// Prints one transfer on all four coupons. They share a single CouponData, so only what follows
// from the coupon's number or place differs, such as whether the code shows.
std::unique_ptr<TransferForm> NewTransferForm(data::DataSet& rows, int variant, const PrintSettings& settings,
                                              bool fourPerSheetOption) {
    auto form = std::make_unique<TransferForm>(rows, QStringLiteral("TfmQrNowyPrzelew"));
    report::Report& r = form->report();
    r.page.marginsMm = QMarginsF(settings.left, settings.top, 1, 5);
    const Bands b = makeBands(r, kUpperHeight, true);
    // A copy, because the option below changes which coupons carry the code and the caller's
    // settings are const.
    PrintSettings s = settings;
    if (fourPerSheetOption) s.coupons = QStringLiteral("1234");
    CouponData d = ordinaryData();
    d.date = dateOf(QStringLiteral("DATATRAN"), s.printDate);
    // Both are needed while building, since the number of boxes is fixed in the form and not
    // chosen anew for each row.
    const int status = firstInt(rows, "STATUS");
    const int status2 = firstInt(rows, "STATUS2");
    for (const Coupon& c : {Coupon{1, 0, false}, Coupon{2, kRightFrames, false}}) {
        addStaticCoupon(*b.upper, c, FormKind::Ordinary, d, s);
        addRuntimeBoxes(*b.upper, c.right(), variant, status, status2, d);
    }
    for (const Coupon& c : {Coupon{3, 0, true}, Coupon{4, kRightFrames, true}}) {
        addStaticCoupon(*b.lower, c, FormKind::Ordinary, d, s);
        addRuntimeBoxes(*b.lower, c.right(), variant, status, status2, d);
    }
    applyVariantBars(r, variant, s.crossOutLetter, true);
    return form;
}

// Uses the same four coupons with the tax captions, margins and upper height from the tax
// settings, and no separator between the bands.
std::unique_ptr<TransferForm> TaxForm(data::DataSet& rows, int variant, const PrintSettings& settings) {
    auto form = std::make_unique<TransferForm>(rows, QStringLiteral("TfmQrPPodatek"));
    report::Report& r = form->report();
    r.page.marginsMm = QMarginsF(settings.taxLeft, settings.taxTop, 1, 5);
    const Bands b = makeBands(r, settings.taxUpperHeight, false);
    CouponData d = ordinaryData();
    // Replaces the ordinary name, which starts with the NIP; here the NIP has 14 boxes of its own.
    d.name = joined({QStringLiteral("NAZWA_1W"), QStringLiteral("NAZWA_2W")}, QStringLiteral("  "));
    d.date = dateOf(QStringLiteral("DATATRAN"), settings.printDate);
    d.vat.clear();
    const int status = firstInt(rows, "STATUS");
    const int status2 = firstInt(rows, "STATUS2");
    for (const Coupon& c : {Coupon{1, 0, false}, Coupon{2, kRightFrames, false}}) {
        addStaticCoupon(*b.upper, c, FormKind::Tax, d, settings);
        addRuntimeBoxes(*b.upper, c.right(), variant, status, status2, d);
    }
    for (const Coupon& c : {Coupon{3, 0, true}, Coupon{4, kRightFrames, true}}) {
        addStaticCoupon(*b.lower, c, FormKind::Tax, d, settings);
        addRuntimeBoxes(*b.lower, c.right(), variant, status, status2, d);
    }
    // The tax form keeps the "W" bars of a transfer whatever the setting says
    // and has no bar over "P".
    applyVariantBars(r, variant, true, false);
    if (settings.overprint == 1) {
        // Only the data print on a pre-printed form; the right coupon's data
        // move to where that form's right coupon begins.
        const qreal shift = mm(settings.taxRightCoupon - 150.3);
        // With the default of 154 the shift is 154 - 150.3 = 3.7 mm. This pass has to come after
        // applyVariantBars, which would otherwise make the "W" bars visible again.
        for (report::Band* band : r.allBands())
            for (const auto& e : band->elements()) {
                // Frames, lines and ovals are already on the pre-printed sheet. Leaving the loop
                // step here also guards the cast below, which is valid only for texts.
                if (e->kind != report::Element::Kind::Text) {
                    e->visible = false;
                    continue;
                }
                bool isTag = false;
                const int tag = e->name.toInt(&isTag);
                // A name that is not a number carries no tag, and such a text stays as it is.
                if (!isTag) continue;
                auto* t = static_cast<report::TextElement*>(e.get());
                // Both conditions matter: a label with another tag, such as the date caption,
                // stays visible, and so does a text that takes its content from the row.
                if (t->source == report::TextElement::Source::Label && tag == 0)
                    e->visible = false;
                else if (tag > 200)
                    e->rect.translate(shift, 0);
            }
    }
    return form;
}

// One row of the set is a whole sheet. Each coupon reads the columns of its own slot, so up to
// four different transfers share the page.
std::unique_ptr<TransferForm> FourPerSheetForm(data::DataSet& rows, int variant,
                                               const PrintSettings& settings) {
    auto form = std::make_unique<TransferForm>(rows, QStringLiteral("TfmQrNowyPrzelew4"));
    report::Report& r = form->report();
    r.page.marginsMm = QMarginsF(settings.left, settings.top, 1, 5);
    const Bands b = makeBands(r, kUpperHeight, true);
    PrintSettings s = settings;
    // Every coupon here is a transfer of its own, so each may show its code, provided codes are
    // switched on at all.
    s.coupons = QStringLiteral("1234");
    const Coupon coupons[] = {{1, 0, false}, {2, kRightFrames, false}, {3, 0, true}, {4, kRightFrames, true}};
    for (const Coupon& c : coupons) {
        const CouponData d = slotData(c.number, s.printDate);
        report::Band& band = c.lower ? *b.lower : *b.upper;
        addStaticCoupon(band, c, FormKind::Ordinary, d, s);
        // The two statuses are constants that agree with FourPerSheetShared, so this form does not
        // read the rows while it is built and leaves the set where it stands.
        addRuntimeBoxes(band, c.right(), variant, 1, 1, d);
    }
    // A sheet with fewer than three transfers prints only its upper band.
    b.lower->beforePrint = [](const PrintContext& c) {
        // EmptySlot gives a vacant third slot the key 0. Slot 4 is not looked at, so the slots
        // have to be filled in order.
        return c.value(QStringLiteral("KLUCZ3")).toInt() > 0;
    };
    applyVariantBars(r, variant, s.crossOutLetter, true);
    return form;
}

} // namespace transfers::printing
