/*
 * Turns the account turnover list into a printable report and formats the sums for the screen
 * panel. One set of amount columns, picked by layout, drives the source's fields, the row values,
 * the headings and the sums, which keeps them in step. The rows are copied into the printout's own
 * source, so printing does not go back to the list. Report, source and document refer to one
 * another inside the returned object, which must therefore live as long as the document is used.
 */
#include "ledger_reports/browsers/BrowserPrintouts.h"

#include "base/types/NumberMask.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "platform/data/DataSet.h"
#include "platform/report/StandardPageHeader.h"

namespace ledger_reports {

using report::Band;
using report::mm;
using report::TextElement;

namespace {

using ledger::printouts::font;
using ledger::printouts::kAmountMask;

// The field name serves twice: to read the value from the list and to name the column in the
// printout's source. The list must therefore contain each field chosen for its layout.
struct AmountColumn {
    QString field;
    QString title;
};

// The order here is the printed order from left to right. The synthetic flag changes only the
// headings of the month's turnover; the fields stay the same.
QList<AmountColumn> columnsOf(TurnoverListLayout layout, bool synthetic) {
    switch (layout) {
    case TurnoverListLayout::Full:
        return {{QStringLiteral("BO_WN"), QStringLiteral("BO  WINIEN")},
                {QStringLiteral("BO_MA"), QStringLiteral("BO MA")},
                {QStringLiteral("OBROTY_WN"), QStringLiteral("OBROTY WINIEN")},
                {QStringLiteral("OBROTY_MA"), QStringLiteral("OBROTY MA  ")},
                {QStringLiteral("SALDO_WN"), QStringLiteral("SALDO WINIEN")},
                {QStringLiteral("SALDO_MA"), QStringLiteral("SALDO MA")}};
    case TurnoverListLayout::MonthTurnover:
        return synthetic ? QList<AmountColumn>{{QStringLiteral("KWOTA_WN"), QStringLiteral("OBROTY WINIEN")},
                                               {QStringLiteral("KWOTA_MA"), QStringLiteral("OBROTY MA")}}
                         : QList<AmountColumn>{{QStringLiteral("KWOTA_WN"), QStringLiteral("OBR.MC WINIEN")},
                                               {QStringLiteral("KWOTA_MA"), QStringLiteral("OBR.MC MA")}};
    // Leaves the switch for the return below, which also gives the function a result on the path
    // after the switch.
    case TurnoverListLayout::Balances:
        break;
    }
    return {{QStringLiteral("SALDO_WN"), QStringLiteral("SALDO WINIEN")},
            {QStringLiteral("SALDO_MA"), QStringLiteral("SALDO MA")}};
}

} // namespace

QString TurnoverSumText(const core::Money& m) {
    // Padded to the mask's width, so that the sums line up in the panel.
    const QString mask = QStringLiteral("## ### ### ##0.00");
    // The mask has 17 characters, so a formatted text of 8 gets 9 leading blanks. A text longer
    // than the mask is not cut. The sums line up only in a fixed-pitch font.
    return core::FormatNumberMask(m.toDecimal(), mask).rightJustified(mask.size());
}

// The printout is built on the heap because the report keeps the address of its source and the
// document that of the report. Handing over the unique_ptr leaves these addresses valid; copying
// the struct would not.
std::unique_ptr<TurnoverListPrintout> TurnoverListReport(data::DataSet& list, TurnoverListLayout layout,
                                                         bool synthetic, const QString& title) {
    auto p = std::make_unique<TurnoverListPrintout>();
    const bool full = layout == TurnoverListLayout::Full;
    const QList<AmountColumn> amounts = columnsOf(layout, synthetic);

    // The rows as the list shows them, with the account's first three characters for the groups.
    report::MemoryDataSource& src = p->source;
    src.addField(QStringLiteral("KONTO"), report::FieldType::Text);
    src.addField(QStringLiteral("NAZWA"), report::FieldType::Text);
    src.addField(QStringLiteral("GRUPA"), report::FieldType::Text);
    for (const AmountColumn& a : amounts)
        src.addField(a.field, report::FieldType::Number);
    // KONTO must be in the list, as its index is used unchecked. NAZWA may be missing, and the
    // names are then printed empty.
    const int konto = list.fieldIndex(QStringLiteral("KONTO"));
    const int nazwa = list.fieldIndex(QStringLiteral("NAZWA"));
    // Reads the remaining rows first, since fetchedCount covers only those already fetched. The
    // loop addresses rows by index and does not step the list's cursor.
    list.fetchAll();
    for (int row = 0; row < list.fetchedCount(); ++row) {
        const QString account = list.valueAt(row, konto).toString().trimmed();
        // The values must follow the order of the addField calls: KONTO, NAZWA, GRUPA, then the
        // amounts. For account 201-15 the group is 201.
        std::vector<fb::Value> values = {account, nazwa < 0 ? QString() : list.textAt(row, nazwa).trimmed(),
                                         account.left(3)};
        for (const AmountColumn& a : amounts) {
            const fb::Value& v = list.valueAt(row, list.fieldIndex(a.field));
            // An empty amount counts as zero in the column and its sums.
            values.push_back(v.isNull() ? fb::Value(core::Money()) : fb::Value(v.toMoney()));
        }
        src.addRow(std::move(values));
    }

    report::Report& r = p->report;
    r.name = full ? QStringLiteral("TfmQRWPelny") : QStringLiteral("TfmQRWP2");
    r.title = r.name;
    r.page.orientation = full ? QPageLayout::Landscape : QPageLayout::Portrait;
    r.page.marginsMm = {10, 10, 10, 10};
    r.setDataSource(&src);
    // Taken only after orientation and margins are set, because the positions below are derived
    // from it.
    const qreal pw = r.printableWidth();

    Band& ph = r.pageHeader();
    ph.height = 14;
    core::TParam& param = core::ParamStore();
    report::StandardPageHeader{.dateAt = QRectF(0, 0, pw * 0.22, 12),
                               .dateStyle = font(7),
                               .firm = param.CompanyName() + u' ' + param.CompanyCity() + u' ' +
                                       param.CompanyStreet(),
                               .firmAt = QRectF(pw * 0.22, 0, pw * 0.6, 12),
                               .firmStyle = font(8, true),
                               .pageAt = QRectF(pw * 0.85, 0, pw * 0.15, 12),
                               .pageStyle = font(7, false, Qt::AlignRight),
                               .datePrefix = QStringLiteral("Druk dn:"),
                               .pagePrefix = QStringLiteral("Strona ")}
        .addTo(ph);

    Band& tb = r.titleBand();
    tb.height = 18;
    tb.addLabel(title, QRectF(0, 2, pw, 14), font(11, true, Qt::AlignHCenter));
    if (full) {
        Band& caption = tb.addChild(13);
        caption.addLabel(core::FinancialYearCaption(2), QRectF(0, 1, pw, 11),
                         font(8, false, Qt::AlignHCenter));
    }

    // The amounts are set against the right edge and the name takes the space between. On A4
    // landscape, 277 mm wide inside the margins, six amounts of 28 mm start at 109 mm and leave
    // 109 - 32 - 1 = 76 mm for the name. In portrait, 190 mm wide, two of 32 mm start at 126 mm
    // and leave 93 mm.
    const qreal accountW = mm(30);
    const qreal nameX = accountW + mm(2);
    const qreal amountW = full ? mm(28) : mm(32);
    const qreal firstAmountX = pw - amountW * amounts.size();
    const qreal nameW = firstAmountX - nameX - mm(1);
    const auto amountX = [&](int i) { return firstAmountX + amountW * i; };

    Band& ch = r.columnHeader();
    ch.height = 14;
    ch.addLabel(QStringLiteral("KONTO"), QRectF(0, 1, accountW, 11), font(8, true));
    ch.addLabel(QStringLiteral("NAZWA"), QRectF(nameX, 1, nameW, 11), font(8, true));
    for (int i = 0; i < amounts.size(); ++i)
        ch.addLabel(amounts.at(i).title, QRectF(amountX(i), 1, amountW - mm(1), 11),
                    font(8, true, Qt::AlignRight));
    ch.addLine(QRectF(0, 13, pw, 0), 0.5);

    Band& d = r.detail();
    d.height = 11;
    d.addField(QStringLiteral("KONTO"), QRectF(0, 0, accountW, 10), {}, font(8));
    d.addField(QStringLiteral("NAZWA"), QRectF(nameX, 0, nameW, 10), {}, font(8));
    for (int i = 0; i < amounts.size(); ++i)
        d.addField(amounts.at(i).field, QRectF(amountX(i), 0, amountW - mm(1), 10), kAmountMask,
                   font(8, false, Qt::AlignRight));

    // Adds one expression per amount column, such as SUM(BO_WN), right under that column's values.
    // The accumulation mode decides whether the sums start again after printing or run on to the
    // end.
    const auto addSums = [&](Band& band, qreal y, TextElement::Accumulation acc) {
        for (int i = 0; i < amounts.size(); ++i)
            band.addExpression(QStringLiteral("SUM(") + amounts.at(i).field + u')',
                               QRectF(amountX(i), y, amountW - mm(1), 11), kAmountMask,
                               font(8, true, Qt::AlignRight), acc);
    };

    // Accounts 201-1 and 201-2 print together under 201. The rows keep the list's order, so
    // accounts with the same first three characters must stand next to each other to share one
    // footer.
    if (full && !synthetic) {
        report::Group& g = r.addGroup({QStringLiteral("GRUPA")});
        g.header.height = 12;
        g.header.addField(QStringLiteral("GRUPA"), QRectF(0, 1, accountW, 10), {}, font(8, true));
        g.footer.height = 14;
        g.footer.addLine(QRectF(firstAmountX, 1, pw - firstAmountX, 0), 0.5);
        // The text is composed at print time from the current group. No blank is put between the
        // parts: group 201 gives RAZEM201.
        g.footer.addFunction(
            [](const report::PrintContext& c) {
                return QStringLiteral("RAZEM") + c.value(QStringLiteral("GRUPA")).toString();
            },
            QRectF(nameX, 2, nameW, 11), font(8, true));
        // The reset makes each footer hold its own group only; without it the sums would include
        // the groups before.
        addSums(g.footer, 2, TextElement::Accumulation::ResetAfterPrint);
    }

    Band& s = r.summary();
    s.height = 16;
    s.addLine(QRectF(0, 1, pw, 0), 0.5);
    s.addLabel(QStringLiteral("OGOLEM"), QRectF(nameX, 3, nameW, 12), font(9, true));
    // Running sums are not reset by the groups, so the last band shows the total of the whole
    // list.
    addSums(s, 3, TextElement::Accumulation::Running);

    p->doc.title = r.title;
    p->doc.reports.push_back(&r);
    return p;
}

} // namespace ledger_reports
