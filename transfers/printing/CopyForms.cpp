/*
 * Lays out paper transfer forms over a data set: whole coupons with frames and captions, one or
 * two per transfer, or bare data for a landscape sheet of up to four coupons. The layout is built
 * once; most data texts are functions that fetch their columns from the current row at print time.
 * Columns makes those functions, the small drawing helpers place them, and each coupon routine
 * combines both. CopyForm then holds the rows and the report together for the caller.
 */
#include "transfers/printing/CopyForms.h"

#include "base/types/DateText.h"
#include "platform/data/DataSet.h"
#include "platform/db/Value.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"
#include "transfers/printing/LayoutStyle.h"

namespace transfers::printing {

namespace {

using report::Band;
using report::mm;
using report::PrintContext;
using Text = std::function<QString(const PrintContext&)>;

const QColor kGrey(215, 215, 215);

// A design size of 16 pixels becomes 12 points, and 12 pixels become 9.
report::Style pixels(qreal px, bool bold = false) {
    report::Style s;
    s.family = QStringLiteral("Arial");
    s.size = px * 0.75; // pixels of the design at 96 dpi, in points
    s.bold = bold;
    return s;
}

report::Style points(qreal pt, bool bold = false) {
    report::Style s;
    s.family = QStringLiteral("Arial");
    s.size = pt;
    s.bold = bold;
    return s;
}

// The columns of a coupon: those of the band's row, or on the lower coupons
// of a sheet that prints the next transfer there, that transfer's.
struct Columns {
    // Empty for the band's own row. With "L_" the same coupon code reads L_KOD instead of KOD,
    // which is how a lower coupon shows another transfer.
    QString prefix;
    QString name(const QString& column) const { return prefix + column; }
    // The column name is fixed now and the value is fetched at print time. The function carries
    // its own copy of the name, so it does not depend on the Columns object that made it.
    Text field(const QString& column) const {
        const QString n = name(column);
        return [n](const PrintContext& c) { return c.value(n).toString(); };
    }
    Text joined(const QString& a, const QString& b) const {
        const QString na = name(a), nb = name(b);
        return [na, nb](const PrintContext& c) {
            return c.value(na).toString() + QStringLiteral("  ") + c.value(nb).toString();
        };
    }
    // A null status counts as 1, so a row without one prints its account in boxes.
    int status(const PrintContext& c, const char* column) const {
        const fb::Value v = c.value(name(QString::fromLatin1(column)));
        return v.isNull() ? 1 : static_cast<int>(v.toInt());
    }
    // Shown only while the row's STATUS (or STATUS2) has the value.
    Text when(const char* statusColumn, int value, Text text) const {
        // The function keeps a copy of the Columns, because the coupon routines' local ones may be
        // gone by print time. The status column is kept as a bare pointer, so pass a string
        // literal.
        Columns self = *this;
        return [self, statusColumn, value, text](const PrintContext& c) {
            return self.status(c, statusColumn) == value ? text(c) : QString();
        };
    }
    // The date of execution; blank for the zero date.
    Text date(bool printed, const QString& blank) const {
        // Whether dates print is settled when the layout is built; switched off, the text is empty
        // for every row. Otherwise an invalid or zero date gives the caller's blank and a real one
        // the form 05.03.2024.
        const QString n = name(QStringLiteral("DATATRAN"));
        return [n, printed, blank](const PrintContext& c) {
            if (!printed) return QString();
            const QDate d = c.value(n).toDate();
            if (!d.isValid() || d == core::ZeroDate()) return blank;
            return d.toString(QStringLiteral("dd.MM.yyyy"));
        };
    }
};

// The height follows from the font: 12 pixels are 9 points, giving 4.05. A name is needed only for
// elements that are looked up or told apart later.
report::TextElement& put(Band& band, Text fn, qreal left, qreal top, qreal width, const report::Style& style,
                         const QString& name = {}) {
    report::TextElement& t = band.addFunction(std::move(fn), at(left, top, width, style.size * 0.45), style);
    t.name = name;
    return t;
}

void labelCopyForms(Band& band, const QString& text, qreal left, qreal top, const report::Style& style,
                    const QString& name = {}) {
    report::TextElement& t = band.addLabel(text, at(left, top, 120, style.size * 0.45), style);
    t.name = name;
}

// Takes the right edge and not the width, unlike the other helpers: 5.3 to 139.2 makes a frame
// 133.9 wide. It is filled white unless another colour is given.
void box(Band& band, qreal left, qreal top, qreal right, qreal height, QColor fill = Qt::white,
         qreal pen = 1) {
    report::Element& f = band.addFrame(at(left, top, right - left, height), pen);
    f.style.background = fill;
}

// A short horizontal stroke to strike out a letter. The element is returned so that the caller can
// decide whether it is visible.
report::Element& bar(Band& band, qreal left, qreal top, const QString& name) {
    report::Element& b = band.addLine(at(left, top, 4.5, 0), 12);
    b.name = name;
    return b;
}

// The run-time characters: Arial 12 point, 4.9 wide.
void character(Band& band, Text fn, qreal left, qreal top, bool bold) {
    band.addFunction(std::move(fn), at(left, top, 4.9, 5.3), points(12, bold));
}

// The beneficiary account, box by box: the first ten always, the rest only
// while the row's account is boxed (STATUS 1).
void beneficiaryBoxes(Band& band, const Columns& col, qreal left, qreal topFirst, qreal leftLast,
                      qreal topLast, bool bold) {
    // Boxes stand 5 apart. KW1 to KW27 fill the first row, the last of them 130 right of its
    // start, and KW28 to KW34 start again at leftLast. With STATUS 2 only the first ten remain,
    // and the coupon prints RESZTA_W as text for the rest.
    for (int n = 1; n <= 34; ++n) {
        const Text chr = col.field(QStringLiteral("KW%1").arg(n));
        const Text shown = n <= 10 ? chr : col.when("STATUS", 1, chr);
        if (n <= 27)
            character(band, shown, left + 5 * (n - 1), topFirst, bold);
        else
            character(band, shown, leftLast + 5 * (n - 28), topLast, bold);
    }
}

void orderingBoxes(Band& band, const Columns& col, qreal left, qreal top, bool bold) {
    // Filled only under STATUS2 1; under 2 the callers print RESZTA_D as one text in about the
    // same place.
    for (int n = 1; n <= 27; ++n)
        character(band, col.when("STATUS2", 1, col.field(QStringLiteral("KD%1").arg(n))), left + 5 * (n - 1),
                  top, bold);
}

// The amount: twelve bold boxes, or under OCYFRY off the starred text as one bold text.
void amount(Band& band, const Columns& col, qreal left, qreal top, bool inBoxes) {
    // The choice holds for the whole form, not per row. In boxes, KWOTA1 to KWOTA12 start 5 apart,
    // the last one 55 right of the first.
    if (inBoxes) {
        for (int n = 1; n <= 12; ++n)
            character(band, col.field(QStringLiteral("KWOTA%1").arg(n)), left + 5 * (n - 1), top, true);
    } else {
        band.addFunction(col.field(QStringLiteral("CKWOTA")), at(left, top, 60, 5.3), points(12, true)).name =
            QStringLiteral("ckwota");
    }
}

// One coupon of the one- and two-copy forms, drawn whole.
void copyCoupon(Band& band, int copy, int variant, const PrintSettings& s) {
    // Default Columns have no prefix, so both copies read the band's own row and show the same
    // transfer. The copy number is appended to element names to keep the two coupons' names apart.
    const Columns col;
    const QString n = QString::number(copy);
    const report::Style cap = pixels(7);
    // Fields and their captions.
    box(band, 5.3, 0.0, 139.2, 8.5);
    labelCopyForms(band, QStringLiteral("nazwa odbiorcy"), 6.0, 0.2, cap);
    put(
        band,
        [](const PrintContext& c) {
            return c.value(QStringLiteral("NIP")).toString() + u' ' +
                   c.value(QStringLiteral("NAZWA_1W")).toString() + QStringLiteral("  ") +
                   c.value(QStringLiteral("NAZWA_2W")).toString();
        },
        7.1, 2.9, 130, pixels(12));
    box(band, 5.3, 8.2, 139.2, 7.9);
    labelCopyForms(band, QStringLiteral("nazwa odbiorcy cd."), 6.0, 8.4, cap);
    put(band, col.joined(QStringLiteral("ADRES_1W"), QStringLiteral("ADRES_2W")), 7.4, 10.6, 130, pixels(12));
    box(band, 5.3, 15.9, 14.6, 8.5);
    labelCopyForms(band, QStringLiteral("I.k."), 6.0, 16.1, cap);
    box(band, 14.3, 15.9, 139.2, 8.5);
    labelCopyForms(band, QStringLiteral("nr rachunku odbiorcy"), 15.0, 16.1, cap);
    // A grey strip is laid first and the white cells for the currency and amount are placed on it,
    // so keep this order when adding cells.
    box(band, 5.0, 24.1, 139.2, 8.5, kGrey);
    box(band, 5.0, 24.1, 40.2, 8.5);
    labelCopyForms(band, QStringLiteral("waluta"), 60.1, 24.2, cap);
    labelCopyForms(band, QStringLiteral("  kwota  "), 78.6, 24.2, cap);
    box(band, 45.2, 26.0, 50.2, 6.0);
    labelCopyForms(band, QStringLiteral("W"), 45.9, 26.6, pixels(16, true));
    box(band, 52.1, 26.0, 57.1, 6.0);
    labelCopyForms(band, QStringLiteral("P"), 52.8, 26.6, pixels(16, true));
    box(band, 60.1, 26.0, 71.2, 6.0);
    labelCopyForms(band, QStringLiteral("PLN"), 61.0, 26.6, pixels(16, true));
    box(band, 78.6, 26.0, 139.2, 6.0);
    const QString vat = QStringLiteral("KWOTA_VAT");
    put(
        band,
        [vat](const PrintContext& c) {
            return QStringLiteral("VAT: ") + c.value(vat).toMoney().toString().replace(u'.', u',');
        },
        109.8, 32.5, 29, pixels(11, true));
    box(band, 5.3, 32.3, 139.2, 8.7);
    // The ordering party's account, or for a cash deposit the amount in words.
    labelCopyForms(band,
                   variant == 2 ? QStringLiteral("kwota słownie (wpłata)")
                                : QStringLiteral("nr rachunku zleceniodawcy"),
                   6.0, 32.4, cap, QStringLiteral("LZ") + n);
    // One area serves two purposes. Variant 2 prints the amount in words. The other variants add
    // both forms of the ordering account, and STATUS2 picks per row: 1 or null the boxes, 2 the
    // text, any other value neither.
    if (variant == 2) {
        put(band, col.field(QStringLiteral("SLOWNIE")), 6.6, 35.7, 132, pixels(11),
            QStringLiteral("SLOWNIE") + n);
    } else {
        put(band, col.when("STATUS2", 2, col.field(QStringLiteral("RESZTA_D"))), 6.9, 34.7, 132,
            pixels(16, s.boldAccounts), QStringLiteral("RD") + n);
        orderingBoxes(band, col, 6.0, 35.2, s.boldAccounts);
    }
    box(band, 5.3, 40.7, 139.2, 7.1);
    labelCopyForms(band, QStringLiteral("nazwa zleceniodawcy"), 6.0, 40.8, cap);
    put(band, col.field(QStringLiteral("NAZWA_1D")), 6.6, 42.9, 130, pixels(12));
    box(band, 5.3, 47.6, 139.2, 8.5);
    labelCopyForms(band, QStringLiteral("nazwa zleceniodawcy cd."), 6.0, 47.7, cap);
    put(band, col.joined(QStringLiteral("ADRES_1D"), QStringLiteral("ADRES_2D")), 7.4, 50.5, 130, pixels(12));
    box(band, 5.3, 55.8, 139.2, 8.5);
    labelCopyForms(band, QStringLiteral("tytułem"), 6.0, 55.9, cap);
    put(band, col.field(QStringLiteral("TYTULEM1")), 7.4, 59.0, 130, pixels(12));
    box(band, 5.3, 64.0, 139.2, 8.2);
    labelCopyForms(band, QStringLiteral("tytułem cd."), 6.0, 64.1, cap);
    put(band, col.field(QStringLiteral("TYTULEM2")), 7.1, 66.7, 130, pixels(12));
    // The foot: date and signature, code, fee, bank stamp, form code.
    box(band, 5.3, 72.0, 139.2, 10.6, kGrey);
    box(band, 5.3, 73.6, 77.0, 25.1);
    labelCopyForms(band, QStringLiteral("DATA:"), 7.9, 77.8, pixels(11, true));
    // The ten blanks are as long as a date written dd.MM.yyyy.
    put(band, col.date(s.printDate, QString(10, u' ')), 17.7, 77.8, 35, pixels(13, true));
    labelCopyForms(band, QStringLiteral("pieczęć,data i podpis(y) zleceniodawcy na ostatnim blankiecie"), 8.2,
                   94.7, cap);
    labelCopyForms(band, QStringLiteral("KOD:"), 57.7, 74.6, pixels(11));
    put(band, col.field(QStringLiteral("KOD")), 66.4, 74.6, 10, pixels(11, true));
    box(band, 76.7, 82.3, 102.1, 16.4);
    labelCopyForms(band, QStringLiteral("Opłata:"), 77.4, 82.5, cap);
    box(band, 101.9, 73.6, 128.9, 25.1);
    box(band, 129.1, 73.6, 138.4, 9.0);
    labelCopyForms(band, copy == 1 ? QStringLiteral("06") : QStringLiteral("56"), 130.0, 75.4,
                   pixels(19, true), QStringLiteral("code") + n);
    // labelCopyForms returns nothing, so the label is fetched by the name just given to it; change
    // both names together.
    band.find(QStringLiteral("code") + n)->visible = s.formCodes;
    // The beneficiary's account: boxed, or as text after the first ten boxes.
    put(band, col.when("STATUS", 2, col.field(QStringLiteral("RESZTA_W"))), 54.2, 18.5, 84,
        pixels(16, s.boldAccounts), QStringLiteral("RW") + n);
    beneficiaryBoxes(band, col, 5.5, 18.5, 5.5, 26.5, s.boldAccounts);
    amount(band, col, 80.5, 26.5, s.amountInBoxes);
    // A transfer crosses out "W"; a cash deposit crosses out no letter.
    bar(band, 45.0, 28.6, QStringLiteral("barW") + n).visible = variant == 1 && s.crossOutLetter;
}

// Both copy forms come from here. The first coupon fills the detail band; the second goes into a
// child band with the same coordinates, measured from that band's own top, and prints for the same
// row. Only the left and top margins come from the settings.
std::unique_ptr<CopyForm> copyForm(data::DataSet& rows, int variant, const PrintSettings& s, bool twoCopies) {
    auto form = std::make_unique<CopyForm>(std::make_unique<report::DataSetSource>(rows),
                                           twoCopies ? QStringLiteral("TfmQrPrzel2Kopia")
                                                     : QStringLiteral("TfmQrprzel1Kopia"));
    report::Report& r = form->report();
    r.page.orientation = QPageLayout::Portrait;
    r.page.marginsMm = QMarginsF(s.left, s.top, 10, 10);
    Band& detail = r.detail();
    detail.height = mm(99.0);
    copyCoupon(detail, 1, variant, s);
    if (twoCopies) copyCoupon(detail.addChild(mm(145.8)), 2, variant, s);
    return form;
}

// The columns of a sheet whose lower coupons show the next transfer: each
// row holds a transfer and, under "L_", the one after it (empty for the last).
std::unique_ptr<report::MemoryDataSource> pairedRows(data::DataSet& rows) {
    // The values are copied two transfers at a time, so five transfers make three rows: 1 with 2,
    // 3 with 4, and 5 alone.
    auto paired = std::make_unique<report::MemoryDataSource>();
    const int fields = rows.fieldCount();
    // All plain columns come first and then all "L_" ones; the values below are pushed in the same
    // order.
    for (const QString& prefix : {QString(), QStringLiteral("L_")})
        for (int i = 0; i < fields; ++i)
            paired->addField(prefix + rows.field(i).name, report::FieldType::Other);
    const int count = rows.recordCount();
    for (int row = 0; row < count; row += 2) {
        std::vector<fb::Value> values;
        values.reserve(static_cast<size_t>(fields) * 2);
        for (int i = 0; i < fields; ++i)
            values.push_back(rows.valueAt(row, i));
        // A missing partner is filled with nulls, so every row has the full number of values and
        // OverprintForm can recognise the gap by its null L_KLUCZ.
        for (int i = 0; i < fields; ++i)
            values.push_back(row + 1 < count ? rows.valueAt(row + 1, i) : fb::Value());
        paired->addRow(std::move(values));
    }
    return paired;
}

// Where a coupon of the overprint prints its data.
struct OverprintCoupon {
    // Coupons 1 and 2 are the upper pair, 3 and 4 the lower; right marks 2 and 4. Vertical
    // positions count from the top of the coupon's own band, which is why both pairs have similar
    // values.
    int number;
    bool right;
    qreal nameTop, addressTop, boxesTop, lastBoxesTop, resztaWTop, amountLeft, barTop, barWLeft, barPLeft,
        kdTop, resztaDTop, nazwaDTop, adresDTop, tytul1Top, tytul2Top, dateTop;
    qreal nrCaption, nrValue, nrTop, kodCaption, kodValue, kodTop;
};

// Places the data of one coupon, without frames or field captions. Positions come from the table
// entry p and, for a right coupon, from the rightCoupon setting. col decides which transfer is
// read, and the coupon number is appended to the names of the elements that need telling apart.
void overprintCoupon(Band& band, const OverprintCoupon& p, const Columns& col, int variant, bool single,
                     const PrintSettings& s, qreal resztaWShift) {
    const qreal r = s.rightCoupon;
    const qreal x = p.right ? r : 6.6;  // the coupon's data texts
    const qreal bx = p.right ? r : 6.5; // its boxes
    const QString n = QString::number(p.number);
    put(band, col.joined(QStringLiteral("NAZWA_1W"), QStringLiteral("NAZWA_2W")), x, p.nameTop, 130,
        pixels(12));
    put(band, col.joined(QStringLiteral("ADRES_1W"), QStringLiteral("ADRES_2W")), x, p.addressTop, 130,
        pixels(12));
    // The shift moves this text left when the account is printed whole: on a left coupon from 55.0
    // to 28.5.
    put(band, col.when("STATUS", 2, col.field(QStringLiteral("RESZTA_W"))),
        (p.right ? r + 50 : 55.0) - resztaWShift, p.resztaWTop, 84, pixels(16, s.boldAccounts),
        QStringLiteral("RESZTA_W") + n);
    // Bars over "W" for a transfer unless the setting says no; over "P" otherwise.
    const bool crossW = variant == 1 && s.crossOutLetter;
    // Both bars are added and exactly one stays visible. A variant 1 form with crossOutLetter off
    // therefore strikes the "P", just as variant 2 does.
    bar(band, p.barWLeft, p.barTop, QStringLiteral("barW") + n).visible = crossW;
    bar(band, p.barPLeft, p.barTop, QStringLiteral("barP") + n).visible = !crossW;
    if (variant == 2) {
        put(band, col.field(QStringLiteral("SLOWNIE")), x, 35.7, 132, pixels(11),
            QStringLiteral("SLOWNIE") + n);
    } else {
        put(band, col.when("STATUS2", 2, col.field(QStringLiteral("RESZTA_D"))), bx, p.resztaDTop, 132,
            pixels(16, s.boldAccounts), QStringLiteral("RESZTA_D") + n);
        // Lower coupons of a form without a letter carry no ordering party's account.
        if (!(variant == 0 && p.number > 2)) orderingBoxes(band, col, bx, p.kdTop, s.boldAccounts);
    }
    put(band, col.field(QStringLiteral("NAZWA_1D")), x, p.nazwaDTop, 130, pixels(12));
    put(band, col.joined(QStringLiteral("ADRES_1D"), QStringLiteral("ADRES_2D")), x, p.adresDTop, 130,
        pixels(12));
    put(band, col.field(QStringLiteral("TYTULEM1")), x, p.tytul1Top, 130, pixels(12));
    put(band, col.field(QStringLiteral("TYTULEM2")), x, p.tytul2Top, 130, pixels(12));
    // The caption prints even when the date itself is switched off or blank.
    labelCopyForms(band, QStringLiteral("DATA:"), x, p.dateTop, pixels(11, true));
    put(band, col.date(s.printDate, QStringLiteral(" ")), p.right ? r + 11 : 17.7, p.dateTop, 35,
        pixels(13, true));
    labelCopyForms(band, p.number <= 2 ? QStringLiteral("06") : QStringLiteral("56"),
                   p.right ? r + 125.4 : 131.0, 75.9, pixels(19, true), QStringLiteral("code") + n);
    band.find(QStringLiteral("code") + n)->visible = s.formCodes;
    // "Nr:" and the contractor code on the coupons ODCINKI names; never on a single copy.
    const bool code = !single && s.codeOnCoupons && s.coupons.contains(n);
    // These four elements are added whatever the settings say, and then shown or hidden together
    // below.
    labelCopyForms(band, QStringLiteral("Nr:"), p.nrCaption, p.nrTop, pixels(11),
                   QStringLiteral("kodNrCaption") + n);
    put(band, col.field(QStringLiteral("NPRZEL")), p.nrValue, p.nrTop, 30, pixels(11),
        QStringLiteral("kodNr") + n);
    labelCopyForms(band, QStringLiteral("Kod kontr."), p.kodCaption, p.kodTop, pixels(11),
                   QStringLiteral("kodCaption") + n);
    put(band, col.field(QStringLiteral("KOD")), p.kodValue, p.kodTop, 20, pixels(11),
        QStringLiteral("kod") + n);
    // The names repeat those given above; a renamed element has to be changed here too.
    for (const QString& name : {QStringLiteral("kodNrCaption"), QStringLiteral("kodNr"),
                                QStringLiteral("kodCaption"), QStringLiteral("kod")})
        band.find(name + n)->visible = code;
    // The run-time boxes.
    beneficiaryBoxes(band, col, bx, p.boxesTop, bx, p.lastBoxesTop, s.boldAccounts);
    // The amount shares a row with account boxes 28 to 34, hence the common top position.
    amount(band, col, p.amountLeft, p.lastBoxesTop, s.amountInBoxes);
}

} // namespace

// The form owns the rows and the report, while the report gets only a plain pointer to the rows.
// Keep the form alive for as long as its report is in use.
CopyForm::CopyForm(std::unique_ptr<report::DataSource> rows, const QString& name)
    : rows_(std::move(rows)), report_(std::make_unique<report::Report>()) {
    report_->name = name;
    report_->title = name;
    report_->setDataSource(rows_.get());
}

CopyForm::~CopyForm() = default;

std::unique_ptr<CopyForm> OneCopyForm(data::DataSet& rows, int variant, const PrintSettings& settings) {
    return copyForm(rows, variant, settings, false);
}

std::unique_ptr<CopyForm> TwoCopyForm(data::DataSet& rows, int variant, const PrintSettings& settings) {
    return copyForm(rows, variant, settings, true);
}

// A copiesChoice of 1 prints coupon 1, 2 prints the upper pair, and any other value prints all
// four. The data set's cursor is moved to its first row on the way.
std::unique_ptr<CopyForm> OverprintForm(data::DataSet& rows, int variant, int copiesChoice,
                                        const PrintSettings& s, bool nextOnLowerHalf) {
    const bool single = copiesChoice == 1;
    const bool lowerBand = copiesChoice != 1 && copiesChoice != 2;
    // The next transfer moves onto the lower coupons only while they print.
    const bool paired = nextOnLowerHalf && lowerBand;
    std::unique_ptr<report::DataSource> source;
    // Paired rows are a copy in memory with two transfers to a row; otherwise the data set itself
    // feeds the report, one transfer to a row.
    if (paired)
        source = pairedRows(rows);
    else
        source = std::make_unique<report::DataSetSource>(rows);
    auto form = std::make_unique<CopyForm>(std::move(source), QStringLiteral("TfmQRNadrukPrzel"));
    report::Report& r = form->report();
    r.page.orientation = QPageLayout::Landscape;
    // The lower coupons reach to within a millimetre of the sheet's edge.
    r.page.marginsMm = QMarginsF(s.left, s.top, 5, 1);
    // A beneficiary account printed whole as text starts where its boxes would.
    rows.first();
    // Decided once from the first row and applied to all the rows printed. With an empty data set
    // only the plainAccounts setting counts.
    const bool wholeAccountText =
        s.plainAccounts ||
        (!rows.isEmpty() && HasNrbLength(rows.value(QStringLiteral("RESZTA_W")).toString()));
    const qreal resztaWShift = wholeAccountText ? 26.5 : 0;
    const qreal rc = s.rightCoupon;
    // The entries follow the member order of OverprintCoupon. On the right coupons the amount and
    // the bars move with rightCoupon, whereas the "Nr:" and contractor code positions, such as
    // 164.6 and 156.1, are fixed.
    const OverprintCoupon coupons[] = {
        {1,    false, 2.9,  10.6, 18.0, 26.5, 18.0, 81.5, 28.6, 44.2, 52.7, 34.9,
         34.7, 43.4,  51.3, 59.3, 67.5, 77.3, 14.3, 20.9, 83.6, 5.8,  20.9, 90.0},
        {2,    true, 2.9,  9.8,  18.0, 26.5, 18.0,  rc + 74, 28.6, rc + 37.8, rc + 47.8, 34.9,
         34.7, 43.7, 51.1, 59.0, 67.5, 78.3, 164.6, 171.2,   83.6, 156.1,     171.2,     90.0},
        {3,    false, 3.7,  11.1, 19.0, 27.3, 19.1, 81.0, 29.4, 44.5, 52.7, 35.7,
         35.2, 43.9,  52.1, 60.3, 68.3, 77.3, 13.0, 18.0, 82.5, 3.7,  18.3, 87.3},
        {4,    true, 3.7,  11.1, 19.0, 27.3, 19.1,  rc + 74, 29.4, rc + 37.8, rc + 47.8, 35.7,
         35.2, 43.4, 52.1, 60.3, 68.3, 78.1, 165.4, 171.2,   82.5, 156.1,     171.2,     87.3},
    };
    Band& upper = r.detail();
    upper.height = mm(s.upperHeight);
    // The lower pair hangs below the upper band, so the upperHeight setting also moves coupons 3
    // and 4.
    Band& lower = upper.addChild(mm(93.1));
    lower.enabled = lowerBand;
    const Columns same;
    // Without pairing the prefix is empty and the lower coupons repeat the upper ones' transfer.
    const Columns next{paired ? QStringLiteral("L_") : QString()};
    for (const OverprintCoupon& c : coupons) {
        if (c.number == 2 && single) continue; // a single copy prints coupon 1 only
        // Skipped coupons are never built, in addition to their band being disabled.
        if (c.number > 2 && !lowerBand) continue;
        overprintCoupon(c.number <= 2 ? upper : lower, c, c.number <= 2 ? same : next, variant, single, s,
                        resztaWShift);
    }
    // With an odd number of transfers the last row has no partner; its L_KLUCZ is null and the
    // lower band is held back, where it would otherwise print captions and bars without data.
    if (paired)
        lower.beforePrint = [](const PrintContext& c) {
            return !c.value(QStringLiteral("L_KLUCZ")).isNull();
        };
    return form;
}

} // namespace transfers::printing
