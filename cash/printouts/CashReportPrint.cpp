/*
 * Turns a cash report request into a printable document. PeriodBalances or ReportBalances derive
 * the opening and closing cash from the rows ReportListRows copies out of the list. LoadCashReport
 * then reads the lines and, under their options, the sums and payments, with SQL whose filter and
 * bound values both follow from the request. TfmQRrkasy runs no query: it copies that data into
 * in-memory sources and stacks up to three reports on them. The balances come first because the
 * title takes its number from them. A placeholder added to the filter needs its value in the
 * parameter list as well.
 */
#include "cash/printouts/CashReportPrint.h"

#include "cash/printouts/LayoutText.h"
#include "core/db/SqlNames.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "platform/report/Mask.h"
#include "platform/report/StandardPageHeader.h"

namespace cash {

namespace {

using report::Band;
using report::FieldType;
using report::mm;
using report::Style;
using report::TextElement;

using layout::amount;
using layout::dmy;
using layout::font;
using layout::kAmountMask;

// The filter of the printout with the operator condition over all of it.
QString fullFilter(const CashReportRequest& r) {
    // Trimming puts WHERE at position 0, so mid(6) cuts exactly the five letters and the space
    // after them and leaves the bare condition. The brackets matter because the filter of a period
    // with decrees is two conditions joined by OR: without them, AND OPERATOR would bind to the
    // second one alone and let other cashiers' rows through the first.
    QString f = CashReportFilter(r.wholePeriod, r.decrees).trimmed();
    if (!r.cashier.isEmpty())
        f = QStringLiteral("WHERE (") + f.mid(6) + QStringLiteral(") AND OPERATOR=:OPERATOR");
    return u' ' + f + u' ';
}

QDate firstDate(const CashReportRequest& r) {
    return r.wholePeriod ? r.from : r.reportDate;
}
QDate lastDate(const CashReportRequest& r) {
    return r.wholePeriod ? r.to : r.reportDate;
}

// The values for printoutProcedure and fullFilter together. NRDOWODU and OPERATOR are added under
// the same conditions that put their placeholders into the filter; a new condition there needs its
// value here.
fb::Params printoutParams(const CashReportRequest& r) {
    fb::Params p{{QStringLiteral("pRokMc"), r.period},
                 {QStringLiteral("pRej"), r.registerNo},
                 {QStringLiteral("pData1"), firstDate(r)},
                 {QStringLiteral("pData2"), lastDate(r)},
                 {QStringLiteral("xKontoRej"), r.registerAccount}};
    if (!r.wholePeriod) p.append({QStringLiteral("NRDOWODU"), r.reportNumber});
    if (!r.cashier.isEmpty()) p.append({QStringLiteral("OPERATOR"), r.cashier});
    return p;
}

// A procedure name cannot be a bound value, so the year is joined into the name and the result
// passes through checkedIdentifier. Year 2024 gives P_WYDRRK2024, called with four bound
// arguments.
QString printoutProcedure(const CashReportRequest& r) {
    return core::checkedIdentifier(QStringLiteral("P_WYDRRK") + r.year) +
           QStringLiteral("(:pRokMc,:pRej,:pData1,:pData2)");
}

// The synthetic sums: ledger rows of the register, not on its account, per
// three-character account (settlement accounts whole under the option).
QList<SyntheticSum> readSums(fb::Database& db, const CashReportRequest& r) {
    const QString table = core::checkedIdentifier(QStringLiteral("FK_") + r.year);
    // One condition for both halves of the union below. It leaves out WSK 5 and keeps the other
    // kinds, whereas the totals of LoadCashReport take kinds 0 and 5, so these sums need not add
    // up to the printed Razem.
    QString where = QStringLiteral(" FROM ") + table +
                    QStringLiteral(" WHERE ROKMC=:PROKMC AND REJ=:PREJ AND KONTO<>:XKONTOREJ AND LP_REJ<>0 "
                                   "AND WSK<>5 AND DATA BETWEEN :D1 AND :D2");
    fb::Params p{{QStringLiteral("PROKMC"), r.period},
                 {QStringLiteral("PREJ"), r.registerNo},
                 {QStringLiteral("XKONTOREJ"), r.registerAccount},
                 {QStringLiteral("D1"), firstDate(r)},
                 {QStringLiteral("D2"), lastDate(r)}};
    if (!r.wholePeriod) {
        where += QStringLiteral(" AND NR_DOWODU=:NRDOWODU");
        p.append({QStringLiteral("NRDOWODU"), r.reportNumber});
    }
    if (!r.cashier.isEmpty()) {
        where += QStringLiteral(" AND OPERATOR=:OPERATOR");
        p.append({QStringLiteral("OPERATOR"), r.cashier});
    }
    const QString sums = QStringLiteral("SUM(KWOTA_WN) AS KWOTA_WN, SUM(KWOTA_MA) AS KWOTA_MA");
    QString sql;
    // Under the option, accounts beginning with 2 are grouped by their full number and the rest by
    // three characters: 201-15 and 201-20 stay two rows while 401-01 and 401-02 become 401.
    // Without it the first pair also merges, into 201. The two LIKE conditions exclude each other,
    // so no ledger row is summed twice, and the final ORDER BY 1 sorts the joined result.
    if (r.settlementAccountsWhole)
        sql = QStringLiteral("SELECT KONTO, ") + sums + where +
              QStringLiteral(" AND KONTO LIKE '2%' GROUP BY 1") +
              QStringLiteral(" UNION ALL SELECT SUBSTRING(KONTO FROM 1 FOR 3), ") + sums + where +
              QStringLiteral(" AND KONTO NOT LIKE '2%' GROUP BY 1 ORDER BY 1");
    else
        sql = QStringLiteral("SELECT SUBSTRING(KONTO FROM 1 FOR 3) AS KONTO, ") + sums + where +
              QStringLiteral(" GROUP BY 1 ORDER BY 1");
    QList<SyntheticSum> out;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(sql);
        fb::bind(q, p);
        for (q.open(); !q.eof(); q.next())
            out << SyntheticSum{q.field(0).toString().trimmed(), q.field(1).toMoney(), q.field(2).toMoney()};
        q.close();
    });
    return out;
}

