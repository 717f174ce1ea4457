/*
 * Builds three kinds of account printout, a list of operations, sums by register and sums by
 * month, and shows each in a preview. PrintMonth and PrintPeriod ask for the sort order when they
 * print operations, rewrite the ORDER BY of the history's statement, open it in the period list
 * and hand that dataset to buildOperations or buildRegisterSums. PrintMonthlySums needs no list
 * and prints the months already computed in the balance table. Layout and reading run inside
 * shielded, which turns failures into a message and a false result. The builders share the helpers
 * for headers, titles, figures and totals, which depend on common column positions.
 */
#include "ledger_reports/history/HistoryPrintouts.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "base/types/NumberMask.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/texts/PrintoutCaptions.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "platform/data/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/DataSource.h"
#include "platform/report/Expression.h"
#include "platform/report/PrintPort.h"
#include "platform/report/StandardPageHeader.h"
#include "platform/report/Style.h"

#include <QHash>
#include <memory>

namespace ledger_reports {

using report::Band;
using report::mm;
using report::PrintContext;
using report::TextElement;

namespace {

// The masks widen with what they hold: seven places before the point for a line, nine for a total
// and eleven for amounts carried across pages.
const QString kLineMask = QStringLiteral("# ### ##0.00");
const QString kTotalMask = QStringLiteral("### ### ##0.00");
const QString kCarryMask = QStringLiteral("## ### ### ##0.00");
const QString kSumsMask = QStringLiteral("# ##0.00");

using ledger::printouts::font;

QString masked(const core::Money& m, const QString& mask) {
    return core::FormatNumberMask(m.toDecimal(), mask);
}

QString valueText(const PrintContext& c, const QString& field) {
    const fb::Value v = c.value(field);
    // Missing values print as nothing, and so does ZeroDate below, which is treated as an absent
    // date.
    if (v.isNull()) return {};
    if (v.type() == fb::Value::Type::Date) {
        const QDate d = v.toDate();
        return d == core::ZeroDate() ? QString() : d.toString(QStringLiteral("dd.MM.yy"));
    }
    return v.toString().trimmed();
}

QString dmy(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yy"));
}

// Runs a printout; a database or layout failure is shown and prints nothing.
bool shielded(const std::function<bool()>& work) {
    // Handlers are tried in order, so the specific types stand before std::exception. Since the
    // failure ends here, a caller's clean-up after the call, such as closing the list in
    // PrintMonth, still runs.
    try {
        return work();
    } catch (const fb::Error& e) {
        core::interaction().message(e.text(), {}, core::MsgIcon::Error);
    } catch (const report::ReportError& e) {
        core::interaction().message(QString::fromUtf8(e.what()), {}, core::MsgIcon::Error);
    } catch (const std::exception& e) {
        core::interaction().message(QString::fromUtf8(e.what()), {}, core::MsgIcon::Error);
    }
    return false;
}

void preview(report::Report& r) {
    report::CompositeReport doc;
    doc.title = r.title;
    // The document holds just a pointer, so the report and its data source must stay alive in the
    // caller until the preview returns.
    doc.reports.push_back(&r);
    report::showPreview(doc);
}

// The register names, read once per printout.
QHash<int, QString> registerNames(fb::Database& db) {
    // Looking up a number that is not in the table gives an empty name, so such a register prints
    // with its number alone.
    QHash<int, QString> names;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT REJ, NAZWA FROM REJESTRY"));
        for (q.open(); !q.eof(); q.next())
            names.insert(static_cast<int>(q.field(0).toInt()), q.field(1).toString().trimmed());
        q.close();
    });
    return names;
}

// "Druk dn." with the date and time, the firm's name, the signature line
// under them; the page of the total when pages is set.
void addPageHeader(report::Report& r, bool pages) {
    // Positions are fractions of the printable width, which lets one header serve both landscape
    // and portrait pages.
    const qreal pw = r.printableWidth();
    Band& ph = r.pageHeader();
    ph.height = 26;
    report::StandardPageHeader{.dateAt = QRectF(0, 0, pw * 0.25, 12),
                               .dateStyle = font(7),
                               .firm = core::ParamStore().CompanyName(),
                               .firmAt = QRectF(pw * 0.25, 0, pw * 0.5, 12),
                               .firmStyle = font(8, true)}
        .addTo(ph);
    if (pages) {
        // Number and count are two elements placed side by side, together reading like "Str. 2 z
        // 5"; the first is right-aligned so that they meet.
        ph.addSystem(TextElement::Source::PageNumber, QStringLiteral("Str. "),
                     QRectF(pw * 0.78, 0, pw * 0.12, 12), font(7, false, Qt::AlignRight));
        ph.addSystem(TextElement::Source::PageCount, QStringLiteral(" z "), QRectF(pw * 0.9, 0, pw * 0.1, 12),
                     font(7));
    }
    ph.addLabel(core::ProgramSignature(), QRectF(0, 12, pw * 0.5, 10), font(6));
}

