/*
 * Turns the rows of a statement's dataset into a landscape A4 report with optional route groups,
 * contractor or date groups, subtotals and a grand total. Construction first copies the rows that
 * are to be printed, with a set of computed X_ columns, into an in-memory source, and then builds
 * the bands over that source; the order matters because the bands ask the source which fields
 * exist. The form number picks the computed values and the column set, the layout picks the
 * grouping, and the choices of the statement decide on row filtering, route grouping and some
 * captions. Extra reads for names and totals run in a read-only transaction that lasts only while
 * the rows are copied. Printing then works from the copy and no longer touches the dataset.
 */
#include "receivables/statements/StatementPrintouts.h"

#include "base/types/Money.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/db/ValueOf.h"
#include "platform/report/StandardPageHeader.h"
#include "receivables/PrintoutSupport.h"

#include <map>
#include <set>

namespace receivables {

namespace {

using report::FieldType;
using report::Style;
using report::TextElement;

// Shared by the detail amounts and the sums below them, so a column keeps one format down to the
// grand total.
const QString kAmountMaskStatementPrintouts = QStringLiteral("### ### ##0.00");
// Day zero of the classic OLE date count. A date stored as zero comes back as this day, so it has
// to be read as "no date" rather than printed.
const QDate kEmptyDate(1899, 12, 30);

// Computed columns added to the statement's own.
const QString kOpis = QStringLiteral("X_OPIS");         // contractor description
// Filled only when sorting by route; a line without a route gets 0, so such lines share one group.
const QString kRoute = QStringLiteral("X_TRASA");       // route code
const QString kRouteName = QStringLiteral("X_TRASA_N"); // route name
// Known only after the whole dataset has been walked, hence written in a second pass over the
// rows.
const QString kLines = QStringLiteral("X_LINIE");       // printed lines of the contractor
// Held as text so that an empty date prints as a blank; form 1 uses a two-digit year, form 4 a
// four-digit one.
const QString kPaidOn = QStringLiteral("X_DZ");         // payment date as printed
const QString kDue = QStringLiteral("X_TZ");            // due date as printed
// ZAPLATA plus ROZNICA_KURS, form 1 only.
const QString kPay = QStringLiteral("X_ZAPL");          // payment with the exchange difference
const QString kBalance = QStringLiteral("X_SALDO");     // line balance
// What was paid above the value, otherwise zero; form 2 only.
const QString kMa = QStringLiteral("X_MA");
// What is still open, otherwise zero. At most one of X_MA and X_WINIEN is non-zero on a line.
const QString kWinien = QStringLiteral("X_WINIEN");
const QString kMpp = QStringLiteral("X_MPP");
// Form 3 counts from the due date to the first date of the choices, form 4 from the due date to
// the payment date.
const QString kDays = QStringLiteral("X_DNI");
// Days from the invoice date to the due date, form 3 only.
const QString kTerm = QStringLiteral("X_TERMIN");
const QString kSideMark = QStringLiteral("X_STRONA");
const QString kValue = QStringLiteral("X_WARTOSC"); // form 4: the invoice's value and balance
const QString kInvBalance = QStringLiteral("X_FSALDO");
const QString kNameStatementPrintouts = QStringLiteral("X_NAZWA"); // the date layouts' contractor name

// The null test comes first so that a null is never converted. Days before day zero count as empty
// too.
bool emptyDate(const fb::Value& v) {
    return v.isNull() || !v.toDate().isValid() || v.toDate() <= kEmptyDate;
}

// One column of a layout: caption, field, width in report units, amount
// (right-aligned with the mask) and whether its sum goes to the footers.
struct ColumnStatementPrintouts {
    QString caption;
    // Must match a field of the source in upper case; a name the source lacks leaves the column
    // with its heading but no cells and no sum.
    QString field;
    qreal width;
    // Also decides the mask: an amount column takes the common amount mask and ignores its own.
    bool amount = false;
    // Set only where adding up the lines is meaningful; a value repeated on several lines of one
    // invoice would be counted several times.
    bool sum = false;
    QString mask = {};
};

// The per-line lookups, each statement prepared once, values bound.
class Lookups {
public:
    // A transaction of its own lets these reads run while the caller's dataset is still being
    // walked.
    explicit Lookups(fb::Database& db) : db_(db), tr_(db, fb::ReadOnlyOptions()) {}
    // Queries are local to each call and are gone by now, so nothing is open when the transaction
    // ends.
    ~Lookups() { tr_.end(); }

