/*
 * Prints one computed statement: reads its stored rows and totals, lays them out for the kind of
 * report and opens the preview. Print builds a TfmQrFkBilans, whose constructor does all the
 * database work and then calls one of three layout methods. The layouts never touch the database;
 * they place fields by the names registered in source_, and report_ draws its detail rows from
 * there. Amounts are already formatted text by then, so blanks for zero are decided while reading,
 * not while printing.
 */
#include "statements/engine/StatementPrintout.h"
#include "platform/report/PrintPort.h"

#include "base/interaction/Interaction.h"
#include "base/types/NumberMask.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/Expression.h"
#include "platform/rtf/Rtf.h"
#include "statements/engine/StatementDefinitions.h"

#include <QFile>
#include <QTextDocument>

namespace statements {

namespace {

using report::Band;
using report::FieldType;
using report::mm;
using report::Style;

const QString kMask = QStringLiteral("### ### ##0.00");
const QColor kShade(223, 223, 223);

// Only size, weight and alignment are set here; the rest of Style keeps its defaults, and the
// background is left to sideLook.
Style font(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    Style s;
    s.size = size;
    s.bold = bold;
    s.align = align;
    return s;
}

// An amount as printed: blank for zero and for a side that is not printed.
QString printed(const fb::Value& v, bool sidePrinted) {
    // The zero test is made on the Money value, after the conversion from the stored number, and
    // not on the raw column. Null, zero and an unprinted side all end as the same empty text.
    if (!sidePrinted || v.isNull()) return {};
    const core::Money m = v.toMoney();
    return m.isZero() ? QString() : core::FormatNumberMask(m.toDecimal(), kMask).trimmed();
}

// The header text 203 as the workstation's file holds it, as HTML.
QString headerHtml(core::TdmBazaFB& dm) {
    // The save must come before the read, so that the file holds the stored text when it is loaded
    // back.
    dm.SaveTextToRtfFile(203, QString());
    QFile f(dm.StationTemplateFile());
    // A file that cannot be opened gives an empty header, and the statement is still printed
    // without it.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    if (bytes.trimmed().isEmpty()) return {};
    QTextDocument doc;
    rtf::ReadRtf(bytes, doc);
    return doc.toHtml();
}

// A side's look: bold by its BOLD flag, grey under its four fields when shaded.
void sideLook(report::TextElement& e, const QString& side) {
    // The side is captured by value because the handler runs later, at printing, when the argument
    // is gone. Both properties are assigned on each call, so a plain row gets an explicit normal
    // weight and an invalid colour instead of whatever the style held before.
    e.onPrint = [side](const report::PrintContext& ctx, QString&, Style& style) {
        style.bold = ctx.value(QStringLiteral("BOLD") + side).toInt() == 1;
        style.background = ctx.value(QStringLiteral("CIEN") + side).toInt() == 1 ? kShade : QColor();
    };
}

} // namespace

// The order matters: the fields are registered before rows are added, and the rows are read before
// a layout is built, since the balance sheet copies the totals into its labels. report_ is given
// the address of source_, a member of the same object, so the object has to stay where it is while
// its layout is in use.
TfmQrFkBilans::TfmQrFkBilans(core::TdmBazaFB& dm, const PrintRequest& request) : request_(request) {
    headerHtml_ = headerHtml(dm);
    // These eight texts and the four flags after them fix the order of the values in each addRow
    // call below. In the amount names the first digit is the side and the second the column: A21
    // is the previous amount of side 2.
    for (const char* name : {"ID1", "OPIS1", "A11", "A12", "ID2", "OPIS2", "A21", "A22"})
        source_.addField(QString::fromLatin1(name), FieldType::Text);
    for (const char* name : {"BOLD1", "BOLD2", "CIEN1", "CIEN2"})
        source_.addField(QString::fromLatin1(name), FieldType::Integer);
    fb::Database& db = dm.IBDatabaseZORV();
    const fb::Params key{{QStringLiteral("TYPRAP"), request.type}, {QStringLiteral("NRRAP"), request.report}};
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            // A row is fetched when either of its sides is to be printed, so the other side has to
            // be blanked while reading. The fields are read by position: 12 and 13 are DRUK1 and
            // DRUK2, and a change to the select list must be carried into the indexes below.
            q.setSql(QStringLiteral(
                "SELECT ID1, OPIS1, KWOTA1_1, KWOTA1_2, ID2, OPIS2, KWOTA2_1, KWOTA2_2, BOLD1, BOLD2, CIEN1, "
                "CIEN2, DRUK1, DRUK2 FROM BILRAWYN WHERE TYPRAP = :TYPRAP AND NRRAP = :NRRAP AND "
                "(DRUK1 = 1 OR DRUK2 = 1) ORDER BY LP"));
            fb::bind(q, key);
            for (q.open(); !q.eof(); q.next()) {
                const bool one = q.field(12).toInt() == 1;
                const bool two = q.field(13).toInt() == 1;
                // Gives the text of a side only when that side is printed. A row with DRUK1 = 0
                // and DRUK2 = 1 gets an empty ID1 and OPIS1 next to a filled ID2 and OPIS2.
                auto text = [&](int i, bool side) {
                    return side && !q.field(i).isNull() ? q.field(i).toString().trimmed() : QString();
                };
                source_.addRow({text(0, one), text(1, one), printed(q.field(2), one),
                                printed(q.field(3), one), text(4, two), text(5, two),
                                printed(q.field(6), two), printed(q.field(7), two), q.field(8).toInt(),
                                q.field(9).toInt(), q.field(10).toInt(), q.field(11).toInt()});
            }
            q.close();
            // Totals over the printed rows labelled exactly "A" to "D".
            for (int side = 1; side <= 2; ++side) {
                // The number replaces every %1 in the query, so side 2 sums KWOTA2_1 and KWOTA2_2
                // over the labels in ID2. The DRUK condition repeats that of the row query, so
                // both look at the same rows.
                const QString c = QString::number(side);
                const auto row = fb::readRow(
                    db, tr,
                    QStringLiteral(
                        "SELECT SUM(KWOTA%1_1), SUM(KWOTA%1_2) FROM BILRAWYN WHERE TYPRAP = :TYPRAP "
                        "AND NRRAP = :NRRAP AND ID%1 IN ('A', 'B', 'C', 'D') AND "
                        "(DRUK1 = 1 OR DRUK2 = 1)")
                        .arg(c),
                    key);
                // Index 0 is the previous amount and index 1 the current one, the order in which
                // the summary places them. A sum over no rows comes back as null and therefore
                // prints blank.
                QString* target = side == 1 ? assets_ : liabilities_;
                for (int i = 0; i < 2; ++i)
                    target[i] = row ? printed((*row)[static_cast<size_t>(i)], true) : QString();
            }
        },
        fb::ReadOnlyOptions());
    report_.name = QStringLiteral("TfmQrFkBilans");
    report_.title = QStringLiteral("Zestawienie bilansu");
    report_.setDataSource(&source_);
    // The type is tested in the same order as in ViewOf: other report, then income statement, and
    // whatever remains is a balance sheet.
    if (IsOtherReport(request.type))
        otherReport();
    else if (IsIncomeType(request.type))
        incomeStatement();
    else
        balanceSheet();
    const bool balance = !IsOtherReport(request.type) && !IsIncomeType(request.type);
    // Set after the layout, so that a requested height wins. The defaults leave room for the
    // fields: those of the balance sheet end at 2 + 14 = 16 of 21, those of the other layouts at 2
    // + 12 = 14 of 17. A new default has to stay above these ends.
    report_.detail().height = request.rowHeight > 0 ? request.rowHeight : (balance ? 21 : 17);
}

