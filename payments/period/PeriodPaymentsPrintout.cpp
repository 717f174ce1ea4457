/*
 * Builds the landscape report that prints the payments of a period, grouped either by contractor,
 * with routes above them on request, or by cash register and payment document. The constructor
 * first copies the whole selection into memory, adding seven computed columns, and then lays out
 * the bands from the column set that suits the layout and the currency choice. Lookups supplies
 * the names and bank accounts the selection lacks and exists only while the rows are copied.
 * Nothing here sorts the rows, so the groups rely on the order the statement gives them.
 */
#include "payments/period/PeriodPaymentsPrintout.h"

#include "core/db/dBazaFB.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ValueOf.h"
#include "platform/report/StandardPageHeader.h"
#include "receivables/PrintoutSupport.h"

#include <map>

namespace payments {

namespace {

using report::FieldType;
using report::Style;
using report::TextElement;

const QString kAmountMask = QStringLiteral("### ### ##0.00");
const QString kRateMask = QStringLiteral("##0.0000");
// dmy() prints a date up to and including this day as blank, the same as a null.
const QDate kEmptyDate(1899, 12, 30);

// Computed columns added to the selection's own.
const QString kAddress = QStringLiteral("X_OPIS");  // name and address of the contractor
const QString kAccount = QStringLiteral("X_KONTO"); // "Konto bankowe:" line
const QString kCash = QStringLiteral("X_KASA");     // cash register, marked " Z"/" S" for both kinds
const QString kDue = QStringLiteral("X_TZ");        // due date, blank when empty
const QString kRoute = QStringLiteral("X_TRASA");   // route code
// Looked up only when the report is sorted by route, the one case where a route heading prints it.
const QString kRouteName = QStringLiteral("X_TRASA_N");
const QString kCashName = QStringLiteral("X_KASA_N"); // the cash register's name

QString dmy(const fb::Value& v) {
    if (v.isNull() || !v.toDate().isValid() || v.toDate() <= kEmptyDate) return {};
    return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// One printed column. The order of the members matters, since columns() fills them by position.
struct Column {
    QString caption;
    QString field;
    qreal width;
    // Right-aligned, and printed with kAmountMask when the column has no mask of its own.
    bool amount = false;
    // Totalled by addSums() in the group footers and the summary.
    bool sum = false;
    QString mask = {};
};

// The per-row look-ups, each answer kept.
class Lookups {
public:
    // The object has one read-only transaction for its whole life, so the names of a report are
    // read in a single transaction apart from the caller's.
    explicit Lookups(fb::Database& db) : db_(db), tr_(db, fb::ReadOnlyOptions()) { tr_.start(); }
    ~Lookups() { tr_.end(); }

    QString account(int kod) {
        // An empty answer is kept as well, so a contractor without an account costs one query and
        // not one per row.
        auto it = accounts_.find(kod);
        if (it != accounts_.end()) return it->second;
        QString line;
        bool first = true;
        query(QStringLiteral("select KONTO,NAZWABANKU FROM BENEF WHERE KOD=:KOD"), QStringLiteral("KOD"), kod,
              [&](const fb::Query& q) {
                  // query() hands over every row and cannot be stopped early, hence the flag: the
                  // first row returned gives the account and later ones are passed over.
                  if (!first) return;
                  first = false;
                  line = QStringLiteral("Konto bankowe:") + fb::trimmedText(q.field(0)) + u' ' +
                         fb::trimmedText(q.field(1));
              });
        return accounts_[kod] = line;
    }
    QString routeName(int route, bool logistic) {
        // The key is the route number alone, so one object has to be asked with the same logistic
        // value throughout; fill() takes it from the report's choices, which do not change
        // meanwhile.
        auto it = routes_.find(route);
        if (it != routes_.end()) return it->second;
        QString name;
        query(logistic ? QStringLiteral("Select NAZWA From TRASY_LOG where TRASA=:TRASA")
                       : QStringLiteral("Select NAZWA From TRASY where TRASA=:TRASA"),
              QStringLiteral("TRASA"), route,
              [&](const fb::Query& q) { name = fb::trimmedText(q.field(0)); });
        return routes_[route] = name;
    }
    QString registerName(int rej) {
        auto it = registers_.find(rej);
        if (it != registers_.end()) return it->second;
        QString name;
        query(QStringLiteral("Select NAZWA From REJESTRY where REJ=:REJ"), QStringLiteral("REJ"), rej,
              [&](const fb::Query& q) { name = fb::trimmedText(q.field(0)); });
        return registers_[rej] = name;
    }

private:
    // Runs one statement with a single whole-number parameter and calls row once per record, with
    // the query positioned on it. No record means no call, which leaves the caller's text empty.
    void query(const QString& sql, const QString& param, int value,
               const std::function<void(const fb::Query&)>& row) {
        fb::Query q(db_, tr_);
        q.setSql(sql);
        q.setParam(param, fb::Value(value));
        for (q.open(); !q.eof(); q.next())
            row(q);
        q.close();
    }
    fb::Database& db_;
    fb::Transaction tr_;
    std::map<int, QString> accounts_, routes_, registers_;
};

// Owns its rows and a copy of the request, so once the constructor has returned, neither the data
// set nor the look-ups are needed for printing.
class PaymentsReport : public report::Report {
public:
    PaymentsReport(fb::Database& db, data::DataSet& ds, const PeriodPaymentsPrintRequest& r);

private:
    void fill(fb::Database& db, data::DataSet& ds);
    void layOut();
    QList<Column> columns() const;
    qreal left(const QList<Column>& cols, const QString& field) const;
    void addSums(report::Band& band, const QList<Column>& cols, qreal y, const Style& s);

    PeriodPaymentsPrintRequest r_;
    report::MemoryDataSource source_;
    // False until the first contractor heading of a run is printed; the column header reads it.
    bool started_ = false;
};

PaymentsReport::PaymentsReport(fb::Database& db, data::DataSet& ds, const PeriodPaymentsPrintRequest& r)
    : r_(r) {
    name = r.choices.layout == 1 ? QStringLiteral("fmQRWindy6") : QStringLiteral("fmQRWindy5");
    title = name;
    page.size = QPageSize::A4;
    page.orientation = QPageLayout::Landscape;
    page.marginsMm = QMarginsF(8, 8, 8, 8);
    // Filling comes before the layout because addSums() asks source_ which fields exist.
    fill(db, ds);
    setDataSource(&source_);
    layOut();
    // Set again at each start, so that a repeated run begins with no contractor printed.
    onStart = [this](report::Report&) { started_ = false; };
}

void PaymentsReport::fill(fb::Database& db, data::DataSet& ds) {
    Lookups l(db);
    const PeriodPaymentChoices& c = r_.choices;
    std::vector<QString> fields;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        // Names are upper-cased because the selection writes some in small letters, while the
        // searches below and the column fields use capitals.
        fields.push_back(ds.field(i).name.toUpper());
        source_.addField(fields.back(), receivables::ReportFieldType(ds.field(i).kind));
    }
    // Rows are filled by position: the values appended in the loop have to follow this order,
    // after the selection's own fields.
    const QStringList computed{kAddress, kAccount, kCash, kDue, kRoute, kRouteName, kCashName};
    for (const QString& f : computed)
        source_.addField(f, f == kRoute ? FieldType::Integer : FieldType::Text);
    const auto at = [&](const QString& f) {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i] == f) return static_cast<int>(i);
        // The selection leaves out some columns by choice, ROBR and TRASA among them; -1 lets the
        // code below print a blank or use 0 for them.
        return -1;
    };
    const int iKod = at(QStringLiteral("KOD")), iName = at(QStringLiteral("NAZWA")),
              iCity = at(QStringLiteral("MIEJSCE")), iStreet = at(QStringLiteral("ULICA")),
              iHouse = at(QStringLiteral("NR_DOMU")), iFlat = at(QStringLiteral("NR_LOKALU")),
              iCash = at(QStringLiteral("NR_KASY")), iRobr = at(QStringLiteral("ROBR")),
              iDue = at(QStringLiteral("TERM_ZAPL")), iRoute = at(QStringLiteral("TRASA"));
    const auto text = [&](int i) { return i < 0 ? QString() : fb::trimmedText(ds.value(i)); };
    for (ds.first(); !ds.eof(); ds.next()) {
        std::vector<fb::Value> row;
        row.reserve(static_cast<size_t>(ds.fieldCount()) + 7);
        for (int i = 0; i < ds.fieldCount(); ++i)
            row.push_back(ds.value(i));
        const int kod = iKod < 0 || ds.value(iKod).isNull() ? 0 : static_cast<int>(ds.value(iKod).toInt());
        // Name, city, street and house joined by blanks; the flat only when there is one.
        QStringList parts;
        for (int i : {iName, iCity, iStreet, iHouse})
            parts << text(i);
        QString address = parts.join(u' ');
        // House 12 with flat 4 gives "12 m 4"; without a flat the address ends with the house.
        if (!text(iFlat).isEmpty()) address += QStringLiteral(" m ") + text(iFlat);
        row.emplace_back(address);
        row.emplace_back(c.bankAccount ? l.account(kod) : QString());
        QString cash = text(iCash);
        // ROBR is there only when both kinds are laid out by contractors. Register 5 then prints
        // as "5 Z" on a purchase row (ROBR 1) and as "5 S" on a sales row.
        if (iRobr >= 0 && !ds.value(iRobr).isNull())
            cash += ds.value(iRobr).toInt() == 1 ? QStringLiteral(" Z") : QStringLiteral(" S");
        row.emplace_back(cash);
        // Kept as text so that an empty due date leaves the cell blank.
        row.emplace_back(iDue < 0 ? QString() : dmy(ds.value(iDue)));
        const int route =
            iRoute < 0 || ds.value(iRoute).isNull() ? 0 : static_cast<int>(ds.value(iRoute).toInt());
        row.emplace_back(route);
        row.emplace_back(c.sortByRoute ? l.routeName(route, c.logisticRoutes) : QString());
        const int rej = iCash < 0 || ds.value(iCash).isNull() ? 0 : static_cast<int>(ds.value(iCash).toInt());
        row.emplace_back(c.layout == 1 ? l.registerName(rej) : QString());
        source_.addRow(std::move(row));
    }
}

