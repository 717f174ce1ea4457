/*
 * Turns the rows of a debt balance list into a printed report in one of four layouts: per invoice,
 * per contractor, per payer or in currency. ReadBalanceReportRows copies the dataset and looks up
 * names; the DebtBalanceReport constructor puts the grouping keys into a memory source and picks
 * the layout. Each layout first calls prepare for sums and running balances, then builds bands
 * whose functions share that result. Field N, the row index, links the two sides: it leads a band
 * to its row and a footer to its sums. Groups are runs of neighbouring rows, so the input must
 * already be ordered by the grouping keys.
 */
#include "receivables/balance/BalanceReports.h"

#include "base/types/DateText.h"
#include "base/types/NumberMask.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"
#include "platform/report/StandardPageHeader.h"
#include "receivables/PrintoutSupport.h"
#include "receivables/balance/BalanceText.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace receivables {

namespace {

using report::Band;
using report::FieldType;
using report::PrintContext;
using report::Style;
using report::TextElement;

const QString kMask = QStringLiteral("### ### ##0.00");

// Formats the magnitude and puts the minus straight before the trimmed text, so that padding from
// the mask cannot stand between the sign and the first digit.
QString amountBalanceReports(core::Money m) {
    return m < core::Money() ? QStringLiteral("-") + core::FormatNumberMask((-m).toDecimal(), kMask).trimmed()
                             : core::FormatNumberMask(m.toDecimal(), kMask).trimmed();
}

QString dmyBalanceReports(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Polna, 5 and 3 give "Polna 5 m 3"; without a flat number the "m" part is dropped. The last trim
// removes the space left when the street or the house number is blank.
QString streetLineBalanceReports(const QString& street, const QString& houseNo, const QString& flatNo) {
    QString s = street.trimmed() + u' ' + houseNo.trimmed();
    if (!flatNo.trimmed().isEmpty()) s += QStringLiteral(" m ") + flatNo.trimmed();
    return s.trimmed();
}

// Adds up rows in two ways: balance is value less payment whatever the side, while signedBalance
// counts sales as plus and purchases as minus. A purchase of 100 with 30 paid and a sale of 200
// with 50 paid give a balance of 220 but a signedBalance of 80. The saldo pair does the same with
// the balance column the list itself supplies.
struct SumsBalanceReports {
    core::Money value, payment, balance, vat, signedBalance;
    core::Money saldo, signedSaldo; // the list's own balance column
    core::Money currencyValue, currencyPayment, rateDifference;
    int count = 0;
    void add(const BalanceReportRow& r) {
        value += r.value;
        payment += r.payment;
        balance += r.value - r.payment;
        vat += r.vat;
        signedBalance += r.robr == 2 ? r.value - r.payment : r.payment - r.value;
        saldo += r.balance;
        signedSaldo += r.robr == 1 ? -r.balance : r.balance;
        currencyValue += r.currencyValue;
        currencyPayment += r.currencyPayment;
        rateDifference += r.rateDifference;
        ++count;
    }
};

// What the bands print, shared by their functions: the rows and, for the
// row that ends a group (a footer sees the last row of its group), the sums
// of that group.
struct Prepared {
    std::vector<BalanceReportRow> rows;
    // Runs parallel to rows, with one running balance for each row.
    std::vector<core::Money> running;
    // The keys are row indexes. Only the last row of a group has an entry, which is the row a
    // footer sees.
    std::map<int, SumsBalanceReports> innerEnd, outerEnd, bandEnd;
    SumsBalanceReports all, purchases, sales;
    const BalanceReportRow& at(const PrintContext& ctx) const {
        // An N outside the rows yields this blank row instead of a read past the vector. It is
        // static because a reference to it is returned.
        static const BalanceReportRow none;
        const qint64 i = ctx.value(QStringLiteral("N")).toInt();
        return i >= 0 && i < static_cast<qint64>(rows.size()) ? rows[static_cast<size_t>(i)] : none;
    }
    const SumsBalanceReports& inner(const PrintContext& ctx) const { return find(innerEnd, ctx); }
    const SumsBalanceReports& outer(const PrintContext& ctx) const { return find(outerEnd, ctx); }
    const SumsBalanceReports& band(const PrintContext& ctx) const { return find(bandEnd, ctx); }

private:
    // Asked for a row that does not end a group, this returns zero sums, so a figure taken from
    // here belongs in a footer and not in a header or detail band.
    static const SumsBalanceReports& find(const std::map<int, SumsBalanceReports>& m,
                                          const PrintContext& ctx) {
        static const SumsBalanceReports none;
        const auto it = m.find(static_cast<int>(ctx.value(QStringLiteral("N")).toInt()));
        return it == m.end() ? none : it->second;
    }
};

// Sums over groups of consecutive rows: the outer group by outerKey, the
// inner one by innerKey, each stored at the group's last row; the running
// balance restarts with every inner group.
template <typename OuterKey, typename InnerKey>
std::shared_ptr<Prepared> prepare(const std::vector<BalanceReportRow>& rows, OuterKey outerKey,
                                  InnerKey innerKey) {
    // Shared ownership is needed because the band functions run at print time, after the layout
    // method that called prepare has returned.
    auto p = std::make_shared<Prepared>();
    p->rows = rows;
    SumsBalanceReports outer, inner;
    core::Money running;
    for (size_t i = 0; i < rows.size(); ++i) {
        const BalanceReportRow& r = rows[i];
        // Both keys are compared, as neighbouring outer groups can have the same inner key: sales
        // rows of contractor 10 followed by sales rows of contractor 11 must still start from
        // zero.
        if (i == 0 || innerKey(rows[i - 1]) != innerKey(r) || outerKey(rows[i - 1]) != outerKey(r))
            running = core::Money();
        running += r.value - r.payment;
        p->running.push_back(running);
        // Take contractor 10 with a purchase of 100 less 40 paid and then a sale of 200 less 50
        // paid, grouped by contractor and side. The inner sums are stored at rows 0 and 1 with
        // balances of 60 and 150. The outer sum at row 1 holds a value of 300, payments of 90, a
        // balance of 210 and a signed balance of 90. The running balance is 60 and then 150, since
        // the side changed.
        outer.add(r);
        inner.add(r);
        p->all.add(r);
        (r.robr == 1 ? p->purchases : p->sales).add(r);
        const bool last = i + 1 == rows.size();
        // A change of the outer key closes the inner group too, even when the inner key stays the
        // same; otherwise its sums would run on into the next outer group.
        if (last || outerKey(rows[i + 1]) != outerKey(r) || innerKey(rows[i + 1]) != innerKey(r)) {
            p->innerEnd[static_cast<int>(i)] = inner;
            inner = SumsBalanceReports{};
        }
        if (last || outerKey(rows[i + 1]) != outerKey(r)) {
            p->outerEnd[static_cast<int>(i)] = outer;
            outer = SumsBalanceReports{};
        }
    }
    return p;
}

// The route or contractor group band over the contractors: which of the two
// the choices ask for (grouping by contractor group wins, as the list is then
// ordered by group), and the key of a row in it.
enum class BandMode { None, Route, Group };
BandMode bandMode(const BalanceChoices& c) {
    if (c.groupByContractorGroup) return BandMode::Group;
    return c.sortByRoute ? BandMode::Route : BandMode::None;
}
// Without a band every row gets the same empty key, so keys that pair the band with the contractor
// then depend on the contractor alone.
QString bandKey(BandMode mode, const BalanceReportRow& r) {
    return mode == BandMode::Group ? r.group : mode == BandMode::Route ? r.route : QString();
}
QString bandHeader(BandMode mode, const BalanceReportRow& r) {
    return mode == BandMode::Group ? QStringLiteral("GRUPA:") + r.group + u' ' + r.groupName
                                   : QStringLiteral("TRASA:") + r.route + u' ' + r.routeName;
}
// The sums of each band, stored at its last row.
void prepareBands(Prepared& p, BandMode mode) {
    // Kept apart from prepare because a band is a third level above its two, and only the
    // per-invoice and per-contractor layouts have one. With mode None a single total lands on the
    // last row, and the disabled band group does not print it.
    SumsBalanceReports band;
    for (size_t i = 0; i < p.rows.size(); ++i) {
        band.add(p.rows[i]);
        if (i + 1 == p.rows.size() || bandKey(mode, p.rows[i + 1]) != bandKey(mode, p.rows[i])) {
            p.bandEnd[static_cast<int>(i)] = band;
            band = SumsBalanceReports{};
        }
    }
}

// Columns placed left to right and scaled to the printable width.
struct Column {
    QString key, caption;
    qreal width;
    bool right;
    // Filled in by Columns, so column lists are written without it.
    qreal x = 0;
};
// Holds the final column positions of a layout. Captions, details and footers all take their
// rectangles from here, which keeps them in line after scaling.
class Columns {
public:
    Columns(std::vector<Column> cols, qreal width) : cols_(std::move(cols)) {
        qreal total = 0;
        for (const Column& c : cols_)
            total += c.width;
        // Columns are only ever shrunk: widths adding up to 900 on a page of 720 are multiplied by
        // 0.8, so a column of 110 becomes 88. A narrower set keeps its widths and leaves the rest
        // of the page blank.
        const qreal scale = total > width ? width / total : 1.0;
        qreal x = 0;
        for (Column& c : cols_) {
            c.width *= scale;
            c.x = x;
            x += c.width;
        }
    }
    // Where a column's text stands, two units short of the next column.
    QRectF rect(const char* key) const {
        const Column& c = at(key);
        return QRectF(c.x, 0, c.width - 2, 12);
    }
    // The captions, right-aligned over the amounts, in a header 14 high.
    void captions(Band& header, const Style& left, const Style& right) const {
        header.height = 14;
        for (const Column& c : cols_)
            header.addLabel(c.caption, QRectF(c.x, 0, c.width - 2, 12), c.right ? right : left);
    }

private:
    const Column& at(const char* key) const {
        const QString k = QString::fromLatin1(key);
        // The key must be in the list, as the result of the search is used directly. Layouts with
        // optional columns therefore ask for one only under the flag that added it.
        return *std::find_if(cols_.begin(), cols_.end(), [&](const Column& c) { return c.key == k; });
    }
    std::vector<Column> cols_;
};

// A text of the row being printed, in a band.
using RowText = std::function<QString(const BalanceReportRow&)>;
void addRowText(Band& b, const std::shared_ptr<Prepared>& p, const QRectF& at, RowText text,
                const Style& st) {
    // The function holds its own share of the prepared rows and looks up the row at print time,
    // when N is known.
    b.addFunction([p, text = std::move(text)](const PrintContext& ctx) { return text(p->at(ctx)); }, at, st);
}

// The title and, beside it, the side it covers.
void addSideTitle(Band& t, const BalanceChoices& c, qreal w, const Style& bold) {
    Style titleStyle = bold;
    titleStyle.size = 11;
    // The title takes the left 70 percent of the width and the side text the remaining 30.
    t.addLabel(BalanceTitle(c), QRectF(0, 0, w * 0.7, 16), titleStyle);
    t.addLabel(BalanceSideText(c), QRectF(w * 0.7, 0, w * 0.3, 16), titleStyle);
}

// The title band of the contractor layouts and their column captions.
Columns contractorColumns(report::Report& r, const BalanceChoices& c, std::vector<Column> list,
                          const TextStyles& st) {
    // Shared by the per-contractor and per-payer layouts. The scaled columns are returned so that
    // the caller can put its cells under the captions printed here.
    const qreal w = r.printableWidth();
    Band& t = r.titleBand();
    t.height = 20;
    addSideTitle(t, c, w, st.bold);
    Columns cols(std::move(list), w);
    cols.captions(r.columnHeader(), st.bold, st.boldRight);
    return cols;
}

} // namespace

std::vector<BalanceReportRow> ReadBalanceReportRows(fb::Database& db, data::DataSet& list, bool docNumbers) {
    std::vector<BalanceReportRow> rows;
    // Lists of different kinds carry different fields, so reads go through these helpers: a field
    // the list lacks gives an empty value, blank text, zero money or an invalid date instead of a
    // failed lookup.
    const auto has = [&](const char* f) { return list.findField(QString::fromLatin1(f)) != nullptr; };
    const auto val = [&](const char* f) { return has(f) ? list.value(QString::fromLatin1(f)) : fb::Value(); };
    const auto text = [&](const char* f) { return val(f).toString().trimmed(); };
    const auto money = [&](const char* f) { return has(f) ? val(f).toMoney() : core::Money(); };
    // A missing date is stored as the zero date (30.12.1899): it is no date,
    // and a missing due date counts no days.
    const auto date = [&](const char* f) {
        const QDate d = has(f) && !val(f).isNull() ? val(f).toDate() : QDate();
        return d.isValid() && d > core::ZeroDate() ? d : QDate();
    };
    // Moves the dataset's own cursor, starting from the first row whatever row was current before
    // and ending past the last.
    for (list.first(); !list.eof(); list.next()) {
        BalanceReportRow r;
        r.kod = static_cast<int>(val("KOD").toInt());
        r.kod2 = static_cast<int>(val("KOD2").toInt());
        // A list without this field is treated as sales: 2 takes the sales branch in the sums and
        // captions below, and 1 the purchase branch.
        r.robr = has("ROBR") ? static_cast<int>(val("ROBR").toInt()) : 2;
        r.rej = static_cast<int>(val("REJ").toInt());
        r.name = text("NAZWA");
        r.town = text("MIEJSCE");
        r.street = text("ULICA");
        r.houseNo = text("NR_DOMU");
        r.flatNo = text("NR_LOKALU");
        r.phone = text("TELEFON");
        r.nip = text("NIP");
        r.agent = text("AKWIZYTOR");
        r.numfak = text("NUMFAK");
        r.invoiceDate = date("DATA_FAKTURY");
        r.dueDate = date("TERM_ZAPL");
        r.value = money("WARTOSC");
        r.payment = money("ZAPLATA");
        r.vat = money("VAT");
        r.balance = money("SALDO");
        r.split = val("SPLIT").toInt() == 1;
        r.currency = text("SYM_WAL");
        r.currencyValue = money("WART_WALUTA");
        r.currencyPayment = money("ZAPLATA_WALUTA");
        r.rateDifference = money("ROZNICA_KURS");
        // A NULL route stays blank, which keeps it apart from route 0 with its text "0". Blank
        // routes are not looked up and form a band of their own.
        if (has("TRASA") && !val("TRASA").isNull()) r.route = QString::number(val("TRASA").toInt());
        r.group = text("GRUPA");
        rows.push_back(std::move(r));
    }
    const bool routes = has("TRASA");
    const bool groups = has("GRUPA");
    // Returns before a transaction is opened when there are no rows or when nothing in the list
    // calls for a further query.
    if (rows.empty() || (!docNumbers && !has("KOD2") && !routes && !groups)) return rows;
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    // Route and group names, each looked up once.
    const QString routeLookup = list.sqlText().contains(QStringLiteral("TRASA_LOG"))
                                    ? QStringLiteral("SELECT NAZWA FROM TRASY_LOG WHERE TRASA = :K")
                                    : QStringLiteral("SELECT NAZWA FROM TRASY WHERE TRASA = :K");
    std::map<QString, QString> routeNames, groupNames;
    const auto nameOf = [&](std::map<QString, QString>& cache, const QString& sql, const fb::Value& key,
                            const QString& shown) {
        // Names that were not found are cached as well, as blank text, so a missing route or group
        // costs one query and not one for each of its rows.
        const auto it = cache.find(shown);
        if (it != cache.end()) return it->second;
        const auto found = fb::readRow(db, tr, sql, {{QStringLiteral("K"), key}});
        QString name = found ? found->at(0).toString().trimmed() : QString();
        cache.emplace(shown, name);
        return name;
    };
    for (BalanceReportRow& r : rows) {
        if (routes && !r.route.isEmpty())
            r.routeName = nameOf(routeNames, routeLookup, fb::Value(r.route.toInt()), r.route);
        if (groups && !r.group.isEmpty())
            r.groupName = nameOf(groupNames, QStringLiteral("SELECT NAZWA FROM GRUPYK WHERE GRUPA = :K"),
                                 fb::Value(r.group), r.group);
        // Not cached like the names, because the answer depends on the side, register, contractor
        // and invoice number of each row.
        if (docNumbers) {
            // The document number a register entry of the invoice carries; empty when none.
            const auto found = fb::readRow(
                db, tr, QStringLiteral("SELECT NR_DOK FROM P_NRDOKREJZAKA(:PROBR, :PREJ, :PKOD, :PNUMFAK)"),
                {{QStringLiteral("PROBR"), r.robr == 1 ? 1 : 2},
                 {QStringLiteral("PREJ"), r.rej},
                 {QStringLiteral("PKOD"), r.kod},
                 {QStringLiteral("PNUMFAK"), r.numfak}});
            if (found) r.nrDok = found->at(0).toString().trimmed();
        }
        // 0 means that the row has no second contractor; its name fields then stay blank.
        if (r.kod2 != 0) {
            const auto c = fb::readRow(
                db, tr,
                QStringLiteral("SELECT KOD, NAZWA, MIEJSCE, ULICA, TELEFON FROM KARTOD WHERE KOD = :KOD"),
                {{QStringLiteral("KOD"), r.kod2}});
            if (c) {
                r.kod2Name = c->at(1).toString().trimmed();
                r.kod2Town = c->at(2).toString().trimmed();
                r.kod2Street = c->at(3).toString().trimmed();
                r.kod2Phone = c->at(4).toString().trimmed();
            }
        }
    }
    tr.commit();
    return rows;
}

// A printout of both sides gets a general title without a date. For one side the title names it,
// with 0 for liabilities and otherwise receivables, and ends with the balance date.
QString CurrencyBalanceTitle(const BalanceChoices& c) {
    if (c.side == 2) return QStringLiteral("Saldo zadłużenia (wydruk ogólny)");
    return (c.side == 0 ? QStringLiteral("Saldo zadłużenia (ZOBOWIĄZANIA) ")
                        : QStringLiteral("Saldo zadłużenia (NALEŻNOŚCI) ")) +
           QStringLiteral("na dzień ") + dmyBalanceReports(c.date);
}

QString BalanceCompanyLine(const BalanceReportSetup& s) {
    // A name of 50 characters or more stands alone; at 49 the city and street still follow it.
    if (s.companyName.size() >= 50) return s.companyName;
    return s.companyName + u' ' + s.companyCity + u' ' + s.companyStreet;
}

DebtBalanceReport::DebtBalanceReport(const BalanceReportSetup& setup,
                                     const std::vector<BalanceReportRow>& rows)
    : s_(setup) {
    const BalanceChoices& c = s_.choices;
    // Margins, and the landscape orientation below, must be set before a layout method runs,
    // because the layouts read the printable width at once to scale their columns.
    page.marginsMm = QMarginsF(8, 8, 8, 8);
    // The source carries just the row index and the fields that groups break on. What the bands
    // print comes from the prepared rows, so a new printed column needs no field here, but a new
    // grouping key does.
    source_.addField(QStringLiteral("N"), FieldType::Integer);
    source_.addField(QStringLiteral("KOD"), FieldType::Integer);
    source_.addField(QStringLiteral("KOD2"), FieldType::Integer);
    source_.addField(QStringLiteral("ROBR"), FieldType::Integer);
    source_.addField(QStringLiteral("SYM_WAL"), FieldType::Text);
    source_.addField(QStringLiteral("BAND"), FieldType::Text);
    // The layouts work out the same mode again from the same choices, so the BAND keys stored here
    // break at the rows where prepareBands ends its sums.
    const BandMode band = bandMode(c);
    // N is the position in this vector. The same vector goes to the layout method below, so the
    // order must not change in between.
    for (size_t i = 0; i < rows.size(); ++i)
        source_.addRow({fb::Value(static_cast<qint64>(i)), fb::Value(rows[i].kod), fb::Value(rows[i].kod2),
                        fb::Value(rows[i].robr), fb::Value(rows[i].currency),
                        fb::Value(bandKey(band, rows[i]))});
    setDataSource(&source_);
    // Currency is tested first and so wins over the list kind and the payer split. The per-invoice
    // layout takes what the other tests leave.
    if (c.currency == 1) {
        name = QStringLiteral("TfmQrSaldoWaluta");
        page.orientation = QPageLayout::Landscape;
        inCurrency(rows);
    } else if (MainList(c) == BalanceList::PerContractor && c.payerSplit) {
        name = QStringLiteral("QrPlatnika");
        perPayer(rows);
    } else if (MainList(c) == BalanceList::PerContractor) {
        name = QStringLiteral("QrSumyKontr");
        perContractor(rows);
    } else {
        name = QStringLiteral("TfmQRSaldoDlug");
        perInvoice(rows);
    }
    // The printout is named (the preview's caption, the print job, the PDF
    // file) by its title, not by its layout.
    title = c.currency == 1 ? CurrencyBalanceTitle(c) : BalanceTitle(c);
}

void DebtBalanceReport::pageHeaderBand(const QString& pagePrefix) {
    const qreal w = printableWidth();
    Style st;
    // The font drops from 8 to 7 once the company name is longer than 60 characters; the added
    // city and street do not count here.
    st.size = s_.companyName.size() > 60 ? 7 : 8;
    Band& ph = pageHeader();
    ph.height = 18;
    const bool currency = s_.choices.currency == 1;
    Style right = st;
    right.align = Qt::AlignRight;
    // The date and page fields are 130 wide at either edge. The firm starts at 135 and is w - 270
    // wide, so it ends at w - 135, which leaves 5 units free on both sides.
    report::StandardPageHeader{.dateAt = QRectF(0, 0, 130, 14),
                               .dateStyle = st,
                               .firm = currency ? s_.companyName : BalanceCompanyLine(s_),
                               .firmAt = QRectF(135, 0, w - 270, 14),
                               .firmStyle = st,
                               .pageAt = QRectF(w - 130, 0, 130, 14),
                               .pageStyle = right,
                               .datePrefix =
                                   currency ? QStringLiteral("Druk dn. ") : QStringLiteral("Druk dn."),
                               .pagePrefix = pagePrefix,
                               .date = TextElement::Source::PrintDate}
        .addTo(ph);
}

void DebtBalanceReport::perInvoice(const std::vector<BalanceReportRow>& input) {
    const BalanceChoices& c = s_.choices;
    // With both sides printed the inner group is the side, so a payer split is ignored. For one
    // side with the split on, the inner group is the second contractor instead.
    const bool both = c.side == 2;
    const bool payers = c.payerSplit && !both;
    const BandMode mode = bandMode(c);
    // A contractor starts again in each route or group.
    const auto p = prepare(
        input, [mode](const BalanceReportRow& r) { return std::make_pair(bandKey(mode, r), r.kod); },
        [payers](const BalanceReportRow& r) { return payers ? r.kod2 : r.robr; });
    // Uses the rows that prepare has copied, so it must come after it, and with the same mode that
    // went into the outer key.
    prepareBands(*p, mode);
    pageHeaderBand(QStringLiteral("Strona nr."));
    const qreal w = printableWidth();
    const TextStyles stylesOfSize = TextStylesOf(8);
    const report::Style plain = stylesOfSize.plain;
    const report::Style bold = stylesOfSize.bold;
    const report::Style right = stylesOfSize.right;
    const report::Style boldRight = stylesOfSize.boldRight;

    Band& t = titleBand();
    // The status line stands at 18 and is 14 high, so it needs more than the short title band; 46
    // leaves room below it.
    t.height = c.statusListShown && !c.markedStatuses.isEmpty() ? 46 : 32;
    addSideTitle(t, c, w, bold);
    if (c.statusListShown && !c.markedStatuses.isEmpty()) {
        QStringList statuses;
        // The first character of each marked status is cut off and only the text after it is
        // printed.
        for (const QString& st : c.markedStatuses)
            statuses << st.mid(1).trimmed();
        t.addLabel(statuses.join(u','), QRectF(0, 18, w, 14), plain);
    }
    if (!c.registerLines.isEmpty()) {
        // The child band grows with the list, 14 units to a line: three register lines make it 42
        // high.
        Band& reg = t.addChild(14.0 * c.registerLines.size());
        for (int i = 0; i < c.registerLines.size(); ++i)
            reg.addLabel(c.registerLines[i], QRectF(0, 14.0 * i, w, 14), plain);
    }

    // The optional columns are added under the same flags that guard their detail cells further
    // down; change both together, or a cell will ask for a column that is not there. The fixed
    // columns add up to 633 and all the optional ones bring that to 816, which Columns shrinks
    // when the page is narrower.
    std::vector<Column> list{{"NUMFAK", "Nr faktury", 110, false},
                             {"DATA", "Data faktury", 70, false},
                             {"WARTOSC", "Wartość", 72, true},
                             {"ZAPLATA", "Zapłata", 72, true}};
    if (s_.agentColumn) list.push_back({"AKWI", "Akwi", 40, false});
    list.push_back({"SALDO", s_.daysColumn ? "Saldo fa." : "Saldo faktury", 78, true});
    list.push_back({"NARAST", "Saldo narast.", 78, true});
    list.push_back({"TERMIN", "Term.zapl.", 58, false});
    if (c.printRegister) list.push_back({"REJ", "REJ", 30, true});
    list.push_back({"VAT", "VAT", 65, true});
    if (s_.docNumbers) list.push_back({"NRDOK", "Nr dok", 65, false});
    if (s_.daysColumn) list.push_back({"DNI", "D.po ter", 48, true});
    list.push_back({"MPP", "", 30, false});
    const Columns cols(std::move(list), w);
    Band& ch = columnHeader();
    const TextStyles head = TextStylesOf(7);
    cols.captions(ch, head.bold, head.boldRight);
    // Every page after the first contractor header carries the contractor it continues.
    auto started = std::make_shared<bool>(false);
    auto current = std::make_shared<QString>();
    // Resets the shared state at the start of a run, so that printing the same report again does
    // not open with the last contractor of the run before.
    onStart = [started, current](report::Report&) {
        *started = false;
        current->clear();
    };
    Band& cont = ch.addChild(12);
    // Stays false until a contractor header has been printed, so the first page does not announce
    // a continuation.
    cont.beforePrint = [started](const PrintContext&) { return *started; };
    cont.addFunction([current](const PrintContext&) { return *current + QStringLiteral("  CD"); },
                     QRectF(0, 0, w, 12), bold);

    // Groups are added from the outside in: band, contractor, then side or payer. The sums in
    // prepare and prepareBands follow the same nesting.
    report::Group& bands = addGroup({QStringLiteral("BAND")});
    bands.enabled = mode != BandMode::None;
    bands.header.height = 14;
    // Each contractor group starts on a new page, while routes follow one another on the same
    // page.
    bands.header.newPageBefore = mode == BandMode::Group;
    bands.header.addFunction([p, mode](const PrintContext& ctx) { return bandHeader(mode, p->at(ctx)); },
                             QRectF(0, 0, w, 12), bold);

    report::Group& contractor = addGroup({QStringLiteral("KOD")});
    contractor.header.height = 14;
    // Apart from giving its text, this function records the line for the continuation caption in
    // the column header. If it did not run, later pages would show the wrong contractor or none.
    contractor.header.addFunction(
        [p, payers, started, current](const PrintContext& ctx) {
            const BalanceReportRow& r = p->at(ctx);
            QString line = (payers ? QStringLiteral("PŁATNIK:") : QString()) + QString::number(r.kod) +
                           QStringLiteral("  ") + r.nip + u' ' + r.name + u' ' + r.town + u' ' +
                           streetLineBalanceReports(r.street, r.houseNo, r.flatNo);
            *current = line;
            *started = true;
            return line;
        },
        QRectF(0, 0, w, 12), bold);

    report::Group& side =
        addGroup({QStringLiteral("KOD"), payers ? QStringLiteral("KOD2") : QStringLiteral("ROBR")});
    // With one side and no payer split this header would only repeat the contractor's, so it is
    // switched off. The group's footer stays on and serves as the contractor total.
    side.header.enabled = both || payers;
    side.header.height = 13;
    side.header.addFunction(
        [p, payers](const PrintContext& ctx) {
            const BalanceReportRow& r = p->at(ctx);
            if (payers)
                return QStringLiteral("    ") + QString::number(r.kod2) + QStringLiteral("  ") + r.kod2Name +
                       u' ' + r.kod2Town + u' ' + r.kod2Street;
            return r.robr == 1 ? QStringLiteral("ZAKUPY") : QStringLiteral("SPRZEDAŻ");
        },
        QRectF(0, 0, w, 12), payers ? plain : bold);

    Band& d = detail();
    d.height = 12;
    // The index is passed along with the row because the running balance lives in a separate
    // vector of the same order. A negative N is raised to 0.
    const auto field = [&](const char* key, const std::function<QString(const BalanceReportRow&, size_t)>& fn,
                           const Style& st) {
        d.addFunction(
            [p, fn](const PrintContext& ctx) {
                const qint64 i = ctx.value(QStringLiteral("N")).toInt();
                return fn(p->at(ctx), static_cast<size_t>(std::max<qint64>(i, 0)));
            },
            cols.rect(key), st);
    };
    const QDate date = c.date;
    field(
        "NUMFAK", [](const BalanceReportRow& r, size_t) { return r.numfak; }, plain);
    field(
        "DATA", [](const BalanceReportRow& r, size_t) { return dmyBalanceReports(r.invoiceDate); }, plain);
    field(
        "WARTOSC", [](const BalanceReportRow& r, size_t) { return amountBalanceReports(r.value); }, right);
    field(
        "ZAPLATA", [](const BalanceReportRow& r, size_t) { return amountBalanceReports(r.payment); }, right);
    if (s_.agentColumn)
        field(
            "AKWI", [](const BalanceReportRow& r, size_t) { return r.agent; }, plain);
    field(
        "SALDO", [](const BalanceReportRow& r, size_t) { return amountBalanceReports(r.value - r.payment); },
        right);
    // Restarts with each side or payer, so the value on the last row of such a group equals the
    // balance in the footer below it.
    field(
        "NARAST", [p](const BalanceReportRow&, size_t i) { return amountBalanceReports(p->running.at(i)); },
        right);
    field(
        "TERMIN", [](const BalanceReportRow& r, size_t) { return core::FormatDateShort(r.dueDate); }, plain);
    if (c.printRegister)
        field(
            "REJ", [](const BalanceReportRow& r, size_t) { return QString::number(r.rej); }, right);
    field(
        "VAT", [](const BalanceReportRow& r, size_t) { return amountBalanceReports(r.vat); }, right);
    if (s_.docNumbers)
        field(
            "NRDOK", [](const BalanceReportRow& r, size_t) { return r.nrDok; }, plain);
    if (s_.daysColumn)
        field(
            "DNI",
            [date](const BalanceReportRow& r, size_t) {
                // An item not due yet is 0 days late, as in the text printout.
                if (!r.dueDate.isValid()) return QString();
                // Due on the 10th with a balance date of the 15th gives 5; due on the balance date
                // itself gives 0.
                return QString::number(date > r.dueDate ? r.dueDate.daysTo(date) : 0);
            },
            right);
    field(
        "MPP", [](const BalanceReportRow& r, size_t) { return r.split ? QStringLiteral("MPP") : QString(); },
        plain);

    // Footers: the caption over the first two columns, the sums under theirs.
    const qreal captionWidth = cols.rect("WARTOSC").x() - 2;
    // Puts the four totals of one footer under their columns. The caller passes a function and not
    // the sums themselves, because which group is ending is known only at print time.
    const auto sumsRow = [&](Band& b,
                             const std::function<const SumsBalanceReports&(const PrintContext&)>& sums,
                             bool signedBalance) {
        b.addFunction([sums](const PrintContext& ctx) { return amountBalanceReports(sums(ctx).value); },
                      cols.rect("WARTOSC"), boldRight);
        b.addFunction([sums](const PrintContext& ctx) { return amountBalanceReports(sums(ctx).payment); },
                      cols.rect("ZAPLATA"), boldRight);
        b.addFunction(
            [sums, signedBalance](const PrintContext& ctx) {
                return amountBalanceReports(signedBalance ? sums(ctx).signedBalance : sums(ctx).balance);
            },
            cols.rect("SALDO"), boldRight);
        b.addFunction([sums](const PrintContext& ctx) { return amountBalanceReports(sums(ctx).vat); },
                      cols.rect("VAT"), boldRight);
    };
    side.footer.height = 14;
    // The caption follows what the inner group stands for: the side, the second contractor, or the
    // contractor itself when there is no split.
    side.footer.addFunction(
        [p, both, payers](const PrintContext& ctx) {
            const BalanceReportRow& r = p->at(ctx);
            if (both) return r.robr == 1 ? QStringLiteral("RAZEM ZAKUP") : QStringLiteral("RAZEM SPRZEDAŻ");
            return QStringLiteral("RAZEM KONTRAHENT ") + QString::number(payers ? r.kod2 : r.kod);
        },
        QRectF(0, 0, captionWidth, 12), bold);
    // Rows of one side need no sign here, so the plain balance is printed.
    sumsRow(
        side.footer, [p](const PrintContext& ctx) -> const SumsBalanceReports& { return p->inner(ctx); },
        false);

    // Printed only when the contractor is split into sides or payers; otherwise the footer above
    // has already given the same total.
    contractor.footer.enabled = both || payers;
    contractor.footer.height = 16;
    contractor.footer.addFunction(
        [p, payers](const PrintContext& ctx) {
            return QString::number(p->at(ctx).kod) + u' ' +
                   (payers ? QStringLiteral("SUMA PŁATNIKA   ") : QStringLiteral("SUMA KONTRAHENTA"));
        },
        QRectF(0, 0, captionWidth, 12), bold);
    // The signed balance sets the two sides off against each other: open sales of 150 and open
    // purchases of 60 print as 90.
    sumsRow(
        contractor.footer,
        [p](const PrintContext& ctx) -> const SumsBalanceReports& { return p->outer(ctx); }, true);

    bands.footer.height = 16;
    bands.footer.addFunction(
        [p, mode](const PrintContext& ctx) {
            const BalanceReportRow& r = p->at(ctx);
            return mode == BandMode::Group ? QStringLiteral("RAZEM GRUPA:") + u' ' + r.group
                                           : QStringLiteral("RAZEM TRASA") + u' ' + r.route;
        },
        QRectF(0, 0, captionWidth, 12), bold);
    bands.footer.addFunction(
        [p](const PrintContext& ctx) { return amountBalanceReports(p->band(ctx).value); },
        cols.rect("WARTOSC"), boldRight);
    bands.footer.addFunction(
        [p](const PrintContext& ctx) { return amountBalanceReports(p->band(ctx).payment); },
        cols.rect("ZAPLATA"), boldRight);
    // Signed like the contractor footers, so their balances add up to this one.
    bands.footer.addFunction(
        [p](const PrintContext& ctx) { return amountBalanceReports(p->band(ctx).signedBalance); },
        cols.rect("SALDO"), boldRight);

    Band& sum = summary();
    sum.height = both ? 30 : 16;
    // Fixed labels are enough here, since the overall sums are complete before the report is
    // printed. Footers need functions because their sums depend on the row.
    const auto summaryLine = [&](qreal y, const QString& label, const SumsBalanceReports& s) {
        sum.addLabel(QStringLiteral("OGÓŁEM"), QRectF(0, y, 60, 12), bold);
        if (!label.isEmpty()) sum.addLabel(label, QRectF(60, y, captionWidth - 60, 12), bold);
        // The totals in the same grouped form as the sums above them.
        const auto text = [](core::Money m) { return amountBalanceReports(m); };
        const auto at = [&](const char* key) { return cols.rect(key).translated(0, y); };
        sum.addLabel(text(s.value), at("WARTOSC"), boldRight);
        sum.addLabel(text(s.payment), at("ZAPLATA"), boldRight);
        sum.addLabel(text(s.value - s.payment), at("SALDO"), boldRight);
        sum.addLabel(text(s.vat), at("VAT"), boldRight);
    };
    // With both sides there is a line for each, at 0 and 15, and no combined total, so the band is
    // made 30 high instead of 16.
    if (both) {
        summaryLine(0, QStringLiteral("ZAKUP"), p->purchases);
        summaryLine(15, QStringLiteral("SPRZEDAŻ"), p->sales);
    } else {
        summaryLine(0, QString(), p->all);
    }
}

void DebtBalanceReport::perContractor(const std::vector<BalanceReportRow>& input) {
    const BalanceChoices& c = s_.choices;
    const bool both = c.side == 2;
    const BandMode mode = bandMode(c);
    // Each row here is a balance of a contractor, so both levels use the contractor number and
    // only the outer and band sums are printed.
    const auto p = prepare(
        input, [mode](const BalanceReportRow& r) { return std::make_pair(bandKey(mode, r), r.kod); },
        [](const BalanceReportRow& r) { return r.kod; });
    prepareBands(*p, mode);
    pageHeaderBand(QStringLiteral("Strona nr."));
    const qreal w = printableWidth();
    const TextStyles styles = TextStylesOf(8);
    const report::Style plain = styles.plain;
    const report::Style bold = styles.bold;
    const report::Style right = styles.right;
    const report::Style boldRight = styles.boldRight;
    const Columns cols = contractorColumns(*this, c,
                                           {{"KOD", "Kod", 40, false},
                                            {"NAZWA", "Nazwa kontrahenta", 230, false},
                                            {"MIASTO", "Miasto", 100, false},
                                            {"ULICA", "Ulica", 130, false},
                                            {"TELEFON", "Telefon", 80, false},
                                            {"SALDO", "Saldo ", 80, true},
                                            {"STRONA", "", 30, false}},
                                           styles);
    Band& d = detail();
    d.height = 12;
    const auto field = [&](const char* key, RowText text, const Style& st) {
        addRowText(d, p, cols.rect(key), std::move(text), st);
    };
    field(
        "KOD", [](const BalanceReportRow& r) { return QString::number(r.kod); }, plain);
    field(
        "NAZWA", [](const BalanceReportRow& r) { return r.name; }, plain);
    field(
        "MIASTO", [](const BalanceReportRow& r) { return r.town; }, plain);
    field(
        "ULICA", [](const BalanceReportRow& r) { return r.street; }, plain);
    field(
        "TELEFON", [](const BalanceReportRow& r) { return r.phone; }, plain);
    // Prints the balance column of the list, not value less payment. The totals of this layout
    // must therefore use the saldo sums, or they would not match the details.
    field(
        "SALDO", [](const BalanceReportRow& r) { return amountBalanceReports(r.balance); }, right);
    // The column keeps its place in both cases but is filled only when purchases and sales are
    // mixed, where the rows would otherwise look alike.
    if (both)
        field(
            "STRONA",
            [](const BalanceReportRow& r) {
                return r.robr == 1 ? QStringLiteral("Zak") : QStringLiteral("Sprz");
            },
            plain);

    report::Group& bands = addGroup({QStringLiteral("BAND")});
    bands.enabled = mode != BandMode::None;
    bands.header.height = 14;
    bands.header.addFunction([p, mode](const PrintContext& ctx) { return bandHeader(mode, p->at(ctx)); },
                             QRectF(0, 0, w, 12), bold);
    bands.footer.height = 16;
    bands.footer.addFunction(
        [p, mode](const PrintContext& ctx) {
            const BalanceReportRow& r = p->at(ctx);
            return mode == BandMode::Group ? QStringLiteral("Razem grupa:") + u' ' + r.group
                                           : QStringLiteral("RAZEM TRASA") + u' ' + r.route;
        },
        QRectF(cols.rect("ULICA").x(), 0, 160, 12), bold);
    bands.footer.addFunction(
        [p](const PrintContext& ctx) { return amountBalanceReports(p->band(ctx).saldo); }, cols.rect("SALDO"),
        boldRight);

    // Both sides: the contractor's balance, sales less purchases, when it has both.
    report::Group& contractor = addGroup({QStringLiteral("KOD")});
    contractor.footer.enabled = both;
    contractor.footer.height = 18;
    // A contractor with a single row is skipped, as its total would repeat the line above.
    contractor.footer.beforePrint = [p](const PrintContext& ctx) { return p->outer(ctx).count > 1; };
    contractor.footer.addLabel(QStringLiteral("Saldo kontrahenta"),
                               QRectF(cols.rect("ULICA").x(), 0, 160, 12), bold);
    // Sales count as plus and purchases as minus: a sales balance of 150 and a purchase balance of
    // 60 print as 90.
    contractor.footer.addFunction(
        [p](const PrintContext& ctx) { return amountBalanceReports(p->outer(ctx).signedSaldo); },
        cols.rect("SALDO"), boldRight);

    Band& sum = summary();
    sum.height = both ? 44 : 16;
    core::Money purchases, sales, all;
    for (const BalanceReportRow& r : input) {
        all += r.balance;
        (r.robr == 1 ? purchases : sales) += r.balance;
    }
    sum.addLabel(QStringLiteral("OGÓŁEM"), QRectF(cols.rect("ULICA").x(), 0, 160, 12), bold);
    // With sales of 500 and purchases of 180 this line shows 320, and the two lines below, at 14
    // and 28, show 500 and 180. For one side it is the plain sum of the rows.
    sum.addLabel(amountBalanceReports(both ? sales - purchases : all), cols.rect("SALDO"), boldRight);
    if (both) {
        sum.addLabel(QStringLiteral("Saldo sprzedaż:"), QRectF(cols.rect("ULICA").x(), 14, 160, 12), bold);
        sum.addLabel(amountBalanceReports(sales), cols.rect("SALDO").translated(0, 14), boldRight);
        sum.addLabel(QStringLiteral("Saldo zakup:"), QRectF(cols.rect("ULICA").x(), 28, 160, 12), bold);
        sum.addLabel(amountBalanceReports(purchases), cols.rect("SALDO").translated(0, 28), boldRight);
    }
}

// Prints each payer as a group header, with the contractors it pays for as detail lines and a
// total below. Routes and contractor groups play no part in this layout.
void DebtBalanceReport::perPayer(const std::vector<BalanceReportRow>& input) {
    const BalanceChoices& c = s_.choices;
    // Both levels use the payer's number, so the inner and outer sums are the same and the footer
    // can take the outer one.
    const auto p = prepare(
        input, [](const BalanceReportRow& r) { return r.kod; },
        [](const BalanceReportRow& r) { return r.kod; });
    pageHeaderBand(QStringLiteral("Strona nr."));
    const TextStyles styles = TextStylesOf(8);
    const report::Style plain = styles.plain;
    const report::Style bold = styles.bold;
    const report::Style right = styles.right;
    const report::Style boldRight = styles.boldRight;
    const Columns cols = contractorColumns(*this, c,
                                           {{"KOD", "Kod", 40, false},
                                            {"NAZWA", "Nazwa kontrahenta", 230, false},
                                            {"SALDO", "Saldo ", 80, true},
                                            {"TELEFON", "Telefon", 80, false},
                                            {"MIASTO", "Miasto", 100, false},
                                            {"ULICA", "Ulica", 130, false}},
                                           styles);

    report::Group& payer = addGroup({QStringLiteral("KOD")});
    payer.header.height = 14;
    const auto payerField = [&](const char* key, RowText text) {
        // The header cells use the same rectangles as the detail cells, so the payer's data stand
        // above those of its contractors.
        addRowText(payer.header, p, cols.rect(key), std::move(text), bold);
    };
    payerField("KOD", [](const BalanceReportRow& r) { return QString::number(r.kod); });
    payerField("NAZWA", [](const BalanceReportRow& r) { return r.name; });
    payerField("MIASTO", [](const BalanceReportRow& r) { return r.town; });
    payerField("ULICA", [](const BalanceReportRow& r) { return r.street; });
    payerField("TELEFON", [](const BalanceReportRow& r) { return r.phone; });

    Band& d = detail();
    d.height = 12;
    const auto field = [&](const char* key, RowText text, const Style& st) {
        addRowText(d, p, cols.rect(key), std::move(text), st);
    };
    // A row without a second contractor leaves its identifying cells blank but still prints its
    // balance, so the lines add up to the payer's total.
    field(
        "KOD", [](const BalanceReportRow& r) { return r.kod2 == 0 ? QString() : QString::number(r.kod2); },
        plain);
    field(
        "NAZWA", [](const BalanceReportRow& r) { return r.kod2 == 0 ? QString() : r.kod2Name; }, plain);
    field(
        "MIASTO", [](const BalanceReportRow& r) { return r.kod2 == 0 ? QString() : r.kod2Town; }, plain);
    field(
        "ULICA", [](const BalanceReportRow& r) { return r.kod2 == 0 ? QString() : r.kod2Street; }, plain);
    field(
        "TELEFON", [](const BalanceReportRow& r) { return r.kod2 == 0 ? QString() : r.kod2Phone; }, plain);
    field(
        "SALDO", [](const BalanceReportRow& r) { return amountBalanceReports(r.balance); }, right);

    payer.footer.height = 16;
    payer.footer.addLabel(QStringLiteral("Razem płatnik"), QRectF(cols.rect("NAZWA").x(), 0, 160, 12), bold);
    // Adds up the list's balance column, the same one the detail lines print.
    payer.footer.addFunction(
        [p](const PrintContext& ctx) { return amountBalanceReports(p->outer(ctx).saldo); },
        cols.rect("SALDO"), boldRight);
    // Taken straight from the input; it equals the sum of the payer totals, since each row belongs
    // to one payer.
    core::Money all;
    for (const BalanceReportRow& r : input)
        all += r.balance;
    summary().height = 16;
    summary().addLabel(QStringLiteral("OGÓŁEM"), QRectF(cols.rect("NAZWA").x(), 0, 160, 12), bold);
    summary().addLabel(amountBalanceReports(all), cols.rect("SALDO"), boldRight);
}

void DebtBalanceReport::inCurrency(const std::vector<BalanceReportRow>& input) {
    const BalanceChoices& c = s_.choices;
    // Here the currency is the outer group and the contractor the inner one. The rows must come
    // ordered by currency first, or one currency would be broken into several groups with separate
    // totals.
    const auto p = prepare(
        input, [](const BalanceReportRow& r) { return r.currency; },
        [](const BalanceReportRow& r) { return r.kod; });
    pageHeaderBand(QStringLiteral("Strona: "));
    const qreal w = printableWidth();
    const TextStyles stylesOfSize = TextStylesOf(7);
    const report::Style plain = stylesOfSize.plain;
    const report::Style bold = stylesOfSize.bold;
    const report::Style right = stylesOfSize.right;
    const report::Style boldRight = stylesOfSize.boldRight;
    Band& t = titleBand();
    t.height = 20;
    Style titleStyle = bold;
    titleStyle.size = 11;
    t.addLabel(CurrencyBalanceTitle(c), QRectF(0, 0, w, 16), titleStyle);

    // The widths add up to 785. The constructor has already turned the page to landscape, so the
    // width they are scaled to is the wide one.
    const Columns cols({{"DATA", "Data faktury", 70, false},
                        {"NUMFAK", "Nr faktury", 110, false},
                        {"TERMIN", "Termin zapłaty", 55, false},
                        {"WW", "Wartość Waluta", 70, true},
                        {"WP", "Wartość PLN", 70, true},
                        {"ZW", "Zapłata Waluta", 70, true},
                        {"ZP", "Zapłata PLN", 70, true},
                        {"RK", "RK", 60, true},
                        {"SW", "SALDO Waluta", 70, true},
                        {"SP", "SALDO PLN", 70, true},
                        {"SRK", "Saldo RK", 70, true}},
                       w);
    cols.captions(columnHeader(), bold, boldRight);

    report::Group& currency = addGroup({QStringLiteral("SYM_WAL")});
    currency.header.height = 14;
    currency.header.addFunction([p](const PrintContext& ctx) { return p->at(ctx).currency; },
                                QRectF(0, 0, 200, 12), bold);
    // The currency is part of the key, so a contractor who ends one currency and opens the next
    // still gets a new header and separate totals.
    report::Group& contractor = addGroup({QStringLiteral("SYM_WAL"), QStringLiteral("KOD")});
    contractor.header.height = 13;
    contractor.header.addFunction(
        [p](const PrintContext& ctx) {
            const BalanceReportRow& r = p->at(ctx);
            return QString::number(r.kod) + QStringLiteral(": ") + r.name + u' ' + r.town + u' ' +
                   streetLineBalanceReports(r.street, r.houseNo, r.flatNo);
        },
        QRectF(0, 0, w, 12), bold);

    Band& d = detail();
    d.height = 12;
    const auto field = [&](const char* key, RowText text, const Style& st) {
        addRowText(d, p, cols.rect(key), std::move(text), st);
    };
    field(
        "DATA", [](const BalanceReportRow& r) { return dmyBalanceReports(r.invoiceDate); }, plain);
    field(
        "NUMFAK", [](const BalanceReportRow& r) { return r.numfak; }, plain);
    field(
        "TERMIN", [](const BalanceReportRow& r) { return dmyBalanceReports(r.dueDate); }, plain);
    field(
        "WW", [](const BalanceReportRow& r) { return amountBalanceReports(r.currencyValue); }, right);
    field(
        "WP", [](const BalanceReportRow& r) { return amountBalanceReports(r.value); }, right);
    field(
        "ZW", [](const BalanceReportRow& r) { return amountBalanceReports(r.currencyPayment); }, right);
    field(
        "ZP", [](const BalanceReportRow& r) { return amountBalanceReports(r.payment); }, right);
    field(
        "RK", [](const BalanceReportRow& r) { return amountBalanceReports(r.rateDifference); }, right);
    field(
        "SW",
        [](const BalanceReportRow& r) { return amountBalanceReports(r.currencyValue - r.currencyPayment); },
        right);
    field(
        "SP", [](const BalanceReportRow& r) { return amountBalanceReports(r.value - r.payment); }, right);
    field(
        "SRK",
        [](const BalanceReportRow& r) {
            // The PLN balance without the exchange rate difference: a value of 430, a payment of
            // 400 and a difference of 20 leave 10.
            return amountBalanceReports(r.value - r.payment - r.rateDifference);
        },
        right);

    const auto sumsRow = [&](Band& b,
                             const std::function<const SumsBalanceReports&(const PrintContext&)>& sums,
                             bool currencyColumns) {
        // Adds one total cell. Both the group selector and the figure to print are captured by
        // value, because the cell is worked out only at print time.
        const auto put = [&](const char* key,
                             const std::function<core::Money(const SumsBalanceReports&)>& of) {
            b.addFunction([sums, of](const PrintContext& ctx) { return amountBalanceReports(of(sums(ctx))); },
                          cols.rect(key), boldRight);
        };
        // Amounts in foreign currency can be added only within one currency. Both footers using
        // this row lie inside a currency group, so they pass true.
        if (currencyColumns) {
            put("WW", [](const SumsBalanceReports& s) { return s.currencyValue; });
            put("ZW", [](const SumsBalanceReports& s) { return s.currencyPayment; });
            put("SW", [](const SumsBalanceReports& s) { return s.currencyValue - s.currencyPayment; });
        }
        put("WP", [](const SumsBalanceReports& s) { return s.value; });
        put("ZP", [](const SumsBalanceReports& s) { return s.payment; });
        put("RK", [](const SumsBalanceReports& s) { return s.rateDifference; });
        put("SP", [](const SumsBalanceReports& s) { return s.balance; });
        // Taking the difference from the summed balance gives the same result as adding up the SRK
        // cells of the rows, since both are plain sums.
        put("SRK", [](const SumsBalanceReports& s) { return s.balance - s.rateDifference; });
    };
    // A contractor of one invoice gets no total of its own.
    contractor.footer.height = 14;
    contractor.footer.beforePrint = [p](const PrintContext& ctx) { return p->inner(ctx).count > 1; };
    contractor.footer.addFunction(
        [p](const PrintContext& ctx) {
            return QStringLiteral("RAZEM KONTRAHENT ") + QString::number(p->at(ctx).kod);
        },
        QRectF(0, 0, cols.rect("WW").x() - 2, 12), bold);
    sumsRow(
        contractor.footer,
        [p](const PrintContext& ctx) -> const SumsBalanceReports& { return p->inner(ctx); }, true);
    currency.footer.height = 14;
    currency.footer.addLabel(QStringLiteral("Razem waluta"), QRectF(0, 0, cols.rect("WW").x() - 2, 12), bold);
    // The outer sums belong to the currency here, unlike in the other layouts, where the outer
    // group is a contractor or payer.
    sumsRow(
        currency.footer, [p](const PrintContext& ctx) -> const SumsBalanceReports& { return p->outer(ctx); },
        true);

    Band& sum = summary();
    sum.height = 16;
    sum.addLabel(QStringLiteral("Podsumowanie wydruku"), QRectF(0, 0, cols.rect("WW").x() - 2, 12), bold);
    // The grand total mixes currencies, so only the PLN columns and the rate difference are
    // printed; the foreign currency columns stay empty on this line.
    const SumsBalanceReports all = p->all;
    sum.addLabel(amountBalanceReports(all.value), cols.rect("WP"), boldRight);
    sum.addLabel(amountBalanceReports(all.payment), cols.rect("ZP"), boldRight);
    sum.addLabel(amountBalanceReports(all.rateDifference), cols.rect("RK"), boldRight);
    sum.addLabel(amountBalanceReports(all.balance), cols.rect("SP"), boldRight);
    sum.addLabel(amountBalanceReports(all.balance - all.rateDifference), cols.rect("SRK"), boldRight);
}

} // namespace receivables