// Draws the date line and the two signature blocks from y downwards within the band. The lowest
// text ends at y + 72, so the band must be at least that high: the balance sheet passes 40 and
// needs 112 of its 120, the other layouts pass 12 and need 84 of their 90.
void TfmQrFkBilans::signatures(Band& band, qreal y) {
    const qreal pw = report_.printableWidth();
    const Style small = font(7);
    band.addLabel(QStringLiteral("Sporządzono dnia . . . . . . . .  .  "), QRectF(0, y, pw / 2, 12), font(8));
    band.addLabel(QStringLiteral(". . . . . . . . . . . . . . . . . . . . . . . . . . . . . . ."),
                  QRectF(0, y + 40, pw / 2, 12), small);
    band.addLabel(QStringLiteral("(imię,nazwisko i podpis osoby,której powierzono prowadzenie ksiąg"),
                  QRectF(0, y + 52, pw / 2, 10), small);
    band.addLabel(QStringLiteral("rachunkowych- na podstawie art.52 ust.2 ustawy o rachunkowości)"),
                  QRectF(0, y + 62, pw / 2, 10), small);
    band.addLabel(QStringLiteral(". . . . . . . . . . . . . . . . . . . . . . . . . . . . . . ."),
                  QRectF(pw / 2 + 20, y + 40, pw / 2 - 20, 12), small);
    band.addLabel(QStringLiteral("(imię,nazwisko i podpis kierownika jednostki)"),
                  QRectF(pw / 2 + 20, y + 52, pw / 2 - 20, 10), small);
}

