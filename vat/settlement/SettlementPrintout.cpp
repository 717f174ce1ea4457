/*
 * Prints the VAT settlement of chosen registers as a list with subtotals. PrintSettlement sends
 * the request through ReadRows, which fetches sorted rows per register, then LayOut, where Builder
 * turns them into a flat sequence of typed lines with ten text cells, and finally
 * SettlementReport, which draws each line according to its kind. All sums are made in Builder; the
 * report only shows finished text. Builder finds the start and end of kinds, months and invoices
 * by comparing neighbouring rows, so it depends on the sort order of the query in ReadRows.
 */
#include "vat/settlement/SettlementPrintout.h"
#include "platform/report/PrintPort.h"

#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "core/texts/DocumentKindNames.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/report/StandardPageHeader.h"

#include <algorithm>

namespace vat::settlement {

namespace {

using core::Money;

// The masks differ by column and level: the paid column uses kPaidMask in details and in month and
// kind totals, but kSettledMask in the grand total.
const QString kValueMask = QStringLiteral("### ### ##0.00");
const QString kSettledMask = QStringLiteral("## ### ##0.00");
const QString kPaidMask = QStringLiteral("0.00");

QString fmt(Money m, const QString& mask) {
    return data::formatNumber(m.toDecimal(), mask).trimmed();
}

// An invalid date prints as an empty cell.
QString dmy(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// One VAT rate: its position in the rate arrays, its caption and the columns of P_VROZL_WYDR it is
// read from. A rate with fromNewRates set is left out of sums and lines unless the request asks
// for the new rates.
struct Rate {
    int index;
    const char* caption;
    const char* net;
    const char* vat; // nullptr: no VAT (0 % and exempt)
    bool fromNewRates;
};

// The breakdown in the order its lines print.
const Rate kRates[] = {
    {1, "W tym 22%", "WAR_22", "VAT_22", false},  {3, "W tym 07%", "WAR_07", "VAT_07", false},
    {4, "W tym 03%", "WAR_03", "VAT_03", false},  {5, "W tym 00%", "WAR_00", nullptr, false},
    {6, "W tym ZW", "WAR_ZW", nullptr, false},    {8, "W tym 06%", "WAR_06", "VAT_06", false},
    {9, "W tym 08%", "WAR_08", "VAT_08", true},   {10, "W tym 23%", "WAR_23", "VAT_23", true},
    {11, "W tym 04%", "WAR_04", "VAT_04", false}, {7, "W tym 05%", "WAR_05", "VAT_05", false},
};

// The four amounts of each rate at one level.
struct RateSums {
    // Indexed by Rate::index, not by the position in kRates, so an index in kRates must stay below
    // 12.
    std::array<Money, 12> net{}, vat{}, settledNet{}, settledVat{};
};

// The sums of a level above the invoice.
struct LevelSums {
    // The level's gross, net, vat and noDeduction grow once per invoice, paid and the settled
    // amounts once per payment row, and rates once per invoice at its end.
    RateSums rates;
    Money gross, net, vat, noDeduction, paid, settledNet, settledVat;
};

// settled × part / whole, the share at most the whole part; 0 when whole is 0.
Money shareOfSettlementPrintout(Money part, Money settled, Money whole) {
    // Guards the division below.
    if (whole.isZero()) return Money();
    // For a correction with a negative whole the comparison turns round: settled -250.00 against
    // whole -200.00 counts as fully settled.
    const bool atLeastWhole = whole > Money() ? settled >= whole : settled <= whole;
    if (atLeastWhole) return part;
    // A part of 600.00 in an invoice of 1000.00 with 500.00 settled gives 600.00 × 50000 / 100000
    // = 300.00.
    return part.mulDiv(settled.cents(), whole.cents());
}

// Serves one run only: the totals and the running number are never reset as a whole, and run moves
// the lines out. It keeps a reference to the request, which must outlive it.
class Builder {
public:
    Builder(const PrintRequest& r) : r_(r), purchase_(r.side == Side::Purchase) {}

    std::vector<PrintLine> run(const std::vector<RegisterRows>& registers) {
        for (const RegisterRows& reg : registers) {
            line(PrintLine::Kind::Register,
                 {QString::number(reg.rej) + QStringLiteral("  ") + reg.name.trimmed()});
            // Starts anew in each register, so its first row opens a kind, a month and an invoice
            // even if they equal the last ones of the register before. A register without rows
            // prints only its title.
            const SettledRow* prev = nullptr;
            for (size_t i = 0; i < reg.rows.size(); ++i) {
                const SettledRow& row = reg.rows[i];
                // Each level includes the one above it, so a new kind also forces a new month and
                // a new invoice. The fields compared must follow the ORDER BY in ReadRows;
                // otherwise one invoice would be split and its amounts added more than once.
                const bool newKind = !prev || prev->fv != row.fv;
                const bool newMonth = newKind || prev->rok != row.rok || prev->mc != row.mc;
                const bool newInvoice = newMonth || prev->issued != row.issued ||
                                        prev->invoiceDate != row.invoiceDate || prev->number != row.number ||
                                        prev->kod != row.kod;
                if (newKind) kindHeader(row);
                if (newMonth) monthHeader(row);
                if (newInvoice) invoiceHeader(row);
                detail(row);
                // The same test against the following row; the last row of a register closes all
                // three levels.
                const SettledRow* next = i + 1 < reg.rows.size() ? &reg.rows[i + 1] : nullptr;
                const bool endKind = !next || next->fv != row.fv;
                const bool endMonth = endKind || next->rok != row.rok || next->mc != row.mc;
                const bool endInvoice = endMonth || next->issued != row.issued ||
                                        next->invoiceDate != row.invoiceDate || next->number != row.number ||
                                        next->kod != row.kod;
                // The footers run from the inside out: invoiceFooter adds the rate sums to the
                // month, kind and grand levels, so it has to come before the totals that print
                // them. The headers of the next row then clear the finished levels.
                if (endInvoice) invoiceFooter(row);
                if (endMonth) totals(QStringLiteral("RAZEM ") + core::MonthName(row.mc), month_, kPaidMask);
                if (endKind) totals(QStringLiteral("RAZEM ") + kindTitle_, group_, kPaidMask);
                prev = &row;
            }
        }
        // Printed even when there are no rows, and covers all registers, as grand_ is never
        // cleared.
        totals(QStringLiteral("OGÓŁEM REJESTRY"), grand_, kSettledMask);
        line(PrintLine::Kind::End, {QStringLiteral("Koniec wydruku")});
        return std::move(lines_);
    }

private:
    void line(PrintLine::Kind kind, QStringList cells, bool rule = false) {
        // Pads to ten cells, one for each of the report's columns C0 to C9.
        while (cells.size() < 10)
            cells << QString();
        lines_.push_back({kind, cells, rule});
    }

    void kindHeader(const SettledRow& row) {
        // The title is taken from the first row of the kind and kept for its "RAZEM" line; later
        // rows with another fano or statusUe do not change it.
        kindTitle_ = core::DocumentKindGroupTitle(row.fv, row.fano, row.statusUe);
        group_ = {};
        line(PrintLine::Kind::KindTitle, {kindTitle_});
    }

    void monthHeader(const SettledRow& row) {
        month_ = {};
        line(PrintLine::Kind::MonthTitle,
             {core::MonthName(row.mc) + QStringLiteral("  ") + QString::number(row.rok)});
    }

    void invoiceHeader(const SettledRow& row) {
        // The number runs on through all months, kinds and registers.
        ++lp_;
        line(PrintLine::Kind::Invoice,
             {QString::number(lp_).rightJustified(4), dmy(row.issued), dmy(row.invoiceDate),
              QString::number(row.kod), row.nip.trimmed(), row.name.trimmed(),
              row.place.trimmed() + u' ' + row.street.trimmed()});
        // Only RR invoices (kind 6) with a farm number get this extra line.
        if (row.fv == 6 && !row.farm.trimmed().isEmpty())
            line(PrintLine::Kind::Farm, {QStringLiteral("Nr gosp.") + u' ' + row.farm.trimmed()});
        // The invoice's own amounts repeat in every payment row, so they are added here, once per
        // invoice. An invoice of 1000.00 paid in three parts adds 1000.00, not 3000.00.
        for (LevelSums* s : {&month_, &group_, &grand_}) {
            s->gross += row.gross;
            s->net += row.net;
            s->vat += row.vat;
            if (purchase_) s->noDeduction += row.noDeduction;
        }
        // Restarts what invoiceFooter needs: the rate sums and the amounts settled over the
        // invoice's rows.
        invoice_ = {};
        invoiceNet_ = invoiceVat_ = Money();
        firstRow_ = true;
    }

    void detail(const SettledRow& row) {
        QStringList c = {row.number.trimmed()};
        // The invoice amounts are shown in its first row only; further payment rows leave these
        // cells blank, but the cells must be there to keep the later columns in place.
        if (firstRow_) {
            c << fmt(row.gross, kValueMask) << fmt(row.net, kValueMask) << fmt(row.vat, kValueMask);
        } else {
            c << QString() << QString() << QString();
        }
        c << fmt(row.paid, kPaidMask) << core::FormatDateDMY(row.paidOn).trimmed() << row.document.trimmed()
          << fmt(row.settledNet, kSettledMask) << fmt(row.settledVat, kSettledMask);
        c << (purchase_ && firstRow_ ? fmt(row.noDeduction, kValueMask) : QString());
        firstRow_ = false;
        line(PrintLine::Kind::Detail, c);
        // Collected over all rows of the invoice, because the split by rates in invoiceFooter
        // works on the whole settled amount and not on single payments.
        invoiceNet_ += row.settledNet;
        invoiceVat_ += row.settledVat;
        for (LevelSums* s : {&month_, &group_, &grand_}) {
            s->paid += row.paid;
            s->settledNet += row.settledNet;
            s->settledVat += row.settledVat;
        }
    }

    // The invoice's rates with their settled shares, added at every level.
    void invoiceFooter(const SettledRow& last) {
        // Splits the settled net and VAT over the rates in proportion to each rate's part of the
        // invoice. With 600.00 and 400.00 net at two rates and 500.00 settled, they get 300.00 and
        // 200.00. The sums are made even when byRates is off; only the printing in rateLines
        // depends on it.
        for (const Rate& rate : kRates) {
            if (rate.fromNewRates && !r_.newRates) continue;
            const Money net = last.rateNet[static_cast<size_t>(rate.index)];
            // A rate the invoice does not use is passed over.
            if (net.isZero()) continue;
            const Money vat = rate.vat ? last.rateVat[static_cast<size_t>(rate.index)] : Money();
            const Money settledNet = shareOfSettlementPrintout(net, invoiceNet_, last.net);
            // The VAT is shared by the settled VAT against the invoice's VAT, independently of the
            // net share; rates without VAT stay at zero.
            const Money settledVat =
                rate.vat ? shareOfSettlementPrintout(vat, invoiceVat_, last.vat) : Money();
            // The invoice level is a plain RateSums, while the levels above keep theirs inside
            // LevelSums.
            for (RateSums* s : {&invoice_, &month_.rates, &group_.rates, &grand_.rates}) {
                const auto i = static_cast<size_t>(rate.index);
                s->net[i] += net;
                s->vat[i] += vat;
                s->settledNet[i] += settledNet;
                s->settledVat[i] += settledVat;
            }
        }
        rateLines(invoice_);
    }

    // Prints one breakdown, for an invoice or for a total, and nothing when the request does not
    // want rates.
    void rateLines(const RateSums& s) {
        if (!r_.byRates) return;
        for (const Rate& rate : kRates) {
            if (rate.fromNewRates && !r_.newRates) continue;
            const auto i = static_cast<size_t>(rate.index);
            // A rate whose net sums to zero at this level gets no line.
            if (s.net[i].isZero()) continue;
            // The cells follow the columns of a detail line, so the settled amounts go to
            // positions 7 and 8; the payment columns between stay empty.
            line(PrintLine::Kind::Rate,
                 {QString::fromUtf8(rate.caption), QString(), fmt(s.net[i], kValueMask),
                  fmt(s.vat[i], kValueMask), QString(), QString(), QString(),
                  fmt(s.settledNet[i], kValueMask), fmt(s.settledVat[i], kValueMask)});
        }
    }

    void totals(const QString& caption, const LevelSums& s, const QString& paidMask) {
        // The rule is drawn under the total only when no rate lines can follow it.
        line(PrintLine::Kind::Total,
             {caption, fmt(s.gross, kValueMask), fmt(s.net, kValueMask), fmt(s.vat, kValueMask),
              fmt(s.paid, paidMask), QString(), QString(), fmt(s.settledNet, kSettledMask),
              fmt(s.settledVat, kSettledMask), purchase_ ? fmt(s.noDeduction, kValueMask) : QString()},
             !r_.byRates);
        rateLines(s.rates);
    }

    const PrintRequest& r_;
    const bool purchase_;
    std::vector<PrintLine> lines_;
    LevelSums month_, group_, grand_;
    RateSums invoice_;
    Money invoiceNet_, invoiceVat_;
    bool firstRow_ = false;
    int lp_ = 0;
    QString kindTitle_;
};

} // namespace

QString PrintTitle(const PrintRequest& r) {
    const QString period = core::FormatDateDMY(r.from) + QStringLiteral(" - ") + core::FormatDateDMY(r.to);
    return r.mode == PrintMode::Print
               ? QStringLiteral("Wydruk rozliczeniowy VATu za okres:") + period
               : QStringLiteral("Wydruk rozliczeniowy VATu -> Zapłaty w  okresie: ") + period;
}

// Joins the chosen invoice kinds with OR. In SQL AND binds tighter, so RF<>1 limits only FV=11,
// but the caller must put the whole text in brackets before adding further conditions. With no
// kind chosen the result is empty.
QString KindCondition(const PrintRequest& r) {
    QStringList parts;
    if (r.vatInvoices) parts << QStringLiteral("FV=1");
    if (r.mpInvoices)
        parts << (r.side == Side::Purchase ? QStringLiteral("FV=11 and RF<>1") : QStringLiteral("FV=11"));
    if (r.rrInvoices) parts << QStringLiteral("FV=6");
    return parts.join(QStringLiteral(" OR "));
}

// Builder lives only for this call, so its reference to the request stays valid.
std::vector<PrintLine> LayOut(const std::vector<RegisterRows>& registers, const PrintRequest& r) {
    return Builder(r).run(registers);
}

// Reads each chosen register that exists in REJESTRY, in ascending order. One without matching
// rows is still returned, with an empty row list.
std::vector<RegisterRows> ReadRows(fb::Database& db, const PrintRequest& r) {
    std::vector<RegisterRows> out;
    const QString kinds = KindCondition(r);
    // An empty condition would leave "and ()" in the statement, which is not valid SQL.
    if (kinds.isEmpty()) return out;
    // Paid mode takes precedence over the side; the side picks between 1 and 2 only in the other
    // mode.
    const int pzbior = r.mode == PrintMode::Paid ? 3 : (r.side == Side::Sales ? 2 : 1);
    QString sql =
        QStringLiteral("Select * from P_VROZL_WYDR(:PZBIOR,:D1,:D2) Where REJ=:REJ and (") + kinds + u')';
    if (r.mode == PrintMode::Paid) {
        sql += QStringLiteral(" AND ZAPLATA<>0");
        // A payment made on the due date counts as on time. A row lacking either date meets
        // neither comparison, since SQL comparisons with null are not true, so it appears only
        // when neither choice is set.
        if (r.paid == PaidChoice::Late) sql += QStringLiteral(" AND DATA_ZAPL>TERM_ZAPL");
        if (r.paid == PaidChoice::OnTime) sql += QStringLiteral(" AND DATA_ZAPL<=TERM_ZAPL");
    }
    // The order up to kod is what Builder's level breaks rely on; RG, DATA_POP and RG2 only order
    // the rows within an invoice.
    sql += QStringLiteral(" Order by REJ,FV,ROK,MC,DATA_DWP,DATA_FAKTURY,NR_FAKTURY,kod,RG,DATA_POP,RG2");
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query regs(db, tr);
            regs.setSql(QStringLiteral("Select REJ, NAZWA from REJESTRY Where REJ=:REJ"));
            fb::Query q(db, tr);
            q.setSql(sql);
            // Registers print in the order of their numbers, each once.
            std::vector<int> chosen = r.registers;
            // unique removes only neighbouring duplicates, hence the sort first: 5, 2, 5 becomes
            // 2, 5.
            std::sort(chosen.begin(), chosen.end());
            chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
            for (int rej : chosen) {
                regs.setParam(QStringLiteral("REJ"), rej);
                regs.open();
                // A number not found in REJESTRY is skipped, without even a title line.
                if (regs.eof()) {
                    regs.close();
                    continue;
                }
                RegisterRows reg{rej, regs.field(1).toString(), {}};
                regs.close();
                q.setParam(QStringLiteral("PZBIOR"), pzbior);
                q.setParam(QStringLiteral("D1"), r.from);
                q.setParam(QStringLiteral("D2"), r.to);
                q.setParam(QStringLiteral("REJ"), rej);
                for (q.open(); !q.eof(); q.next()) {
                    const auto f = [&](const char* n) -> const fb::Value& {
                        return q.field(QLatin1String(n));
                    };
                    SettledRow s;
                    s.kod = static_cast<int>(f("KOD").toInt());
                    s.rok = static_cast<int>(f("ROK").toInt());
                    s.mc = static_cast<int>(f("MC").toInt());
                    s.rej = rej;
                    s.fv = static_cast<int>(f("FV").toInt());
                    s.fano = static_cast<int>(f("FANO").toInt());
                    s.statusUe = static_cast<int>(f("STATUS_UE").toInt());
                    s.nip = f("NIP").toString();
                    s.number = f("NR_FAKTURY").toString();
                    s.name = f("NAZWA").toString();
                    s.place = f("MIEJSCE").toString();
                    s.street = f("ULICA").toString();
                    s.farm = f("NR_GOSP").toString();
                    s.document = f("DOW_ZAPL").toString();
                    s.invoiceDate = f("DATA_FAKTURY").toDate();
                    s.issued = f("DATA_DWP").toDate();
                    s.paidOn = f("DATA_ZAPL").toDate();
                    s.term = f("TERM_ZAPL").toDate();
                    s.gross = f("WARTOSC").toMoney();
                    s.net = f("NETTO").toMoney();
                    s.vat = f("PODATEK").toMoney();
                    s.noDeduction = f("VAT_B_POTR").toMoney();
                    s.paid = f("ZAPLATA").toMoney();
                    s.settledNet = f("NETTO_ROZL").toMoney();
                    s.settledVat = f("VAT_ROZL").toMoney();
                    // All rates are read whatever newRates says; Builder decides which of them
                    // count. For rates without a VAT column rateVat is not filled.
                    for (const Rate& rate : kRates) {
                        s.rateNet[static_cast<size_t>(rate.index)] = f(rate.net).toMoney();
                        if (rate.vat) s.rateVat[static_cast<size_t>(rate.index)] = f(rate.vat).toMoney();
                    }
                    reg.rows.push_back(std::move(s));
                }
                q.close();
                out.push_back(std::move(reg));
            }
        },
        fb::ReadOnlyOptions());
    return out;
}