void addTitle(report::Report& r, const QString& title1, const QString& title2, const QString& caption) {
    const qreal pw = r.printableWidth();
    Band& t = r.titleBand();
    t.height = 34;
    t.addLabel(title1, QRectF(0, 0, pw, 16), font(11, true, Qt::AlignHCenter));
    t.addLabel(title2, QRectF(0, 17, pw, 14), font(9, true, Qt::AlignHCenter));
    // The caption has a child band of its own, so an empty one takes up no height.
    if (!caption.isEmpty()) {
        Band& c = t.addChild(14);
        c.addLabel(caption, QRectF(0, 1, pw, 12), font(8, false, Qt::AlignHCenter));
    }
}

// The balance figures as a band of lines: the label, the debit and the credit.
void addFigures(Band& parent, const std::vector<BalanceFigures>& figures, qreal x, qreal w) {
    if (figures.empty()) return;
    // Fourteen units a line and four to spare: five figures make a band 74 high.
    Band& b = parent.addChild(14 * static_cast<qreal>(figures.size()) + 4);
    qreal y = 2;
    for (const BalanceFigures& f : figures) {
        // The label begins 70 mm left of the debit column and ends 2 mm before it, so x must be at
        // least 70 mm. The callers pass 110 mm or more.
        b.addLabel(f.label, QRectF(x - mm(70), y, mm(68), 12), font(8, true));
        b.addLabel(f.debit, QRectF(x, y, w, 12), font(8, false, Qt::AlignRight));
        b.addLabel(f.credit, QRectF(x + w + mm(1), y, w, 12), font(8, false, Qt::AlignRight));
        y += 14;
    }
}

// The summary's label ending before the debit column and the running sums of
// the debit and credit under their columns.
void addRunningTotals(Band& s, const QString& label, qreal wnX, qreal maX, qreal w, const QString& mask) {
    // The label ends 2 mm before the debit column. The sums sit at the x positions of the detail's
    // amounts, so pass the same wnX, maX and w as for the columns.
    s.addLabel(label, QRectF(wnX - mm(30), 3, mm(28), 12), font(9, true, Qt::AlignRight));
    s.addExpression(QStringLiteral("SUM(KWOTA_WN)"), QRectF(wnX, 3, w, 12), mask,
                    font(9, true, Qt::AlignRight), TextElement::Accumulation::Running);
    s.addExpression(QStringLiteral("SUM(KWOTA_MA)"), QRectF(maX, 3, w, 12), mask,
                    font(9, true, Qt::AlignRight), TextElement::Accumulation::Running);
}

// The portrait sums printouts: "KWOTA WINIEN" and "KWOTA MA" heading the
// amount columns over the rule, and the line's two amounts in the detail.
void addAmountHeads(Band& ch, qreal wnX, qreal maX, qreal w, qreal pw) {
    ch.addLabel(QStringLiteral("KWOTA WINIEN"), QRectF(wnX, 1, w, 11), font(8, true, Qt::AlignRight));
    ch.addLabel(QStringLiteral("KWOTA MA"), QRectF(maX, 1, w, 11), font(8, true, Qt::AlignRight));
    // The rule lies at 13, so the column header needs a height of 14, which both callers set
    // beforehand.
    ch.addLine(QRectF(0, 13, pw, 0), 0.5);
}

void addAmountFields(Band& d, qreal wnX, qreal maX, qreal w) {
    // Takes the same positions as addAmountHeads; different ones would shift the amounts from
    // under their headings.
    d.addField(QStringLiteral("KWOTA_WN"), QRectF(wnX, 0, w, 11), kSumsMask, font(8, false, Qt::AlignRight));
    d.addField(QStringLiteral("KWOTA_MA"), QRectF(maX, 0, w, 11), kSumsMask, font(8, false, Qt::AlignRight));
}

// One printout's report with its data; freed after the preview.
struct Printout {
    // The report is given a raw pointer to the source, so the two are kept together and neither
    // may outlive the other in use.
    report::Report report;
    std::unique_ptr<report::DataSource> source;
};

// The debit and credit totals of a dataset's rows.
std::pair<core::Money, core::Money> totalsOf(data::DataSet& ds) {
    core::Money wn, ma;
    // NULL amounts are skipped and count as zero in the totals.
    for (ds.first(); !ds.eof(); ds.next()) {
        const fb::Value a = ds.value(QStringLiteral("KWOTA_WN"));
        const fb::Value b = ds.value(QStringLiteral("KWOTA_MA"));
        if (!a.isNull()) wn += a.toMoney();
        if (!b.isNull()) ma += b.toMoney();
    }
    // Back to the first row, since the report is going to read the same dataset.
    ds.first();
    return {wn, ma};
}

