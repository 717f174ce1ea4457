/*
 * Loads the register names and lays out a report of accounting documents on portrait A4. The
 * constructor does the layout: it sets the page, derives the column positions from the printable
 * width and fills the bands from page header to summary. Rows come at print time through source_,
 * and the group header looks up its register in names_, so both live inside the report object. The
 * rows need REJ, DATA, KWOTA_WN and KWOTA_MA and must arrive ordered by REJ, since a group ends
 * where that value changes.
 */
#include "ledger/posting/DocumentListPrintout.h"

#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/StandardPageHeader.h"

#include <cmath>

namespace ledger::posting {

using report::Style;
using report::TextElement;

// When a number occurs twice, the name read later replaces the earlier one.
QHash<int, QString> RegisterNames(fb::Database& db) {
    QHash<int, QString> names;
    fb::Transaction tr(db);
    tr.start();
    fb::Query q(db, tr);
    q.setSql(QStringLiteral("SELECT REJ, NAZWA FROM REJESTRY"));
    for (q.open(); !q.eof(); q.next())
        names.insert(static_cast<int>(q.field(0).toInt()), q.field(1).toString().trimmed());
    return names;
}

TfmQRDnieKs::TfmQRDnieKs(data::DataSet& documents, const QString& monthText, bool posted,
                         const QString& companyName, QHash<int, QString> registerNames)
    : source_(documents), names_(std::move(registerNames)) {
    name = QStringLiteral("fmQRDnieKs");
    title = name;
    page.size = QPageSize::A4;
    page.orientation = QPageLayout::Portrait;
    setDataSource(&source_);

    Style plain;
    plain.size = 9;
    Style bold = plain;
    bold.bold = true;
    Style right = plain;
    right.align = Qt::AlignRight;
    Style boldRight = bold;
    boldRight.align = Qt::AlignRight;
    // The bold style gives the line height for the bands, rounded up to a whole number. The width
    // is read after size and orientation are set, because the columns are shares of it.
    const qreal lh = std::ceil(report::TextMeasure(bold).lineHeight());
    const qreal pw = printableWidth();
    const QString mask = QStringLiteral("# ##0.00");

    pageHeader().height = lh + 6;
    report::StandardPageHeader{.dateAt = QRectF(0, 1, pw / 3, lh),
                               .dateStyle = plain,
                               .firm = companyName,
                               .firmAt = QRectF(pw / 3, 1, pw / 3, lh),
                               .firmStyle = plain,
                               .pageAt = QRectF(2 * pw / 3, 1, pw / 3, lh),
                               .pageStyle = right,
                               .datePrefix = QStringLiteral("Druk dn.")}
        .addTo(pageHeader());
    pageHeader().addLine(QRectF(0, lh + 3, pw, 0));

    // A list of posted documents says so in its title.
    Style t = bold;
    t.size = 12;
    t.align = Qt::AlignHCenter;
    titleBand().height = 30;
    // The month goes into the title in two parts: 032024 prints as 03 2024.
    titleBand().addLabel((posted ? QStringLiteral("WYKAZ DOKUMENTÓW ZAKSIĘGOWANYCH ZA MIESIĄC ")
                                 : QStringLiteral("WYKAZ DOKUMENTÓW NIEZAKSIĘGOWANYCH ZA MIESIĄC ")) +
                             monthText.left(2) + u' ' + monthText.mid(2, 4),
                         QRectF(0, 4, pw, 22), t);

    // The widths are 8, 14, 38, 20 and 20 percent and fill the line, so the amounts start at 60
    // and 80 percent. A query without NR_DOWODU is accepted; the number column then keeps its
    // heading but prints no field.
    const bool numbers = documents.fieldIndex(QStringLiteral("NR_DOWODU")) >= 0;
    const qreal reg = pw * 0.08, date = pw * 0.14, number = pw * 0.38, amount = pw * 0.2;
    const qreal xDate = reg, xNumber = reg + date, xWn = xNumber + number, xMa = xWn + amount;
    columnHeader().height = lh + 4;
    columnHeader().addLabel(QStringLiteral("REJ"), QRectF(0, 1, reg, lh), bold);
    columnHeader().addLabel(QStringLiteral("DATA"), QRectF(xDate, 1, date, lh), bold);
    columnHeader().addLabel(QStringLiteral("NR DOWODU"), QRectF(xNumber, 1, number, lh), bold);
    columnHeader().addLabel(QStringLiteral("KWOTA WN"), QRectF(xWn, 1, amount - 4, lh), boldRight);
    columnHeader().addLabel(QStringLiteral("KWOTA MA"), QRectF(xMa, 1, amount - 4, lh), boldRight);
    columnHeader().addLine(QRectF(0, lh + 3, pw, 0));

    report::Group& byRegister = addGroup({QStringLiteral("REJ")});
    byRegister.header.height = lh + 2;
    // Reads names_ through this while printing, so the report object must stay where it was built.
    // A register without a name prints its number alone.
    byRegister.header.addFunction(
        [this](const report::PrintContext& c) {
            const int r = static_cast<int>(c.value(QStringLiteral("REJ")).toInt());
            return QString::number(r) + QStringLiteral("  ") + names_.value(r);
        },
        QRectF(0, 1, pw, lh), bold);

    detail().height = lh + 1;
    detail().addField(QStringLiteral("REJ"), QRectF(0, 0, reg, lh), {}, plain);
    detail().addField(QStringLiteral("DATA"), QRectF(xDate, 0, date, lh), {}, plain);
    if (numbers) detail().addField(QStringLiteral("NR_DOWODU"), QRectF(xNumber, 0, number, lh), {}, plain);
    detail().addField(QStringLiteral("KWOTA_WN"), QRectF(xWn, 0, amount - 4, lh), mask, right);
    detail().addField(QStringLiteral("KWOTA_MA"), QRectF(xMa, 0, amount - 4, lh), mask, right);

    byRegister.footer.height = lh + 4;
    byRegister.footer.addLine(QRectF(xWn, 1, 2 * amount, 0), 0.3);
    byRegister.footer.addLabel(QStringLiteral("Suma rejestru"), QRectF(xNumber, 2, number, lh), bold);
    // The band decides what the same SUM covers: with 100 and 50 in register 1 and 70 in register
    // 2, the footers show 150 and 70, the summary 220.
    byRegister.footer.addExpression(QStringLiteral("SUM(KWOTA_WN)"), QRectF(xWn, 2, amount - 4, lh), mask,
                                    boldRight);
    byRegister.footer.addExpression(QStringLiteral("SUM(KWOTA_MA)"), QRectF(xMa, 2, amount - 4, lh), mask,
                                    boldRight);

    summary().height = lh + 6;
    summary().addLine(QRectF(0, 1, pw, 0));
    summary().addLabel(QStringLiteral("RAZEM"), QRectF(xNumber, 3, number, lh), bold);
    summary().addExpression(QStringLiteral("SUM(KWOTA_WN)"), QRectF(xWn, 3, amount - 4, lh), mask, boldRight);
    summary().addExpression(QStringLiteral("SUM(KWOTA_MA)"), QRectF(xMa, 3, amount - 4, lh), mask, boldRight);
}

} // namespace ledger::posting
