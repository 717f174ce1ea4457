// The register balancing's printout of the account or the invoice view.

#include "core/params/Param.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "ledger_reports/balancing/RegisterSums.h"
#include "platform/data/DataSet.h"
#include "platform/report/PrintPort.h"
#include "platform/report/StandardPageHeader.h"

namespace ledger_reports::balancing {

namespace {

using ledger::printouts::font;
using report::Band;
using report::FieldType;
using report::mm;
using report::TextElement;

// Shared by the amount fields of both layouts; the text columns get an empty mask instead.
const QString kMask = QStringLiteral("### ### ### ##0.00");

} // namespace

// The layout is chosen by the grid's columns, the rows are copied into source_, and the bands are
// then placed on report_. In the end report_ refers to source_ and composite_ to report_, all
// members of this one object, so it has to stay in place while the composite is used.
TfmQRWydrSumy4i5::TfmQRWydrSumy4i5(const QString& title, data::DataSet& grid) {
    invoices_ = grid.fieldIndex(QStringLiteral("NUMFAK")) >= 0;
    report_.name = QStringLiteral("TfmQRWydrSumy4i5");
    report_.title = title;
    composite_.title = title;
    const qreal pw = report_.printableWidth();

    struct Column {
        QString caption, field;
        bool amount;
    };
    // One list drives the source's fields, the values of each row and the placing of captions and
    // fields, so its order is the printed order. A column added here must also be counted in the
    // widths further down.
    const QList<Column> cols =
        invoices_ ? QList<Column>{{QStringLiteral("KOD"), QStringLiteral("KOD"), false},
                                  {QStringLiteral("DATA"), QStringLiteral("DATA_FAKTURY"), false},
                                  {QStringLiteral("Numfak"), QStringLiteral("NUMFAK"), false},
                                  {QStringLiteral("S4"), QStringLiteral("S4"), true},
                                  {QStringLiteral("S5"), QStringLiteral("S5"), true},
                                  {QStringLiteral("S490"), QStringLiteral("S490"), true},
                                  {QStringLiteral("S4_490"), QStringLiteral("S4_490"), true},
                                  {QStringLiteral("S5_490"), QStringLiteral("S5_490"), true}}
                  : QList<Column>{{QStringLiteral("KONTO"), QStringLiteral("KONTO"), false},
                                  {QStringLiteral("KWOTA WN"), QStringLiteral("KWOTA_WN"), true},
                                  {QStringLiteral("KWOTA_MA"), QStringLiteral("KWOTA_MA"), true}};
    for (const Column& c : cols)
        source_.addField(c.field, c.amount ? FieldType::Number : FieldType::Text);
    // The walk moves the grid's own cursor and leaves it past the last row.
    if (!grid.active()) grid.open();
    for (grid.first(); !grid.eof(); grid.next()) {
        std::vector<fb::Value> row;
        for (const Column& c : cols) {
            const fb::Value& v = grid.value(c.field);
            // An empty amount is stored as zero, so a Number field gets a Money value in each row.
            if (c.amount)
                row.push_back(v.isNull() ? fb::Value(core::Money()) : fb::Value(v.toMoney()));
            else if (c.field == QStringLiteral("DATA_FAKTURY"))
                row.push_back(fb::Value(ledger::printouts::Dmy(v)));
            else
                row.push_back(fb::Value(v.isNull() ? QString() : v.toString().trimmed()));
        }
        source_.addRow(row);
    }
    report_.setDataSource(&source_);

    Band& ph = report_.pageHeader();
    ph.height = 14;
    report::StandardPageHeader{.dateAt = QRectF(0, 0, pw * 0.35, 12),
                               .dateStyle = font(7),
                               .firm = core::ParamStore().CompanyName(),
                               .firmAt = QRectF(pw * 0.35, 0, pw * 0.65, 12),
                               .firmStyle = font(8, true)}
        .addTo(ph);
    Band& t = report_.titleBand();
    t.height = 18;
    t.addLabel(title, QRectF(0, 0, pw, 16), font(10, true, Qt::AlignHCenter));

    // Text columns have a fixed width and the amounts share what is left. On a printable width of
    // 190 mm the invoice layout gives (190 - 3 * 25) / 5 = 23 mm per amount, the account layout
    // (190 - 50) / 2 = 70 mm.
    const qreal textWidth = invoices_ ? mm(25) : mm(50);
    // Must equal the number of columns flagged as amounts above, or the columns no longer fill the
    // width exactly.
    const int amounts = invoices_ ? 5 : 2;
    const int texts = cols.size() - amounts;
    const qreal amountWidth = (pw - textWidth * texts) / amounts;
    Band& ch = report_.columnHeader();
    ch.height = 14;
    Band& d = report_.detail();
    d.height = 11;
    qreal x = 0;
    for (const Column& c : cols) {
        const qreal w = c.amount ? amountWidth : textWidth;
        const Qt::Alignment a = c.amount ? Qt::AlignRight : Qt::AlignLeft;
        // The 1 mm taken off each width keeps a right-aligned amount from touching the column
        // after it.
        ch.addLabel(c.caption, QRectF(x, 1, w - mm(1), 12), font(8, true, a));
        d.addField(c.field, QRectF(x, 0, w - mm(1), 10), c.amount ? kMask : QString(), font(8, false, a));
        x += w;
    }
    ch.addLine(QRectF(0, 13, pw, 0), 0.5);
    // Only the account view is closed by a frame; neither layout prints sums.
    if (!invoices_) {
        Band& s = report_.summary();
        s.height = 4;
        s.addFrame(QRectF(0, 1, pw, 2), 0.5);
    }
    composite_.reports.push_back(&report_);
}

void PrintRegisterSums(const QString& title, data::DataSet& grid) {
    // The layout is a local object, so its report and copied rows last only until showPreview
    // returns.
    TfmQRWydrSumy4i5 layout(title, grid);
    report::showPreview(layout.composite());
}

} // namespace ledger_reports::balancing