// Copies the lines into its own data source, one record per line, and then sets up the bands. The
// line list is not needed after construction.
SettlementReport::SettlementReport(const std::vector<PrintLine>& lines, const PrintRequest& r) {
    using report::Band;
    using report::Style;
    using report::TextElement;
    name = QStringLiteral("TfmQRRozlVatu");
    title = name;
    page.orientation = QPageLayout::Portrait;
    printIfEmpty = true;
    const bool purchase = r.side == Side::Purchase;

    source_.addField(QStringLiteral("KIND"), report::FieldType::Integer);
    source_.addField(QStringLiteral("RULE"), report::FieldType::Integer);
    for (int i = 0; i < 10; ++i)
        source_.addField(QStringLiteral("C%1").arg(i), report::FieldType::Text);
    for (const PrintLine& l : lines) {
        // The values go in the order the fields were added: KIND, RULE, then C0 to C9.
        std::vector<fb::Value> values = {static_cast<int>(l.kind), l.ruleBelow ? 1 : 0};
        for (int i = 0; i < 10; ++i)
            values.push_back(i < l.cells.size() ? l.cells[i] : QString());
        source_.addRow(std::move(values));
    }
    setDataSource(&source_);

    Style plain;
    plain.size = 6.5;
    Style bold = plain;
    bold.bold = true;
    Style right = plain;
    right.align = Qt::AlignRight;
    Style boldRight = right;
    boldRight.bold = true;
    const qreal lh = 11;
    const qreal pw = printableWidth();
    // The columns are drawn for a width of 539; the page gives the scale.
    const qreal k = pw / 539.0;

    Band& ph = pageHeader();
    ph.height = lh + 2;
    // The firm name ends at pw - 110 * k, which leaves a gap of 10 * k before the page number.
    report::StandardPageHeader{.dateAt = QRectF(0, 0, 150 * k, lh),
                               .dateStyle = plain,
                               .firm = r.companyName,
                               .firmAt = QRectF(150 * k, 0, pw - 260 * k, lh),
                               .firmStyle = bold,
                               .pageAt = QRectF(pw - 100 * k, 0, 100 * k, lh),
                               .pageStyle = right,
                               .datePrefix = QStringLiteral("Druk dn: "),
                               .pagePrefix = QStringLiteral("Strona nr. ")}
        .addTo(ph);

    Band& tb = titleBand();
    tb.height = lh + 6;
    Style titleStyle = bold;
    titleStyle.size = 9;
    tb.addLabel(PrintTitle(r), QRectF(0, 0, pw, lh + 4), titleStyle);

    // Column edges of the detail layout and of the invoice heading.
    struct Col {
        qreal x, w;
        bool right;
    };
    // Both tables of edges end at 539, the width k is based on. The captions and the values use
    // the same entries, so moving a column here moves both.
    const Col cols[10] = {{0, 95, false},  {95, 52, true},   {147, 52, true},  {199, 45, true},
                          {246, 48, true}, {298, 44, false}, {344, 66, false}, {412, 45, true},
                          {459, 40, true}, {501, 38, true}};
    const Col head[7] = {{0, 18, true},    {20, 50, false},   {72, 50, false},  {124, 26, false},
                         {152, 58, false}, {212, 160, false}, {374, 165, false}};

    Band& ch = columnHeader();
    ch.height = 2 * lh + 2;
    // Six captions for seven heading columns: the last one, the address, has none.
    const char* top[] = {"Lp", "Data wpływu", "Data faktury", "KOD", "NIP", "Nazwa kontrahenta"};
    for (int i = 0; i < 6; ++i)
        ch.addLabel(QString::fromUtf8(top[i]), QRectF(head[i].x * k, 0, head[i].w * k, lh), bold);
    const char* second[] = {"Nr faktury", "Wart.brutto", "Wart.netto", "VAT",      "Zapłata",
                            "Data zapł",  "Dowód zapł.", "Netto Rozl", "Vat rozl", "Vat b.potr"};
    for (int i = 0; i < 10; ++i) {
        // The column for VAT without deduction exists for purchases only; the detail band skips it
        // by the same test.
        if (i == 9 && !purchase) continue;
        ch.addLabel(QString::fromUtf8(second[i]), QRectF(cols[i].x * k, lh, cols[i].w * k, lh),
                    cols[i].right ? boldRight : bold);
    }
    ch.addLine(QRectF(0, 2 * lh + 1, pw, 0), 0.5);

    // The functions below are called while the report prints, after this constructor has ended, so
    // they capture kindOf, tabular and field by value.
    const auto kindOf = [](const report::PrintContext& ctx) {
        return static_cast<PrintLine::Kind>(ctx.value(QStringLiteral("KIND")).toInt());
    };
    // Every kind of line shares this one band. Three sets of fields lie over each other, and each
    // returns empty text for kinds that are not its own, so only one set shows on a line. A new
    // line kind falls to the full-width text unless it is added to tabular or to the invoice test.
    Band& d = detail();
    d.height = lh;
    const auto tabular = [](PrintLine::Kind k) {
        return k == PrintLine::Kind::Detail || k == PrintLine::Kind::Rate || k == PrintLine::Kind::Total;
    };
    // Titles of registers, kinds and months and the last line, across the page.
    d.addFunction(
        [kindOf, tabular](const report::PrintContext& ctx) {
            const PrintLine::Kind k = kindOf(ctx);
            return k == PrintLine::Kind::Invoice || tabular(k) ? QString()
                                                               : ctx.value(QStringLiteral("C0")).toString();
        },
        QRectF(0, 0, pw, lh), bold);
    for (int i = 0; i < 10; ++i) {
        if (i == 9 && !purchase) continue;
        const QString field = QStringLiteral("C%1").arg(i);
        TextElement& t = d.addFunction(
            [field, kindOf, tabular](const report::PrintContext& ctx) {
                return tabular(kindOf(ctx)) ? ctx.value(field).toString() : QString();
            },
            QRectF(cols[i].x * k, 0, cols[i].w * k, lh), cols[i].right ? right : plain);
        // Sets the first column's weight for each line: bold for the caption of a total, normal
        // for invoice numbers and rate captions.
        if (i == 0)
            t.onPrint = [kindOf](const report::PrintContext& ctx, QString&, Style& style) {
                style.bold = kindOf(ctx) == PrintLine::Kind::Total;
            };
    }
    // The invoice heading's columns.
    for (int i = 0; i < 7; ++i) {
        // The heading reads the same C0 to C6 as the table, but places them by its own edges.
        const QString field = QStringLiteral("C%1").arg(i);
        d.addFunction(
            [field, kindOf](const report::PrintContext& ctx) {
                return kindOf(ctx) == PrintLine::Kind::Invoice ? ctx.value(field).toString() : QString();
            },
            QRectF(head[i].x * k, 0, head[i].w * k, lh), head[i].right ? right : plain);
    }
    // A separate band below the line, so lines without a rule take no extra height.
    Band& rule = d.addChild(2);
    rule.addLine(QRectF(0, 1, pw, 0), 0.5);
    rule.beforePrint = [](const report::PrintContext& ctx) {
        return ctx.value(QStringLiteral("RULE")).toInt() != 0;
    };
}

// Lists the registers of the side's type in the order of their numbers.
RegisterChoice::RegisterChoice(fb::Database& db, Side side) : list_(db) {
    list_.openOrThrow(QStringLiteral("Select Rej,Nazwa from REJESTRY where ") +
                      core::RegisterTypeCondition(side == Side::Sales ? core::RegisterKind::Sales
                                                                      : core::RegisterKind::Purchase,
                                                  QStringLiteral("TYP"), core::RegisterLetterAt::First) +
                      QStringLiteral(" Order by REJ "));
}

// False means that no invoice kind was chosen, and nothing is read or shown. With a kind chosen
// the preview opens even if no rows were found, holding at least the grand total and the closing
// line.
bool PrintSettlement(fb::Database& db, const PrintRequest& r) {
    if (KindCondition(r).isEmpty()) return false;
    SettlementReport report(LayOut(ReadRows(db, r), r), r);
    report::showPreview(report);
    return true;
}

} // namespace vat::settlement
