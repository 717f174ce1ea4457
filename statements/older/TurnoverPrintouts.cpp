/*
 * Turns the login's stored statement lines into a previewed report. ReadStatementLines loads the
 * raw rows in a read-only transaction, LayOutLines turns them into finished texts, and the
 * TurnoverPrintout constructor copies those texts into a memory data source and builds the bands
 * over it. PrintTurnoverStatement runs these steps in that order. The field names tie the data to
 * the bands: a column is filled, placed and tested by the same name, so a renamed field has to
 * change in each of these places.
 */
#include "statements/older/TurnoverPrintouts.h"
#include "platform/report/PrintPort.h"
#include "platform/report/StandardPageHeader.h"
#include "statements/older/PrintoutParts.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "statements/engine/StatementPrintout.h"

namespace statements::older {

namespace {

using report::Band;
using report::FieldType;
using report::Style;

// Three pairs of debit and credit in the order of the printed columns. The constructor picks
// columns by offset into this list: 0 starts at BO_WN, 2 at KWOTA_WN. PrintedLine::amounts is
// written to the source in this same order, so the two must stay aligned.
const char* const kAmountFields[] = {"BO_WN", "BO_MA", "KWOTA_WN", "KWOTA_MA", "STK_WN", "STK_MA"};

} // namespace

// The columns are read by position, so the SELECT list and the indexes below change together: 0 to
// 4 are texts, the amounts start at 5 and the five signs at 11.
std::vector<StatementLine> ReadStatementLines(fb::Database& db, int session) {
    std::vector<StatementLine> lines;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(
                QStringLiteral("SELECT TYP, DRUK, KRESKA, KONTO, OPIS, BO_WN, BO_MA, KWOTA_WN, KWOTA_MA, "
                               "STK_WN, STK_MA, Z_A, Z_B, Z_C, Z_D, Z_E FROM TEMP_TRAWYN WHERE KOMPUTER = :K "
                               "ORDER BY LP, KONTO"));
            q.setParam(QStringLiteral("K"), session);
            for (q.open(); !q.eof(); q.next()) {
                StatementLine l;
                l.typ = q.field(0).toString();
                l.druk = q.field(1).toString();
                l.kreska = q.field(2).toString();
                l.konto = q.field(3).toString();
                l.opis = q.field(4).toString();
                for (int c = 0; c < kAmountColumns; ++c)
                    l.amounts[static_cast<size_t>(c)] =
                        q.field(5 + c).isNull() ? core::Money()
                                                : core::Money::fromDouble(q.field(5 + c).toDouble());
                for (int k = 0; k < 5; ++k)
                    l.signs[static_cast<size_t>(k)] = q.field(11 + k).toString();
                lines.push_back(l);
            }
            q.close();
        },
        fb::ReadOnlyOptions());
    return lines;
}

