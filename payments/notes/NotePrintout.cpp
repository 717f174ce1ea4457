/*
 * Builds the printout of one transfer note: a framed block with the note's data, its payment lines
 * grouped by contractor with subtotals, and a grand total. The constructor reads the lines into
 * memory in a short read-only transaction and then places the bands, so the finished report no
 * longer needs the database. PrintNote builds the report and shows it in the preview.
 */
#include "payments/notes/NotePrintout.h"

#include "base/types/NumberMask.h"
#include "core/db/dBazaFB.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/DataSource.h"
#include "platform/report/PrintPort.h"
#include "platform/report/StandardPageHeader.h"

namespace payments::notes {

namespace {

using report::FieldType;
using report::Style;
using report::TextElement;

// Totals keep both decimals: 250 ends in two zeros here and loses them under kLineMask.
const QString kSumMask = QStringLiteral("### ### ##0.00");
// A line's amount drops trailing zero decimals.
const QString kLineMask = QStringLiteral("### ### ##0.##");
const QString kDateMask = QStringLiteral("dd.mm.yyyy");

class NoteReport : public report::Report {
public:
    // The note and the company name are copied into members, so the caller's objects need not
    // outlive the report.
    NoteReport(fb::Database& db, const ListedNote& note, const QString& companyName)
        : note_(note), company_(companyName) {
        name = QStringLiteral("TfmQrWydrTransferNota");
        title = name;
        // The page is set up before layOut, which takes its widths from printableWidth(). The
        // margins are left, top, right, bottom.
        page.size = QPageSize::A4;
        page.orientation = QPageLayout::Portrait;
        page.marginsMm = QMarginsF(10, 8, 8, 8);
        // Comes before the source is attached, so the report gets it with its fields and rows in
        // place.
        fill(db);
        setDataSource(&source_);
        layOut();
    }

private:
    void fill(fb::Database& db) {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        fb::Query q(db, tr);
        // The LEFT JOIN keeps lines whose contractor has no KARTOD row; they print without a name.
        // Ordering by KOD is what keeps a contractor's lines in one group, and KLUCZ fixes their
        // order inside it.
        q.setSql(QStringLiteral(
            "SELECT T.KOD, K.NAZWA, T.NUMFAK, T.DATA_FAKTURY, T.ZAPLATA, T.KONTO FROM TRANSFER T "
            "LEFT JOIN KARTOD K ON T.KOD=K.KOD WHERE T.NR_PACZKI=:NR_PACZKI AND T.TYP=2 "
            "ORDER BY T.KOD, T.KLUCZ"));
        q.setParam(QStringLiteral("NR_PACZKI"), note_.package);
        q.open();
        // The fields are declared in column order, which is the order of the values in each row
        // added below. The upper-case names are the ones the bands refer to.
        for (int i = 0; i < q.fieldCount(); ++i)
            source_.addField(q.fieldInfo(i).name.toUpper(),
                             report::QueryDataSource::typeOf(fb::columnKind(q.fieldInfo(i))));
        for (; !q.eof(); q.next())
            source_.addRow(q.row());
        q.close();
        tr.end();
    }

