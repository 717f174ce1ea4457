/*
 * Builds the printout of one period's accrual write-offs from the stored figures, without
 * computing any write-off itself. The constructor first copies the period's items and their splits
 * into an in-memory row set and sums the totals, then lays out an A4 landscape report over those
 * rows. An item becomes a run of consecutive rows of different kinds, and one shared detail band
 * decides by the row's kind which of its elements print. The report keeps pointers to the row set
 * and the composite keeps one to the report, so the object has to outlive the preview that
 * PrintWriteOffs opens on it.
 */
#include "ledger/accruals/WriteOffPrintout.h"

#include "core/helpers/Periods.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/Mask.h"
#include "platform/report/PrintPort.h"
#include "platform/report/StandardPageHeader.h"

namespace ledger::accruals {

namespace {

using printouts::font;
using printouts::kAmountMask;
using report::FieldType;

// Row kinds of the printout: the item's line, its account line, a split.
const QString kItem = QStringLiteral("P");
// The kind steers printing only: the functions on the detail band compare it with their own kind
// and give an empty text on a mismatch.
const QString kAccount = QStringLiteral("K");
const QString kSplit = QStringLiteral("D");

// The order here is the contract for the addRow calls below, which pass 15 values by position. A
// new field needs its type at the same index in kTypes and a value at the same place in the item,
// account and split rows.
const QStringList kFields = {
    QStringLiteral("KIND"),         QStringLiteral("NR_PACZKI"), QStringLiteral("NR_FAKTURY"),
    QStringLiteral("DATA_FAKTURY"), QStringLiteral("WART_POCZ"), QStringLiteral("ILE_DNI"),
    QStringLiteral("DZIEN_RATA"),   QStringLiteral("WART_BO"),   QStringLiteral("POTRACENIE"),
    QStringLiteral("WART_KON"),     QStringLiteral("NR_PK"),     QStringLiteral("UWAGI"),
    QStringLiteral("KONTO"),        QStringLiteral("KWOTA_WN"),  QStringLiteral("KWOTA_MA")};
// Runs parallel to kFields. The constructor indexes it by the field's position without a bounds
// check, so both lists must keep the same length.
const std::vector<FieldType> kTypes = {
    FieldType::Text,    FieldType::Integer, FieldType::Text,   FieldType::Date,   FieldType::Number,
    FieldType::Integer, FieldType::Number,  FieldType::Number, FieldType::Number, FieldType::Number,
    FieldType::Text,    FieldType::Text,    FieldType::Text,   FieldType::Number, FieldType::Number};

// An amount on the side it belongs to; the other side stays empty.
std::pair<fb::Value, fb::Value> sides(const QString& side, core::Money amount) {
    // The side is compared trimmed and in upper case, so " wn" still counts as WN. The opposite
    // side is a null value, not zero, so its column prints nothing instead of 0.00; a side that is
    // neither WN nor MA leaves both null.
    const QString s = side.trimmed().toUpper();
    if (s == QLatin1String("WN")) return {fb::Value(amount), fb::Value()};
    if (s == QLatin1String("MA")) return {fb::Value(), fb::Value(amount)};
    return {fb::Value(), fb::Value()};
}

} // namespace

// Loading comes before the layout because the summary band takes the totals as finished label
// texts: they must be complete when the labels are made.
TfmQRPotrMRK::TfmQRPotrMRK(fb::Database& db, const QString& period, const QString& companyName) {
    // The fields must exist before the first addRow, as rows are given by position.
    for (int i = 0; i < kFields.size(); ++i)
        rows_.addField(kFields[i], kTypes[static_cast<size_t>(i)]);
    {
        // The inner block limits the transaction and both queries to the loading; the layout and
        // the preview work from rows_ alone.
        fb::Transaction tr(db);
        tr.start();
        fb::Query items(db, tr), splits(db, tr);
        // Sorting by account first gives the printout its order. KLUCZ settles ties between items
        // with the same account and date, so the order repeats from one printout to the next.
        items.setSql(QStringLiteral(
            "SELECT * FROM RMK_KOSZTY WHERE ROKMC=:ROKMC ORDER BY KONTO, DATA_FAKTURY, KLUCZ"));
        items.setParam(QStringLiteral("ROKMC"), period);
        splits.setSql(
            QStringLiteral("SELECT * FROM RMK_DKOSZTY Where NR_PACZKI=:NR_PACZKI ORDER BY KONTO, KLUCZ"));
        for (items.open(); !items.eof(); items.next()) {
            // Reads from the item query's current row, so its results change with items.next();
            // the inner loop moves only the splits query.
            const auto f = [&](const char* n) { return items.field(QString::fromLatin1(n)); };
            const fb::Value package = f("NR_PACZKI");
            const core::Money amount = f("POTRACENIE").toMoney();
            totals_.value += f("WART_POCZ").toMoney();
            totals_.before += f("WART_BO").toMoney();
            totals_.amount += amount;
            totals_.left += f("WART_KON").toMoney();
            // The last three values, KONTO, KWOTA_WN and KWOTA_MA, stay empty here because the
            // account row that follows carries them.
            rows_.addRow({kItem,
                          package,
                          f("NR_FAKTURY"),
                          f("DATA_FAKTURY"),
                          f("WART_POCZ"),
                          f("ILE_DNI"),
                          f("DZIEN_RATA"),
                          f("WART_BO"),
                          amount,
                          f("WART_KON"),
                          f("NR_PK"),
                          f("UWAGI"),
                          {},
                          {},
                          {}});
            // The whole month's amount goes to the item's own side: 27.16 with STRONA "MA" gives
            // an empty KWOTA_WN and a KWOTA_MA of 27.16.
            const auto item = sides(f("STRONA").toString(), amount);
            rows_.addRow({kAccount,
                          package,
                          {},
                          {},
                          {},
                          {},
                          {},
                          {},
                          {},
                          {},
                          {},
                          {},
                          f("KONTO"),
                          item.first,
                          item.second});
            // One query serves the splits of all items. It is closed before the new package number
            // is set, so that the next open reads this item's splits and not the previous one's.
            splits.close();
            splits.setParam(QStringLiteral("NR_PACZKI"), package);
            for (splits.open(); !splits.eof(); splits.next()) {
                const core::Money k = splits.field(QStringLiteral("KWOTA")).toMoney();
                // Adds the split's amount whatever its side, so WN and MA splits count together in
                // this total.
                totals_.splits += k;
                const auto s = sides(splits.field(QStringLiteral("STRONA")).toString(), k);
                // The package number is repeated on the split rows too, since the group below
                // breaks where NR_PACZKI changes; without it the closing line would fall between
                // an item and its splits.
                rows_.addRow({kSplit,
                              package,
                              {},
                              {},
                              {},
                              {},
                              {},
                              {},
                              {},
                              {},
                              {},
                              {},
                              splits.field(QStringLiteral("KONTO")),
                              s.first,
                              s.second});
            }
        }
    }

    report::Report& r = report_;
    r.name = QStringLiteral("fmQRPotrMRK");
    r.title = QStringLiteral("Międzyokresowe rozliczenie kosztów");
    r.page.size = QPageSize::A4;
    r.page.orientation = QPageLayout::Landscape;
    // The report gets the address of the member, so rows_ must live as long as the report is used.
    r.setDataSource(&rows_);
    // Taken once the page size and orientation are set, because the positions below are parts of
    // this width.
    const qreal pw = r.printableWidth();

    report::Band& ph = r.pageHeader();
    // The three areas share the width as 0.5 for the firm, 0.3 for the date and 0.2 for the page
    // number, which adds up to 1 without overlap.
    ph.height = 16;
    report::StandardPageHeader{.dateAt = QRectF(pw * 0.5, 0, pw * 0.3, 12),
                               .dateStyle = font(7),
                               .firm = companyName,
                               .firmAt = QRectF(0, 0, pw * 0.5, 12),
                               .firmStyle = font(8, true),
                               .pageAt = QRectF(pw * 0.8, 0, pw * 0.2, 12),
                               .pageStyle = font(7, false, Qt::AlignRight),
                               .datePrefix = QStringLiteral("Druk dn:"),
                               .pagePrefix = QStringLiteral("Strona "),
                               .date = report::TextElement::Source::PrintDate,
                               .firmFirst = true}
        .addTo(ph);
    ph.addLine(QRectF(0, 14, pw, 0), 0.5);

    // The period is cut by position: "2024.05" gives month 5 from characters 5 and 6, and the year
    // "2024" from the first four.
    const int month = period.mid(5, 2).toInt();
    r.titleBand().height = 24;
    r.titleBand().addLabel(QStringLiteral("Międzyokresowe rozliczenie kosztów za miesiąc ") +
                               core::MonthName(month) + u' ' + period.left(4),
                           QRectF(0, 4, pw, 16), font(11, true, Qt::AlignHCenter));

    // Columns: x and width as parts of the printable width.
    struct Col {
        qreal x, w;
    };
    // The columns must not overlap and must end at 1. For example, amount starts at 0.51 with
    // width 0.09 and ends at 0.60, where left begins. Header, detail and summary share these
    // values, so a change here moves all three together.
    const Col number{0, 0.12}, date{0.12, 0.08}, value{0.20, 0.09}, days{0.29, 0.05}, rate{0.34, 0.08},
        before{0.42, 0.09}, amount{0.51, 0.09}, left{0.60, 0.09}, pk{0.70, 0.10}, remarks{0.80, 0.20};
    // Three units are taken off each width as a gap, so right-aligned figures do not touch the
    // next column. With a printable width of 800, the value column starts at 160 and is 72 - 3 =
    // 69 wide.
    const auto rect = [pw](Col c, qreal y, qreal h = 11) { return QRectF(c.x * pw, y, c.w * pw - 3, h); };
    const report::Style head = font(7, true), headRight = font(7, true, Qt::AlignRight);
    // Rows at 2 and 12 head the item's line; the row at 24 heads the account and split lines,
    // whose amounts reuse the amount and left columns.
    report::Band& ch = r.columnHeader();
    ch.height = 38;
    ch.addLabel(QStringLiteral("NR DOKUMENTU"), rect(number, 2), head);
    ch.addLabel(QStringLiteral("DATA DOKUM"), rect(date, 2), head);
    ch.addLabel(QStringLiteral("WARTOŚĆ"), rect(value, 2), headRight);
    ch.addLabel(QStringLiteral("POCZĄTKOWA"), rect(value, 12), headRight);
    ch.addLabel(QStringLiteral("ILE"), rect(days, 2), headRight);
    ch.addLabel(QStringLiteral("DNI"), rect(days, 12), headRight);
    ch.addLabel(QStringLiteral("STAWKA"), rect(rate, 2), headRight);
    ch.addLabel(QStringLiteral("DZIENNA"), rect(rate, 12), headRight);
    ch.addLabel(QStringLiteral("UMORZONO"), rect(before, 2), headRight);
    ch.addLabel(QStringLiteral("W POPRZ.MC"), rect(before, 12), headRight);
    ch.addLabel(QStringLiteral("POTRĄCENIE"), rect(amount, 2), headRight);
    ch.addLabel(QStringLiteral("W M-CU"), rect(amount, 12), headRight);
    ch.addLabel(QStringLiteral("STAN KONC"), rect(left, 2), headRight);
    ch.addLabel(QStringLiteral("NR PK"), rect(pk, 2), head);
    ch.addLabel(QStringLiteral("UWAGI"), rect(remarks, 2), head);
    ch.addLabel(QStringLiteral("KONTO"), rect(number, 24), head);
    ch.addLabel(QStringLiteral("KWOTA WN"), rect(amount, 24), headRight);
    ch.addLabel(QStringLiteral("KWOTA MA"), rect(left, 24), headRight);
    ch.addLine(QRectF(0, 36, pw, 0), 0.5);

    // One detail band; each element prints only on the rows of its kind.
    const auto onKind = [](const QString& kind, const QString& field, const QString& mask) {
        // The arguments are captured by value because the function runs later, while the report
        // prints, when the constructor's locals are gone.
        return [kind, field, mask](const report::PrintContext& c) {
            if (c.value(QStringLiteral("KIND")).toString() != kind) return QString();
            const fb::Value v = c.value(field);
            if (v.isNull()) return QString();
            if (!mask.isEmpty()) return report::formatValue(v, mask);
            // The field's name is tested as well as the value, so only DATA fields are written as
            // dates; a text that happens to convert to a date prints unchanged apart from
            // trimming.
            if (v.toDate().isValid() && field.startsWith(QLatin1String("DATA")))
                return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            return v.toString().trimmed();
        };
    };
    const report::Style plain = font(7), right = font(7, false, Qt::AlignRight);
    report::Band& d = r.detail();
    d.height = 11;
    d.addFunction(onKind(kItem, QStringLiteral("NR_FAKTURY"), {}), rect(number, 0), plain);
    d.addFunction(onKind(kItem, QStringLiteral("DATA_FAKTURY"), {}), rect(date, 0), plain);
    d.addFunction(onKind(kItem, QStringLiteral("WART_POCZ"), kAmountMask), rect(value, 0), right);
    d.addFunction(onKind(kItem, QStringLiteral("ILE_DNI"), {}), rect(days, 0), right);
    // Four decimals, matching the scale at which the write-off calculation stores the daily rate;
    // two would hide part of a rate such as 1.2346.
    d.addFunction(onKind(kItem, QStringLiteral("DZIEN_RATA"), QStringLiteral("### ##0.0000")), rect(rate, 0),
                  right);
    d.addFunction(onKind(kItem, QStringLiteral("WART_BO"), kAmountMask), rect(before, 0), right);
    d.addFunction(onKind(kItem, QStringLiteral("POTRACENIE"), kAmountMask), rect(amount, 0), right);
    d.addFunction(onKind(kItem, QStringLiteral("WART_KON"), kAmountMask), rect(left, 0), right);
    d.addFunction(onKind(kItem, QStringLiteral("NR_PK"), {}), rect(pk, 0), plain);
    d.addFunction(onKind(kItem, QStringLiteral("UWAGI"), {}), rect(remarks, 0), plain);
    // These elements lie over the item's amount and left columns, which works because a row has
    // one kind and the others give empty text. The item's account stands bold in the first column,
    // while split accounts stand in the date column and so look indented.
    for (const QString& kind : {kAccount, kSplit}) {
        const report::Style accountStyle = kind == kAccount ? font(7, true) : plain;
        d.addFunction(onKind(kind, QStringLiteral("KONTO"), {}), rect(kind == kAccount ? number : date, 0),
                      accountStyle);
        d.addFunction(onKind(kind, QStringLiteral("KWOTA_WN"), kAmountMask), rect(amount, 0), right);
        d.addFunction(onKind(kind, QStringLiteral("KWOTA_MA"), kAmountMask), rect(left, 0), right);
    }

    // The footer's thin line closes an item after its last split. This relies on the item's rows
    // having been added one after another.
    report::Group& byItem = r.addGroup({QStringLiteral("NR_PACZKI")});
    byItem.footer.height = 4;
    byItem.footer.addLine(QRectF(0, 2, pw, 0), 0.3);

    report::Band& s = r.summary();
    s.height = 18;
    const report::Style total = font(7, true, Qt::AlignRight);
    s.addLabel(QStringLiteral("Razem:"), rect(number, 3), font(8, true));
    s.addLabel(printouts::Amount(totals_.value), rect(value, 3), total);
    s.addLabel(printouts::Amount(totals_.before), rect(before, 3), total);
    s.addLabel(printouts::Amount(totals_.amount), rect(amount, 3), total);
    s.addLabel(printouts::Amount(totals_.left), rect(left, 3), total);
    // The splits' total has no column of its own, so it stands under NR PK, beside the items'
    // totals.
    s.addLabel(printouts::Amount(totals_.splits), rect(pk, 3), total);

    composite_.title = r.title;
    // Stores the address of the member report_. A copied or moved object would still point at the
    // report of the original, so it should be used where it was built.
    composite_.reports.push_back(&report_);
}

bool PrintWriteOffs(fb::Database& db, const QString& period, const QString& companyName) {
    // The layout is local to the lambda, so the rows and the report last until showPreview
    // returns.
    return printouts::Shielded([&] {
        TfmQRPotrMRK layout(db, period, companyName);
        report::showPreview(layout.composite());
        return true;
    });
}

} // namespace ledger::accruals