// Payments of the register in the request's dates whose DOW_ZAPL begins with the prefix, for
// example KARTA PL. The cashier is not part of the condition; the layout shows these amounts in
// the balances part, which it leaves out for one cashier.
core::Money paymentsStarting(fb::Database& db, const CashReportRequest& r, const QString& prefix) {
    const auto row =
        fb::readRow(db,
                    QStringLiteral("SELECT SUM(ZAPLATA) FROM ZAPLATY WHERE NR_KASY=:REJ AND DATA_ZAPL "
                                   "BETWEEN :D1 AND :D2 AND DOW_ZAPL STARTING WITH :PREFIX"),
                    {{QStringLiteral("REJ"), r.registerNo},
                     {QStringLiteral("D1"), firstDate(r)},
                     {QStringLiteral("D2"), lastDate(r)},
                     {QStringLiteral("PREFIX"), prefix}});
    // SUM over no rows still returns one row holding NULL, which counts as zero, as does a missing
    // row.
    return row && !row->at(0).isNull() ? row->at(0).toMoney() : core::Money();
}

// Decides both what enters the totals and which lines are marked dd, so the two cannot drift
// apart. CashReportFilter repeats the same two kinds in its SQL text.
bool counts(int kind) {
    return kind == 0 || kind == 5;
}

} // namespace

// Copies the rows by walking the live data set, so its position is kept and put back afterwards.
// An inactive set gives an empty list.
QList<ReportListRow> ReportListRows(data::DataSet& list) {
    QList<ReportListRow> out;
    if (!list.active()) return out;
    const int at = list.recNo();
    // Controls are switched off so that views bound to the set do not follow the walk row by row.
    // They come back on after the position is restored, which hides that jump as well.
    list.disableControls();
    for (list.first(); !list.eof(); list.next()) {
        ReportListRow r;
        r.date = list.value(QStringLiteral("DATA")).toDate();
        r.number = list.value(QStringLiteral("NR_RAPORTU")).toString().trimmed();
        r.receipts = list.value(QStringLiteral("PRZYCHOD")).toMoney();
        r.payments = list.value(QStringLiteral("ROZCHOD")).toMoney();
        r.reportBalance = list.value(QStringLiteral("SALDO_RAPORTU")).toMoney();
        r.running = list.value(QStringLiteral("SALDO_NARA")).toMoney();
        r.lastLine = static_cast<int>(list.value(QStringLiteral("LP")).toInt());
        out << r;
    }
    if (at >= 0) list.moveTo(at);
    list.enableControls();
    return out;
}