    // Answers are kept by code, so a contractor with many lines is read once. A code with no row
    // gives an empty text, and that is kept as well, which avoids asking again.
    QString nip(int kod) {
        auto it = nips_.find(kod);
        if (it != nips_.end()) return it->second;
        QString nip;
        query(QStringLiteral("SELECT NIP FROM KARTOD WHERE KOD=:KOD"), {{QStringLiteral("KOD"), kod}},
              [&](const fb::Query& q) { nip = fb::trimmedText(q.field(0)); });
        return nips_[kod] = nip;
    }
    QString routeName(int route, bool logistic) {
        // The flag is part of the key because the two route tables are separate: the same number
        // may name one route in TRASY and another in TRASY_LOG.
        const auto key = std::make_pair(route, logistic);
        auto it = routes_.find(key);
        if (it != routes_.end()) return it->second;
        QString name;
        query(logistic ? QStringLiteral("Select NAZWA From TRASY_LOG where TRASA=:TRASA")
                       : QStringLiteral("Select NAZWA From TRASY where TRASA=:TRASA"),
              {{QStringLiteral("TRASA"), route}},
              [&](const fb::Query& q) { name = fb::trimmedText(q.field(0)); });
        return routes_[key] = name;
    }
    // Calls row for each record found. With no record the callback does not run, so callers preset
    // their result to what "not found" should mean.
    void query(const QString& sql, const QList<std::pair<QString, fb::Value>>& params,
               const std::function<void(const fb::Query&)>& row) {
        fb::Query q(db_, tr_);
        q.setSql(sql);
        // Binding follows setSql because the parameters belong to the text just set.
        fb::bind(q, params);
        for (q.open(); !q.eof(); q.next())
            row(q);
        q.close();
    }

private:
    fb::Database& db_;
    fb::Transaction tr_;
    std::map<int, QString> nips_;
    std::map<std::pair<int, bool>, QString> routes_;
};

// The RR rule of kind 4: the value less the payments dated within the unpaid
// period, amounts kept to four places and rounded to the cent at the end.
core::Money outstanding(Lookups& l, const QString& sql, const QList<std::pair<QString, fb::Value>>& params,
                        const QDate& from, const QDate& to) {
    // Relies on the column order of the statement: payment date, value, payment. Value 100.00 is
    // 1000000 here; a payment of 40.00 dated inside the period takes off 400000 and leaves 60.00,
    // while the same payment dated a day after the period leaves the full 100.00.
    std::int64_t total = 0; // in ten-thousandths
    // Bringing every amount to four places first makes the integers comparable; a null amount
    // counts as nothing.
    const auto four = [](const fb::Value& v) -> std::int64_t {
        return v.isNull() ? 0 : v.toDecimal().rescaled(4).unscaled();
    };
    l.query(sql, params, [&](const fb::Query& q) {
        total += four(q.field(1));
        // A row without a payment date still adds its value, but its payment is not taken off.
        // Both ends of the period are inclusive.
        const QDate paid = q.field(0).isNull() ? QDate() : q.field(0).toDate();
        if (paid.isValid() && paid >= from && paid <= to) total -= four(q.field(2));
    });
    // Rounding only the sum matters: three amounts of 0.3333 make 0.9999 and give 1.00, whereas
    // rounding each one first would give 0.99.
    return core::Money::fromDecimal(core::Decimal(total, 4));
}

// The data source pointer and several band callbacks refer to this object and its members, so it
// must stay at the address where it was built; it is handed out through a pointer for that reason
// and must outlive any printing.
class StatementReport : public report::Report {
public:
    StatementReport(fb::Database& db, data::DataSet& ds, const StatementPrintRequest& r);

private:
    void fill(fb::Database& db, data::DataSet& ds);
    void layOut();
    QList<ColumnStatementPrintouts> columns() const;
    void addSums(report::Band& band, const QList<ColumnStatementPrintouts>& cols, qreal y, const Style& s);
    qreal left(const QList<ColumnStatementPrintouts>& cols, const QString& field) const;