// Draws two mirrored halves, assets on the left from the fields of side 1 and liabilities on the
// right from those of side 2. The column positions a1 and a2 are worked out anew in the title, the
// detail and the summary, and the three must stay equal or the amounts leave their headings.
void TfmQrFkBilans::balanceSheet() {
    const qreal pw = report_.printableWidth();
    const qreal half = pw / 2;
    const qreal amount = 7 + request_.fontChoice;
    const int year = request_.activeMonth.year();
    // Counting from the first of the month gives the true month end: for February 2023, 1 March
    // less one day is 28 February. From 31 January, addMonths(1) would stop at 28 February and the
    // day taken off would give the 27th.
    const QDate first(year, request_.activeMonth.month(), 1);
    const QString previousDate = core::FormatDateDMY(QDate(year - 1, 12, 31));
    const QString currentDate = core::FormatDateDMY(first.addMonths(1).addDays(-1));

    Band& ph = report_.pageHeader();
    ph.height = 14;
    // The first page shows its number in the title band, so this header is held back there.
    ph.printOnFirstPage = false;
    ph.addLabel(QStringLiteral("strona: 2/2"), QRectF(pw - mm(30), 0, mm(30), 12),
                font(8, false, Qt::AlignRight));

    Band& t = report_.titleBand();
    t.height = 150;
    t.addRichText(headerHtml_, QRectF(0, 0, pw, 40), font(9));
    t.addLabel(QStringLiteral("strona: 1/2"), QRectF(pw - mm(30), 0, mm(30), 12),
               font(8, false, Qt::AlignRight));
    t.addLabel(QStringLiteral("BILANS"), QRectF(0, 44, pw, 20), font(14, true, Qt::AlignHCenter));
    t.addLabel(request_.description, QRectF(0, 66, pw, 14), font(9, false, Qt::AlignHCenter));
    const qreal amountWidth = mm(24);
    for (int side = 0; side < 2; ++side) {
        const qreal x = side * half;
        t.addFrame(QRectF(x, 86, half - 4, 62));
        t.addLabel(side == 0 ? QStringLiteral("A K T Y W A ") : QStringLiteral("P A S Y W A "),
                   QRectF(x + 4, 104, half - 2 * amountWidth - 12, 14), font(10, true));
        // The two amount columns stand at the right of the half with a gap of 2 between them: a1 +
        // amountWidth is 2 short of a2. The second ends at x + half - 6, which is 2 inside the
        // frame.
        const qreal a1 = x + half - 2 * amountWidth - 8;
        const qreal a2 = x + half - amountWidth - 6;
        for (int col = 0; col < 2; ++col) {
            const qreal ax = col == 0 ? a1 : a2;
            t.addLabel(QStringLiteral("Stan na  "), QRectF(ax, 90, amountWidth, 12),
                       font(7, false, Qt::AlignHCenter));
            t.addLabel(col == 0 ? QStringLiteral("poprzedniego") : QStringLiteral("bieżącego"),
                       QRectF(ax, 102, amountWidth, 12), font(7, false, Qt::AlignHCenter));
            t.addLabel(col == 0 ? previousDate : currentDate, QRectF(ax, 116, amountWidth, 12),
                       font(7, true, Qt::AlignHCenter));
        }
    }

    Band& d = report_.detail();
    for (int side = 0; side < 2; ++side) {
        const qreal x = side * half;
        const QString s = QString::number(side + 1);
        const qreal a1 = x + half - 2 * amountWidth - 8;
        const qreal a2 = x + half - amountWidth - 6;
        // All four fields of a side get the same look, so shading covers the number, the
        // description and both amounts. The description starts at mm(9) and ends mm(1) before the
        // first amount.
        sideLook(d.addField(QStringLiteral("ID") + s, QRectF(x, 2, mm(8), 14), {}, font(8)), s);
        Style desc = font(8);
        sideLook(d.addField(QStringLiteral("OPIS") + s, QRectF(x + mm(9), 2, a1 - x - mm(10), 14), {}, desc),
                 s);
        sideLook(d.addField(QStringLiteral("A") + s + u'1', QRectF(a1, 2, amountWidth, 14), {},
                            font(amount, false, Qt::AlignRight)),
                 s);
        sideLook(d.addField(QStringLiteral("A") + s + u'2', QRectF(a2, 2, amountWidth, 14), {},
                            font(amount, false, Qt::AlignRight)),
                 s);
    }

    Band& sum = report_.summary();
    sum.height = 120;
    sum.addLine(QRectF(0, 2, pw, 0));
    for (int side = 0; side < 2; ++side) {
        const qreal x = side * half;
        const qreal a1 = x + half - 2 * amountWidth - 8;
        const qreal a2 = x + half - amountWidth - 6;
        sum.addLabel(side == 0 ? QStringLiteral("AKTYWA ") : QStringLiteral("PASYWA "),
                     QRectF(x, 6, mm(18), 12), font(8, true));
        sum.addLabel(QStringLiteral("razem"), QRectF(x + mm(18), 6, mm(12), 12), font(8, true));
        sum.addLabel(side == 0 ? QStringLiteral("(suma poz. A i B i C i D)")
                               : QStringLiteral("(suma poz. A i B)"),
                     QRectF(x, 18, a1 - x, 10), font(7));
        // The texts were formatted in the constructor. Only this layout prints them, although they
        // are read for every type.
        const QString* totals = side == 0 ? assets_ : liabilities_;
        sum.addLabel(totals[0], QRectF(a1, 6, amountWidth, 12), font(amount, true, Qt::AlignRight));
        sum.addLabel(totals[1], QRectF(a2, 6, amountWidth, 12), font(amount, true, Qt::AlignRight));
    }
    signatures(sum, 40);
}