// Chooses one of four column sets by layout and currency. A field may appear only once in a set,
// because left() finds a column by its field and would return the first place for both.
QList<Column> PaymentsReport::columns() const {
    const PeriodPaymentChoices& c = r_.choices;
    const QString sym = c.currencySymbol.trimmed();
    QList<Column> cols;
    // A mask for the report's fields and not a Qt date format, in which mm would mean minutes;
    // dmy() therefore writes MM.
    const auto date = QStringLiteral("dd.mm.yyyy");
    if (c.layout == 0 && !c.currency)
        cols = {{QStringLiteral("Nr faktury"), QStringLiteral("NUMFAK"), 60},
                {QStringLiteral("Data faktury"), QStringLiteral("DATA_FAKTURY"), 42, false, false, date},
                {QStringLiteral("Wart.Brutto"), QStringLiteral("WARTOSC"), 52, true, true},
                {QStringLiteral("Zapłata"), QStringLiteral("ZAPLATA"), 52, true, true},
                {QStringLiteral("Data zapl"), QStringLiteral("DATA_ZAPL"), 42, false, false, date},
                {QStringLiteral("Term.Zapl"), kDue, 42},
                {QStringLiteral("Dow.Zapl"), QStringLiteral("DOW_ZAPL"), 55},
                {QStringLiteral("Nr kasy"), kCash, 30},
                {QStringLiteral("Rej"), QStringLiteral("REJ"), 22},
                {QStringLiteral("Podatek"), QStringLiteral("PODATEK"), 50, true, true},
                {QStringLiteral("Wart.Netto"), QStringLiteral("NETTO"), 52, true, true}};
    else if (c.layout == 0)
        cols = {{QStringLiteral("Nr faktury"), QStringLiteral("NUMFAK"), 58},
                {QStringLiteral("Rej"), QStringLiteral("REJ"), 20},
                {QStringLiteral("Data fak."), QStringLiteral("DATA_FAKTURY"), 40, false, false, date},
                {QStringLiteral("WARTOŚĆ PLN"), QStringLiteral("WARTOSC"), 50, true, true},
                {QStringLiteral("ZAPŁATA PLN"), QStringLiteral("ZAPLATA"), 50, true, true},
                {QStringLiteral("Term.Zapl"), kDue, 40},
                {QStringLiteral("Data zapl"), QStringLiteral("DATA_ZAPL"), 40, false, false, date},
                {QStringLiteral("Kurs fa"), QStringLiteral("KURS"), 34, true, false, kRateMask},
                {QStringLiteral("Nr kasy"), kCash, 28},
                {QStringLiteral("WARTOŚĆ ") + sym, QStringLiteral("WART_WALUTA"), 50, true, true},
                {QStringLiteral("ZAPŁATA ") + sym, QStringLiteral("ZAPLATA_WALUTA"), 50, true, true},
                {QStringLiteral("Różnica kursowa"), QStringLiteral("ROZNICA_KURS"), 66, true, true},
                {QStringLiteral("Kurs zapl"), QStringLiteral("KURS_ZAPLATA"), 34, true, false, kRateMask}};
    else if (!c.currency)
        cols = {{QStringLiteral("Nr dowodu"), QStringLiteral("DOW_ZAPL"), 60},
                {QStringLiteral("Data zapł."), QStringLiteral("DATA_ZAPL"), 42, false, false, date},
                {QStringLiteral("Wartość"), QStringLiteral("WARTOSC"), 55, true, true},
                {QStringLiteral("Zapłata"), QStringLiteral("ZAPLATA"), 55, true, true},
                {QStringLiteral("Kod"), QStringLiteral("KOD"), 30},
                {QStringLiteral("Term.zapł"), kDue, 42},
                {QStringLiteral("Rej"), QStringLiteral("REJ"), 22},
                {QStringLiteral("Nr faktury"), QStringLiteral("NUMFAK"), 60}};
    else
        cols = {{QStringLiteral("Nr faktury"), QStringLiteral("NUMFAK"), 58},
                {QStringLiteral("Data faktury"), QStringLiteral("DATA_FAKTURY"), 40, false, false, date},
                {QStringLiteral("ZAPŁATA PLN"), QStringLiteral("ZAPLATA"), 50, true, true},
                {QStringLiteral("ZAPŁATA ") + sym, QStringLiteral("ZAPLATA_WALUTA"), 50, true, true},
                {QStringLiteral("Różnica kursowa"), QStringLiteral("ROZNICA_KURS"), 66, true, true},
                {QStringLiteral("Kurs fa"), QStringLiteral("KURS"), 34, true, false, kRateMask},
                {QStringLiteral("Kurs zapl"), QStringLiteral("KURS_ZAPLATA"), 34, true, false, kRateMask},
                {QStringLiteral("Data zapl"), QStringLiteral("DATA_ZAPL"), 40, false, false, date},
                {QStringLiteral("Nr dowodu"), QStringLiteral("DOW_ZAPL"), 55},
                {QStringLiteral("kod"), QStringLiteral("KOD"), 28},
                {QStringLiteral("Nazwa"), QStringLiteral("NAZWA"), 90}};
    // The statement reads AKWIZYTOR under the same test, so column and field come and go together.
    if (!c.agents.isEmpty()) cols << Column{QStringLiteral("Akwizytor"), QStringLiteral("AKWIZYTOR"), 40};
    return cols;
}