// The dataset must be open and already sorted, with the grouping column first if there is one. The
// column list is settled first, then the header and detail are laid out from it, and the group
// footers, summary and page footer align with the amount columns found on the way.
void buildOperations(Printout& p, data::DataSet& ds, const OperationsLayout& l,
                     const QHash<int, QString>& registers) {
    report::Report& r = p.report;
    r.name = QStringLiteral("TfmQrvKonto");
    r.title = r.name;
    r.page.orientation = QPageLayout::Landscape;
    r.page.marginsMm = {10, 10, 10, 10};
    // A list without operations still gives a printout, with its titles and the balance figures.
    r.printIfEmpty = true;
    p.source = std::make_unique<report::DataSetSource>(ds);
    r.setDataSource(p.source.get());
    const qreal pw = r.printableWidth();
    addPageHeader(r, true);
    addTitle(r, l.title1, l.title2, l.yearCaption);

    struct Column {
        QString caption, field;
        qreal width;
        bool amount = false;
    };
    // The order here is the order on paper, as x simply advances through the list. Captions and
    // field names differ in places, for example LP shows LP_REJ.
    QList<Column> cols{{QStringLiteral("REJ"), QStringLiteral("REJ"), mm(9)},
                       {QStringLiteral("LP"), QStringLiteral("LP_REJ"), mm(10)},
                       {QStringLiteral("DATA"), QStringLiteral("DATA"), mm(15)},
                       {QStringLiteral("NR DOWODU"), QStringLiteral("NR_DOWODU"), mm(26)},
                       {QStringLiteral("NR FAKTURY"), QStringLiteral("NUMFAK"), mm(26)},
                       {QStringLiteral("DATA FAKT"), QStringLiteral("DATA_FAKTURY"), mm(17)},
                       {QStringLiteral("NR WEWN."), QStringLiteral("NR_DOK"), mm(20)}};
    // KONTO takes the place of NR PZ when operations of several accounts are mixed and no contra
    // account is shown. Both are 20 mm wide, so the amount columns stay where they are.
    if (l.accountColumn && !l.contraColumn)
        cols << Column{QStringLiteral("KONTO"), QStringLiteral("KONTO"), mm(20)};
    else
        cols << Column{QStringLiteral("NR PZ"), QStringLiteral("NR_PZ"), mm(20)};
    cols << Column{QStringLiteral("DATA WPISU"), QStringLiteral("DATA_WPISU"), mm(19)};
    // These two must stay next to each other and as wide as amountWidth, because maX is worked out
    // from wnX on that basis.
    cols << Column{QStringLiteral("KWOTA WN"), QStringLiteral("KWOTA_WN"), mm(25), true};
    cols << Column{QStringLiteral("KWOTA MA"), QStringLiteral("KWOTA_MA"), mm(25), true};
    // The contra account stands further right, after the amounts.
    if (l.contraColumn) cols << Column{QStringLiteral("KONTO P"), QStringLiteral("KONTO_P"), mm(20)};
    // Every column is followed by a 1 mm gap. The fixed ones take 223 mm, or 244 mm with the
    // contra account.
    qreal used = 0;
    for (const Column& c : cols)
        used += c.width + mm(1);
    // The text column gets what is left, but at least 20 mm: of a printable width of 277 mm, 54 mm
    // remain without the contra account and 33 mm with it.
    cols << Column{QStringLiteral("TRESC"), QStringLiteral("TRESC"), std::max(mm(20), pw - used)};

    Band& ch = r.columnHeader();
    ch.height = 14;
    Band& d = r.detail();
    d.height = 11;
    qreal x = 0, wnX = 0;
    const qreal amountWidth = mm(25);
    for (const Column& c : cols) {
        const Qt::Alignment align = c.amount ? Qt::AlignRight : Qt::AlignLeft;
        ch.addLabel(c.caption, QRectF(x, 1, c.width, 11), font(7, true, align));
        // Remembered for the sums in the group footer, the summary and the page footer, which have
        // to stand under this column. With the present widths it lies at 171 mm.
        if (c.field == QStringLiteral("KWOTA_WN")) wnX = x;
        // The functions run when the report is printed, after this loop and the column list are
        // gone, so the name is captured as a copy.
        const QString field = c.field;
        // Amounts need the number mask and are bound as fields; other columns go through
        // valueText, which blanks NULL and zero dates and shortens the rest of the dates.
        if (c.amount) {
            d.addField(field, QRectF(x, 0, c.width, 10), kLineMask, font(7, false, Qt::AlignRight));
        } else {
            d.addFunction([field](const PrintContext& ctx) { return valueText(ctx, field); },
                          QRectF(x, 0, c.width, 10), font(field == QStringLiteral("TRESC") ? 6 : 7));
        }
        x += c.width + mm(1);
    }
    ch.addLine(QRectF(0, 13, pw, 0), 0.5);
    const qreal maX = wnX + amountWidth + mm(1);

    // Groups: by register with its name, or by date or document with "SUMA:".
    if (l.grouping != OperationsLayout::Grouping::None) {
        // Whatever is neither by register nor by date falls to the document number, since None has
        // been ruled out above.
        const QString key = l.grouping == OperationsLayout::Grouping::Register ? QStringLiteral("REJ")
                            : l.grouping == OperationsLayout::Grouping::Date   ? QStringLiteral("DATA")
                                                                               : QStringLiteral("NR_DOWODU");
        // Rows with the same key have to be adjacent, or a group would be split and its sum with
        // it. For registers the callers see to this by putting REJ first in the ORDER BY.
        report::Group& g = r.addGroup({key});
        g.header.height = 13;
        if (l.grouping == OperationsLayout::Grouping::Register) {
            // The names are captured by value: PrintPeriod passes a temporary that is gone by the
            // time the preview draws this header.
            g.header.addFunction(
                [registers](const PrintContext& c) {
                    const int reg = static_cast<int>(c.value(QStringLiteral("REJ")).toInt());
                    return QStringLiteral("Rejestr: ") + QString::number(reg) + u' ' + registers.value(reg);
                },
                QRectF(0, 1, pw * 0.6, 11), font(8, true));
        } else {
            g.header.addFunction([key](const PrintContext& c) { return valueText(c, key); },
                                 QRectF(0, 1, pw * 0.3, 11), font(8, true));
        }
        g.footer.height = 14;
        const bool byRegister = l.grouping == OperationsLayout::Grouping::Register;
        // The label ends 2 mm before the debit column, like the one in the summary.
        g.footer.addLabel(byRegister ? QStringLiteral("Suma rejestru") : QStringLiteral("SUMA:"),
                          QRectF(wnX - mm(40), 2, mm(38), 11), font(8, true, Qt::AlignRight));
        g.footer.addExpression(QStringLiteral("SUM(KWOTA_WN)"), QRectF(wnX, 2, amountWidth, 11), kLineMask,
                               font(8, true, Qt::AlignRight));
        g.footer.addExpression(QStringLiteral("SUM(KWOTA_MA)"), QRectF(maX, 2, amountWidth, 11), kLineMask,
                               font(8, true, Qt::AlignRight));
        // The difference appears for registers alone, and not where the installation hides it. It
        // stands to the right of the credit column, in the space under the text columns.
        if (byRegister && !l.hidesDifference) {
            g.footer.addLabel(QStringLiteral("Różnica->"), QRectF(maX + amountWidth + mm(2), 2, mm(18), 11),
                              font(8));
            g.footer.addExpression(QStringLiteral("SUM(KWOTA_WN-KWOTA_MA)"),
                                   QRectF(maX + amountWidth + mm(20), 2, mm(28), 11), kTotalMask,
                                   font(8, false, Qt::AlignRight));
        }
    }

    // The summary: totals, the framed balance and the balance figures.
    Band& s = r.summary();
    // High enough for the totals line and the framed balance, which ends at 31; the figures come
    // in a child band below.
    s.height = 34;
    s.addLine(QRectF(0, 1, pw, 0), 0.5);
    addRunningTotals(s, QStringLiteral("RAZEM "), wnX, maX, amountWidth, kTotalMask);
    // The balance is printed as fixed text, so the totals must be known now, before the report
    // runs; this walks through the whole dataset once.
    const auto [wn, ma] = totalsOf(ds);
    const auto [bWn, bMa] = FramedBalance(wn, ma);
    // The frame reaches two units beyond the two amount columns on either side: it starts at wnX -
    // 2 and is 4 wider than both columns with their gap.
    s.addFrame(QRectF(wnX - 2, 17, amountWidth * 2 + mm(1) + 4, 14), 0.5);
    s.addLabel(bWn, QRectF(wnX, 18, amountWidth, 12), font(9, true, Qt::AlignRight));
    s.addLabel(bMa, QRectF(maX, 18, amountWidth, 12), font(9, true, Qt::AlignRight));
    s.addLabel(QStringLiteral(" <- Saldo"), QRectF(maX + amountWidth + mm(2), 18, mm(25), 12), font(9, true));
    addFigures(s, l.figures, wnX, amountWidth);

    // The page footer: this page's sums, the totals carried from the pages
    // before, the running totals.
    Band& pf = r.pageFooter();
    pf.height = 40;
    pf.addLine(QRectF(0, 1, pw, 0), 0.5);
    // If the first page sums to 100 and the second to 50, the second shows 50 for the page, 100
    // carried and 150 running.
    const struct {
        QString label;
        TextElement::Accumulation acc;
        QString mask;
    } rows[] = {{QStringLiteral("Suma strony"), TextElement::Accumulation::Page, kTotalMask},
                {QStringLiteral("Z przeniesienia"), TextElement::Accumulation::Carried, kCarryMask},
                {QStringLiteral("Narastająco"), TextElement::Accumulation::Running, kCarryMask}};
    qreal y = 3;
    for (const auto& row : rows) {
        pf.addLabel(row.label, QRectF(wnX - mm(40), y, mm(38), 11), font(8, true, Qt::AlignRight));
        // Carried amounts can be wider than a line's, so the debit box is extended 8 mm to the
        // left, keeping its right edge under the column. The credit box is extended to the right
        // instead, as extending it to the left would cover the debit.
        pf.addExpression(QStringLiteral("SUM(KWOTA_WN)"), QRectF(wnX - mm(8), y, amountWidth + mm(8), 11),
                         row.mask, font(8, false, Qt::AlignRight), row.acc);
        pf.addExpression(QStringLiteral("SUM(KWOTA_MA)"), QRectF(maX, y, amountWidth + mm(8), 11), row.mask,
                         font(8, false, Qt::AlignRight), row.acc);
        y += 12;
    }
}