// Later rows overwrite earlier ones, so the list must be in date order. With running balances 100
// on the 1st, 150 on the 5th and 130 on the 9th, the period 5th to 8th opens with 100 and closes
// with 150. With no row before from, the opening balance stays zero. A period without reports of
// its own closes with the last earlier row, so both balances are equal and the title takes that
// older number.
CashReportBalances PeriodBalances(const QList<ReportListRow>& list, const QDate& from, const QDate& to) {
    CashReportBalances b;
    for (const ReportListRow& r : list) {
        if (r.date < from) b.opening = r.running;
        if (r.date <= to) {
            b.closing = r.running;
            b.number = r.number;
            b.date = r.date;
        }
    }
    return b;
}

// A running balance of 500 with a report balance of 120 means the register held 380 before the
// report.
CashReportBalances ReportBalances(const ReportListRow& report) {
    return {report.running - report.reportBalance, report.running, report.number, report.date};
}

// The placeholders in these texts are filled by printoutParams, and fullFilter relies on the text
// beginning with WHERE and a space once trimmed. Without decrees the rows are limited to kinds 0
// and 5; a period with decrees also takes the rows on the register account itself.
QString CashReportFilter(bool wholePeriod, bool decrees) {
    if (wholePeriod)
        return decrees ? QStringLiteral(" WHERE (KONTO<>:xKOntoRej AND LP_REJ<>0) OR (KONTO=:xKOntoRej AND "
                                        "LP_REJ<>0)  ")
                       : QStringLiteral(" WHERE KONTO<>:xKOntoRej AND LP_REJ<>0 and ((wsk=0) or (wsk=5)) ");
    return decrees ? QStringLiteral(" WHERE KONTO<>:xKOntoRej AND LP_REJ<>0 and NR_DOWODU=:NRDOWODU")
                   : QStringLiteral(" WHERE KONTO<>:xKOntoRej AND LP_REJ<>0 and ((wsk=0) or (wsk=5)) and "
                                    "NR_DOWODU=:NRDOWODU ");
}

// Works on a copy with the cashier cleared, so that neither the filter nor the parameters contain
// OPERATOR and a choice already made does not narrow the list.
QStringList CashReportCashiers(fb::Database& db, const CashReportRequest& request) {
    CashReportRequest r = request;
    r.cashier.clear();
    QString filter = fullFilter(r);
    // For a period with additional decrees the rows on the register account
    // name no cashier of their own.
    if (r.wholePeriod && r.decrees) filter = QStringLiteral(" WHERE KONTO<>:xKOntoRej AND LP_REJ<>0 ");
    QStringList out;
    for (const fb::Value& v :
         fb::readColumn(db,
                        QStringLiteral("SELECT DISTINCT OPERATOR FROM ") + printoutProcedure(r) + filter +
                            QStringLiteral(" ORDER BY 1"),
                        printoutParams(r))) {
        const QString op = v.isNull() ? QString() : v.toString().trimmed();
        if (!op.isEmpty()) out << op;
    }
    return out;
}

QString CashReportTitle(const CashReportRequest& request, const CashReportBalances& b) {
    if (request.wholePeriod)
        return QStringLiteral("RAPORT NR ") + b.number + QStringLiteral(" ZA OKRES: ") + dmy(request.from) +
               QStringLiteral(" - ") + dmy(request.to);
    return QStringLiteral("RAPORT NR ") + b.number + QStringLiteral("  Z DNIA ") + dmy(b.date);
}

