/*
 * Lays out the balance confirmation as a report whose page holds two halves side by side, A and B,
 * each showing the same items. The constructor turns the items into text rows and adds up their
 * balances, then draws the bands in a loop that runs once per half. A letter for one contractor
 * uses the title and summary bands; a bulk printout uses the header and footer of a group on KOD.
 * Names, titles and sums are looked up by functions that run while printing, and these read the
 * report's own maps, so the report object has to stay in place until printing is done.
 */
#include "receivables/confirmations/ConfirmationPrintout.h"

#include "platform/data/Field.h"
#include "receivables/PrintoutSupport.h"

#include <functional>

namespace receivables::confirmations {

namespace {

using report::Band;
using report::FieldType;
using report::PrintContext;
using report::Style;
using report::TextElement;

const QString kAmountMask = QStringLiteral("### ### ##0.00");
// The number a bulk computation gives the zero-balance line of a contractor
// whose items of the year are all settled; it prints blank.
const QString kMarkerNumber = QStringLiteral("XXXXX");

QString masked(core::Money m) {
    return data::formatNumber(m.toDecimal(), kAmountMask).trimmed();
}

// The texts of one half.
struct HalfTexts {
    QString part, sender, addressee, number, invoiceUnderNumber, date, invoiceUnderDate, concerns, document,
        credit, firstWord, secondWord, saldo, done, signature, page, summaryDate;
};

// Fills in the Polish texts first and then overwrites those that have an English form, so a text
// not overwritten stays Polish, as the sender and signature captions do in the English portrait
// letter. A bulk printout ignores the english flag.
HalfTexts halfTexts(bool halfA, const ConfirmationStyle& s) {
    HalfTexts t;
    const bool english = s.english && !s.bulk;
    const bool landscape = s.layout == ConfirmationLayout::Landscape;
    t.part = halfA ? QStringLiteral("ODCINEK A") : QStringLiteral("ODCINEK B");
    t.sender = QStringLiteral("NADAWCA");
    t.addressee = QStringLiteral("ADRESAT");
    t.number = QStringLiteral("Numer");
    t.invoiceUnderNumber = QStringLiteral("Faktury");
    t.date = QStringLiteral("Data");
    t.invoiceUnderDate = QStringLiteral("Faktury");
    t.concerns = QStringLiteral("Dotyczy");
    t.document = QStringLiteral("dowodu");
    t.credit = QStringLiteral("NA DOBRO");
    // Both halves print the same amount in the same column, so the words above the columns swap
    // instead: what half A calls NASZE is WASZE on half B.
    t.firstWord = halfA ? QStringLiteral("NASZE") : QStringLiteral("WASZE");
    t.secondWord = halfA ? QStringLiteral("WASZE") : QStringLiteral("NASZE");
    t.saldo = QStringLiteral("SALDO");
    t.done = QStringLiteral("Sporządzono dnia ");
    t.signature = QStringLiteral("Podpis i pieczęć");
    t.page = QStringLiteral("Strona: ");
    t.summaryDate = QStringLiteral("DATA");
    // Only the portrait letter of one contractor drops this column heading; the other layouts keep
    // it even when the document column is left out.
    if (s.omitDocumentColumn && s.layout == ConfirmationLayout::Portrait && !s.bulk)
        t.concerns = t.document = {};
    if (!english) return t;
    t.number = QStringLiteral("Number");
    t.invoiceUnderNumber = landscape ? QStringLiteral("invoice") : QStringLiteral("Invoice");
    t.date = QStringLiteral("Date");
    t.invoiceUnderDate = QStringLiteral("invoice");
    // Unlike the Polish pair, these words do not swap between the halves.
    t.firstWord = QStringLiteral("Debtor");
    t.secondWord = QStringLiteral("Creditor");
    // An empty text keeps the label in place but prints nothing, so the layout code needs no case
    // for it.
    t.credit = t.concerns = t.document = {};
    t.saldo = QStringLiteral("Total balance");
    if (landscape) {
        t.part = halfA ? QStringLiteral("CLIENTS COMPONENT") : QStringLiteral("OUR COMPONENT");
        t.sender = QStringLiteral("SENDER");
        t.addressee = QStringLiteral("ADDRESSEE");
        t.done = QStringLiteral("Done at ");
        t.signature = QStringLiteral("Signature");
        t.page = QStringLiteral("Page");
        t.summaryDate = QStringLiteral("Date");
    }
    return t;
}

// Column edges of a half, as parts of its width.
struct Columns {
    // Left edges of the five columns, followed by the right edge of the last one.
    qreal number, date, document, first, second, end;
};
// For x0 = 0 and w = 100 the edges are 0, 25, 42, 60, 78 and 96. The two amount columns are
// equally wide, 18 each, which lets the layout use one width for both.
Columns columnsOf(qreal x0, qreal w) {
    return {x0, x0 + 0.25 * w, x0 + 0.42 * w, x0 + 0.60 * w, x0 + 0.78 * w, x0 + 0.96 * w};
}

// Gives an empty text for a date that should not show. 31.12.1999 is blank in the portrait letter
// of one contractor and printed elsewhere, while the marker line's date of 1899 is blank in every
// layout.
QString itemDate(const QDate& d, const ConfirmationStyle& s) {
    if (!d.isValid()) return {};
    // The portrait letter leaves out dates of 1999 and before; the others only the zero date.
    const int last = s.layout == ConfirmationLayout::Portrait && !s.bulk ? 1999 : 1899;
    return d.year() <= last ? QString() : d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Mode 0 gives 212, mode 1 gives 21201 and mode 2 gives 21202; the second header follows the same
// pattern from 213.
int FirstHeaderTemplate(int currencyMode) {
    return currencyMode ? 21200 + currencyMode : 212;
}

int SecondHeaderTemplate(int currencyMode) {
    return currencyMode ? 21300 + currencyMode : 213;
}

QString ConfirmationTitle(const QDate& date, bool english) {
    return (english ? QStringLiteral("CONFIRMING THE BALANCE OF THE AMOUNT FOR DAY ")
                    : QStringLiteral("SPECYFIKACJA SALDA NA DZIEŃ ")) +
           date.toString(QStringLiteral("dd.MM.yyyy"));
}

void SetTitles(ConfirmationHeading& h, const QDate& date, bool english, ConfirmationLayout layout) {
    h.titleA = ConfirmationTitle(date, english);
    // The portrait letter keeps the Polish title on the contractor's half.
    h.titleB = ConfirmationTitle(date, english && layout == ConfirmationLayout::Landscape);
}

// The sign chooses the column and the amount is printed without it: 120.50 fills the first,
// -120.50 the second. Zero leaves both empty, which keeps the marker line blank.
std::pair<QString, QString> ItemColumns(core::Money saldo) {
    const core::Money zero;
    return {saldo > zero ? masked(saldo) : QString(), saldo < zero ? masked(-saldo) : QString()};
}

// Differs from ItemColumns at zero, where both columns show a zero amount, so a settled balance is
// stated and not left blank. A sum of -75 leaves the first column empty and puts 75 in the second.
std::pair<QString, QString> SummaryColumns(core::Money sum) {
    const core::Money zero;
    return {sum < zero ? QString() : masked(sum),
            sum > zero ? QString() : (sum < zero ? -sum : sum).toString()};
}

// One state shared by all callers, created on the first call. The report constructor reads it to
// choose the page orientation.
ConfirmationWindowState& confirmationWindow() {
    static ConfirmationWindowState state;
    return state;
}

// For a single contractor the first heading and the total of all items are used, whatever their
// codes; in bulk each page finds its heading and sum by the KOD of the current row.
ConfirmationReport::ConfirmationReport(const std::vector<ConfirmationItem>& items,
                                       const std::vector<ConfirmationHeading>& headings,
                                       const ConfirmationStyle& s) {
    const bool landscape = s.layout == ConfirmationLayout::Landscape;
    name = s.bulk
               ? (landscape ? QStringLiteral("TfmQrPotwSaldaHurt") : QStringLiteral("TfmQrPotwSaldaHurtPion"))
               : (landscape ? QStringLiteral("Tqr_PotSaldo") : QStringLiteral("TfmQrPotwSalda"));
    title = name;
    const ConfirmationWindowState& window = confirmationWindow();
    // The portrait letter of one contractor is put on a landscape page while the confirmation
    // window is open and its portraitStarted flag is not set. Only the orientation changes; fonts
    // and line heights stay those of the portrait layout.
    const bool turned =
        s.layout == ConfirmationLayout::Portrait && !s.bulk && window.open && !window.portraitStarted;
    page.orientation = landscape || turned ? QPageLayout::Landscape : QPageLayout::Portrait;
    page.marginsMm = QMarginsF(8, s.topMarginMm, 8, 8);
    // The letter of one contractor prints with no items too (a zero balance).
    printIfEmpty = !s.bulk;

    for (const ConfirmationHeading& h : headings)
        headings_[h.kod] = h;
    // An empty list gives a blank heading here, as front() must not be called on an empty vector.
    const ConfirmationHeading single = headings.empty() ? ConfirmationHeading{} : headings.front();
    for (const char* f : {"NUMFAK", "DATA", "DOWOD", "KWOTA1", "KWOTA2"})
        source_.addField(QString::fromLatin1(f), FieldType::Text);
    // KOD is not printed; it drives the grouping and the lookups of heading and sum. It is added
    // last, and the values of each row below follow the order in which the fields were added.
    source_.addField(QStringLiteral("KOD"), FieldType::Integer);
    core::Money total;
    const bool english = s.english && !s.bulk;
    for (const ConfirmationItem& it : items) {
        const auto [first, second] = ItemColumns(it.saldo);
        const bool marker = it.numfak == kMarkerNumber;
        // The marker line ends up with no number, no date and no amounts, yet the row itself must
        // exist: without it the contractor would have no group and so no page.
        source_.addRow({fb::Value(marker ? QString() : it.numfak), fb::Value(itemDate(it.data, s)),
                        fb::Value(english ? QString() : it.nrDowodu), fb::Value(first), fb::Value(second),
                        fb::Value(it.kod)});
        // A code met for the first time starts from a default amount, which is zero.
        sums_[it.kod] += it.saldo;
        total += it.saldo;
    }
    setDataSource(&source_);

    const qreal pw = printableWidth();
    const qreal gap = 16;
    // A printable width of 800 gives halves of 392, the second one starting at 408.
    const qreal hw = (pw - gap) / 2;
    const qreal lh = landscape ? 13 : 12;
    const auto [plain, bold, right, boldRight] = TextStylesOf(landscape ? 8 : 7);
    Style center = bold;
    center.align = Qt::AlignHCenter;
    Style titleStyle = center;
    titleStyle.size = landscape ? plain.size + 2 : plain.size;
    titleStyle.wordWrap = true;

    // Runs at print time, after the constructor's locals are gone, so the single heading is
    // captured by value. A code without a heading yields a blank one, and find avoids adding an
    // entry to the map.
    const auto headingOf = [this, single, bulk = s.bulk](const PrintContext& ctx) {
        if (!bulk) return single;
        const auto it = headings_.find(static_cast<int>(ctx.value(QStringLiteral("KOD")).toInt()));
        return it == headings_.end() ? ConfirmationHeading{} : it->second;
    };
    const auto sumOf = [this, total, bulk = s.bulk](const PrintContext& ctx) {
        if (!bulk) return total;
        const auto it = sums_.find(static_cast<int>(ctx.value(QStringLiteral("KOD")).toInt()));
        return it == sums_.end() ? core::Money() : it->second;
    };

    // The page heading of both halves.
    Band& ph = pageHeader();
    ph.height = lh + 2;
    // The heading: sender, addressee, title, header text, column headings.
    if (s.bulk) {
        report::Group& g = addGroup({QStringLiteral("KOD")});
        // Each contractor starts on a new page, so its sheet can be separated from the others.
        g.header.newPageBefore = true;
    }
    // Choosing the bands here lets the code below draw the single letter and the bulk printout
    // alike. The group has to be added before its header and footer are referred to.
    Band& head = s.bulk ? groups().front()->header : titleBand();
    // The balance, the date and the signature.
    Band& foot = s.bulk ? groups().front()->footer : summary();
    Band& d = detail();
    d.height = lh;

    // Height of the taller half, since only one half may have a header text.
    qreal headHeight = 0;
    for (int half = 0; half < 2; ++half) {
        const bool a = half == 0;
        const HalfTexts t = halfTexts(a, s);
        const qreal x0 = a ? 0 : hw + gap;
        const Columns c = columnsOf(x0, hw);
        const qreal colW = c.second - c.first;

        ph.addLabel(t.part, QRectF(x0, 0, hw / 2, lh), bold);
        ph.addSystem(TextElement::Source::PageNumber, t.page, QRectF(x0 + hw / 2, 0, hw / 2, lh), boldRight);

        qreal y = 0;
        // The firm's stamp is the sender of half A and the addressee of the
        // half the contractor sends back.
        head.addLabel(a ? t.sender : t.addressee, QRectF(x0, y, hw / 2, lh), bold);
        head.addLabel(a ? t.addressee : t.sender, QRectF(x0 + hw / 2, y, hw / 2, lh), bold);
        if (!s.stampHtml.isEmpty()) head.addRichText(s.stampHtml, QRectF(x0, y + lh, hw / 2 - 6, 5 * lh));
        const qreal ax = x0 + hw / 2;
        // Moves down before drawing, so the first line lands just below the caption. The inner
        // function copies what it needs because it runs after this iteration has ended.
        const auto line = [&](std::function<QString(const ConfirmationHeading&)> text) {
            y += lh;
            head.addFunction([headingOf, text](const PrintContext& ctx) { return text(headingOf(ctx)); },
                             QRectF(ax, y, hw / 2, lh), plain);
        };
        line([](const ConfirmationHeading& h) { return h.name; });
        line([](const ConfirmationHeading& h) { return h.name2; });
        line([](const ConfirmationHeading& h) { return h.address; });
        line([](const ConfirmationHeading& h) { return h.identification; });
        line([](const ConfirmationHeading& h) { return QStringLiteral("NIP: ") + h.nip; });
        if (landscape) line([](const ConfirmationHeading& h) { return h.deliveryPlace; });
        // Landscape has six lines and portrait five; the maximum brings both to seven line
        // heights, 7 * 13 + 4 = 95 and 7 * 12 + 4 = 88. The stamp ends at six line heights, so the
        // title clears it.
        y = std::max(y + lh, 7 * lh) + 4;
        head.addFunction(
            [headingOf, a](const PrintContext& ctx) {
                const ConfirmationHeading h = headingOf(ctx);
                return a ? h.titleA : h.titleB;
            },
            QRectF(x0, y, hw, 2 * lh), titleStyle);
        y += 2 * lh + 4;
        const QString& headerHtml = a ? s.firstHeaderHtml : s.secondHeaderHtml;
        // Room for the header text is taken only when there is one, so the column headings of the
        // two halves can sit at different heights.
        if (!headerHtml.isEmpty()) {
            head.addRichText(headerHtml, QRectF(x0, y, hw, 3 * lh));
            y += 3 * lh + 2;
        }
        head.addLine(QRectF(x0, y, hw, 0));
        y += 2;
        head.addLabel(t.number, QRectF(c.number, y, c.date - c.number, lh), bold);
        head.addLabel(t.date, QRectF(c.date, y, c.document - c.date, lh), bold);
        head.addLabel(t.concerns, QRectF(c.document, y, c.first - c.document, lh), bold);
        head.addLabel(t.credit, QRectF(c.first, y, colW, lh), boldRight);
        head.addLabel(t.credit, QRectF(c.second, y, colW, lh), boldRight);
        y += lh;
        head.addLabel(t.invoiceUnderNumber, QRectF(c.number, y, c.date - c.number, lh), bold);
        head.addLabel(t.invoiceUnderDate, QRectF(c.date, y, c.document - c.date, lh), bold);
        head.addLabel(t.document, QRectF(c.document, y, c.first - c.document, lh), bold);
        head.addLabel(t.firstWord, QRectF(c.first, y, colW, lh), boldRight);
        head.addLabel(t.secondWord, QRectF(c.second, y, colW, lh), boldRight);
        y += lh;
        // The currency symbol gets a row of its own under Debtor and Creditor, which makes the
        // heading one line taller in English.
        if (english) {
            for (const qreal x : {c.first, c.second})
                head.addFunction(
                    [headingOf](const PrintContext& ctx) { return headingOf(ctx).currencySymbol; },
                    QRectF(x, y, colW, lh), boldRight);
            y += lh;
        }
        head.addLine(QRectF(x0, y + 1, hw, 0));
        headHeight = std::max(headHeight, y + 3);

        // Both halves add the same fields to the one detail band, so a single row of the source
        // prints on both sides at the same height.
        d.addField(QStringLiteral("NUMFAK"), QRectF(c.number, 0, c.date - c.number - 2, lh), {}, plain);
        d.addField(QStringLiteral("DATA"), QRectF(c.date, 0, c.document - c.date - 2, lh), {}, plain);
        d.addField(QStringLiteral("DOWOD"), QRectF(c.document, 0, c.first - c.document - 2, lh), {}, plain);
        d.addField(QStringLiteral("KWOTA1"), QRectF(c.first, 0, colW, lh), {}, right);
        d.addField(QStringLiteral("KWOTA2"), QRectF(c.second, 0, colW, lh), {}, right);

        qreal fy = 2;
        foot.addLine(QRectF(x0, 1, hw, 0));
        foot.addLabel(t.saldo, QRectF(c.number, fy, c.first - c.number, lh), bold);
        // Evaluated while printing, because in bulk the sum depends on the contractor whose footer
        // is being printed.
        foot.addFunction([sumOf](const PrintContext& ctx) { return SummaryColumns(sumOf(ctx)).first; },
                         QRectF(c.first, fy, colW, lh), boldRight);
        foot.addFunction([sumOf](const PrintContext& ctx) { return SummaryColumns(sumOf(ctx)).second; },
                         QRectF(c.second, fy, colW, lh), boldRight);
        fy += 2 * lh;
        // The English landscape caption is followed by the date at a fixed offset of 80; the other
        // layouts place it a quarter of the half's width in.
        const bool doneAt = english && landscape;
        foot.addLabel(t.done, QRectF(x0, fy, hw / 2, lh), plain);
        foot.addSystem(TextElement::Source::PrintDate, {},
                       QRectF(x0 + (doneAt ? 80 : hw / 4), fy, hw / 4, lh), plain);
        foot.addLabel(t.summaryDate + QStringLiteral(" ........................"),
                      QRectF(x0 + hw / 2, fy, hw / 2, lh), plain);
        fy += 3 * lh;
        foot.addLabel(QStringLiteral("..............................."), QRectF(x0 + hw / 2, fy, hw / 2, lh),
                      plain);
        fy += lh;
        foot.addLabel(t.signature, QRectF(x0 + hw / 2, fy, hw / 2, lh), plain);
        // The steps add up to 2 + 7 * lh, that is 93 in landscape and 86 in portrait, the same for
        // both halves.
        foot.height = fy + lh;
    }
    // Set only after both halves are drawn, when the taller one is known.
    head.height = headHeight;
}

} // namespace receivables::confirmations