// Uses the fields of side 1 alone, in a single table with two amount columns. The type decides the
// variant line and the two column titles; the placement is the same for all of them.
void TfmQrFkBilans::incomeStatement() {
    const qreal pw = report_.printableWidth();
    const qreal amount = 7 + request_.fontChoice;
    const QString& type = request_.type;
    const int year = request_.activeMonth.year();
    const QString active =
        QStringLiteral("%1.%2").arg(year).arg(request_.activeMonth.month(), 2, 10, QLatin1Char('0'));
    // The defaults hold for a type not named below. RWK replaces only the variant line and keeps
    // both column titles.
    QString variant = QStringLiteral("( wariant porównawczy )");
    QString previousTitle = QStringLiteral("Poprzedni");
    QString currentTitle = QStringLiteral("sprawozdania");
    if (type == QStringLiteral("RWK")) variant = QStringLiteral("( wariant kalkulacyjny )");
    // Here the first column is the active month and the second the year so far: for March 2024 the
    // titles are "2024.03" and "2024.01 - 2024.03".
    if (type == QStringLiteral("RWM")) {
        previousTitle = active;
        currentTitle = QString::number(year) + QStringLiteral(".01 - ") + active;
    } else if (type == QStringLiteral("RW1M")) {
        previousTitle = QStringLiteral("na :") + core::FormatDateDMY(QDate(year - 1, 12, 31));
        // An empty variant leaves its line out of the title band.
        variant.clear();
    } else if (type == QStringLiteral("RWP")) {
        const QString titles = request_.columnTitles;
        // Only the first semicolon separates: "Plan;2024;x" gives "Plan" and "2024;x". Without one
        // the whole text heads the first column and the second stays untitled. The cut to 30
        // characters applies to the second title alone.
        const qsizetype cut = titles.indexOf(u';');
        previousTitle = cut < 0 ? titles : titles.left(cut);
        currentTitle = cut < 0 ? QString() : titles.mid(cut + 1).left(30);
    }

    Band& t = report_.titleBand();
    t.height = 130;
    t.addRichText(headerHtml_, QRectF(0, 0, pw, 40), font(9));
    t.addLabel(QStringLiteral("RACHUNEK ZYSKÓW I STRAT"), QRectF(0, 44, pw, 20),
               font(14, true, Qt::AlignHCenter));
    t.addLabel(request_.description, QRectF(0, 66, pw, 14), font(9, false, Qt::AlignHCenter));
    if (!variant.isEmpty()) t.addLabel(variant, QRectF(0, 82, pw, 14), font(9, false, Qt::AlignHCenter));
    const qreal aw = mm(28);
    // The columns are 4 apart and the second ends at the right edge. The common heading is 2 * aw
    // + 4 wide, which spans both columns and the gap.
    const qreal a1 = pw - 2 * aw - 4;
    const qreal a2 = pw - aw;
    t.addFrame(QRectF(0, 100, pw, 28));
    t.addLabel(QStringLiteral("Wiersz"), QRectF(2, 108, mm(12), 12), font(8, true));
    t.addLabel(QStringLiteral("Wyszczególnienie"), QRectF(mm(14), 108, a1 - mm(16), 12), font(8, true));
    t.addLabel(QStringLiteral("Suma w zł za okres"), QRectF(a1, 102, 2 * aw + 4, 12),
               font(7, false, Qt::AlignHCenter));
    t.addLabel(previousTitle, QRectF(a1, 114, aw, 12), font(7, true, Qt::AlignHCenter));
    t.addLabel(currentTitle, QRectF(a2, 114, aw, 12), font(7, true, Qt::AlignHCenter));

    // The fields repeat the horizontal positions of the title's headings, so a column moved there
    // has to be moved here too.
    Band& d = report_.detail();
    const QString s = QStringLiteral("1");
    sideLook(d.addField(QStringLiteral("ID1"), QRectF(2, 2, mm(12), 12), {}, font(8)), s);
    sideLook(d.addField(QStringLiteral("OPIS1"), QRectF(mm(14), 2, a1 - mm(16), 12), {}, font(8)), s);
    sideLook(
        d.addField(QStringLiteral("A11"), QRectF(a1, 2, aw, 12), {}, font(amount, false, Qt::AlignRight)), s);
    sideLook(
        d.addField(QStringLiteral("A12"), QRectF(a2, 2, aw, 12), {}, font(amount, false, Qt::AlignRight)), s);

    Band& sum = report_.summary();
    sum.height = 90;
    sum.addLine(QRectF(0, 2, pw, 0));
    signatures(sum, 12);
}