CashReportData LoadCashReport(fb::Database& db, const CashReportRequest& r,
                              const CashReportBalances& balances) {
    CashReportData out;
    out.title = CashReportTitle(r, balances);
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        q.setSql(
            QStringLiteral("SELECT DATA, LP_REJ, KONTO, KWOTA_WN, KWOTA_MA, WSK, SYMBOL_DOK, NR_DOK, NUMFAK, "
                           "TRESC, NAZWAKONTA FROM ") +
            printoutProcedure(r) + fullFilter(r) + QStringLiteral(" ORDER BY DATA,LP_REJ,WSK"));
        fb::bind(q, printoutParams(r));
        for (q.open(); !q.eof(); q.next()) {
            CashReportLine l;
            l.date = q.field(0).toDate();
            l.line = static_cast<int>(q.field(1).toInt());
            l.account = q.field(2).toString().trimmed();
            l.debit = q.field(3).toMoney();
            l.credit = q.field(4).toMoney();
            // An absent WSK is read as 0, so the line counts in the totals.
            l.kind = q.field(5).isNull() ? 0 : static_cast<int>(q.field(5).toInt());
            l.symbol = q.field(6).toString().trimmed();
            l.docNumber = q.field(7).toString().trimmed();
            l.invoice = q.field(8).toString().trimmed();
            l.text = q.field(9).toString().trimmed();
            l.accountName = q.field(10).isNull() ? QString() : q.field(10).toString().trimmed();
            // On the account opposite the register, a credit is money received and a debit money
            // paid out, hence the crossed assignment. Additional decrees stay in the list of lines
            // but do not change the totals.
            if (counts(l.kind)) {
                out.receipts += l.credit;
                out.payments += l.debit;
            }
            out.lines << l;
        }
        q.close();
    });
    // Same condition as in the TfmQRrkasy constructor, which prints the sums from this list;
    // changed in one place alone, the section would be empty or the query wasted.
    if (r.decrees && r.synthetic) out.sums = readSums(db, r);
    if (r.voucherAndCardSums) {
        out.voucherPayments = paymentsStarting(db, r, QStringLiteral("BON"));
        out.cardPayments = paymentsStarting(db, r, QStringLiteral("KARTA PL"));
    }
    return out;
}

// The mask's own padding is trimmed first, so the width does not depend on the mask. An amount
// longer than 15 characters is not cut.
QString BalanceCaption(core::Money m) {
    return amount(m).trimmed().rightJustified(15, u' ') + QStringLiteral(" zł");
}

