/*
 * Lays out printed cash vouchers as banded reports over one in-memory table of voucher rows.
 * Single knows the voucher's kind and total before it builds anything, so it can fix them in plain
 * labels, and it adds one report or an original and a copy. Several makes one report grouped by
 * LP_REJ, where captions and totals are functions worked out for the group being printed. Both
 * load the rows first through fillSource and share the helpers for the stamp, the contractor and
 * the signature boxes. Bare numbers in the rectangles are points, mixed with mm() and px() values.
 */
#include "cash/printouts/VoucherLayouts.h"

#include "base/types/Win1250.h"
#include "cash/printouts/LayoutText.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/texts/AmountInWords.h"
#include "core/texts/PrintoutCaptions.h"
#include "platform/report/Mask.h"
#include "platform/rtf/Rtf.h"

#include <QMap>
#include <QTextDocument>
#include <functional>

namespace cash {

namespace {

using report::Band;
using report::FieldType;
using report::mm;
using report::PrintContext;
using report::Style;

using layout::font;
using layout::kAmountMask;

// Band heights given in pixels of a 96 dpi screen, as the layouts were drawn.
qreal px(qreal pixels) {
    // A point is 1/72 inch, so px(40) gives 30 points and px(19), the height of a detail row,
    // gives 14.25.
    return pixels * 72.0 / 96.0;
}

QString amountText(core::Money m) {
    return layout::amount(m);
}

// The order must match the values that fillSource passes to addRow, because they are paired by
// position. PIERWSZY is no stored column of a voucher: it is worked out while the rows are loaded.
const char* const kFields[] = {"LP_REJ", "KLUCZ",   "SYMBOL", "ZACO",         "KWOTA",   "NUMER",
                               "KOMU1",  "KOMU2",   "DATA",   "NRRAP",        "POZRAP",  "KOD",
                               "KONTO",  "SYM_WAL", "KURS",   "KWOTA_WALUTA", "PIERWSZY"};

// Declares the columns with their types, then adds the rows in the order given, without sorting
// them.
void fillSource(report::MemoryDataSource& src, const QList<VoucherRow>& rows) {
    for (const char* f : kFields) {
        const QString n = QString::fromLatin1(f);
        FieldType t = FieldType::Text;
        // KOD is left as text, since GatherVouchers puts two blanks there when a row has no
        // contractor number.
        if (n == u"LP_REJ" || n == u"KLUCZ" || n == u"POZRAP" || n == u"PIERWSZY") t = FieldType::Integer;
        if (n == u"KWOTA" || n == u"KURS" || n == u"KWOTA_WALUTA") t = FieldType::Number;
        if (n == u"DATA") t = FieldType::Date;
        src.addField(n, t);
    }
    int previous = -1;
    for (const VoucherRow& r : rows) {
        const bool first = r.line != previous;
        previous = r.line;
        // An invalid date goes in as null, so the DATA field has no value to format.
        src.addRow({r.line, r.key, r.symbol.trimmed(), r.forWhat, r.amount, r.number.trimmed(),
                    r.name.trimmed(), r.place, r.date.isValid() ? fb::Value(r.date) : fb::Value(),
                    r.reportNumber.trimmed(), r.reportLine, r.code, r.account.trimmed(), r.currency.trimmed(),
                    fb::Value(r.rate), r.currencyAmount, first ? 1 : 0});
    }
}

// "za co" on the first row of a voucher that says what for.
void addForWhat(Band& detail, qreal x) {
    // The caption depends on the row being printed, so it is a function and not a label. A first
    // row with a blank ZACO gets no caption, and neither do later rows, even when they have text
    // of their own.
    detail.addFunction(
        [](const PrintContext& c) {
            return c.value(QStringLiteral("PIERWSZY")).toInt() == 1 &&
                           !c.value(QStringLiteral("ZACO")).toString().trimmed().isEmpty()
                       ? QStringLiteral("za co")
                       : QString();
        },
        QRectF(x, 2, mm(14), 10), font(8));
}

// An empty stamp adds nothing and leaves the band as it was. The callers set the band's height
// themselves, so the texts below keep their places with or without a stamp.
void addStamp(Band& band, const QString& html) {
    if (!html.isEmpty()) band.addRichText(html, QRectF(0, 0, mm(70), mm(22)), font(8));
}

using KindTest = std::function<bool(const PrintContext&)>;

// The signature boxes; payment tells a KW from a KP at print time.
void addSignatureBoxes(Band& b, const QString& signature, const KindTest& payment,
                       bool longReceiptCaption = false) {
    // Six equal columns of about 31.7 mm: issued, checked, approved, cash report, and two for the
    // receipt statement, whose opening line may run across both.
    const qreal w = mm(190);
    b.addFrame(QRectF(0, 0, w, mm(18)));
    const qreal col = w / 6;
    for (int i = 1; i < 6; ++i)
        b.addLine(QRectF(col * i, 0, 0, mm(18)));
    b.addLabel(QStringLiteral("Wystawił"), QRectF(2, 2, col - 4, 10), font(7));
    b.addLabel(signature, QRectF(2, mm(12), col - 4, 10), font(7));
    b.addLabel(QStringLiteral("Sprawdził"), QRectF(col + 2, 2, col - 4, 10), font(7));
    b.addLabel(QStringLiteral("Zatwierdził"), QRectF(col * 2 + 2, 2, col - 4, 10), font(7));
    // These functions run while the report prints, after addSignatureBoxes has returned, so each
    // takes its own copy of payment. Capturing the reference would leave it dangling.
    b.addFunction(
        [payment, longReceiptCaption](const PrintContext& c) {
            // The long caption needs both the flag and a receipt. Several sets the flag; Single
            // leaves it at false and so prints the short caption for both kinds.
            return longReceiptCaption && !payment(c) ? QStringLiteral("Raport kasowy")
                                                     : QStringLiteral("Rap. Kasowy");
        },
        QRectF(col * 3 + 2, 2, col - 4, 10), font(7));
    b.addLabel(QStringLiteral("Nr"), QRectF(col * 3 + 2, 14, 14, 10), font(7));
    b.addField(QStringLiteral("NRRAP"), QRectF(col * 3 + 16, 14, col - 18, 10), {}, font(7));
    b.addLabel(QStringLiteral("poz."), QRectF(col * 3 + 2, 26, 24, 10), font(7));
    b.addField(QStringLiteral("POZRAP"), QRectF(col * 3 + 26, 26, col - 28, 10), {}, font(7));
    // A payment needs two signatures, so its sentence is split: the opening here, then
    // "wypłaciłem" in the fifth column and "otrzymałem" in the sixth. A receipt prints the whole
    // sentence here and leaves both lower texts empty.
    b.addFunction(
        [payment](const PrintContext& c) {
            return payment(c) ? QStringLiteral("Kwotę powyższą")
                              : QStringLiteral("Kwotę powyższą otrzymałem");
        },
        QRectF(col * 4 + 2, 2, col * 2 - 4, 10), font(7));
    b.addFunction(
        [payment](const PrintContext& c) { return payment(c) ? QStringLiteral("wypłaciłem") : QString(); },
        QRectF(col * 4 + 2, 14, col - 4, 10), font(7));
    b.addFunction(
        [payment](const PrintContext& c) { return payment(c) ? QStringLiteral("otrzymałem") : QString(); },
        QRectF(col * 5 + 2, 14, col - 4, 10), font(7));
    b.addLabel(QStringLiteral("podpis kasjera"), QRectF(col * 4 + 2, mm(14), col - 4, 10), font(6));
}

// Only the name and the place shrink when small is set; the code stays at size 9. The rectangles
// keep their width, so the smaller type is what gives a long name more room.
void addContractor(Band& b, qreal y, bool small) {
    const Style s = font(small ? 7 : 9);
    b.addField(QStringLiteral("KOD"), QRectF(mm(20), y, mm(16), 12), {}, font(9));
    b.addField(QStringLiteral("KOMU1"), QRectF(mm(38), y, mm(150), 12), {}, s);
    b.addField(QStringLiteral("KOMU2"), QRectF(mm(38), y + 12, mm(150), 12), {}, s);
}

} // namespace

QString CashStampHtml(core::TdmBazaFB& dm, int registerNo) {
    QString stored;
    dm.ReadText(core::CashStampNumber(registerNo), stored);
    // This early return matters: toHtml() writes a full HTML skeleton even for an empty document,
    // and addStamp would take that for a stamp.
    if (stored.trimmed().isEmpty()) return {};
    QTextDocument doc;
    // ReadRtf works on bytes, so the text is encoded back to Windows-1250 first. A text it can't
    // read as RTF is taken as plain text, so stamps stored either way are printed.
    if (!rtf::ReadRtf(core::encodeWin1250(stored), doc)) doc.setPlainText(stored);
    return doc.toHtml();
}

QString VoucherAmountWords(core::Money amount) {
    const QStringList lines = core::AmountInWords(150, amount.toDecimal());
    // first() must not be called on an empty list, so no words at all give an empty string.
    return lines.isEmpty() ? QString() : lines.first().trimmed();
}

// Leaves smallNames at false, because it depends on the vouchers and not on the parameters:
// GatherVouchers works it out and returns it in the batch.
VoucherPrintSettings VoucherPrintSettings::current(core::TdmBazaFB& dm, int registerNo) {
    VoucherPrintSettings s;
    QVariant copies = 1;
    core::ParamStore().ReadGlobalValue(QStringLiteral("KopieKpKw"), QStringLiteral("FK"), 1,
                                       core::KindInteger, copies);
    s.copies = copies.toInt();
    s.stampHtml = CashStampHtml(dm, registerNo);
    // The issuer is the operator: his name, or his login when no name was set for him.
    s.signature = core::g().UserFullName.trimmed();
    if (s.signature.isEmpty()) s.signature = core::g().UserLogin.trimmed();
    s.omitKwColumnRules = core::OmitsKwVoucherColumnRules();
    s.fillHalfPage = core::FillsVoucherHalfPage();
    s.eachOnNewPage = core::PrintsEachVoucherOnNewPage();
    return s;
}

// Each report lives behind a unique_ptr, so its address holds while the vector grows, and the raw
// pointers in composite_ and the returned references stay valid. The reports also point at
// source_, so this object must outlive any use of composite().
report::Report& VoucherPrint::addReport() {
    reports_.push_back(std::make_unique<report::Report>());
    report::Report& r = *reports_.back();
    r.setDataSource(&source_);
    composite_.reports.push_back(&r);
    return r;
}

// Treats all rows as one voucher, whatever their line numbers: the amounts go into one total, and
// kind alone decides between the receipt and the payment layout. The row symbols are not looked
// at.
std::unique_ptr<VoucherPrint> VoucherPrint::Single(const QList<VoucherRow>& rows, int kind,
                                                   const VoucherPrintSettings& settings) {
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<VoucherPrint> p(new VoucherPrint);
    fillSource(p->source_, rows);
    const bool kp = kind == VoucherKP;
    core::Money total, currencyTotal;
    for (const VoucherRow& r : rows) {
        total += r.amount;
        currencyTotal += r.currencyAmount;
    }
    // The first row decides for the whole voucher whether the currency column, the rate and the
    // English words appear, and it also gives the currency symbol. Without rows there is no
    // currency and the symbol is empty.
    const bool currency = !rows.isEmpty() && !rows.first().currencyAmount.isZero();
    const QString symbol = rows.isEmpty() ? QString() : rows.first().currency.trimmed();
    const QString words = VoucherAmountWords(total);
    // The English words are made from the amount without its sign: -12.50 is passed as 12.50, and
    // zero as a default Decimal. The currency total printed in figures keeps its sign.
    const QString englishWords = core::AmountInWordsEnglish(
        symbol, currencyTotal.isZero()
                    ? core::Decimal()
                    : (currencyTotal.cents() < 0 ? (-currencyTotal).toDecimal() : currencyTotal.toDecimal()));
    // The setting is a switch here and not a count: 1 gives two printouts, while 0, 2 or 3 give
    // one.
    const int copies = settings.copies == 1 ? 2 : 1;
    p->composite_.title = kp ? QStringLiteral("KP") : QStringLiteral("KW");
    for (int copy = 0; copy < copies; ++copy) {
        report::Report& r = p->addReport();
        r.name = kp ? QStringLiteral("QRKp") : QStringLiteral("qrKW");
        r.title = p->composite_.title;
        r.printIfEmpty = true;

        Band& t = r.titleBand();
        t.height = mm(26);
        addStamp(t, settings.stampHtml);
        t.addLabel(kp ? QStringLiteral("KP") : QStringLiteral("KW"), QRectF(mm(80), 0, mm(20), 20),
                   font(16, true));
        t.addLabel(kp ? QStringLiteral("Dowód wpłaty") : QStringLiteral("Dowód wypłaty"),
                   QRectF(mm(80), 22, mm(45), 14), font(11, true));
        if (kp) t.addLabel(QStringLiteral("Pokwitowanie"), QRectF(mm(80), 38, mm(45), 12), font(9));
        t.addLabel(QStringLiteral("Numer"), QRectF(mm(130), 0, mm(18), 12), font(9));
        t.addField(QStringLiteral("NUMER"), QRectF(mm(148), 0, mm(42), 12), {}, font(9, true));
        t.addLabel(QStringLiteral("Z dnia"), QRectF(mm(130), 14, mm(18), 12), font(9));
        t.addField(QStringLiteral("DATA"), QRectF(mm(148), 14, mm(42), 12), QStringLiteral("dd.mm.yyyy"),
                   font(9));
        // copy counts from 0, so a single printout is marked as the original.
        t.addLabel(copy == 0 ? QStringLiteral("ORYGINAŁ") : QStringLiteral("KOPIA"),
                   QRectF(mm(148), 30, mm(42), 12), font(9, true));

        Band& tc = t.addChild(mm(20));
        tc.addLabel(QStringLiteral("Komu"), QRectF(0, 0, mm(19), 12), font(9));
        addContractor(tc, 0, settings.smallNames);
        const qreal headY = 28;
        // The two heads change places with the kind. A receipt debits the cash desk, so "W i n i e
        // n" stands over "Kasa" and "M a" over "Konto"; a payment is the reverse.
        tc.addLabel(kp ? QStringLiteral("W i n i e n") : QStringLiteral("M a"),
                    QRectF(mm(140), headY, mm(22), 10), font(7, false, Qt::AlignHCenter));
        tc.addLabel(kp ? QStringLiteral("M a") : QStringLiteral("W i n i e n"),
                    QRectF(mm(164), headY, mm(26), 10), font(7, false, Qt::AlignHCenter));
        tc.addLabel(QStringLiteral("Kasa"), QRectF(mm(140), headY + 10, mm(22), 10),
                    font(7, false, Qt::AlignHCenter));
        tc.addLabel(QStringLiteral("Konto"), QRectF(mm(164), headY + 10, mm(26), 10),
                    font(7, false, Qt::AlignHCenter));
        tc.addLabel(QStringLiteral("ZŁ"), QRectF(mm(140), headY + 20, mm(22), 10),
                    font(7, false, Qt::AlignHCenter));
        tc.addLabel(QStringLiteral("Numer"), QRectF(mm(164), headY + 20, mm(26), 10),
                    font(7, false, Qt::AlignHCenter));
        if (currency)
            tc.addLabel(symbol, QRectF(mm(112), headY + 20, mm(26), 10), font(7, false, Qt::AlignHCenter));

        Band& d = r.detail();
        d.height = px(19);
        addForWhat(d, 0);
        Style wrap = font(8);
        // The text stops at 110 mm to leave room for the currency amount, which starts at 112 mm
        // when there is one.
        d.addField(QStringLiteral("ZACO"), QRectF(mm(15), 2, mm(95), 10), {}, wrap);
        if (currency) {
            d.addField(QStringLiteral("KWOTA_WALUTA"), QRectF(mm(112), 2, mm(26), 10), kAmountMask,
                       font(8, false, Qt::AlignRight));
            d.addField(QStringLiteral("SYM_WAL"), QRectF(mm(138), 2, mm(6), 10), {}, font(6));
        }
        d.addField(QStringLiteral("KWOTA"), QRectF(mm(140), 2, mm(22), 10), kAmountMask,
                   font(8, false, Qt::AlignRight));
        d.addField(QStringLiteral("KONTO"), QRectF(mm(164), 2, mm(26), 10), {}, font(8));
        // These rules close in the amount column on both sides. A receipt has them whatever the
        // setting says; only a payment can lose them.
        if (kp || !settings.omitKwColumnRules) {
            d.addLine(QRectF(mm(139), 0, 0, px(19)));
            d.addLine(QRectF(mm(163), 0, 0, px(19)));
        }

        Band& s = r.summary();
        // Only a payment without currency gets the low band: its last text ends at 15 + 12 = 27
        // points and px(40) is 30. With a currency the English words end at 54 points, which needs
        // the 22 mm, about 62 points.
        s.height = !kp && !currency ? px(40) : mm(22);
        s.addLine(QRectF(0, 0, mm(190), 0));
        s.addLabel(QStringLiteral("Razem"), QRectF(mm(100), 2, mm(30), 12), font(9, true));
        if (currency) {
            s.addLabel(amountText(currencyTotal) + u' ' + symbol, QRectF(mm(96), 14, mm(42), 12),
                       font(8, false, Qt::AlignRight));
            s.addLabel(QStringLiteral("Kurs:"), QRectF(mm(60), 14, mm(12), 12), font(8));
            s.addField(QStringLiteral("KURS"), QRectF(mm(72), 14, mm(22), 12), QStringLiteral("0.0000"),
                       font(8));
        }
        s.addLabel(amountText(total), QRectF(mm(140), 2, mm(22), 12), font(9, true, Qt::AlignRight));
        // The currency total and the rate take the line at 14, so the words in złoty move down
        // from 15 to 28 and leave 42 for the English ones.
        const qreal wordsY = currency ? 28 : 15;
        s.addLabel(QStringLiteral("słownie złotych :"), QRectF(0, wordsY, mm(28), 12), font(8));
        s.addLabel(words, QRectF(mm(28), wordsY, mm(162), 12), font(8));
        if (currency) {
            s.addLabel(QStringLiteral("in words:"), QRectF(0, 42, mm(28), 12), font(8));
            s.addLabel(englishWords, QRectF(mm(28), 42, mm(162), 12), font(8));
        }

        Band& sc = s.addChild(mm(20));
        // The kind is the same for the whole printout, so this test ignores the row it is given.
        addSignatureBoxes(sc, settings.signature, [kp](const PrintContext&) { return !kp; });
        // The copy starts in the lower half of the page when asked: the first
        // spacing fills what the voucher's rows leave of the half.
        const qreal designed = px(40);
        // Any printout after the first keeps this small gap. For the first with fillHalfPage, each
        // row takes its 19 pixels off 315: three rows leave px(258), or 193.5 points. From 17 rows
        // on the result is negative, and qMax below turns it into 0.
        qreal spacing = px(10);
        if (copy == 0)
            spacing = settings.fillHalfPage ? px(315 - 19 * static_cast<qreal>(rows.size())) : designed;
        sc.addChild(qMax<qreal>(spacing, 0));
    }
    return p;
}

// Receipts and payments can stand side by side in this report, so what differs between them is
// decided for each group at print time. Currency amounts, rates and English words are not printed
// here.
std::unique_ptr<VoucherPrint> VoucherPrint::Several(const QList<VoucherRow>& rows,
                                                    const VoucherPrintSettings& settings) {
    std::unique_ptr<VoucherPrint> p(new VoucherPrint);
    fillSource(p->source_, rows);
    // The totals of each voucher for its footer and words.
    auto totals = std::make_shared<QMap<int, core::Money>>();
    // The footer functions run after Several has returned, so they share ownership of this map
    // through the shared pointer. Rows of 100.00 and -20.00 on the same line leave 80.00 under
    // that line.
    for (const VoucherRow& r : rows)
        (*totals)[r.line] += r.amount;
    p->composite_.title = QStringLiteral("KP,KW");
    report::Report& r = p->addReport();
    r.name = QStringLiteral("QrKpHurtowe");
    r.title = p->composite_.title;
    // The kind is read from the row's SYMBOL, because Voucher::kind is not carried into the rows.
    // Whatever is not "KW" after trimming is laid out as a receipt.
    auto isKw = [](const PrintContext& c) {
        return c.value(QStringLiteral("SYMBOL")).toString().trimmed() == u"KW";
    };

    // The rows of a voucher must be adjacent here too, or its group would be broken up; fillSource
    // keeps the order it was given.
    report::Group& g = r.addGroup({QStringLiteral("LP_REJ")});
    Band& h = g.header;
    h.height = mm(26);
    h.newPageBefore = settings.eachOnNewPage;
    // Vouchers that share a page ask for 80 mm of room under the header, so that one does not
    // begin at the very foot of a page. A voucher that opens its own page has no need of it.
    h.minRoomBelow = settings.eachOnNewPage ? 0 : mm(80);
    addStamp(h, settings.stampHtml);
    h.addFunction(
        [isKw](const PrintContext& c) {
            return isKw(c) ? QStringLiteral("Dowód wypłaty") : QStringLiteral("Dowód wpłaty");
        },
        QRectF(mm(80), 0, mm(45), 14), font(11, true));
    h.addFunction(
        [isKw](const PrintContext& c) { return isKw(c) ? QString() : QStringLiteral("Pokwitowanie"); },
        QRectF(mm(80), 16, mm(45), 12), font(9));
    h.addField(QStringLiteral("SYMBOL"), QRectF(mm(80), 30, mm(20), 14), {}, font(12, true));
    h.addLabel(QStringLiteral("Numer"), QRectF(mm(130), 0, mm(18), 12), font(9));
    h.addField(QStringLiteral("NUMER"), QRectF(mm(148), 0, mm(42), 12), {}, font(9, true));
    h.addLabel(QStringLiteral("Z dnia"), QRectF(mm(130), 14, mm(18), 12), font(9));
    h.addField(QStringLiteral("DATA"), QRectF(mm(148), 14, mm(42), 12), QStringLiteral("dd.mm.yyyy"),
               font(9));

    Band& hc = h.addChild(mm(20));
    hc.addFunction(
        [isKw](const PrintContext& c) {
            return isKw(c) ? QStringLiteral("Komu:") : QStringLiteral("Od kogo:");
        },
        QRectF(0, 0, mm(19), 12), font(9));
    addContractor(hc, 0, settings.smallNames);
    const qreal headY = 28;
    // The same exchange of heads as in Single, but chosen by the group's own symbol.
    hc.addFunction(
        [isKw](const PrintContext& c) { return isKw(c) ? QStringLiteral("MA") : QStringLiteral("Winien"); },
        QRectF(mm(140), headY, mm(22), 10), font(7, false, Qt::AlignHCenter));
    hc.addFunction(
        [isKw](const PrintContext& c) { return isKw(c) ? QStringLiteral("Winien") : QStringLiteral("MA"); },
        QRectF(mm(164), headY, mm(26), 10), font(7, false, Qt::AlignHCenter));
    hc.addLabel(QStringLiteral("Kasa"), QRectF(mm(140), headY + 10, mm(22), 10),
                font(7, false, Qt::AlignHCenter));
    hc.addLabel(QStringLiteral("Konto"), QRectF(mm(164), headY + 10, mm(26), 10),
                font(7, false, Qt::AlignHCenter));
    hc.addLabel(QStringLiteral("zł"), QRectF(mm(140), headY + 20, mm(22), 10),
                font(7, false, Qt::AlignHCenter));
    hc.addLabel(QStringLiteral("Numer"), QRectF(mm(164), headY + 20, mm(26), 10),
                font(7, false, Qt::AlignHCenter));

    Band& d = r.detail();
    d.height = px(19);
    addForWhat(d, 0);
    // With no currency column to leave room for, the text may run to 135 mm, against 110 mm in
    // Single.
    d.addField(QStringLiteral("ZACO"), QRectF(mm(15), 2, mm(120), 10), {}, font(8));
    d.addField(QStringLiteral("KWOTA"), QRectF(mm(140), 2, mm(22), 10), kAmountMask,
               font(8, false, Qt::AlignRight));

    Band& f = g.footer;
    f.height = mm(12);
    f.addLine(QRectF(0, 0, mm(190), 0));
    f.addLabel(QStringLiteral("Razem"), QRectF(mm(100), 2, mm(30), 12), font(9, true));
    // value() gives a zero amount for a line the map does not hold and, unlike operator[], adds no
    // entry while printing.
    f.addFunction(
        [totals](const PrintContext& c) {
            return report::formatValue(
                fb::Value(totals->value(static_cast<int>(c.value(QStringLiteral("LP_REJ")).toInt()))),
                QStringLiteral("### ##0.00"));
        },
        QRectF(mm(140), 2, mm(22), 12), font(9, true, Qt::AlignRight));
    f.addLabel(QStringLiteral("słownie złotych :"), QRectF(0, 18, mm(28), 12), font(8));
    // The words are made from the same map entry as the figure above, so the two agree.
    f.addFunction(
        [totals](const PrintContext& c) {
            return VoucherAmountWords(
                totals->value(static_cast<int>(c.value(QStringLiteral("LP_REJ")).toInt())));
        },
        QRectF(mm(28), 18, mm(162), 12), font(8));

    Band& signatures = f.addChild(mm(20));
    // isKw serves as the payment test, so the boxes follow each voucher's kind; the flag asks for
    // the long caption on receipts.
    addSignatureBoxes(signatures, settings.signature, isKw, true);
    // An empty band of 30 points that parts the voucher from the next one on the page.
    signatures.addChild(px(40));
    return p;
}

} // namespace cash