// Prints one amount only, the current one in A12; the previous amount is read but not placed, just
// as OpenResults leaves it out for this kind. The title comes from the request, and the header
// text 203 is not used.
void TfmQrFkBilans::otherReport() {
    const qreal pw = report_.printableWidth();
    const qreal amount = 7 + request_.fontChoice;
    Band& t = report_.titleBand();
    t.height = 70;
    t.addLabel(request_.reportTitle, QRectF(0, 0, pw, 20), font(14, true, Qt::AlignHCenter));
    t.addLabel(request_.description, QRectF(0, 22, pw, 14), font(9, false, Qt::AlignHCenter));
    const qreal aw = mm(30);
    t.addFrame(QRectF(0, 42, pw, 24));
    t.addLabel(QStringLiteral("Wiersz"), QRectF(2, 48, mm(12), 12), font(8, true));
    t.addLabel(QStringLiteral("Wyszczególnienie"), QRectF(mm(14), 48, pw - aw - mm(16), 12), font(8, true));
    t.addLabel(QStringLiteral("Suma w zł za okres"), QRectF(pw - aw, 48, aw, 12),
               font(7, true, Qt::AlignHCenter));

    Band& d = report_.detail();
    const QString s = QStringLiteral("1");
    sideLook(d.addField(QStringLiteral("ID1"), QRectF(2, 2, mm(12), 12), {}, font(8)), s);
    sideLook(d.addField(QStringLiteral("OPIS1"), QRectF(mm(14), 2, pw - aw - mm(16), 12), {}, font(8)), s);
    sideLook(d.addField(QStringLiteral("A12"), QRectF(pw - aw, 2, aw, 12), {},
                        font(amount, false, Qt::AlignRight)),
             s);

    Band& sum = report_.summary();
    sum.height = 90;
    sum.addLine(QRectF(0, 2, pw, 0));
    signatures(sum, 12);
}

// printout and doc are locals, and doc holds only a pointer to the layout, so both must outlive
// the call of showPreview. True means that the preview returned without an exception, not that
// anything was printed.
bool TfmQrFkBilans::Print(core::TdmBazaFB& dm, const PrintRequest& request) {
    try {
        TfmQrFkBilans printout(dm, request);
        report::CompositeReport doc;
        doc.title = printout.layout().title;
        doc.reports.push_back(&printout.layout());
        report::showPreview(doc);
        return true;
    } catch (const fb::Error& e) {
        // The handlers with a text() of their own stand before the general one, which would catch
        // their errors first if those types derive from std::exception.
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
    } catch (const report::ReportError& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()), {}, core::MsgIcon::Error);
    }
    return false;
}

} // namespace statements