// Expects a dataset with one summed row per register, holding REJ, KWOTA_WN and KWOTA_MA. Grouping
// is not needed, so the summary's running totals over the rows are the totals of the printout.
void buildRegisterSums(Printout& p, data::DataSet& ds, const QString& title1, const QString& title2,
                       const QString& caption, const std::vector<BalanceFigures>& figures,
                       const QHash<int, QString>& registers) {
    report::Report& r = p.report;
    r.name = QStringLiteral("TfmQRvKontoS");
    r.title = r.name;
    r.page.orientation = QPageLayout::Portrait;
    r.page.marginsMm = {10, 10, 10, 10};
    p.source = std::make_unique<report::DataSetSource>(ds);
    r.setDataSource(p.source.get());
    const qreal pw = r.printableWidth();
    addPageHeader(r, false);
    addTitle(r, title1, title2, caption);
    // The debit column starts at 110 mm and the credit at 141 mm, ending at 171 mm. This leaves
    // the 70 mm that addFigures needs for its labels.
    const qreal wnX = mm(110), w = mm(30), maX = wnX + w + mm(1);
    Band& ch = r.columnHeader();
    ch.height = 14;
    ch.addLabel(QStringLiteral("REJ"), QRectF(0, 1, mm(12), 11), font(8, true));
    ch.addLabel(QStringLiteral("NAZWA REJESTRU"), QRectF(mm(14), 1, mm(90), 11), font(8, true));
    addAmountHeads(ch, wnX, maX, w, pw);
    Band& d = r.detail();
    d.height = 12;
    d.addFunction([](const PrintContext& c) { return valueText(c, QStringLiteral("REJ")); },
                  QRectF(0, 0, mm(12), 11), font(8));
    // As in buildOperations, the names are copied into the function, which is called during the
    // preview.
    d.addFunction(
        [registers](const PrintContext& c) {
            return registers.value(static_cast<int>(c.value(QStringLiteral("REJ")).toInt()));
        },
        QRectF(mm(14), 0, mm(90), 11), font(8));
    addAmountFields(d, wnX, maX, w);
    Band& s = r.summary();
    s.height = 16;
    s.addLine(QRectF(0, 1, pw, 0), 0.5);
    addRunningTotals(s, QStringLiteral("RAZEM"), wnX, maX, w, kSumsMask);
    // An empty list of figures, as PrintPeriod passes, adds no band.
    addFigures(s, figures, wnX, w);
}