    StatementPrintRequest r_;
    report::MemoryDataSource source_;
    // True once a contractor header has been printed in the current run. It tells the column
    // heading of a later page that there is a contractor to continue.
    bool started_ = false;
    // The bare result column with the route code, without a table prefix, as the copied fields are
    // looked up by plain name.
    QString routeField_;
};

StatementReport::StatementReport(fb::Database& db, data::DataSet& ds, const StatementPrintRequest& r)
    : r_(r) {
    // Entry 0 is a filler so that the form number indexes the array directly; the clamp keeps
    // other numbers inside it, for example 7 takes the fourth name.
    static const char* const names[] = {"", "fmQrWindy1", "fmQRWindy2", "fmQRWindy3", "fmQRWindy4"};
    name = QString::fromLatin1(names[std::clamp(r.form, 1, 4)]);
    title = name;
    page.size = QPageSize::A4;
    page.orientation = QPageLayout::Landscape;
    page.marginsMm = QMarginsF(8, 8, 8, 8);
    // Has to be set before fill, which reads the route code through it.
    routeField_ = r.choices.routeKind == 1 ? QStringLiteral("TRASA_LOG") : QStringLiteral("TRASA");
    fill(db, ds);
    setDataSource(&source_);
    layOut();
    // The same report may be run more than once, and without the reset the first page of a second
    // run would name a contractor left over from the first.
    onStart = [this](report::Report&) { started_ = false; };
}

// Works in two passes. The first walks the dataset, drops settled RR lines, and builds each row as
// the statement's fields followed by the computed ones; the second adds the line count of each
// contractor. Rows keep the dataset's order, which the groups depend on. An inactive dataset gives
// a source with the computed fields and no rows.
void StatementReport::fill(fb::Database& db, data::DataSet& ds) {
    Lookups l(db);
    const InvoiceStatementChoices& c = r_.choices;
    const int form = r_.form;
    std::vector<QString> fields;
    if (ds.active())
        for (int i = 0; i < ds.fieldCount(); ++i) {
            // Upper case makes the searches by literal name below independent of how the server or
            // the statement spells a column.
            fields.push_back(ds.field(i).name.toUpper());
            source_.addField(fields.back(), ReportFieldType(ds.field(i).kind));
        }
    // The order fixes the slot of each computed value and must match the list of types below entry
    // by entry; a new column needs a place in both.
    const QStringList computed{kOpis,
                               kRoute,
                               kRouteName,
                               kLines,
                               kPaidOn,
                               kDue,
                               kPay,
                               kBalance,
                               kMa,
                               kWinien,
                               kMpp,
                               kDays,
                               kTerm,
                               kSideMark,
                               kValue,
                               kInvBalance,
                               kNameStatementPrintouts};
    const QList<FieldType> types{
        FieldType::Text,   FieldType::Integer, FieldType::Text,    FieldType::Integer, FieldType::Text,
        FieldType::Text,   FieldType::Number,  FieldType::Number,  FieldType::Number,  FieldType::Number,
        FieldType::Text,   FieldType::Integer, FieldType::Integer, FieldType::Text,    FieldType::Number,
        FieldType::Number, FieldType::Text};
    for (int i = 0; i < computed.size(); ++i)
        source_.addField(computed[i], types[i]);
    const auto at = [&](const QString& f) {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i] == f) return static_cast<int>(i);
        return -1;
    };
    // A column the statement does not select reads as null. That lets one piece of code serve
    // statements with different columns, for example a missing SPLIT simply prints no MPP mark.
    const auto val = [&](const QString& f) -> fb::Value {
        const int i = at(f);
        return i < 0 ? fb::Value() : ds.value(i);
    };
    // Only the contractor layout filters lines this way; the other layouts of kind 4 print what
    // the statement returned.
    const bool rr = form == 1 && c.kind == 4 && r_.layout == StatementLayout::Contractor;
    // Grouping by payment date gives one row per date, so each sum of payments can be tested
    // against the unpaid period. D1 and D2 limit the invoices by their own date, not by payment.
    const QString rrContractor =
        QStringLiteral("Select DATA_ZAPL,Sum(WARTOSC) As Wartosc,Sum(Zaplata) As Zaplata from Zaplaty where "
                       "KOD=:KOD AND ROBR=1 "
                       "AND FV=6 AND DATA_FAKTURY>=:D1 AND DATA_FAKTURY<=:D2 GROUP BY DATA_ZAPL");
    // Returns its columns in the same order as the contractor statement, as both are evaluated by
    // the same function.
    const QString rrInvoice = QStringLiteral("Select DATA_ZAPL,WARTOSC,ZAPLATA from Zaplaty where "
                                             "NUMFAK=:NUMFAK AND kod=:KOD and DATA_FAKTURY=:DATA_FAKTURY");
    // Remembers for each contractor whether anything is outstanding, so the sum is read once and
    // not for every line.
    std::map<int, bool> rrContractorShown;