// Adds up the widths before the column, with a gap of 2 after each. In the unscaled contractor
// layout without currency WARTOSC starts at 60 + 2 + 42 + 2 = 106. A field that is not in cols
// gives -1.
qreal PaymentsReport::left(const QList<Column>& cols, const QString& field) const {
    qreal x = 0;
    for (const Column& c : cols) {
        if (c.field == field) return x;
        x += c.width + 2;
    }
    return -1;
}

// Places a total under each summed column, at the column's own left edge and width, so that it
// lines up with the amounts above. A column whose field is not in the source is passed over. The
// columns passed in have to be the scaled ones.
void PaymentsReport::addSums(report::Band& band, const QList<Column>& cols, qreal y, const Style& s) {
    Style right = s;
    right.align = Qt::AlignRight;
    for (const Column& c : cols)
        if (c.sum && source_.hasField(c.field))
            band.addExpression(QStringLiteral("Sum(") + c.field + u')',
                               QRectF(left(cols, c.field), y, c.width, 11), kAmountMask, right);
}

void PaymentsReport::layOut() {
    const PeriodPaymentChoices& c = r_.choices;
    const qreal pw = printableWidth();
    const qreal lh = 11;
    Style plain;
    plain.size = 7;
    Style bold = plain;
    bold.bold = true;
    QList<Column> cols = columns();
    qreal total = 0;
    for (const Column& col : cols)
        total += col.width + 2;
    // The set by contractors without currency has widths of 499 and eleven gaps of 2, together
    // 521. On a printable width of 750 the factor would be about 1.44; the limit of 1.6 keeps a
    // narrow set from being stretched further than that. Only the widths are multiplied, the gaps
    // stay at 2.
    const qreal scale = std::min<qreal>(1.6, pw / total);
    for (Column& col : cols)
        col.width *= scale;
    qreal captionWidth = pw;
    // The caption of a footer shares its line with the totals, so it ends 2 before the leftmost of
    // them: a first total at 106 leaves 104.
    for (const Column& col : cols)
        if (col.sum) captionWidth = std::min(captionWidth, left(cols, col.field) - 2);
    // A floor, so that a total far to the left cannot squeeze the caption to nothing.
    captionWidth = std::max<qreal>(captionWidth, 100);

    // Page header: print date, company, page number.
    Style header;
    header.size = 8;
    pageHeader().height = 14;
    Style company = header;
    if (r_.companyName.size() > 60) company.size = 7;
    Style right = header;
    right.align = Qt::AlignRight;
    report::StandardPageHeader{.dateAt = QRectF(0, 1, pw / 4, 12),
                               .dateStyle = header,
                               .firm = r_.companyName,
                               .firmAt = QRectF(pw / 4, 1, pw / 2, 12),
                               .firmStyle = company,
                               .pageAt = QRectF(3 * pw / 4, 1, pw / 4, 12),
                               .pageStyle = right,
                               .pagePrefix = QStringLiteral("Strona nr. "),
                               .date = report::TextElement::Source::PrintDate}
        .addTo(pageHeader());

    // Title: the heading and the title; the heading memo under them when it has lines.
    Style t = bold;
    t.size = 11;
    t.align = Qt::AlignHCenter;
    titleBand().addLabel(SideHeading(c), QRectF(0, 0, pw, 14), t).name = QStringLiteral("QrlNaleznosci");
    titleBand().addLabel(PeriodTitle(c), QRectF(0, 15, pw, 14), t).name = QStringLiteral("QRLTytul");
    titleBand().height = 32;
    if (!r_.headingLines.isEmpty()) {
        // Three heading lines need 3 * 11 + 4 = 37. Without lines no band is added and no gap is
        // left.
        report::Band& memo = titleBand().addChild(r_.headingLines.size() * lh + 4);
        qreal y = 0;
        for (const QString& line : r_.headingLines) {
            memo.addLabel(line, QRectF(0, y, pw, lh), plain);
            y += lh;
        }
    }

    for (const Column& col : cols) {
        Style s = bold;
        if (col.amount) s.align = Qt::AlignRight;
        columnHeader().addLabel(col.caption, QRectF(left(cols, col.field), 1, col.width, lh), s);
    }
    columnHeader().height = lh + 3;

    if (c.layout == 0) {
        // The contractor being printed, repeated under the column heads of each further page.
        columnHeader().height = 2 * lh + 3;
        columnHeader().addFunction(
            [this](const report::PrintContext& ctx) {
                // On the first page the contractor's own heading follows below, so this line stays
                // blank until that heading has set started_.
                if (!started_) return QString();
                return ctx.value(QStringLiteral("KOD")).toString() + u' ' + ctx.value(kAddress).toString();
            },
            QRectF(0, lh + 2, pw, lh), bold);
        if (c.sortByRoute) {
            report::Group& g = addGroup({kRoute});
            g.header.height = lh + 2;
            g.header.addFunction(
                [](const report::PrintContext& ctx) {
                    return QStringLiteral("TRASA:") + ctx.value(kRoute).toString() + u' ' +
                           ctx.value(kRouteName).toString();
                },
                QRectF(0, 1, pw, lh), bold);
            g.footer.height = lh + 2;
            g.footer.addFunction(
                [](const report::PrintContext& ctx) {
                    return QStringLiteral("RAZEM TRASA ") + ctx.value(kRoute).toString();
                },
                QRectF(0, 1, captionWidth, lh), bold);
            addSums(g.footer, cols, 1, bold);
        }
        // The route is part of the key because a contractor can be the last of one route and the
        // first of the next; with KOD alone both runs would fall into one group and one total.
        report::Group& g = addGroup(c.sortByRoute ? QStringList{kRoute, QStringLiteral("KOD")}
                                                  : QStringList{QStringLiteral("KOD")});
        // The account line is printed only in the set without currency; the header then needs two
        // lines, 2 * 11 + 2 = 24 in place of 13.
        const bool account = c.bankAccount && !c.currency;
        g.header.height = account ? 2 * lh + 2 : lh + 2;
        g.header.addFunction(
            [](const report::PrintContext& ctx) {
                return ctx.value(QStringLiteral("KOD")).toString() + u' ' + ctx.value(kAddress).toString();
            },
            QRectF(0, 1, pw, lh), bold);
        if (account) g.header.addField(kAccount, QRectF(0, lh + 1, pw, lh), QString(), plain);
        // From here on a new page repeats the contractor under its column heads.
        g.header.afterPrint = [this](const report::PrintContext&) { started_ = true; };
        g.footer.height = lh + 2;
        g.footer.addFunction(
            [](const report::PrintContext& ctx) {
                return QStringLiteral("RAZEM KONTRAHENT ") + ctx.value(QStringLiteral("KOD")).toString();
            },
            QRectF(0, 1, captionWidth, lh), bold);
        addSums(g.footer, cols, 1, bold);
    } else {
        report::Group& reg = addGroup({QStringLiteral("NR_KASY")});
        reg.header.height = lh + 2;
        reg.header.addFunction(
            [](const report::PrintContext& ctx) {
                return QStringLiteral("Rejestr: ") + ctx.value(QStringLiteral("NR_KASY")).toString() + u' ' +
                       ctx.value(kCashName).toString();
            },
            QRectF(0, 1, pw, lh), bold);
        reg.footer.height = lh + 2;
        reg.footer.addLabel(QStringLiteral("RAZEM REJESTR"), QRectF(0, 1, captionWidth, lh), bold);
        addSums(reg.footer, cols, 1, bold);
        // The register is part of the key, so a document number that ends one register and begins
        // the next is totalled separately. This group has a total but no heading.
        report::Group& doc = addGroup({QStringLiteral("NR_KASY"), QStringLiteral("DOW_ZAPL")});
        doc.footer.height = lh + 2;
        doc.footer.addLabel(QStringLiteral("SUMA DOWODU"), QRectF(0, 1, captionWidth, lh), bold);
        addSums(doc.footer, cols, 1, bold);
    }

    detail().height = lh;
    for (const Column& col : cols) {
        Style s = plain;
        if (col.amount) s.align = Qt::AlignRight;
        detail().addField(col.field, QRectF(left(cols, col.field), 0, col.width, lh),
                          col.mask.isEmpty() && col.amount ? kAmountMask : col.mask, s);
    }

    summary().height = lh + 4;
    summary().addLabel(QStringLiteral("OGÓŁEM"), QRectF(0, 2, captionWidth, lh), bold);
    addSums(summary(), cols, 2, bold);
}

} // namespace

// The data set has to be open; it is read from its first row to its end during this call, whatever
// row it stood on.
std::unique_ptr<report::Report> MakePeriodPaymentsReport(fb::Database& db, data::DataSet& ds,
                                                         const PeriodPaymentsPrintRequest& r) {
    return std::make_unique<PaymentsReport>(db, ds, r);
}

std::unique_ptr<report::Report> MakePeriodPaymentsReport(data::DataSet& ds,
                                                         const PeriodPaymentsPrintRequest& r) {
    return MakePeriodPaymentsReport(core::dmBazaFB().IBDatabaseZORV(), ds, r);
}

} // namespace payments