QString shownAccountName(AccountHistory& h) {
    data::DataSet& list = h.accounts();
    // With many accounts there is no single name to show. The list is checked to be open and on a
    // row before its value is read, so a closed or empty list gives an empty name.
    if (h.mode == AccountMode::Many || !list.active() || list.recNo() < 0) return {};
    return list.value(QStringLiteral("NAZWA")).toString().trimmed();
}

QString accountLine(AccountHistory& h, bool prefix) {
    // The space is added even when the name is empty, so the line then ends with one.
    const QString line = h.ShownAccount() + u' ' + shownAccountName(h);
    return prefix ? QStringLiteral("KONTO:") + line : line;
}

std::optional<QString> askSort() {
    const std::optional<QString> answer =
        core::interaction().inputBox(QStringLiteral("Sortowanie"), QStringLiteral("Jak posortować wydruk?"),
                                     QStringLiteral("DATA,NUMFAK,NR_DOWODU"));
    // A cancelled question gives nullopt and ends the printout quietly. An empty answer is a
    // different case: it is passed on and then refused by PrintOrder.
    if (!answer) return std::nullopt;
    // Upper case, so that PrintMonth can test how the answer begins.
    return answer->toUpper();
}

bool refuseSort(const QString& answer) {
    core::interaction().message(QStringLiteral("Nie można sortować wydruku według: ") + answer +
                                    QStringLiteral("\r\nPodaj nazwy kolumn wydruku oddzielone przecinkami."),
                                {}, core::MsgIcon::Warning);
    // Returns false so that a caller can refuse and leave with a single return statement.
    return false;
}