    std::vector<std::vector<fb::Value>> rows;
    std::vector<QString> groupKeys;
    if (ds.active())
        for (ds.first(); !ds.eof(); ds.next()) {
            const int kod = val(QStringLiteral("KOD")).isNull() ? 0 : val(QStringLiteral("KOD")).toInt();
            if (rr) {
                auto it = rrContractorShown.find(kod);
                if (it == rrContractorShown.end())
                    it = rrContractorShown
                             .emplace(kod, !outstanding(l, rrContractor,
                                                        {{QStringLiteral("KOD"), kod},
                                                         {QStringLiteral("D1"), c.date1},
                                                         {QStringLiteral("D2"), c.date2}},
                                                        c.unpaidFrom, c.unpaidTo)
                                                .isZero())
                             .first;
                // A contractor whose total comes to zero loses all lines, even if single invoices
                // would not be zero on their own.
                if (!it->second) continue;
                const fb::Value paid = val(QStringLiteral("DATA_ZAPL"));
                // Only lines with no payment date, or one within the statement's dates, are tested
                // further. A line paid outside those dates is kept once its contractor has
                // something outstanding.
                const bool inPeriod =
                    emptyDate(paid) || (paid.toDate() >= c.date1 && paid.toDate() <= c.date2);
                if (inPeriod &&
                    outstanding(l, rrInvoice,
                                {{QStringLiteral("NUMFAK"), val(QStringLiteral("NUMFAK"))},
                                 {QStringLiteral("KOD"), kod},
                                 {QStringLiteral("DATA_FAKTURY"), val(QStringLiteral("DATA_FAKTURY"))}},
                                c.unpaidFrom, c.unpaidTo)
                        .isZero())
                    continue;
            }
            // Computed slots start as null, and the ones a form does not fill stay so and print
            // blank.
            std::vector<fb::Value> row(fields.size() + static_cast<size_t>(computed.size()));
            for (size_t i = 0; i < fields.size(); ++i)
                row[i] = ds.value(static_cast<int>(i));
            // The name must be one from the computed list; an unknown one gives index -1 and would
            // address a slot belonging to the statement's fields.
            auto set = [&](const QString& f, const fb::Value& v) {
                row[fields.size() + static_cast<size_t>(computed.indexOf(f))] = v;
            };
            // The contractor: NIP (by code, from the line, or none), name, city, street, house, flat.
            QStringList parts;
            if (form == 1 || form == 3)
                parts << l.nip(kod);
            else if (form == 2)
                parts << fb::trimmedText(val(QStringLiteral("NIP")));
            parts << fb::trimmedText(val(QStringLiteral("NAZWA")))
                  << fb::trimmedText(val(QStringLiteral("MIEJSCE")))
                  << fb::trimmedText(val(QStringLiteral("ULICA")))
                  << fb::trimmedText(val(QStringLiteral("NR_DOMU")));
            // House 12 with flat 5 prints as "12 m 5"; without a flat the "m" is left out too.
            if (!fb::trimmedText(val(QStringLiteral("NR_LOKALU"))).isEmpty())
                parts << QStringLiteral("m") << fb::trimmedText(val(QStringLiteral("NR_LOKALU")));
            // Empty parts are removed before joining, otherwise a missing street or NIP would
            // leave double blanks.
            parts.removeAll(QString());
            set(kOpis, parts.join(u' '));
            QStringList nameParts{fb::trimmedText(val(QStringLiteral("NAZWA")))};
            // Form 2 adds town and street to the name, the other forms print the name alone.
            if (form == 2)
                nameParts << fb::trimmedText(val(QStringLiteral("MIEJSCE")))
                          << fb::trimmedText(val(QStringLiteral("ULICA")));
            nameParts.removeAll(QString());
            set(kNameStatementPrintouts, nameParts.join(u' '));
            if (c.sortByRoute) {
                const fb::Value route = val(routeField_);
                // A null route becomes 0 here and in the group key below; both must agree, or the
                // line counts would not fit the printed groups.
                const int code = route.isNull() ? 0 : route.toInt();
                set(kRoute, code);
                set(kRouteName, l.routeName(code, c.routeKind == 1));
            }
            const fb::Value due = val(QStringLiteral("TERM_ZAPL"));
            const fb::Value paidOn = val(QStringLiteral("DATA_ZAPL"));
            const core::Money value = val(QStringLiteral("WARTOSC")).toMoney();
            const core::Money paid = val(QStringLiteral("ZAPLATA")).toMoney();
            const core::Money diff = val(QStringLiteral("ROZNICA_KURS")).toMoney();
            // Only a SPLIT of exactly 1 gives the mark; null and any other number leave it blank.
            const QString mpp =
                val(QStringLiteral("SPLIT")).isNull() || val(QStringLiteral("SPLIT")).toInt() != 1
                    ? QString()
                    : QStringLiteral("MPP");
            switch (form) {
            case 1:
                set(kPaidOn,
                    emptyDate(paidOn) ? QString() : paidOn.toDate().toString(QStringLiteral("dd.MM.yy")));
                set(kDue, emptyDate(due) ? QString() : due.toDate().toString(QStringLiteral("dd.MM.yy")));
                set(kPay, paid + diff);
                set(kBalance, value - paid - diff);
                break;
            case 2: {
                // Value 100.00 with 30.00 paid gives 70.00 open, so WINIEN is 70.00 and MA zero.
                // With 120.00 paid the difference is -20.00, so MA is 20.00 and WINIEN zero. A
                // fully settled line has zero on both sides.
                const core::Money open = value - paid;
                set(kMa, open > core::Money() ? core::Money() : paid - value);
                set(kWinien, open > core::Money() ? open : core::Money());
                set(kMpp, mpp);
                break;
            }
            // Due on 1 March with a first date of 11 March gives 10 days; a due date still ahead
            // gives a negative number. An invoice of 1 March due on 15 March has a term of 14.
            // Without a due date both stay blank rather than showing a huge count from day zero.
            case 3:
                set(kDays,
                    emptyDate(due) ? fb::Value() : fb::Value(static_cast<int>(due.toDate().daysTo(c.date1))));
                set(kTerm, emptyDate(due) || val(QStringLiteral("DATA_FAKTURY")).isNull()
                               ? fb::Value()
                               : fb::Value(static_cast<int>(
                                     val(QStringLiteral("DATA_FAKTURY")).toDate().daysTo(due.toDate()))));
                set(kMpp, mpp);
                if (c.transferAware) {
                    // Sides 22 and 21 are marked like 1 and 2 respectively; any other number gets
                    // no mark.
                    const int robr = val(QStringLiteral("ROBR")).toInt();
                    set(kSideMark, robr == 1 || robr == 22   ? QStringLiteral("Zak")
                                   : robr == 2 || robr == 21 ? QStringLiteral("Sp")
                                                             : QString());
                }
                break;
            // Paid on 20 May against a due date of 10 May gives 10 days, paid on 8 May gives -2;
            // if either date is empty the cell is blank.
            case 4:
                set(kPaidOn,
                    emptyDate(paidOn) ? QString() : paidOn.toDate().toString(QStringLiteral("dd.MM.yyyy")));
                set(kDays, emptyDate(paidOn) || emptyDate(due)
                               ? fb::Value()
                               : fb::Value(static_cast<int>(due.toDate().daysTo(paidOn.toDate()))));
                // On this path the line already carries the value and balance to print, so no
                // further read is needed.
                if (r_.procedurePath) {
                    set(kValue, value);
                    set(kInvBalance, val(QStringLiteral("SALDO")).toMoney());
                } else {
                    // The whole invoice beside each of its payment lines.
                    core::Money invValue, invBalance;
                    // Runs for every payment line, so an invoice paid in three parts shows the
                    // same value and balance three times. The column list leaves these amounts out
                    // of the sums on this path for that reason.
                    l.query(PaidInvoiceTotalsSql(),
                            {{QStringLiteral("Kod"), kod},
                             {QStringLiteral("Robr"), val(QStringLiteral("ROBR"))},
                             {QStringLiteral("Data_Faktury"), val(QStringLiteral("DATA_FAKTURY"))},
                             {QStringLiteral("Numfak"), val(QStringLiteral("NUMFAK"))}},
                            [&](const fb::Query& q) {
                                // Both amounts keep their initial zero when the invoice is not
                                // found.
                                invValue = q.field(1).toMoney();
                                invBalance = q.field(2).toMoney();
                            });
                    set(kValue, invValue);
                    set(kInvBalance, invBalance);
                }
                break;
            default:
                break;
            }
            // Row and key are added together, after the last skip, so the two lists stay the same
            // length and share their indexes.
            rows.push_back(std::move(row));
            // Route 12 and contractor 305 give "12|305", without route sorting "|305". The route
            // belongs in the key because a contractor met on two routes is printed, and totalled,
            // as two groups.
            groupKeys.push_back(
                (c.sortByRoute ? QString::number(val(routeField_).isNull() ? 0 : val(routeField_).toInt())
                               : QString()) +
                u'|' + QString::number(kod));
        }
    // The printed lines of each contractor, for the footer that needs two.
    std::map<QString, int> counts;
    for (const QString& k : groupKeys)
        ++counts[k];
    const size_t linesAt = fields.size() + static_cast<size_t>(computed.indexOf(kLines));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Each line carries the count of its whole group, so the footer can read it from whichever
        // line is current.
        rows[i][linesAt] = counts[groupKeys[i]];
        source_.addRow(std::move(rows[i]));
    }
}