TurnoverPrintout::TurnoverPrintout(PrintLayout layout, const TurnoverPrintRequest& request,
                                   const std::vector<PrintedLine>& lines) {
    const bool balances = layout == PrintLayout::Balances;
    source_.addField(QStringLiteral("KONTO"), FieldType::Text);
    source_.addField(QStringLiteral("OPIS"), FieldType::Text);
    for (const char* f : kAmountFields)
        source_.addField(QString::fromLatin1(f), FieldType::Text);
    source_.addField(QStringLiteral("BOLD"), FieldType::Integer);
    source_.addField(QStringLiteral("RULE"), FieldType::Integer);
    // Values are appended in the order in which the fields were added above: account, description,
    // amounts, BOLD, RULE. A field added in one place needs its value at the same position in the
    // other.
    for (const PrintedLine& l : lines) {
        std::vector<fb::Value> row{l.konto, l.opis};
        for (const QString& a : l.amounts)
            row.emplace_back(a);
        row.emplace_back(l.bold ? 1 : 0);
        row.emplace_back(l.rule ? 1 : 0);
        source_.addRow(row);
    }

    report_.name = balances ? QStringLiteral("TfmQRDZO1") : QStringLiteral("TfmQRDZO2");
    report_.title = report_.name;
    report_.printTime = request.printTime;
    report_.page.orientation = balances ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The report is given the address of the member source_, which is declared before report_ and
    // therefore destroyed after it.
    report_.setDataSource(&source_);

    const qreal pw = report_.printableWidth();
    // Eight units of width for each account character. With accountLength 20 the account takes
    // 160, the description starts at 165 and is 180 wide, and the amounts start at 350. A longer
    // account only takes room from the description: amountsX stays at 350 for every length.
    const qreal accountWidth = 8.0 * request.accountLength;
    const qreal descriptionX = accountWidth + 5;
    const qreal descriptionWidth = 340 - accountWidth;
    const qreal amountsX = descriptionX + descriptionWidth + 5;
    const int shown = balances ? 6 : 2;
    const qreal columnWidth = (pw - amountsX) / shown;
    // The turnovers layout shows two columns from index 2, KWOTA_WN and KWOTA_MA; the balances
    // layout shows all six from index 0.
    const int firstShown = balances ? 0 : 2;

    Band& t = report_.titleBand();
    t.height = 24;
    t.addLabel(request.title, QRectF(0, 2, pw, 20), font(12, true, Qt::AlignHCenter));

    Band& ph = report_.pageHeader();
    ph.height = 18;
    report::StandardPageHeader{.dateAt = QRectF(pw / 2, 2, pw / 4, 14),
                               .dateStyle = font(8),
                               .firm = request.company,
                               .firmAt = QRectF(0, 2, pw / 2, 14),
                               .firmStyle = font(8),
                               .pageAt = QRectF(pw * 3 / 4, 2, pw / 4, 14),
                               .pageStyle = font(8, false, Qt::AlignRight),
                               .firmFirst = true}
        .addTo(ph);

    Band& ch = report_.columnHeader();
    ch.height = 34;
    ch.addFrame(QRectF(0, 0, pw, 34));
    ch.addLabel(QStringLiteral("KONTO"), QRectF(2, 10, accountWidth, 14), font(8, true));
    ch.addLabel(QStringLiteral("OPIS"), QRectF(descriptionX, 10, descriptionWidth, 14), font(8, true));
    // One caption spans each debit and credit pair: three pairs with balances, one without.
    // QStringList::value gives an empty text for a missing caption, so a short list leaves the
    // heading blank.
    for (int pair = 0; pair < shown / 2; ++pair) {
        const qreal x = amountsX + pair * 2 * columnWidth;
        ch.addLabel(request.captions.value(pair), QRectF(x, 2, 2 * columnWidth, 14),
                    font(8, true, Qt::AlignHCenter));
        ch.addLabel(QStringLiteral("WINIEN"), QRectF(x, 18, columnWidth, 14), font(8, false, Qt::AlignRight));
        ch.addLabel(QStringLiteral("MA"), QRectF(x + columnWidth, 18, columnWidth, 14),
                    font(8, false, Qt::AlignRight));
    }

    Band& d = report_.detail();
    d.height = 14;
    boldByLine(d.addField(QStringLiteral("KONTO"), QRectF(2, 1, accountWidth, 12), {}, font(8)));
    boldByLine(
        d.addField(QStringLiteral("OPIS"), QRectF(descriptionX, 1, descriptionWidth, 12), {}, font(8)));
    for (int c = 0; c < shown; ++c)
        boldByLine(d.addField(QString::fromLatin1(kAmountFields[firstShown + c]),
                              QRectF(amountsX + c * columnWidth, 1, columnWidth - 2, 12), {},
                              font(8, false, Qt::AlignRight)));
    // The rule under a line that asks for one.
    Band& rule = d.addChild(1);
    // The line sits in a child band of its own, so that it can be left out for a single record
    // without touching the detail band.
    rule.addLine(QRectF(0, 1, pw, 0));
    rule.beforePrint = [](const report::PrintContext& ctx) {
        return ctx.value(QStringLiteral("RULE")).toInt() == 1;
    };

    Band& sum = report_.summary();
    sum.height = 20;
    sum.addLabel(QStringLiteral("Koniec wydruku"), QRectF(0, 4, pw, 14), font(8));
}

void PrintTurnoverStatement(fb::Database& db, PrintLayout layout, const TurnoverPrintRequest& request,
                            int session) {
    // The database work is finished here, before any page is laid out. The document holds only the
    // address of the printout's report, so printout has to stay alive through the preview.
    const std::vector<PrintedLine> lines = LayOutLines(layout, ReadStatementLines(db, session));
    TurnoverPrintout printout(layout, request, lines);
    report::CompositeReport doc;
    doc.title = printout.layout().title;
    doc.reports.push_back(&printout.layout());
    report::showPreview(doc);
}

} // namespace statements::older