bool askGroupByRegisters() {
    return core::interaction().question(QStringLiteral("Czy wydruk pogrupowac rejestrami?"), {},
                                        {core::Answer::Yes, core::Answer::No}, core::Answer::Yes,
                                        core::Answer::No) == core::Answer::Yes;
}

QString withoutOrderBy(const QString& sql) {
    // The last ORDER BY may belong to a sub-query, in which case a closing bracket or a FROM
    // follows it and the text is left whole. The list's own ORDER BY must therefore contain no
    // brackets, or it would not be removed.
    const qsizetype at = sql.lastIndexOf(QStringLiteral(" ORDER BY "), -1, Qt::CaseInsensitive);
    // Only an ORDER BY after the last sub-query's condition is the list's own.
    if (at >= 0 && !sql.mid(at).contains(u')') &&
        !sql.mid(at).contains(QStringLiteral(" FROM "), Qt::CaseInsensitive))
        return sql.left(at);
    return sql;
}

} // namespace

// ---- the sort list ----

QStringList SelectListNames(const QString& sql) {
    // Reads the column names from the text of the statement, so they are known before it is run.
    // "SELECT REJ, COALESCE(X, 0) AS KWOTA_WN FROM T" gives REJ and KWOTA_WN.
    QString text = sql.trimmed();
    if (text.startsWith(QStringLiteral("SELECT "), Qt::CaseInsensitive)) text = text.mid(7);
    QStringList items;
    int depth = 0;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A FROM inside brackets, as in a sub-query or EXTRACT, does not end the list. The closing
        // FROM must have plain spaces on both sides to be recognised, not a line break.
        if (depth == 0 && text.mid(i, 6).compare(QStringLiteral(" FROM "), Qt::CaseInsensitive) == 0) break;
        if (c == u'(') ++depth;
        if (c == u')') --depth;
        // Commas between the arguments of a function stay part of the item.
        if (c == u',' && depth == 0) {
            items << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last item is followed by FROM and not by a comma, so it is added here.
    if (!current.trimmed().isEmpty()) items << current;
    QStringList names;
    for (const QString& item : items) {
        const QStringList words = item.simplified().split(u' ');
        // The last word is the alias if there is one, otherwise the column itself. A prefix stays:
        // T.REJ is listed as "T.REJ" and not as "REJ".
        names << words.last().toUpper();
    }
    return names;
}

// Accepts nothing but names from the columns, so "DATA DESC" is refused, as is an empty item in
// "DATA,,REJ". One bad item refuses the whole answer. A name given twice is accepted.
std::optional<QString> PrintOrder(const QString& answer, const QStringList& columns, bool positions) {
    QStringList items;
    for (const QString& raw : answer.split(u',')) {
        const QString item = raw.trimmed().toUpper();
        if (item.isEmpty() || !columns.contains(item)) return std::nullopt;
        items << item;
    }
    if (!positions) return items.join(u',');
    // A union is ordered by the positions of its columns, so the names are exchanged for their
    // places in the list.
    return core::IndexesOfItems(columns.join(u','), items.join(u','));
}

// ---- the figures ----

std::vector<BalanceFigures> BalanceFiguresOf(const BalanceTable& table, bool withMonthStart) {
    // Rows are found by title and not by index. A title that is not found leads to empty texts in
    // the figures and not to a failure.
    auto row = [&](const QString& title) -> const QStringList* {
        for (const QStringList& r : table.cells)
            if (!r.isEmpty() && r.first().trimmed() == title) return &r;
        return nullptr;
    };
    auto cell = [](const QStringList* r, int i) {
        return r && r->size() > i ? r->at(i).trimmed() : QString();
    };
    std::vector<BalanceFigures> out;
    // The parameter first picks the pair of columns: 1 for the debit and credit sums, 3 for the
    // balance shown on one side.
    auto add = [&](const QString& label, const QString& title, int first) {
        const QStringList* r = row(title);
        out.push_back({label, cell(r, first), cell(r, first + 1)});
    };
    add(QStringLiteral("STAN NA POCZĄTEK ROKU"), QStringLiteral("Bilans otwarcia"), 1);
    if (withMonthStart)
        add(QStringLiteral("STAN NA POCZĄTEK MCA"), QStringLiteral("Stan na początek miesiąca"), 1);
    add(QStringLiteral("OBROTY W MIESIĄCU"), QStringLiteral("Obroty w miesiącu"), 1);
    add(QStringLiteral("OBROTY OD POCZĄTKU ROKU"), QStringLiteral("Obroty od początku roku"), 1);
    // Taken from columns 3 and 4, so the closing line prints the balances and not the sums of the
    // two sides.
    add(QStringLiteral("SALDO KOŃCOWE"), QStringLiteral("Stan na koniec miesiąca"), 3);
    return out;
}

std::pair<QString, QString> FramedBalance(const core::Money& debit, const core::Money& credit) {
    const QString zero = QStringLiteral("0.00");
    // 100 and 30 give "70.00" and "0.00". With equal totals both comparisons hold and each side
    // shows a masked zero.
    return {debit >= credit ? masked(debit - credit, kTotalMask) : zero,
            debit <= credit ? masked(credit - debit, kTotalMask) : zero};
}

// ---- the flows ----

bool PrintMonth(AccountHistory& h, bool registerSumsShown) {
    bool byRegisters = true;
    QString sort;
    // The questions come before anything is read, so cancelling the sort leaves the period list as
    // it was. The register sums have a fixed form and ask nothing.
    if (!registerSumsShown) {
        byRegisters = askGroupByRegisters();
        const std::optional<QString> answer = askSort();
        if (!answer) return false;
        sort = *answer;
    }
    const QString month = core::g().ActiveMonth;
    const QString title1 =
        QStringLiteral("RAPORT OPERACJI NA KONCIE ZA MIESIĄC ") + month.left(2) + u' ' + month.mid(2, 4);
    const QString title2 = accountLine(h, true);
    const QString caption = core::FinancialYearCaption(2);
    // The list on the screen is reused for the printout, its statement replaced by the one for
    // printing; that is why it is closed at the end.
    data::DataSet& ds = h.periodList();
    const bool done = shielded([&] {
        const QHash<int, QString> registers = registerNames(h.database());
        if (registerSumsShown) {
            Apply(ds, h.MonthPrintSums());
            ds.open();
            Printout p;
            buildRegisterSums(p, ds, title1, title2, caption, BalanceFiguresOf(h.balance(), false),
                              registers);
            preview(p.report);
            return true;
        }
        Statement st = h.MonthPrintLines();
        const std::optional<QString> order = PrintOrder(sort, SelectListNames(st.sql), false);
        // The answer is checked against the columns of this very statement, before the statement
        // is changed or opened.
        if (!order) return refuseSort(sort);
        // The statement's own order is cut off and the chosen one put in its place. REJ goes first
        // when grouping by registers, so "DATA" becomes "ORDER by REJ,DATA" and a register's rows
        // stay together.
        st.sql = withoutOrderBy(st.sql) +
                 (byRegisters ? QStringLiteral(" ORDER by REJ,") : QStringLiteral(" ORDER by ")) + *order;
        Apply(ds, st);
        ds.open();
        OperationsLayout l;
        l.title1 = title1;
        l.title2 = title2;
        l.yearCaption = caption;
        l.accountColumn = h.mode == AccountMode::Many;
        l.hidesDifference = core::HidesRegisterDifferenceInPrintout();
        l.figures = BalanceFiguresOf(h.balance(), true);
        const bool datesGrouped = !core::OmitsDateGroupingInAccountPrintout();
        // Registers take precedence; without them the beginning of the sort text decides, unless
        // the installation leaves out these groups.
        if (byRegisters)
            l.grouping = OperationsLayout::Grouping::Register;
        else if (datesGrouped && sort.startsWith(QStringLiteral("DATA")))
            l.grouping = OperationsLayout::Grouping::Date;
        else if (datesGrouped && sort.startsWith(QStringLiteral("NR_DOWODU")))
            l.grouping = OperationsLayout::Grouping::Document;
        else
            l.grouping = OperationsLayout::Grouping::None;
        Printout p;
        buildOperations(p, ds, l, registers);
        preview(p.report);
        return true;
    });
    // The period list has to be shown again with "&Pokaż".
    ds.close();
    return done;
}

bool PrintPeriod(AccountHistory& h, const PeriodSettings& s) {
    const bool byRegisters = askGroupByRegisters();
    const QString title1 = QStringLiteral("RAPORT OPERACJI NA KONCIE ZA OKRES: ") + dmy(s.from) +
                           QStringLiteral(" - ") + dmy(s.to);
    const QString title2 = accountLine(h, true);
    const QString caption = core::FinancialYearCaption(2);
    data::DataSet& ds = h.periodList();
    if (s.sums) {
        return shielded([&] {
            // An open list is printed as it stands; it is read again just when it is closed.
            if (!ds.active()) h.ShowPeriodTurnovers(s);
            Printout p;
            buildRegisterSums(p, ds, title1, title2, caption, {}, registerNames(h.database()));
            preview(p.report);
            return true;
        });
    }
    const std::optional<QString> answer = askSort();
    if (!answer) return false;
    // REJ is checked by PrintOrder along with the answer, so it has to be among the columns too. A
    // refusal quotes the operator's answer without it.
    const QString sort = (byRegisters ? QStringLiteral("REJ,") : QString()) + *answer;
    return shielded([&] {
        // When the period has not been shown yet, showing it provides the statement that is taken
        // next.
        if (h.periodStatement().sql.isEmpty()) h.ShowPeriodTurnovers(s);
        Statement st = h.periodStatement();
        // Several ledger tables are one union, ordered by column positions.
        const bool positions = h.periodYears().size() > 1 || s.from.year() != s.to.year();
        const std::optional<QString> order = PrintOrder(sort, SelectListNames(st.sql), positions);
        if (!order) return refuseSort(*answer);
        st.sql = withoutOrderBy(st.sql) + QStringLiteral(" ORDER BY ") + *order;
        Apply(ds, st);
        ds.open();
        OperationsLayout l;
        l.title1 = title1;
        l.title2 = title2;
        l.yearCaption = caption;
        l.grouping = byRegisters ? OperationsLayout::Grouping::Register : OperationsLayout::Grouping::None;
        // Whether there is a contra account is known from the fields of the opened list, so this
        // must follow open. It also decides against the KONTO column, as buildOperations shows one
        // or the other.
        l.contraColumn = ds.findField(QStringLiteral("KONTO_P")) != nullptr;
        l.accountColumn = h.mode == AccountMode::Many && !l.contraColumn;
        l.hidesDifference = core::HidesRegisterDifferenceInPrintout();
        Printout p;
        // No balance figures were set in the layout, so the summary ends with the framed balance
        // of the period's rows.
        buildOperations(p, ds, l, registerNames(h.database()));
        preview(p.report);
        return true;
    });
}

bool PrintMonthlySums(AccountHistory& h) {
    return shielded([&] {
        Printout p;
        report::Report& r = p.report;
        r.name = QStringLiteral("TfmQRvkontoM");
        r.title = r.name;
        r.page.orientation = QPageLayout::Portrait;
        r.page.marginsMm = {10, 10, 10, 10};
        // Kept under its own type until the rows are in, because fields and rows are added through
        // it; afterwards it is moved into the printout.
        auto source = std::make_unique<report::MemoryDataSource>();
        source->addField(QStringLiteral("MIESIAC"), report::FieldType::Text);
        source->addField(QStringLiteral("KWOTA_WN"), report::FieldType::Number);
        source->addField(QStringLiteral("KWOTA_MA"), report::FieldType::Number);
        core::Money wn, ma;
        for (const MonthRow& m : h.balance().months) {
            // The values follow the order in which the fields were added above.
            source->addRow(std::vector<fb::Value>{fb::Value(m.Miesiac), fb::Value(m.Wn), fb::Value(m.Ma)});
            // The totals are summed here while the rows are copied, and the summary prints them as
            // fixed text.
            wn += core::Money::fromDecimal(m.Wn);
            ma += core::Money::fromDecimal(m.Ma);
        }
        p.source = std::move(source);
        // The pointer is taken from the printout, after the move, as the local one is empty by
        // then.
        r.setDataSource(p.source.get());
        const qreal pw = r.printableWidth();
        addPageHeader(r, false);
        addTitle(r, QStringLiteral("MIESIĘCZNE SUMY ZBIORCZE ZA ROK") + core::g().ActiveMonth.mid(2, 4),
                 accountLine(h, false), {});
        // The debit column starts at 90 mm and the credit at 126 mm; the headings, the rows and
        // the summary use the same three values.
        const qreal wnX = mm(90), w = mm(35), maX = wnX + w + mm(1);
        Band& ch = r.columnHeader();
        ch.height = 14;
        ch.addLabel(QStringLiteral("MIESIĄC"), QRectF(0, 1, mm(60), 11), font(8, true));
        addAmountHeads(ch, wnX, maX, w, pw);
        Band& d = r.detail();
        d.height = 12;
        d.addField(QStringLiteral("MIESIAC"), QRectF(0, 0, mm(60), 11), {}, font(8));
        addAmountFields(d, wnX, maX, w);
        Band& s = r.summary();
        s.height = 30;
        s.addLine(QRectF(0, 1, pw, 0), 0.5);
        s.addLabel(QStringLiteral("RAZEM"), QRectF(wnX - mm(30), 3, mm(28), 12),
                   font(9, true, Qt::AlignRight));
        s.addLabel(masked(wn, kSumsMask), QRectF(wnX, 3, w, 12), font(9, true, Qt::AlignRight));
        s.addLabel(masked(ma, kSumsMask), QRectF(maX, 3, w, 12), font(9, true, Qt::AlignRight));
        // The balance only on the side where it is not negative.
        s.addLabel(QStringLiteral("SALDO"), QRectF(wnX - mm(30), 16, mm(28), 12),
                   font(9, true, Qt::AlignRight));
        // Debits of 100 and credits of 30 show 70 on the debit side and nothing on the other.
        // Equal totals meet both conditions and show zero twice.
        if (wn - ma >= core::Money())
            s.addLabel(masked(wn - ma, kSumsMask), QRectF(wnX, 16, w, 12), font(9, true, Qt::AlignRight));
        if (ma - wn >= core::Money())
            s.addLabel(masked(ma - wn, kSumsMask), QRectF(maX, 16, w, 12), font(9, true, Qt::AlignRight));
        preview(r);
        return true;
    });
}

} // namespace ledger_reports