// Widths are relative: they are scaled to the page afterwards, so only their proportions matter
// here. A field may be named even if some statements do not return it.
QList<ColumnStatementPrintouts> StatementReport::columns() const {
    const bool date = r_.layout == StatementLayout::Date;
    // This mask goes to the report, where the month is written mm; the QDate formats used while
    // filling need MM instead.
    const QString dmy = QStringLiteral("dd.mm.yyyy");
    switch (r_.form) {
    case 1:
        // Takes amounts straight from the statement, so the payment here is ZAPLATA without the
        // exchange difference that the other two layouts of this form include.
        if (r_.layout == StatementLayout::PerContractor)
            return {{"KOD", "KOD", 40},
                    {"NIP", "NIP", 70},
                    {"Nazwa kontrahenta", "NAZWA", 250},
                    {"Brutto", "WARTOSC", 70, true, true},
                    {"Netto", "NETTO", 70, true, true},
                    {"Podatek", "PODATEK", 70, true, true},
                    {"Zapłata", "ZAPLATA", 70, true, true}};
        // No contractor header exists in the date layout, so code and name become columns and take
        // the place of net and tax.
        if (date)
            return {{"Nr faktury", "NUMFAK", 100},
                    {"Data faktury", "DATA_FAKTURY", 62, false, false, dmy},
                    {"Wartość", "WARTOSC", 65, true, true},
                    {"Zapłata", kPay, 65, true, true},
                    {"Saldo ", kBalance, 65, true, true},
                    {"Data zapł", kPaidOn, 52},
                    {"Dow.zapl", "DOW_ZAPL", 70},
                    {"Term.zapł", kDue, 52},
                    {"Kod", "KOD", 35},
                    {"Nazwa kontrahenta", kNameStatementPrintouts, 180},
                    {"Rej", "REJ", 25}};
        return {{"Nr faktury", "NUMFAK", 100},
                {"Data faktury", "DATA_FAKTURY", 62, false, false, dmy},
                {"Brutto", "WARTOSC", 65, true, true},
                {"Zapłata", kPay, 65, true, true},
                {"Saldo ", kBalance, 65, true, true},
                {"Data zapł", kPaidOn, 52},
                {"Dow.zapl", "DOW_ZAPL", 80},
                {"Term.zapł", kDue, 52},
                {"Rej", "REJ", 25},
                {"Netto", "NETTO", 65, true, true},
                {"Podatek", "PODATEK", 65, true, true}};
    case 2: {
        // With registers left out the caption is blank but the column stays in the list, which
        // keeps the widths and positions of the rest unchanged.
        const QString rej = r_.choices.withoutRegisters ? QString() : QStringLiteral("Rej");
        if (date)
            return {{"Nr faktury", "NUMFAK", 100},
                    {"Data faktury", "DATA_FAKTURY", 62, false, false, dmy},
                    {"Wartość", "WARTOSC", 65, true, true},
                    {"Zapłata", "ZAPLATA", 65, true, true},
                    {"Term.zapł", "TERM_ZAPL", 60, false, false, dmy},
                    {"Kod", "KOD", 35},
                    {"Nazwa kontrahenta", kNameStatementPrintouts, 200},
                    {"Saldo WINIEN", kWinien, 75, true, true},
                    {"Saldo MA", kMa, 65, true, true},
                    {rej, "REJ", 25}};
        return {{"Nr faktury", "NUMFAK", 100},
                {"Data faktury", "DATA_FAKTURY", 62, false, false, dmy},
                {"Wartość", "WARTOSC", 65, true, true},
                {"Zapłata", "ZAPLATA", 65, true, true},
                {"Saldo MA", kMa, 65, true, true},
                {"Saldo WINIEN", kWinien, 75, true, true},
                {"Term.zapł", "TERM_ZAPL", 60, false, false, dmy},
                {rej, "REJ", 25},
                {"Kwota VAT", "PODATEK", 65, true, true},
                {"", kMpp, 30}};
    }
    case 3: {
        const QString rej = r_.choices.withoutRegisters ? QString() : QStringLiteral("Rej");
        // The last column has values only under the transfer-aware choice; otherwise it is blank.
        if (date)
            return {{"Nr faktury", "NUMFAK", 100},
                    {"Data faktury", "DATA_FAKTURY", 62, false, false, dmy},
                    {"Wartość", "WARTOSC", 65, true, true},
                    {"Term.zapł", "TERM_ZAPL", 60, false, false, dmy},
                    {"Kod", "KOD", 35},
                    {"Nazwa kontrahenta", kNameStatementPrintouts, 200},
                    {"Kwota do zapłaty", "SALDO", 85, true, true},
                    {"Dni zwloki", kDays, 50},
                    {rej, "REJ", 25},
                    {"", kSideMark, 25}};
        return {{"Nr faktury", "NUMFAK", 100},
                {"Data faktury", "DATA_FAKTURY", 62, false, false, dmy},
                {"Wartość", "WARTOSC", 65, true, true},
                {"Kwota do zapłaty", "SALDO", 85, true, true},
                {"Dni zwloki", kDays, 50},
                {"Term.zapł", "TERM_ZAPL", 60, false, false, dmy},
                {rej, "REJ", 25},
                {"T.Zapł", kTerm, 35},
                {"", kMpp, 30},
                {"VAT", "PODATEK", 65, true, true},
                {"", kSideMark, 25}};
    }
    default: {
        // The deduction column needs all three: the choice itself, the purchase side and rows read
        // through the procedure.
        const bool fund = r_.choices.deductions && StatementSide(r_.choices) == 1 && r_.procedurePath;
        // On the direct path an invoice of 100.00 paid in two parts shows 100.00 on both lines,
        // and a total would wrongly read 200.00. The invoice balance is not summed on either path.
        const bool values = r_.procedurePath; // only then the values add up to the invoices'
        QList<ColumnStatementPrintouts> cols;
        if (date)
            cols = {{"Nr faktury", "NUMFAK", 100},
                    {"Data faktury", "DATA_FAKTURY", 62, false, false, dmy},
                    {"Wartość", kValue, 65, true, values},
                    {"Term.zapł", "TERM_ZAPL", 60, false, false, dmy},
                    {"Kod", "KOD", 35},
                    {"Nazwa kontrahenta", kNameStatementPrintouts, 200},
                    {"Zapłata", "ZAPLATA", 65, true, true},
                    {"Dni zwloki", kDays, 50},
                    {"Saldo faktury", kInvBalance, 75, true},
                    {"Data zapłaty", kPaidOn, 62}};
        else
            cols = {{"Nr faktury", "NUMFAK", 100},
                    {"Data faktury", "DATA_FAKTURY", 62, false, false, dmy},
                    {"Wartość", kValue, 65, true, values},
                    {"Saldo faktury", kInvBalance, 75, true},
                    {"Dni zwloki", kDays, 50},
                    {"Term.zapł", "TERM_ZAPL", 60, false, false, dmy},
                    {"Zapłata", "ZAPLATA", 65, true, true},
                    {"Data zapłaty", kPaidOn, 62}};
        if (fund) cols.append({"Potrąc.", "WART_FP", 60, true, true});
        return cols;
    }
    }
}