// Fills the sources and joins the reports into composite_. The sources and reports are members
// linked by address, so the object must stay where it was built, and alive, until the composite
// has been printed.
TfmQRrkasy::TfmQRrkasy(const CashReportRequest& request, const CashReportBalances& balances,
                       const CashReportData& data, const CashReportCaptions& captions) {
    const bool oneCashier = request.kind == 44;
    composite_.title = data.title;

    // ---- lines ----
    lines_.addField(QStringLiteral("LP_REJ"), FieldType::Integer);
    lines_.addField(QStringLiteral("DATA"), FieldType::Date);
    lines_.addField(QStringLiteral("SYMBOL_DOK"), FieldType::Text);
    lines_.addField(QStringLiteral("DD"), FieldType::Text);
    lines_.addField(QStringLiteral("NR_DOK"), FieldType::Text);
    lines_.addField(QStringLiteral("NUMFAK"), FieldType::Text);
    lines_.addField(QStringLiteral("TRESC"), FieldType::Text);
    lines_.addField(QStringLiteral("KWOTA_MA"), FieldType::Number);
    lines_.addField(QStringLiteral("KWOTA_WN"), FieldType::Number);
    lines_.addField(QStringLiteral("KONTO"), FieldType::Text);
    lines_.addField(QStringLiteral("NAZWAKONTA"), FieldType::Text);
    for (const CashReportLine& l : data.lines) {
        // Additional decrees print only when asked for, and never count.
        if (!counts(l.kind) && !request.decrees) continue;
        // Values go in the order of the addField calls above: credit (KWOTA_MA) before debit
        // (KWOTA_WN), so that receipts print to the left of payments.
        lines_.addRow({l.line, l.date, l.symbol, counts(l.kind) ? QString() : QStringLiteral("dd"),
                       l.docNumber, l.invoice, l.text, l.credit, l.debit, l.account, l.accountName});
    }
    report::Report& lr = linesReport_;
    lr.name = QStringLiteral("TfmQRrkasy");
    lr.title = data.title;
    lr.page.orientation = QPageLayout::Landscape;
    lr.setDataSource(&lines_);
    Band& ph = lr.pageHeader();
    ph.height = 16;
    report::StandardPageHeader{.dateAt = QRectF(0, 0, mm(60), 10),
                               .dateStyle = font(7),
                               .firm = captions.companyName,
                               .firmAt = QRectF(mm(62), 0, mm(110), 10),
                               .firmStyle = font(8, true)}
        .addTo(ph);
    if (oneCashier)
        ph.addLabel(QStringLiteral("KASJER:") + request.cashier, QRectF(mm(175), 0, mm(50), 10),
                    font(8, true));
    ph.addSystem(TextElement::Source::PageNumber, QStringLiteral("Strona nr "),
                 QRectF(mm(240), 0, mm(37), 10), font(7, false, Qt::AlignRight));
    Band& t = lr.titleBand();
    t.height = 34;
    t.addLabel(data.title, QRectF(0, 0, mm(277), 16), font(12, true, Qt::AlignHCenter));
    t.addLabel(QStringLiteral("KONTO REJESTRU:"), QRectF(0, 18, mm(35), 12), font(9));
    t.addLabel(captions.registerCaption, QRectF(mm(36), 18, mm(150), 12), font(9, true));
    Band& ch = lr.columnHeader();
    ch.height = 14;
    // Positions and widths in millimetres; the last column ends at 232 + 45 = 277, the length of
    // the rules. The detail fields below repeat these offsets, so a column must be moved in both
    // places. SD is split there: 6 mm for the symbol and 4 for the dd mark.
    const struct {
        const char* caption;
        qreal x, w;
    } cols[] = {{"Lp", 0, 10},          {"DATA", 10, 20},        {"SD", 30, 10},        {"NR DOK", 40, 25},
                {"NR FAKTURY", 65, 30}, {"TREŚĆ", 95, 62},       {"PRZYCHÓD", 157, 25}, {"ROZCHÓD", 182, 25},
                {"KONTO", 207, 25},     {"NAZWA KONTA", 232, 45}};
    for (const auto& c : cols)
        ch.addLabel(QString::fromUtf8(c.caption), QRectF(mm(c.x), 2, mm(c.w), 10), font(8, true));
    ch.addLine(QRectF(0, 13, mm(277), 0));
    Band& d = lr.detail();
    d.height = 12;
    d.stretch = true;
    d.addField(QStringLiteral("LP_REJ"), QRectF(0, 1, mm(9), 10), {}, font(8));
    d.addField(QStringLiteral("DATA"), QRectF(mm(10), 1, mm(20), 10), QStringLiteral("dd.mm.yyyy"), font(8));
    d.addField(QStringLiteral("SYMBOL_DOK"), QRectF(mm(30), 1, mm(6), 10), {}, font(8));
    d.addField(QStringLiteral("DD"), QRectF(mm(36), 1, mm(4), 10), {}, font(7));
    d.addField(QStringLiteral("NR_DOK"), QRectF(mm(40), 1, mm(25), 10), {}, font(8));
    d.addField(QStringLiteral("NUMFAK"), QRectF(mm(65), 1, mm(30), 10), {}, font(8));
    Style wrap = font(8);
    wrap.wordWrap = true;
    d.addField(QStringLiteral("TRESC"), QRectF(mm(95), 1, mm(62), 10), {}, wrap);
    d.addField(QStringLiteral("KWOTA_MA"), QRectF(mm(157), 1, mm(24), 10), kAmountMask,
               font(8, false, Qt::AlignRight));
    d.addField(QStringLiteral("KWOTA_WN"), QRectF(mm(182), 1, mm(24), 10), kAmountMask,
               font(8, false, Qt::AlignRight));
    d.addField(QStringLiteral("KONTO"), QRectF(mm(207), 1, mm(25), 10), {}, font(8));
    d.addField(QStringLiteral("NAZWAKONTA"), QRectF(mm(232), 1, mm(45), 10), {}, font(7));
    report::Group& g = lr.addGroup({QStringLiteral("LP_REJ")});
    g.footer.height = 2;
    g.footer.addLine(QRectF(0, 1, mm(277), 0));
    Band& s = lr.summary();
    s.height = 16;
    s.addLabel(QStringLiteral("Razem"), QRectF(mm(120), 2, mm(30), 12), font(9, true));
    // Taken from the loaded totals and not summed from the printed rows, because the dd rows show
    // amounts that must not count.
    s.addLabel(amount(data.receipts), QRectF(mm(157), 2, mm(24), 12), font(9, true, Qt::AlignRight));
    s.addLabel(amount(data.payments), QRectF(mm(182), 2, mm(24), 12), font(9, true, Qt::AlignRight));
    if (captions.showsPln) s.addLabel(QStringLiteral("PLN"), QRectF(mm(207), 2, mm(10), 12), font(8));
    composite_.reports.push_back(&lr);

    // ---- synthetic sums ----
    if (request.decrees && request.synthetic) {
        sums_.addField(QStringLiteral("KONTO"), FieldType::Text);
        sums_.addField(QStringLiteral("KWOTA_MA"), FieldType::Number);
        sums_.addField(QStringLiteral("KWOTA_WN"), FieldType::Number);
        for (const SyntheticSum& x : data.sums)
            sums_.addRow({x.account, x.credit, x.debit});
        report::Report& sr = sumsReport_;
        sr.name = QStringLiteral("TfmQRrkasySumy");
        sr.title = data.title;
        sr.page.orientation = QPageLayout::Landscape;
        sr.setDataSource(&sums_);
        sr.titleBand().height = 16;
        sr.titleBand().addLabel(QStringLiteral("w tym sumy syntetyczne na kontach"),
                                QRectF(mm(60), 2, mm(90), 12), font(9, true));
        Band& sd = sr.detail();
        sd.height = 12;
        sd.addField(QStringLiteral("KONTO"), QRectF(mm(120), 1, mm(30), 10), {}, font(8));
        sd.addField(QStringLiteral("KWOTA_MA"), QRectF(mm(157), 1, mm(24), 10), kAmountMask,
                    font(8, false, Qt::AlignRight));
        sd.addField(QStringLiteral("KWOTA_WN"), QRectF(mm(182), 1, mm(24), 10), kAmountMask,
                    font(8, false, Qt::AlignRight));
        composite_.reports.push_back(&sr);
    }

    // ---- balances and the posting box ----
    if (!oneCashier) {
        single_.addField(QStringLiteral("X"), FieldType::Integer);
        report::Report& br = balancesReport_;
        br.name = QStringLiteral("TfmQRrkasySalda");
        br.title = data.title;
        br.page.orientation = QPageLayout::Landscape;
        br.setDataSource(&single_);
        Band& bt = br.titleBand();
        // The two payment lines end at 52 + 12 = 64, so they need the taller band; without them
        // the last line ends at 32.
        bt.height = request.voucherAndCardSums ? 70 : 44;
        const char* const people[] = {"Sporządził", "Sprawdził", "Zatwierdził"};
        for (int i = 0; i < 3; ++i)
            bt.addLabel(QString::fromUtf8(people[i]) + QStringLiteral(" ........................"),
                        QRectF(mm(i * 45), 4, mm(44), 12), font(8));
        const QString pln = captions.showsPln ? QStringLiteral(" PLN") : QString();
        bt.addLabel(QStringLiteral("STAN KASY POPRZEDNI :"), QRectF(mm(150), 4, mm(50), 12), font(9, true));
        bt.addLabel(BalanceCaption(balances.opening) + pln, QRectF(mm(200), 4, mm(40), 12),
                    font(9, true, Qt::AlignRight));
        bt.addLabel(QStringLiteral("STAN KASY OBECNY :"), QRectF(mm(150), 20, mm(50), 12), font(9, true));
        bt.addLabel(BalanceCaption(balances.closing) + pln, QRectF(mm(200), 20, mm(40), 12),
                    font(9, true, Qt::AlignRight));
        if (request.voucherAndCardSums) {
            bt.addLabel(QStringLiteral("ZAPŁATA KARTĄ"), QRectF(mm(150), 38, mm(50), 12), font(9));
            bt.addLabel(amount(data.cardPayments, QStringLiteral("## ### ##0.00")).trimmed(),
                        QRectF(mm(200), 38, mm(40), 12), font(9, false, Qt::AlignRight));
            bt.addLabel(QStringLiteral("ZAPŁATA BON"), QRectF(mm(150), 52, mm(50), 12), font(9));
            bt.addLabel(amount(data.voucherPayments, QStringLiteral("## ### ##0.00")).trimmed(),
                        QRectF(mm(200), 52, mm(40), 12), font(9, false, Qt::AlignRight));
        }
        Band& bs = br.summary();
        bs.height = mm(22);
        bs.addFrame(QRectF(0, 0, mm(150), mm(20)));
        bs.addLabel(QStringLiteral("KSIĘGOWANO"), QRectF(2, 2, mm(30), 10), font(8, true));
        const char* const boxes[] = {"Dzień. rej", "Strona", "Pozycja", "Podpis"};
        for (int i = 0; i < 4; ++i)
            bs.addLabel(QString::fromUtf8(boxes[i]), QRectF(mm(i * 25), 16, mm(24), 10), font(7));
        bs.addLabel(QStringLiteral("Ilość załączników"), QRectF(mm(105), 2, mm(44), 10), font(7));
        bs.addLabel(QStringLiteral("KP"), QRectF(mm(105), 16, mm(14), 10), font(7));
        bs.addLabel(QStringLiteral("KW"), QRectF(mm(120), 16, mm(14), 10), font(7));
        bs.addLabel(QStringLiteral("DW"), QRectF(mm(135), 16, mm(14), 10), font(7));
        composite_.reports.push_back(&br);
    }
}

} // namespace cash