    void layOut() {
        const qreal pw = printableWidth();
        const qreal lh = 12;
        Style plain;
        plain.size = 8;
        Style bold = plain;
        bold.bold = true;
        Style right = plain;
        right.align = Qt::AlignRight;
        Style boldRight = bold;
        boldRight.align = Qt::AlignRight;

        // The header line is split into a quarter for the date, half for the company and a quarter
        // for the page number.
        pageHeader().height = 14;
        report::StandardPageHeader{.dateAt = QRectF(0, 1, pw / 4, 12),
                                   .dateStyle = plain,
                                   .firm = company_,
                                   .firmAt = QRectF(pw / 4, 1, pw / 2, 12),
                                   .firmStyle = plain,
                                   .pageAt = QRectF(3 * pw / 4, 1, pw / 4, 12),
                                   .pageStyle = right,
                                   .pagePrefix = QStringLiteral("Strona nr. ")}
            .addTo(pageHeader());

        Style t = bold;
        t.size = 12;
        t.align = Qt::AlignHCenter;
        // Qt writes the month as MM, unlike kDateMask, which goes to the report field.
        const auto dmy = [](const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
        report::Band& title = titleBand();
        title.addLabel(QString::fromUtf8("NOTA - TRANSFER PŁATNOŚCI"), QRectF(0, 0, pw, 18), t);
        const qreal cw = 90;
        // The amount shown here comes from the note itself, while the total at the end is added up
        // from the lines.
        const QList<std::pair<QString, QString>> block{
            {QStringLiteral("Nr raportu"), note_.reportNo},
            {QStringLiteral("Nr noty"), note_.noteNo},
            {QStringLiteral("Data raportu"), dmy(note_.reportDate)},
            {QStringLiteral("Data noty"), dmy(note_.noteDate)},
            {QStringLiteral("Partner"),
             QString::number(note_.partner) + QStringLiteral("  ") + note_.partnerName},
            {QStringLiteral("Kwota"), core::FormatNumberMask(note_.amount.toDecimal(), kSumMask)}};
        // Six rows of 14 take y from 24 to 108. The frame starts at 22 and is 88 high, so it ends
        // at 110, just below the last row. A row added to the block moves the frame and the column
        // captions with it.
        qreal y = 24;
        for (const auto& [caption, value] : block) {
            title.addLabel(caption, QRectF(4, y, cw, lh), bold);
            title.addLabel(value, QRectF(cw + 8, y, pw - cw - 12, lh), plain);
            y += lh + 2;
        }
        title.addFrame(QRectF(0, 22, pw, y - 20));
        y += 8;
        // Left edges of the six columns, shared by the captions, the lines and both totals, so a
        // column is moved by changing its value here.
        const qreal xs[] = {0, 40, 190, 290, 385, 475};
        const QStringList captions{QStringLiteral("Kontrahent"), QString(),
                                   QStringLiteral("Nr faktury"), QStringLiteral("Data faktury"),
                                   QString::fromUtf8("Zapłata"), QStringLiteral("Konto")};
        // The last column has no next edge and runs to the page width. The first reaches to xs[2],
        // 186 wide after the gap of 4, and the empty second caption is skipped.
        for (int i = 0; i < captions.size(); ++i)
            if (!captions[i].isEmpty())
                // "Kontrahent" heads the code and the name.
                title.addLabel(captions[i],
                               QRectF(xs[i], y, (i == 5 ? pw : xs[i == 0 ? 2 : i + 1]) - xs[i] - 4, lh),
                               i == 4 ? boldRight : bold);
        title.height = y + lh + 4;

        detail().height = lh;
        detail().addField(QStringLiteral("KOD"), QRectF(xs[0], 0, 36, lh), {}, plain);
        detail().addField(QStringLiteral("NAZWA"), QRectF(xs[1], 0, xs[2] - xs[1] - 4, lh), {}, plain);
        detail().addField(QStringLiteral("NUMFAK"), QRectF(xs[2], 0, xs[3] - xs[2] - 4, lh), {}, plain);
        detail().addField(QStringLiteral("DATA_FAKTURY"), QRectF(xs[3], 0, xs[4] - xs[3] - 4, lh), kDateMask,
                          plain);
        detail().addField(QStringLiteral("ZAPLATA"), QRectF(xs[4], 0, xs[5] - xs[4] - 8, lh), kLineMask,
                          right);
        detail().addField(QStringLiteral("KONTO"), QRectF(xs[5], 0, pw - xs[5], lh), {}, plain);

        // A new group begins when KOD changes from one row to the next, so it depends on the order
        // of the query.
        report::Group& g = addGroup({QStringLiteral("KOD")});
        g.footer.height = lh + 3;
        g.footer.addLabel(QStringLiteral("Suma kontrahenta"), QRectF(xs[2], 1, xs[4] - xs[2] - 4, lh), bold);
        g.footer.addExpression(QStringLiteral("Sum(ZAPLATA)"), QRectF(xs[4], 1, xs[5] - xs[4] - 8, lh),
                               kSumMask, boldRight);

        summary().height = lh + 6;
        summary().addLabel(QString::fromUtf8("OGÓŁEM NOTA"), QRectF(xs[2], 3, xs[4] - xs[2] - 4, lh), bold);
        // Running accumulation carries the sum on over all contractors, where the group footer
        // gives the sum of one.
        summary().addExpression(QStringLiteral("Sum(ZAPLATA)"), QRectF(xs[4], 3, xs[5] - xs[4] - 8, lh),
                                kSumMask, boldRight, TextElement::Accumulation::Running);
    }

    ListedNote note_;
    QString company_;
    report::MemoryDataSource source_;
};

} // namespace

std::unique_ptr<report::Report> MakeNoteReport(fb::Database& db, const ListedNote& note,
                                               const QString& companyName) {
    return std::make_unique<NoteReport>(db, note, companyName);
}

void PrintNote(fb::Database& db, const ListedNote& note, const QString& companyName) {
    // The report lives only until this function returns, so the preview must be finished with it
    // by then.
    auto r = MakeNoteReport(db, note, companyName);
    report::showPreview(*r);
}

void PrintNote(const ListedNote& note, const QString& companyName) {
    PrintNote(core::dmBazaFB().IBDatabaseZORV(), note, companyName);
}

} // namespace payments::notes