// Adds up the widths before the field plus a gap of 2 after each: with widths 100 and 62 the third
// column starts at 166. Headings, cells and sums all ask here, which keeps them aligned. An absent
// field gives -1.
qreal StatementReport::left(const QList<ColumnStatementPrintouts>& cols, const QString& field) const {
    qreal x = 0;
    for (const ColumnStatementPrintouts& c : cols) {
        if (c.field == field) return x;
        x += c.width + 2;
    }
    return -1;
}

// The same expression is used in group footers and in the summary; the band holding it decides
// which rows are added. Columns missing from the source are passed over, since an expression over
// them could not be evaluated.
void StatementReport::addSums(report::Band& band, const QList<ColumnStatementPrintouts>& cols, qreal y,
                              const Style& s) {
    Style right = s;
    right.align = Qt::AlignRight;
    for (const ColumnStatementPrintouts& c : cols)
        if (c.sum && source_.hasField(c.field))
            band.addExpression(QStringLiteral("Sum(") + c.field + u')',
                               QRectF(left(cols, c.field), y, c.width, 11), kAmountMaskStatementPrintouts,
                               right);
}

// The columns must get their final widths before anything else, since headings, captions, sums and
// cells are all placed from them. Groups are added from the outside in: route first, then
// contractor or date.
void StatementReport::layOut() {
    const qreal pw = printableWidth();
    const qreal lh = 11;
    Style plain;
    plain.size = 7;
    Style bold = plain;
    bold.bold = true;
    const InvoiceStatementChoices& c = r_.choices;
    // The columns share the landscape page.
    QList<ColumnStatementPrintouts> cols = columns();
    qreal total = 0;
    for (const ColumnStatementPrintouts& col : cols)
        total += col.width + 2;
    // The per-contractor columns take 640 plus seven gaps of 2, so 654; on a page 1000 wide the
    // factor is about 1.53. The cap of 1.6 keeps a narrow set from being stretched too far, and a
    // factor below 1 squeezes a wide one.
    const qreal scale = std::min<qreal>(1.6, pw / total);
    // Only the widths are scaled, the gaps stay at 2.
    for (ColumnStatementPrintouts& col : cols)
        col.width *= scale;
    // Footer captions run up to the first total.
    qreal captionWidth = pw;
    // With unscaled widths 100 and 62 before the first sum, that sum starts at 166 and the caption
    // may take 164; anything longer would run into the total.
    for (const ColumnStatementPrintouts& col : cols)
        if (col.sum) captionWidth = std::min(captionWidth, left(cols, col.field) - 2);
    // Keeps room for a caption even when the first total stands close to the left edge.
    captionWidth = std::max<qreal>(captionWidth, 100);

    // Page heading.
    Style header;
    header.size = 8;
    pageHeader().height = 14;
    Style company = header;
    // A long company name gets smaller type to stay within its half of the page width.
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
                               .pagePrefix = QStringLiteral("Str.nr ")}
        .addTo(pageHeader());

    // Title: side label, title, second line, register lines, form 4's labels.
    Style t = bold;
    t.size = 11;
    t.align = Qt::AlignHCenter;
    // Running height of the title band: each optional line moves it on only when present, so a
    // missing one leaves no gap, and the final value sets the band's height.
    qreal y = 0;
    titleBand().addLabel(r_.sideLabel, QRectF(0, y, pw, 14), t).name = QStringLiteral("QrlNaleznosci");
    y += 15;
    titleBand().addLabel(r_.title, QRectF(0, y, pw, 14), t).name = QStringLiteral("QRLTytul");
    y += 15;
    // The second title line belongs to form 1; a text supplied for another form is not printed.
    if (r_.form == 1 && !r_.title2.isEmpty()) {
        titleBand().addLabel(r_.title2, QRectF(0, y, pw, 14), t).name = QStringLiteral("QrlTytul2");
        y += 15;
    }
    for (const QString& line : r_.registerLines) {
        titleBand().addLabel(line, QRectF(0, y, pw, lh), plain);
        y += lh;
    }
    if (r_.form == 4) {
        if (!r_.daysLabel.isEmpty()) {
            titleBand().addLabel(r_.daysLabel, QRectF(0, y, pw, lh), plain).name =
                QStringLiteral("QRLDniZwloki");
            y += lh;
        }
        titleBand().addLabel(r_.periodLabel, QRectF(0, y, pw, lh), plain).name = QStringLiteral("QRLabel34");
        y += lh;
    }
    titleBand().height = y + 4;

    // Column headings; the contractor layout names the contractor it continues.
    const bool contractorLayout = r_.layout == StatementLayout::Contractor;
    for (const ColumnStatementPrintouts& col : cols) {
        Style s = bold;
        if (col.amount) s.align = Qt::AlignRight;
        columnHeader().addLabel(col.caption, QRectF(left(cols, col.field), 1, col.width, lh), s);
    }
    columnHeader().height = lh + 3;
    if (contractorLayout) {
        // Room for a second line under the captions, reserved on every page, including those where
        // the contractor line comes out empty.
        columnHeader().height = 2 * lh + 3;
        columnHeader().addFunction(
            [this](const report::PrintContext& ctx) {
                // The first column heading comes before any contractor header, and naming the
                // contractor there would print it twice in a row.
                if (!started_) return QString();
                return ctx.value(QStringLiteral("KOD")).toString() + u' ' + ctx.value(kOpis).toString();
            },
            QRectF(0, lh + 2, pw, lh), bold);
    }

    // Route groups.
    if (c.sortByRoute) {
        // A group starts when its key changes from one row to the next, so the statement must
        // already deliver its rows ordered by route.
        report::Group& g = addGroup({kRoute});
        g.header.height = lh + 2;
        g.header.addFunction(
            [](const report::PrintContext& ctx) {
                return QStringLiteral("TRASA:") + ctx.value(kRoute).toString() + u' ' +
                       ctx.value(kRouteName).toString();
            },
            QRectF(0, 1, pw, lh), bold);
        g.footer.height = lh + 2;
        const QString caption = r_.layout == StatementLayout::Contractor ? QStringLiteral("RAZEM TRASA")
                                : r_.layout == StatementLayout::Date     ? QStringLiteral("Razem trasa")
                                                                         : QStringLiteral("Suma trasy");
        g.footer.addFunction(
            [caption](const report::PrintContext& ctx) {
                return caption + u' ' + ctx.value(kRoute).toString();
            },
            QRectF(0, 1, captionWidth, lh), bold);
        addSums(g.footer, cols, 1, bold);
    }

    if (contractorLayout) {
        // The route is part of the key, so a contractor that ends one route and opens the next
        // still gets a separate header and total for each.
        report::Group& g = addGroup(c.sortByRoute ? QStringList{kRoute, QStringLiteral("KOD")}
                                                  : QStringList{QStringLiteral("KOD")});
        g.header.height = lh + 2;
        g.header.addFunction(
            [](const report::PrintContext& ctx) {
                return ctx.value(QStringLiteral("KOD")).toString() + u' ' + ctx.value(kOpis).toString();
            },
            QRectF(0, 1, pw, lh), bold);
        // Set after the header has printed, so that headings of the following pages repeat the
        // contractor.
        g.header.afterPrint = [this](const report::PrintContext&) { started_ = true; };
        g.footer.height = lh + 2;
        const int form = r_.form;
        if (form == 1)
            // One printed line needs no total.
            g.footer.beforePrint = [](const report::PrintContext& ctx) {
                return ctx.value(kLines).toInt() >= 2;
            };
        g.footer.addFunction(
            [form](const report::PrintContext& ctx) {
                const QString kod = ctx.value(QStringLiteral("KOD")).toString();
                if (form == 2) {
                    // Form 2 names the account in the footer, and falls back to the contractor's
                    // code when the account is blank.
                    const QString account = ctx.value(QStringLiteral("KONTO")).toString().trimmed();
                    return account.isEmpty() ? QStringLiteral("Razem kontrahent ") + kod
                                             : QStringLiteral("Konto: ") + account;
                }
                return QStringLiteral("RAZEM KONTRAHENT ") + kod;
            },
            QRectF(0, 1, captionWidth, lh), bold);
        addSums(g.footer, cols, 1, bold);
    } else if (r_.layout == StatementLayout::Date) {
        // The key has to follow the order of the rows, by due date or by invoice date, or one date
        // would be split into several groups.
        const QString key = r_.dueDateGrouping ? QStringLiteral("TERM_ZAPL") : QStringLiteral("DATA_FAKTURY");
        report::Group& g = addGroup(c.sortByRoute ? QStringList{kRoute, key} : QStringList{key});
        const bool due = r_.dueDateGrouping;
        g.header.height = lh + 2;
        g.header.addFunction(
            [key, due](const report::PrintContext& ctx) {
                const fb::Value v = ctx.value(key);
                // Lines without a date form a group whose header shows only the caption.
                const QString d =
                    emptyDate(v) ? QString() : v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
                return (due ? QStringLiteral("Termin zapłaty ") : QStringLiteral("Data faktury:")) + d;
            },
            QRectF(0, 1, pw, lh), bold);
        g.footer.height = lh + 2;
        g.footer.addLabel(due ? QStringLiteral("Razem termin zaplaty") : QStringLiteral("Razem data"),
                          QRectF(0, 1, captionWidth, lh), bold);
        addSums(g.footer, cols, 1, bold);
    }

    detail().height = lh;
    for (const ColumnStatementPrintouts& col : cols) {
        // The heading is already placed, so a column the statement does not return keeps its space
        // and shows nothing below.
        if (!source_.hasField(col.field)) continue;
        Style s = plain;
        if (col.amount) s.align = Qt::AlignRight;
        detail().addField(col.field, QRectF(left(cols, col.field), 0, col.width, lh),
                          col.amount ? kAmountMaskStatementPrintouts : col.mask, s);
    }

    summary().height = lh + 4;
    summary().addLabel(QStringLiteral("OGÓŁEM"), QRectF(0, 2, captionWidth, lh), bold);
    // Uses the same columns as the footers, so the grand total covers the same amounts, shifted by
    // 2 to match its caption.
    addSums(summary(), cols, 2, bold);
}

} // namespace

// All reading happens within this call: it walks the dataset to its end and runs the lookups, so
// errors of the database show up here and not during printing. The caller owns the report.
std::unique_ptr<report::Report> MakeStatementReport(fb::Database& db, data::DataSet& ds,
                                                    const StatementPrintRequest& r) {
    return std::make_unique<StatementReport>(db, ds, r);
}

} // namespace receivables
