/*
 * Prepares and lays out four printouts of a currency bank account. BANKWAL rows are read into
 * plain entries, outflows are matched by package with the tranche allocations they used, and the
 * results become report rows. Two layouts read a work table in the temporary database, which has
 * to be filled before they are constructed; the other two build their rows straight from the
 * entries. Each layout starts with begin, which ties the report to the row store, adds its bands,
 * appends the balance block to the summary where it has one, and ends with finish.
 */
#include "bank/currency/CurrencyPrintouts.h"

#include "bank/currency/CurrencyMath.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/db/ValueOf.h"
#include "platform/report/Mask.h"
#include "platform/report/StandardPageHeader.h"

#include <QHash>
#include <QSet>

#include <span>

namespace bank {

namespace {

using report::Band;
using report::FieldType;
using report::mm;
using report::Style;
using report::TextElement;

const QString kAmountMask = QStringLiteral("### ### ##0.00");
// Shows five places although rates are stored with six, so a printed rate need not reproduce a
// printed PLN value exactly.
const QString kRateMask = QStringLiteral("0.00000");
// The SELECT statements of the layouts spell out both work table names, so a change here has to be
// made there too.
const QString kInflowTable = QStringLiteral("TEMP_WALRAP1");
const QString kValuationTable = QStringLiteral("TEMP_WALRAP2");
// TfmQRWydrRB cuts the combined column with SUBSTRING at 15 and 16; this constant and that
// statement have to change together.
constexpr int kInvoicePart = 15; // the invoice number's share of NR_FAKTURY

Style font(qreal size, bool bold = false, Qt::Alignment align = Qt::AlignLeft) {
    Style s;
    s.size = size;
    s.bold = bold;
    s.align = align;
    return s;
}

QString dmy(const QDate& d) {
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString amountText(const Decimal& d, const QString& mask = kAmountMask) {
    return report::formatValue(fb::Value(d), mask);
}

// R2 of amount × rate, as a decimal of two places.
Decimal valued(const Decimal& amount, const Decimal& rate) {
    // 123.45 at 4.1234 is 509.03373 and gives 509.03.
    return R2(Exact(amount) * Exact(rate)).toDecimal(2);
}

// A column of a two-line column header: captions above each other over the same left edge.
struct HeaderColumn {
    const char* top;
    const char* bottom;
    qreal x, w;
};

// The column header of two caption lines under a rule; topExtra widens the upper captions, which may
// run over the next column.
void twoLineHeader(Band& ch, std::span<const HeaderColumn> cols, qreal width, qreal topExtra = 0) {
    // Two captions of height 9 start at 1 and 10, and the rule lies at 21, just inside the band's
    // height of 22.
    ch.height = 22;
    for (const HeaderColumn& c : cols) {
        ch.addLabel(QString::fromUtf8(c.top), QRectF(mm(c.x), 1, mm(c.w + topExtra), 9), font(7, true));
        ch.addLabel(QString::fromUtf8(c.bottom), QRectF(mm(c.x), 10, mm(c.w), 9), font(7, true));
    }
    ch.addLine(QRectF(0, 21, width, 0));
}

// An amount column: the field and its left edge in millimetres.
struct AmountColumn {
    const char* field;
    qreal x;
};

// The sums of amount columns, one expression under each, all of one width.
void addSums(Band& b, std::span<const AmountColumn> columns, qreal top, qreal w, const QString& mask,
             bool bold) {
    // The field name goes into the expression text, as in SUM(WAL_P), so it must be spelled like a
    // field of the row source.
    for (const AmountColumn& a : columns)
        b.addExpression(QStringLiteral("SUM(%1)").arg(QLatin1String(a.field)),
                        QRectF(mm(a.x), top, mm(w), 10), mask, font(7, bold, Qt::AlignRight));
}

// The amount columns of a detail band, right-aligned, all of one width.
void addAmountFields(Band& d, std::span<const AmountColumn> columns, qreal w, const QString& mask) {
    for (const AmountColumn& a : columns)
        d.addField(QString::fromLatin1(a.field), QRectF(mm(a.x), 1, mm(w), 9), mask,
                   font(7, false, Qt::AlignRight));
}

// A BANKWAL row as the printouts read it.
struct Entry {
    // The codes steer every selection below. Direction 1 is an inflow and 2 an outflow. An outflow
    // of type 0 is a tranche allocation and not a payment of its own, type 1 is printed as the
    // opening state, and type 2 rows are the ones valued and listed as turnover.
    int lp = 0, code = 0, package = 0, direction = 0, type = 0;
    QDate date;
    QString statement, invoice, account, currency, table;
    Decimal amount, pln, nbpRate, bankRate, invoiceRate, rateDifference;
};

// readEntries picks the fields by position, 0 to 16, so a column added or moved here shifts every
// index there.
const QString kEntryColumns =
    QStringLiteral("LP, KOD, NR_PACZKI, ROBR, TYP, DATA, NR_DOWODU, NR_FAKTURY, KONTO, SYM_WAL, NR_TABELI, "
                   "WART_WALUTA, WART_PLN, KURS_NBP, KURS_BANKU, KURS_FA, ROZNICA_KURS");

// The condition and the order are pasted into the SQL text, so callers pass fixed fragments and
// hand over the values as parameters.
std::vector<Entry> readEntries(fb::Database& db, const QString& where, const fb::Params& params,
                               const QString& order) {
    std::vector<Entry> out;
    // Rows are copied into the vector while the read-only transaction is open, so callers can work
    // on them after it has ended.
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT ") + kEntryColumns + QStringLiteral(" FROM BANKWAL WHERE ") +
                     where + QStringLiteral(" ORDER BY ") + order);
            fb::bind(q, params);
            for (q.open(); !q.eof(); q.next()) {
                Entry e;
                e.lp = fb::intValue(q.field(0));
                e.code = fb::intValue(q.field(1));
                e.package = fb::intValue(q.field(2));
                e.direction = fb::intValue(q.field(3));
                e.type = fb::intValue(q.field(4));
                // A null date becomes an invalid QDate instead of being converted.
                e.date = q.field(5).isNull() ? QDate() : q.field(5).toDate();
                e.statement = fb::trimmedText(q.field(6));
                e.invoice = fb::trimmedText(q.field(7));
                e.account = fb::trimmedText(q.field(8));
                e.currency = fb::trimmedText(q.field(9));
                e.table = fb::trimmedText(q.field(10));
                e.amount = q.field(11).toDecimal();
                e.pln = q.field(12).toDecimal();
                e.nbpRate = q.field(13).toDecimal();
                e.bankRate = q.field(14).toDecimal();
                e.invoiceRate = q.field(15).toDecimal();
                e.rateDifference = q.field(16).toDecimal();
                out.push_back(std::move(e));
            }
            q.close();
        },
        fb::ReadOnlyOptions());
    return out;
}

// The tranche allocations of the register's outflows in the period, by package.
QHash<int, std::vector<Entry>> allocationsByPackage(fb::Database& db, const CurrencyPrintRequest& r) {
    // Rows arrive by date and key and are appended in that order, so the first allocation of each
    // package is its earliest one; TfmQRWRapBank relies on this. Neither the date range nor the
    // currency of the request narrows the selection, only period and account.
    QHash<int, std::vector<Entry>> out;
    for (Entry& e : readEntries(db, QStringLiteral("ROKMC=:ROKMC AND TYP=0 AND ROBR=2 AND KONTO_WAL=:KONTO"),
                                {{QStringLiteral("ROKMC"), r.period}, {QStringLiteral("KONTO"), r.account}},
                                QStringLiteral("DATA, KLUCZ")))
        out[e.package].push_back(std::move(e));
    return out;
}

// Each allocation is rounded to the grosz before adding. Two allocations of 10.01 at 4.1234 give
// 41.28 each, 82.56 together, whereas 20.02 in one piece would give 82.55. An empty list gives
// zero.
Decimal fifoValue(const std::vector<Entry>& allocations, bool atNbpRate) {
    Exact sum;
    for (const Entry& a : allocations)
        sum += R2(Exact(a.amount) * Exact(atNbpRate ? a.nbpRate : a.bankRate));
    return sum.toDecimal(2);
}

schema::TDefinicjaTabeli bankReportDefinition() {
    schema::TDefinicjaTabeli t;
    const int number = core::ParamStore().InvoiceNumberLength();
    t.AddField(QStringLiteral("LP"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("SYM_WAL"), schema::ftString, 4, 0);
    t.AddField(QStringLiteral("KOD"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("NR_DOWODU"), schema::ftString, number, 0);
    // Holds two values in one column: the invoice number padded to 15 characters and, behind it,
    // the account number.
    t.AddField(QStringLiteral("NR_FAKTURY"), schema::ftString,
               kInvoicePart + core::ParamStore().AccountLength(), 0);
    t.AddField(QStringLiteral("DATA"), schema::ftDate, 0, 0);
    for (const char* n : {"WART_WALP", "WART_PLNP", "WART_WALR", "WART_PLNR"})
        t.AddField(QString::fromLatin1(n), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("KURS_BANKU"), schema::ftFloat, 0, 0);
    t.AddField(QStringLiteral("KURS_NBP"), schema::ftFloat, 0, 0);
    t.AddField(QStringLiteral("PLN_FIFO"), schema::ftCurrency, 0, 0);
    t.AddField(QStringLiteral("ROZNICA1"), schema::ftCurrency, 0, 0);
    return t;
}

schema::TDefinicjaTabeli valuationDefinition() {
    schema::TDefinicjaTabeli t;
    t.AddField(QStringLiteral("KLUCZ"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("DATA"), schema::ftDate, 0, 0);
    t.AddField(QStringLiteral("LP"), schema::ftInteger, 0, 0);
    t.AddField(QStringLiteral("NR_DOWODU"), schema::ftString, core::ParamStore().InvoiceNumberLength(), 0);
    t.AddField(QStringLiteral("SYM_WAL"), schema::ftString, 4, 0);
    t.AddField(QStringLiteral("NR_TABELI"), schema::ftString, 15, 0);
    t.AddField(QStringLiteral("WART_WALUTA"), schema::ftCurrency, 0, 0);
    for (const char* n : {"KURS_NBP", "KURS_BANKU", "KURS_FA"})
        t.AddField(QString::fromLatin1(n), schema::ftFloat, 0, 0);
    // WPLN is the value at the bank rate, WFAKTUR at the invoice rate, and WART_PLN here the value
    // at the NBP rate, not the PLN amount stored in BANKWAL. ROZNICA1 is WPLN less WFAKTUR,
    // ROZNICA2 is WPLN less WART_PLN, and ROZNICA3 is WART_PLN less WFAKTUR.
    for (const char* n : {"WPLN", "WFAKTUR", "WART_PLN", "WNBP", "ROZNICA1", "ROZNICA2", "ROZNICA3"})
        t.AddField(QString::fromLatin1(n), schema::ftCurrency, 0, 0);
    return t;
}

// Inserts rows through one prepared statement in one transaction.
void insertRows(fb::Database& db, const QString& table, const QStringList& columns,
                const std::vector<std::vector<fb::Value>>& rows) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        fb::Query q(db, tr);
        QStringList marks;
        // Each column name doubles as its placeholder: LP and KOD give (LP,KOD) VALUES(:LP,:KOD).
        // The names are therefore both SQL text and parameter keys.
        for (const QString& c : columns)
            marks << u':' + c;
        q.setSql(QStringLiteral("INSERT INTO ") + table + u'(' + columns.join(u',') +
                 QStringLiteral(") VALUES(") + marks.join(u',') + u')');
        q.prepare();
        for (const auto& row : rows) {
            // Values are matched to columns by position. A row shorter than the column list throws
            // through at(), while surplus values at its end would be ignored, so both lists in the
            // callers must be kept in step.
            for (int i = 0; i < columns.size(); ++i)
                q.setParam(columns.at(i), row.at(static_cast<size_t>(i)));
            q.execute();
        }
    });
}

// The column names are taken from the open query and not from the rows, so the caller receives
// them even when the table is empty.
std::vector<std::vector<fb::Value>> readTable(fb::Database& db, const QString& sql, QStringList& names) {
    std::vector<std::vector<fb::Value>> out;
    fb::inOwnTransaction(
        db,
        [&](fb::Transaction& tr) {
            fb::Query q(db, tr);
            q.setSql(sql);
            q.open();
            names.clear();
            for (int i = 0; i < q.fieldCount(); ++i)
                names << q.fieldInfo(i).name;
            for (; !q.eof(); q.next()) {
                std::vector<fb::Value> row;
                row.reserve(q.fieldCount());
                for (int i = 0; i < q.fieldCount(); ++i)
                    row.push_back(q.field(i));
                out.push_back(std::move(row));
            }
            q.close();
        },
        fb::ReadOnlyOptions());
    return out;
}

// The name decides before the sample does, because a null value carries no type and a date or a
// code has to be recognised by its column.
FieldType typeOf(const fb::Value& sample, const QString& name) {
    if (name == u"DATA") return FieldType::Date;
    if (name == u"LP" || name == u"KOD" || name == u"KLUCZ" || name == u"TYP" || name == u"ROBR")
        return FieldType::Integer;
    // With a null in the sampled row and no known name there is nothing to judge by, and the
    // column counts as text.
    if (sample.isNull()) return FieldType::Text;
    switch (sample.type()) {
    case fb::Value::Type::Text:
        return FieldType::Text;
    default:
        return FieldType::Number;
    }
}

// The rows of a work table as a report source.
void loadSource(report::MemoryDataSource& src, fb::Database& db, const QString& sql) {
    QStringList names;
    auto rows = readTable(db, sql, names);
    // Fields are declared even when there are no rows, so the bands find the names they refer to
    // in an empty printout. With rows, the type of a column rests on the first row alone.
    for (int i = 0; i < names.size(); ++i)
        src.addField(names.at(i), rows.empty()
                                      ? (names.at(i) == u"DATA" ? FieldType::Date : FieldType::Number)
                                      : typeOf(rows.front().at(static_cast<size_t>(i)), names.at(i)));
    for (auto& row : rows)
        src.addRow(std::move(row));
}

} // namespace

// ---- the bank report with differences ----

std::vector<BankReportRow> BankReportRows(fb::Database& db, const CurrencyPrintRequest& r) {
    // The selection has only an upper date limit. Earlier rows of the period and opening rows are
    // read as well and are dropped later in the loop, after they have passed through the run
    // state. Sorting by package and key keeps the rows of one run next to each other.
    const std::vector<Entry> source =
        readEntries(db,
                    QStringLiteral("ROKMC=:ROKMC AND (ROBR=1 OR (ROBR=2 AND TYP<>0)) AND DATA<=:DO AND "
                                   "KONTO_WAL=:KONTO"),
                    {{QStringLiteral("ROKMC"), r.period},
                     {QStringLiteral("DO"), r.to},
                     {QStringLiteral("KONTO"), r.account}},
                    QStringLiteral("NR_PACZKI, KLUCZ"));
    const QHash<int, std::vector<Entry>> allocations = allocationsByPackage(db, r);
    std::vector<BankReportRow> out;
    Decimal fifo;
    bool counted = false; // the run's FIFO value went to its first outflow row
    const Entry* previous = nullptr;
    for (const Entry& e : source) {
        // A run is a stretch of rows with the same date, statement and package. Leaving it clears
        // the FIFO value, so the next outflow looks up the allocations of its own package.
        if (!previous || previous->date != e.date || previous->statement != e.statement ||
            previous->package != e.package) {
            fifo = Decimal();
            counted = false;
        }
        previous = &e;
        if (e.direction == 2) {
            // Only the first outflow of a run shows the FIFO value, so the column total counts it
            // once. If a package with allocations worth 425.00 has two outflow rows, they show
            // 425.00 and 0.
            if (!counted) {
                fifo = fifoValue(allocations.value(e.package), false);
                counted = true;
            } else {
                fifo = Decimal();
            }
        }
        // This test has to follow the run handling above: a skipped opening outflow still counts
        // as the first row of its run.
        if (e.date < r.from || e.type == 1) continue;
        BankReportRow row;
        row.lp = e.lp;
        row.currency = e.currency;
        row.code = e.code;
        row.statement = e.statement;
        // Cuts or pads the invoice number to exactly 15 characters, so the account always starts
        // at the sixteenth and can be split off again in SQL.
        row.invoice = e.invoice.left(kInvoicePart).leftJustified(kInvoicePart, u' ') + e.account;
        row.date = e.date;
        if (e.direction == 1) {
            row.inCurrency = e.amount;
            row.inPln = e.pln;
            row.difference = e.rateDifference;
        } else {
            row.outCurrency = e.amount;
            row.outPln = e.pln;
            row.fifoPln = fifo;
            // Later rows of a run have no FIFO value and show their PLN as a minus, which makes
            // the run add up: 425 against two payments of 215 gives 210 and -215, together -5.
            row.difference = (Exact(fifo) - Exact(e.pln)).toDecimal(AmountScale);
        }
        row.bankRate = e.bankRate;
        row.invoiceRate = e.invoiceRate;
        out.push_back(std::move(row));
    }
    return out;
}

void FillBankReportTable(schema::TdmBazaFBTemp& temp, const std::vector<BankReportRow>& rows) {
    // The table is dropped and created anew, so rows of an earlier printout cannot mix with these.
    temp.DropTempTable(kInflowTable);
    temp.CreateTable(kInflowTable, true, bankReportDefinition());
    std::vector<std::vector<fb::Value>> values;
    values.reserve(rows.size());
    // The invoice rate lands in the column named KURS_NBP, which the layout prints under the
    // caption for the invoice rate. The order of the values must follow the column list passed to
    // insertRows.
    for (const BankReportRow& r : rows)
        values.push_back({r.lp, r.currency, r.code, r.statement, r.invoice, r.date, r.inCurrency, r.inPln,
                          r.outCurrency, r.outPln, r.bankRate, r.invoiceRate, r.fifoPln, r.difference});
    insertRows(temp.IBDatabaseTemp(), kInflowTable,
               {QStringLiteral("LP"), QStringLiteral("SYM_WAL"), QStringLiteral("KOD"),
                QStringLiteral("NR_DOWODU"), QStringLiteral("NR_FAKTURY"), QStringLiteral("DATA"),
                QStringLiteral("WART_WALP"), QStringLiteral("WART_PLNP"), QStringLiteral("WART_WALR"),
                QStringLiteral("WART_PLNR"), QStringLiteral("KURS_BANKU"), QStringLiteral("KURS_NBP"),
                QStringLiteral("PLN_FIFO"), QStringLiteral("ROZNICA1")},
               values);
}

// ---- the valuation ----

std::vector<ValuationRow> ValuationRows(fb::Database& db, const CurrencyPrintRequest& r,
                                        const ValuationRequest& v,
                                        const std::function<void(int, int)>& progress) {
    // Opening rows and allocations stay out through TYP=2. For outflows the allocations are
    // fetched separately and serve only to value them.
    QString where = v.outflows ? QStringLiteral("ROKMC=:ROKMC AND ROBR=2 AND TYP=2")
                               : QStringLiteral("ROKMC=:ROKMC AND (ROBR=1 AND TYP=2)");
    fb::Params params{{QStringLiteral("ROKMC"), r.period},
                      {QStringLiteral("OD"), r.from},
                      {QStringLiteral("DO"), r.to},
                      {QStringLiteral("KONTO"), r.account}};
    if (!v.currency.isEmpty()) {
        where += QStringLiteral(" AND SYM_WAL=:SYM_WAL");
        // Bound only when the condition was added, because the placeholder does not exist in the
        // statement otherwise. An empty currency means all currencies of the account.
        params.append({QStringLiteral("SYM_WAL"), v.currency});
    }
    where += QStringLiteral(" AND DATA>=:OD AND DATA<=:DO AND KONTO_WAL=:KONTO");
    // The package leads the order, since the loop recognises a new package by comparing it with
    // the row before.
    const std::vector<Entry> source = readEntries(db, where, params, QStringLiteral("NR_PACZKI, TYP, KLUCZ"));
    QHash<int, std::vector<Entry>> allocations;
    if (v.outflows) allocations = allocationsByPackage(db, r);
    std::vector<ValuationRow> out;
    out.reserve(source.size());
    int previousPackage = 0;
    // Needed next to previousPackage, which starts at 0: without the flag a first row of package 0
    // would look like a continuation and lose its NBP value.
    bool first = true;
    int done = 0;
    for (const Entry& e : source) {
        ValuationRow row;
        row.date = e.date;
        row.lp = e.lp;
        row.statement = e.statement;
        row.currency = e.currency;
        row.table = e.table;
        row.amount = e.amount;
        row.nbpRate = e.nbpRate;
        row.bankRate = e.bankRate;
        row.invoiceRate = e.invoiceRate;
        // Recalculated from amount and rate and not taken from WART_PLN, so it may differ from the
        // PLN amount booked on the entry.
        row.bankValue = valued(e.amount, e.bankRate);
        row.invoiceValue = valued(e.amount, e.invoiceRate);
        // An inflow is valued at its own NBP rate. An outflow takes the value of the tranches it
        // used at their NBP rates, once per package; the package's further rows leave the field at
        // its default, so the tranches are not counted again.
        if (!v.outflows)
            row.nbpValue = valued(e.amount, e.nbpRate);
        else if (first || e.package != previousPackage)
            row.nbpValue = fifoValue(allocations.value(e.package), true);
        first = false;
        previousPackage = e.package;
        // For an inflow of 100 with a bank rate of 4.30, an invoice rate of 4.20 and an NBP rate
        // of 4.25 the values are 430, 420 and 425. The differences are then 10, 5 and 5, and the
        // first always equals the sum of the other two.
        row.taxDifference = (Exact(row.bankValue) - Exact(row.invoiceValue)).toDecimal(2);
        row.balanceDifference = (Exact(row.bankValue) - Exact(row.nbpValue)).toDecimal(2);
        row.nbpInvoiceDifference = (Exact(row.nbpValue) - Exact(row.invoiceValue)).toDecimal(2);
        out.push_back(std::move(row));
        // Reports every tenth row and the last one, so 25 rows give calls at 10, 20 and 25. An
        // empty callback is allowed, and an empty selection makes no call at all.
        if (progress && (++done % 10 == 0 || done == static_cast<int>(source.size())))
            progress(done, static_cast<int>(source.size()));
    }
    return out;
}

void FillValuationTable(schema::TdmBazaFBTemp& temp, const std::vector<ValuationRow>& rows) {
    temp.PrepareTempTable(kValuationTable, valuationDefinition());
    std::vector<std::vector<fb::Value>> values;
    values.reserve(rows.size());
    for (const ValuationRow& r : rows)
        values.push_back({r.date, r.lp, r.statement, r.currency, r.table, r.amount, r.nbpRate, r.bankRate,
                          r.invoiceRate, r.bankValue, r.invoiceValue, r.nbpValue, r.taxDifference,
                          r.balanceDifference, r.nbpInvoiceDifference});
    // Names and values are paired by position: the three values WPLN, WFAKTUR and WART_PLN come
    // from bankValue, invoiceValue and nbpValue in this order.
    insertRows(temp.IBDatabaseTemp(), kValuationTable,
               {QStringLiteral("DATA"), QStringLiteral("LP"), QStringLiteral("NR_DOWODU"),
                QStringLiteral("SYM_WAL"), QStringLiteral("NR_TABELI"), QStringLiteral("WART_WALUTA"),
                QStringLiteral("KURS_NBP"), QStringLiteral("KURS_BANKU"), QStringLiteral("KURS_FA"),
                QStringLiteral("WPLN"), QStringLiteral("WFAKTUR"), QStringLiteral("WART_PLN"),
                QStringLiteral("ROZNICA1"), QStringLiteral("ROZNICA2"), QStringLiteral("ROZNICA3")},
               values);
}

// ---- the FIFO check ----

QString FifoLine(const Decimal& currency, const Decimal& pln, const Decimal& bankRate) {
    const QString mask = QStringLiteral("## ### ##0.00 ");
    const QString rateMask = QStringLiteral("###0.###0");
    // Pads on the left to the length of the mask, 14 characters for an amount, so lines stand in
    // columns when printed in a fixed-width font. A longer text is not cut and pushes the rest to
    // the right.
    const auto padded = [](const QString& s, const QString& m) { return s.rightJustified(m.size(), u' '); };
    return QStringLiteral("Wg FIFO ->") + padded(amountText(currency, mask), mask) +
           padded(amountText(pln, mask), mask) + QStringLiteral("  ") +
           padded(report::formatValue(fb::Value(bankRate), rateMask), rateMask);
}

// The caption has ten characters, as many as the one in FifoLine, and the same amount mask is
// used, so the sums stand exactly under the tranche amounts.
QString FifoSumLine(const Decimal& currency, const Decimal& pln) {
    const QString mask = QStringLiteral("## ### ##0.00 ");
    const auto padded = [&](const QString& s) { return s.rightJustified(mask.size(), u' '); };
    return QStringLiteral("   Suma ->") + padded(amountText(currency, mask)) + padded(amountText(pln, mask));
}

std::vector<FifoCheckRow> FifoCheckRows(fb::Database& db, const CurrencyPrintRequest& r) {
    // Reads the whole period and ignores the date range of the request. TYP leads the order
    // because the layout groups by it, and opening rows have to come together ahead of the
    // turnover.
    const std::vector<Entry> source = readEntries(
        db, QStringLiteral("ROKMC=:ROKMC AND (ROBR=1 OR (ROBR=2 AND TYP<>0)) AND KONTO_WAL=:KONTO"),
        {{QStringLiteral("ROKMC"), r.period}, {QStringLiteral("KONTO"), r.account}},
        QStringLiteral("TYP, DATA, LP, NR_DOWODU, ROBR, KOD, KLUCZ"));
    const QHash<int, std::vector<Entry>> allocations = allocationsByPackage(db, r);
    std::vector<FifoCheckRow> out;
    QSet<int> seen; // the entries whose tranches were already listed
    for (const Entry& e : source) {
        FifoCheckRow row;
        row.type = e.type;
        row.lp = e.lp;
        row.date = e.date;
        row.code = e.code;
        row.invoice = e.invoice;
        row.direction = e.direction;
        row.currency = e.amount;
        row.pln = e.pln;
        row.bankRate = e.bankRate;
        // An outflow can be split into several rows with one LP. The tranches go under the first
        // of them, and the others keep an empty block, which the layout then leaves out.
        if (e.direction == 2 && !seen.contains(e.lp)) {
            seen.insert(e.lp);
            Exact currency, pln;
            const std::vector<Entry> tranches = allocations.value(e.package);
            for (const Entry& a : tranches) {
                row.fifoBlock << FifoLine(a.amount, a.pln, a.bankRate);
                currency += Exact(a.amount);
                pln += Exact(a.pln);
            }
            // With a single tranche the sum would only repeat the line above it.
            if (tranches.size() > 1)
                row.fifoBlock << FifoSumLine(currency.toDecimal(AmountScale), pln.toDecimal(AmountScale));
        }
        out.push_back(std::move(row));
    }
    return out;
}

QString FifoCheckTitle(const QString& period) {
    // Expects a four-digit year, one separator and a two-digit month: the year is taken from the
    // first four characters and the month from the sixth and seventh.
    return QStringLiteral("KONTROLA WYCENY WALUTY WG FIFO ZA MIESIĄC ") +
           core::MonthName(period.mid(5, 2).toInt()) + u' ' + period.left(4);
}

// ---- layouts ----

void CurrencyPrintout::pageHeader(const QString& companyName, qreal width) {
    Band& ph = report_.pageHeader();
    ph.height = 14;
    // The company name is centred between margins of 62 mm on both sides, hence the 124 mm taken
    // off the width. The date on the left and the page number on the right fit into these margins
    // at both page widths used.
    report::StandardPageHeader{.dateAt = QRectF(0, 0, mm(60), 10),
                               .dateStyle = font(7),
                               .firm = companyName,
                               .firmAt = QRectF(mm(62), 0, width - mm(124), 10),
                               .firmStyle = font(8, true, Qt::AlignHCenter),
                               .pageAt = QRectF(width - mm(40), 0, mm(40), 10),
                               .pageStyle = font(7, false, Qt::AlignRight),
                               .datePrefix = QStringLiteral("Druk dn: "),
                               .pagePrefix = QStringLiteral("Strona ")}
        .addTo(ph);
}

// Returns the title band so that the caller can add its own lines below the title. The title takes
// the top 14 units, and titleHeight has to leave room for whatever is added.
report::Band& CurrencyPrintout::begin(const QString& name, const QString& title, bool landscape, qreal width,
                                      const QString& companyName, qreal titleHeight) {
    report::Report& rep = report_;
    rep.name = name;
    rep.title = title;
    if (landscape) rep.page.orientation = QPageLayout::Landscape;
    // The report keeps the address of the member rows_, so the printout object has to stay alive
    // and in place for as long as the report is used.
    rep.setDataSource(&rows_);
    pageHeader(companyName, width);
    Band& t = rep.titleBand();
    t.height = titleHeight;
    t.addLabel(rep.title, QRectF(0, 0, width, 14), font(11, true, Qt::AlignHCenter));
    return t;
}

void CurrencyPrintout::finish() {
    // Copies the title as it stands now and registers the address of report_, so this belongs at
    // the end, after begin has set the title.
    composite_.title = report_.title;
    composite_.reports.push_back(&report_);
}

void CurrencyPrintout::balanceBlock(const CurrencyTotals& t, const QString& openingLabel,
                                    const QString& closingLabel, qreal width) {
    Band& s = report_.summary();
    // The block is appended below whatever the summary already holds, so the summary's own height
    // must be set first. From a height of 14 the block starts at 20 and the band grows to 72: four
    // lines of 12 and a margin of 4.
    const qreal top = s.height + 6;
    s.height = top + 4 * 12 + 4;
    // The block is 150 mm wide and ends at the right edge: two amounts of 30 mm, then the caption,
    // 85 mm wide from 65 mm on.
    const qreal x = width - mm(150);
    const struct {
        QString label;
        core::Money currency, pln;
    } lines[] = {{openingLabel, t.openingCurrency, t.openingPln},
                 {QStringLiteral("Przychody"), t.receiptsCurrency, t.receiptsPln},
                 {QStringLiteral("Rozchody"), t.paymentsCurrency, t.paymentsPln},
                 {closingLabel, t.closingCurrency, t.closingPln}};
    qreal y = top;
    for (const auto& l : lines) {
        // Printed as fixed text and not as a sum expression: the balances come ready from the
        // caller and do not depend on which rows the report shows.
        s.addLabel(amountText(l.currency.toDecimal()), QRectF(x, y, mm(30), 10),
                   font(8, true, Qt::AlignRight));
        s.addLabel(amountText(l.pln.toDecimal()), QRectF(x + mm(32), y, mm(30), 10),
                   font(8, true, Qt::AlignRight));
        s.addLabel(l.label, QRectF(x + mm(65), y, mm(85), 10), font(8, true));
        y += 12;
    }
}

namespace {

QString periodTitle(const QString& head, const CurrencyPrintRequest& r) {
    return head + dmy(r.from) + QStringLiteral(" - ") + dmy(r.to);
}

const QString kReportHead = QStringLiteral("RAPORT BANKOWY ZA OKRES: ");

QString openingLabel(const QDate& d) {
    return QStringLiteral("<-- Saldo początkowe na ") + dmy(d);
}
QString closingLabel(const QDate& d) {
    // The extra blanks make up for the shorter word, so both balance captions have the same number
    // of characters.
    return QStringLiteral("<-- Saldo końcowe na    ") + dmy(d);
}

} // namespace

TfmQRWRapBank::TfmQRWRapBank(fb::Database& db, const CurrencyPrintRequest& r, const CurrencyTotals& totals) {
    // Only TYP=2 rows are listed, so the opening state does not enter the daily sums; it appears
    // only in the balance block.
    const std::vector<Entry> entries = readEntries(
        db, QStringLiteral("ROKMC=:ROKMC AND TYP=2 AND DATA>=:OD AND DATA<=:DO AND KONTO_WAL=:KONTO"),
        {{QStringLiteral("ROKMC"), r.period},
         {QStringLiteral("OD"), r.from},
         {QStringLiteral("DO"), r.to},
         {QStringLiteral("KONTO"), r.account}},
        QStringLiteral("DATA, NR_DOWODU, KOD, KLUCZ"));
    // The allocations cost a second query, which is left out when no FIFO lines are wanted.
    const QHash<int, std::vector<Entry>> allocations =
        r.fifoLines ? allocationsByPackage(db, r) : QHash<int, std::vector<Entry>>();
    // The order of these names is the order in which addRow below lists its values; both have to
    // be changed together.
    for (const char* n : {"DATA", "NR_DOWODU", "KOD", "WAL_P", "PLN_P", "KURS_BANKU", "KURS_NBP", "WAL_R",
                          "PLN_R", "NR_FAKTURY", "KONTO", "FIFO"}) {
        const QString name = QString::fromLatin1(n);
        rows_.addField(name,
                       name == u"DATA"  ? FieldType::Date
                       : name == u"KOD" ? FieldType::Integer
                       : name == u"NR_DOWODU" || name == u"NR_FAKTURY" || name == u"KONTO" || name == u"FIFO"
                           ? FieldType::Text
                           : FieldType::Number);
    }
    for (const Entry& e : entries) {
        const bool in = e.direction == 1;
        QString fifo;
        if (!in && r.fifoLines) {
            const std::vector<Entry> a = allocations.value(e.package);
            if (!a.empty()) {
                // Takes the earliest allocation of the package, the first by date and key, and
                // prints its date, amounts, bank rate and NBP rate on one line.
                const Entry& f = a.front();
                fifo = QStringLiteral("Rozksięgowanie FIFO  -->  ") + dmy(f.date) + QStringLiteral("   ") +
                       amountText(f.amount).trimmed() + QStringLiteral("   ") + amountText(f.pln).trimmed() +
                       QStringLiteral("   ") + report::formatValue(fb::Value(f.bankRate), kRateMask) +
                       QStringLiteral("   ") + report::formatValue(fb::Value(f.nbpRate), kRateMask);
            }
        }
        // An inflow fills the _P pair and an outflow the _R pair, with zeros in the other, so
        // plain column sums give receipts and payments separately.
        rows_.addRow({e.date, e.statement, e.code, in ? e.amount : Decimal(), in ? e.pln : Decimal(),
                      e.bankRate, e.nbpRate, in ? Decimal() : e.amount, in ? Decimal() : e.pln, e.invoice,
                      e.account, fifo});
    }
    report::Report& rep = report_;
    const qreal width = mm(277);
    Band& t =
        begin(QStringLiteral("TfmQRWRapBank"), periodTitle(kReportHead, r), true, width, r.companyName, 30);
    t.addLabel(QStringLiteral("KONTO:") + r.account + u' ' + r.registerName, QRectF(0, 16, width, 12),
               font(9));
    Band& ch = rep.columnHeader();
    ch.height = 14;
    const struct {
        const char* caption;
        qreal x, w;
    } cols[] = {{"DATA", 0, 20},          {"NR WYCIĄGU", 20, 28},   {"PRZYCHÓD WAL", 48, 26},
                {"PRZYCHÓD PLN", 74, 26}, {"KURS BANKU", 100, 20},  {"KOD", 120, 14},
                {"KURS NBP", 134, 20},    {"ROZCHÓD WAL", 154, 26}, {"ROZCHÓD PLN", 180, 26},
                {"NR FAKTURY", 206, 36},  {"KONTO", 242, 35}};
    for (const auto& c : cols)
        ch.addLabel(QString::fromUtf8(c.caption), QRectF(mm(c.x), 2, mm(c.w), 10), font(7, true));
    ch.addLine(QRectF(0, 13, width, 0));
    Band& d = rep.detail();
    d.height = 11;
    // In the sums-only form the rows stay in the source and only their band is switched off; the
    // group footers and the summary are still laid out.
    d.enabled = !r.dailySumsOnly;
    const Style right = font(7, false, Qt::AlignRight);
    d.addField(QStringLiteral("DATA"), QRectF(0, 1, mm(20), 9), QStringLiteral("dd.mm.yyyy"), font(7));
    d.addField(QStringLiteral("NR_DOWODU"), QRectF(mm(20), 1, mm(28), 9), {}, font(7));
    d.addField(QStringLiteral("WAL_P"), QRectF(mm(48), 1, mm(25), 9), QStringLiteral("# ##0.00"), right);
    d.addField(QStringLiteral("PLN_P"), QRectF(mm(74), 1, mm(25), 9), QStringLiteral("# ##0.00"), right);
    d.addField(QStringLiteral("KURS_BANKU"), QRectF(mm(100), 1, mm(19), 9), kRateMask, right);
    d.addField(QStringLiteral("KOD"), QRectF(mm(120), 1, mm(13), 9), {}, right);
    d.addField(QStringLiteral("KURS_NBP"), QRectF(mm(134), 1, mm(19), 9), kRateMask, right);
    d.addField(QStringLiteral("WAL_R"), QRectF(mm(154), 1, mm(25), 9), QStringLiteral("# ##0.00"), right);
    d.addField(QStringLiteral("PLN_R"), QRectF(mm(180), 1, mm(25), 9), QStringLiteral("# ##0.00"), right);
    d.addField(QStringLiteral("NR_FAKTURY"), QRectF(mm(207), 1, mm(35), 9), {}, font(7));
    d.addField(QStringLiteral("KONTO"), QRectF(mm(242), 1, mm(35), 9), {}, font(7));
    if (r.fifoLines) {
        Band& f = d.addChild(10);
        f.addField(QStringLiteral("FIFO"), QRectF(mm(20), 0, mm(250), 9), {}, font(7));
        // The line is suppressed for inflows and for outflows without an allocation, so they leave
        // no blank strip below the row.
        f.beforePrint = [](const report::PrintContext& c) {
            return !c.value(QStringLiteral("FIFO")).toString().isEmpty();
        };
    }
    const auto sums = [&](Band& b, const QString& caption, bool bold) {
        b.height = 12;
        b.addLabel(caption, QRectF(0, 1, mm(46), 10), font(7, bold));
        // The positions repeat those of the detail fields, which are also 25 mm wide, so each sum
        // stands under its own column.
        const AmountColumn s[] = {{"WAL_P", 48}, {"PLN_P", 74}, {"WAL_R", 154}, {"PLN_R", 180}};
        addSums(b, s, 1, 25, QStringLiteral("# ##0.00"), bold);
    };
    report::Group& day = rep.addGroup({QStringLiteral("DATA")});
    // The date is part of the key, so a contractor who closes one day and opens the next gets a
    // separate subtotal for each.
    report::Group& contractor = rep.addGroup({QStringLiteral("DATA"), QStringLiteral("KOD")});
    sums(contractor.footer, QStringLiteral("Suma kontrahenta"), false);
    sums(day.footer, QStringLiteral("Suma dnia:"), true);
    day.footer.addLine(QRectF(0, 11, width, 0));
    // Sets the height of the summary to 12, so it has to come before balanceBlock, which measures
    // that height and extends it.
    sums(rep.summary(), QStringLiteral("Razem"), true);
    balanceBlock(totals, openingLabel(r.from), closingLabel(r.to), width);
    finish();
}

TfmQRWydrRB::TfmQRWydrRB(schema::TdmBazaFBTemp& temp, const CurrencyPrintRequest& r,
                         const CurrencyTotals& totals) {
    // Reads the work table, so FillBankReportTable must have run on the same temporary database.
    // The combined NR_FAKTURY column is split into its 15 characters of invoice number and the
    // account behind them, and the sort order begins with the keys of the statement group.
    loadSource(
        rows_, temp.IBDatabaseTemp(),
        QStringLiteral("SELECT LP, SYM_WAL, KOD, NR_DOWODU, SUBSTRING(NR_FAKTURY FROM 1 FOR 15) AS FAKTURA, "
                       "SUBSTRING(NR_FAKTURY FROM 16) AS KONTO, DATA, WART_WALP, WART_PLNP, WART_WALR, "
                       "WART_PLNR, KURS_BANKU, KURS_NBP, PLN_FIFO, ROZNICA1 FROM TEMP_WALRAP1 "
                       "ORDER BY DATA, NR_DOWODU, LP"));
    report::Report& rep = report_;
    const qreal width = mm(277);
    Band& t =
        begin(QStringLiteral("TfmQRWydrRB"), periodTitle(kReportHead, r), true, width, r.companyName, 30);
    t.addLabel(QStringLiteral("KONTO:") + r.account + u' ' + r.registerName, QRectF(0, 16, width, 12),
               font(9));
    const HeaderColumn cols[] = {
        {"PRZYCHÓD", "WALUTA", 0, 24}, {"PRZYCHÓD", "PLN", 25, 24},  {"ROZCHÓD", "WALUTA", 50, 24},
        {"ROZCHÓD", "PLN", 75, 24},    {"FIFO", "PLN", 100, 24},     {"RÓŻNICA", "KURSOWA", 125, 24},
        {"KURS", "BANKU", 150, 17},    {"KURS", "FAKTURY", 168, 17}, {"NR", "FAKTURY", 186, 30},
        {"KONTO", "", 217, 40},        {"KOD", "", 258, 19}};
    twoLineHeader(rep.columnHeader(), cols, width);
    Band& d = rep.detail();
    d.height = 11;
    d.enabled = !r.dailySumsOnly;
    const Style right = font(7, false, Qt::AlignRight);
    // The same list serves the detail band and all sums, so moving a column here moves its totals
    // too.
    const AmountColumn amounts[] = {{"WART_WALP", 0},  {"WART_PLNP", 25}, {"WART_WALR", 50},
                                    {"WART_PLNR", 75}, {"PLN_FIFO", 100}, {"ROZNICA1", 125}};
    addAmountFields(d, amounts, 24, kAmountMask);
    d.addField(QStringLiteral("KURS_BANKU"), QRectF(mm(150), 1, mm(17), 9), kRateMask, right);
    // Despite its name the column carries the invoice rate, matching the caption KURS FAKTURY at
    // 168 mm.
    d.addField(QStringLiteral("KURS_NBP"), QRectF(mm(168), 1, mm(17), 9), kRateMask, right);
    d.addField(QStringLiteral("FAKTURA"), QRectF(mm(186), 1, mm(30), 9), {}, font(7));
    d.addField(QStringLiteral("KONTO"), QRectF(mm(217), 1, mm(40), 9), {}, font(7));
    d.addField(QStringLiteral("KOD"), QRectF(mm(258), 1, mm(19), 9), {}, right);
    const auto sums = [&](Band& b, qreal top, bool bold) { addSums(b, amounts, top, 24, kAmountMask, bold); };
    report::Group& statement = rep.addGroup({QStringLiteral("DATA"), QStringLiteral("NR_DOWODU")});
    statement.header.height = 12;
    // In the sums-only form the statement header, the rows and the contractor footers are all
    // switched off, which leaves one total line per statement and the summary.
    statement.header.enabled = !r.dailySumsOnly;
    statement.header.addField(QStringLiteral("DATA"), QRectF(0, 1, mm(22), 10), QStringLiteral("dd.mm.yyyy"),
                              font(8, true));
    statement.header.addField(QStringLiteral("NR_DOWODU"), QRectF(mm(24), 1, mm(60), 10), {}, font(8, true));
    report::Group& contractor =
        rep.addGroup({QStringLiteral("DATA"), QStringLiteral("NR_DOWODU"), QStringLiteral("KOD")});
    // The contractor group repeats both statement keys, so the same contractor on the next
    // statement starts a new subtotal.
    contractor.footer.height = 12;
    contractor.footer.enabled = !r.dailySumsOnly;
    contractor.footer.addLabel(QStringLiteral("Suma kontrahenta"), QRectF(mm(150), 1, mm(35), 10), font(7));
    contractor.footer.addField(QStringLiteral("KOD"), QRectF(mm(186), 1, mm(30), 10), {}, font(7));
    sums(contractor.footer, 1, false);
    Band& sf = statement.footer;
    sf.height = 24;
    sums(sf, 1, true);
    sf.addLabel(QStringLiteral("RAZEM WYCIAG"), QRectF(mm(150), 1, mm(35), 10), font(7, true));
    sf.addField(QStringLiteral("DATA"), QRectF(mm(186), 1, mm(22), 10), QStringLiteral("dd.mm.yyyy"),
                font(7, true));
    sf.addField(QStringLiteral("NR_DOWODU"), QRectF(mm(210), 1, mm(60), 10), {}, font(7, true));
    sf.addLine(QRectF(0, 13, width, 0));
    Band& s = rep.summary();
    // Set before balanceBlock, which places the balances below this height.
    s.height = 14;
    s.addLabel(QStringLiteral("OGÓŁEM (sumy kolumn)"), QRectF(mm(150), 2, mm(60), 10), font(8, true));
    sums(s, 2, true);
    balanceBlock(totals, openingLabel(r.from), closingLabel(r.to), width);
    finish();
}

TfmQRWycWal::TfmQRWycWal(schema::TdmBazaFBTemp& temp, const CurrencyPrintRequest& r,
                         const ValuationRequest& v) {
    // FillValuationTable must have run before on the same temporary database. SYM_WAL leads the
    // order, so the currency group further down meets each currency in one piece.
    loadSource(
        rows_, temp.IBDatabaseTemp(),
        QStringLiteral("SELECT DATA, NR_DOWODU, WART_WALUTA, NR_TABELI, KURS_BANKU, WPLN, WFAKTUR, WART_PLN, "
                       "ROZNICA1, ROZNICA2, ROZNICA3, LP, SYM_WAL FROM TEMP_WALRAP2 "
                       "ORDER BY SYM_WAL, DATA, NR_DOWODU, LP"));
    report::Report& rep = report_;
    const qreal width = mm(277);
    Band& t =
        begin(QStringLiteral("TfmQRWycWal"),
              periodTitle(QStringLiteral("WYCENA WALUTY NA RACHUNKU BANKOWYM W WALUCIE OBCEJ ZA OKRES: "), r),
              true, width, r.companyName, 44);
    t.addLabel(r.account + QStringLiteral("  ") + r.registerName, QRectF(0, 16, width, 12), font(9));
    // Without a chosen currency only the word for outflows or inflows is left in this line, and
    // the group headers name the currencies.
    t.addLabel((v.outflows ? QStringLiteral("WYDATKI ") : QStringLiteral("WPŁYWY ")) + v.currency,
               QRectF(0, 30, width, 12), font(10, true, Qt::AlignHCenter));
    const HeaderColumn cols[] = {{"DATA", "", 0, 20},
                                 {"NR", "WYCIĄGU", 20, 28},
                                 {"KWOTA", "", 48, 22},
                                 {"TABELA", "", 70, 20},
                                 {"KURS", "BANKU", 90, 17},
                                 {"WARTOŚĆ", "PLN", 107, 24},
                                 {"WARTOŚĆ", "Z FAKTUR", 131, 24},
                                 {"WARTOŚĆ", "NBP", 155, 24},
                                 {"ROZNICE", "PODATKOWE", 179, 24},
                                 {"ROZNICE", "BILANSOWE", 203, 24},
                                 {"ROZNICE", "POD-BIL", 227, 24},
                                 {"LP", "", 252, 14}};
    twoLineHeader(rep.columnHeader(), cols, width);
    Band& d = rep.detail();
    d.height = 11;
    const Style right = font(7, false, Qt::AlignRight);
    d.addField(QStringLiteral("DATA"), QRectF(0, 1, mm(20), 9), QStringLiteral("dd.mm.yyyy"), font(7));
    d.addField(QStringLiteral("NR_DOWODU"), QRectF(mm(20), 1, mm(28), 9), {}, font(7));
    d.addField(QStringLiteral("WART_WALUTA"), QRectF(mm(48), 1, mm(21), 9), QStringLiteral("0.00"), right);
    d.addField(QStringLiteral("NR_TABELI"), QRectF(mm(70), 1, mm(20), 9), {}, font(7));
    d.addField(QStringLiteral("KURS_BANKU"), QRectF(mm(90), 1, mm(17), 9), kRateMask, right);
    // WART_PLN stands under the caption WARTOŚĆ NBP because the work table keeps the NBP value
    // there. ROZNICA3 fits its caption POD-BIL: with differences of 10 and 5 it is 5, the first
    // less the second.
    const AmountColumn values[] = {{"WPLN", 107},     {"WFAKTUR", 131},  {"WART_PLN", 155},
                                   {"ROZNICA1", 179}, {"ROZNICA2", 203}, {"ROZNICA3", 227}};
    addAmountFields(d, values, 23, kAmountMask);
    d.addField(QStringLiteral("LP"), QRectF(mm(252), 1, mm(14), 9), {}, right);
    const auto sums = [&](Band& b, bool bold) {
        b.height = 14;
        b.addLabel(QStringLiteral("RAZEM"), QRectF(mm(20), 2, mm(20), 10), font(8, bold));
        // Starts 4 mm further left than the detail field to give a longer total more room, yet
        // ends at the same 69 mm, so the digits stay aligned.
        b.addExpression(QStringLiteral("SUM(WART_WALUTA)"), QRectF(mm(44), 2, mm(25), 10),
                        QStringLiteral("0.00"), font(7, bold, Qt::AlignRight));
        addSums(b, values, 2, 23, kAmountMask, bold);
    };
    // When one currency was chosen, its subtotal would equal the grand total, so the group is
    // added only for a list over all currencies.
    if (v.currency.isEmpty()) {
        report::Group& currency = rep.addGroup({QStringLiteral("SYM_WAL")});
        currency.header.height = 12;
        currency.header.addField(QStringLiteral("SYM_WAL"), QRectF(0, 1, mm(30), 10), {}, font(9, true));
        sums(currency.footer, false);
        currency.footer.addField(QStringLiteral("SYM_WAL"), QRectF(0, 2, mm(18), 10), {}, font(8));
    }
    sums(rep.summary(), true);
    finish();
}

TfmQRWRapBank3::TfmQRWRapBank3(fb::Database& db, const CurrencyPrintRequest& r,
                               const CurrencyTotals& totals) {
    // addRow below gives its values in this order. TYP is not printed as a column; it feeds the
    // grouping and its captions.
    for (const char* n : {"TYP", "LP", "DATA", "KOD", "NR_FAKTURY", "WAL_P", "PLN_P", "WAL_R", "PLN_R",
                          "KURS_BANKU", "FIFO"}) {
        const QString name = QString::fromLatin1(n);
        rows_.addField(name, name == u"DATA"                                     ? FieldType::Date
                             : name == u"TYP" || name == u"LP" || name == u"KOD" ? FieldType::Integer
                             : name == u"NR_FAKTURY" || name == u"FIFO"          ? FieldType::Text
                                                                                 : FieldType::Number);
    }
    for (const FifoCheckRow& x : FifoCheckRows(db, r)) {
        const bool in = x.direction == 1;
        // The tranche lines become one text with line breaks, which the stretching band below
        // prints as several lines.
        rows_.addRow({x.type, x.lp, x.date, x.code, x.invoice, in ? x.currency : Decimal(),
                      in ? x.pln : Decimal(), in ? Decimal() : x.currency, in ? Decimal() : x.pln, x.bankRate,
                      x.fifoBlock.join(u'\n')});
    }
    report::Report& rep = report_;
    const qreal width = mm(190);
    Band& t =
        begin(QStringLiteral("TfmQRWRapBank3"), FifoCheckTitle(r.period), false, width, r.companyName, 30);
    t.addLabel(QStringLiteral("KONTO:") + r.account, QRectF(0, 16, width, 12), font(9));
    const HeaderColumn cols[] = {{"LP", "", 0, 10},
                                 {"DATA", "", 10, 20},
                                 {"KOD", "", 30, 12},
                                 {"Nr faktury", "", 42, 34},
                                 {"P R Z Y C H O D", "Wart.Wal", 76, 24},
                                 {"", "Wart.PLN", 100, 24},
                                 {"R O Z C H O D", "Wart.Wal", 124, 24},
                                 {"", "Wart.PLN", 148, 24},
                                 {"Kurs banku", "", 172, 18}};
    // The extra 20 mm let the spaced captions for receipts and payments run on over the PLN column
    // beside them, whose upper caption is empty.
    twoLineHeader(rep.columnHeader(), cols, width, 20);
    Band& d = rep.detail();
    d.height = 11;
    const Style right = font(7, false, Qt::AlignRight);
    d.addField(QStringLiteral("LP"), QRectF(0, 1, mm(9), 9), {}, right);
    d.addField(QStringLiteral("DATA"), QRectF(mm(10), 1, mm(20), 9), QStringLiteral("dd.mm.yyyy"), font(7));
    d.addField(QStringLiteral("KOD"), QRectF(mm(30), 1, mm(11), 9), {}, right);
    d.addField(QStringLiteral("NR_FAKTURY"), QRectF(mm(42), 1, mm(34), 9), {}, font(7));
    const AmountColumn amounts[] = {{"WAL_P", 76}, {"PLN_P", 100}, {"WAL_R", 124}, {"PLN_R", 148}};
    addAmountFields(d, amounts, 23, kAmountMask);
    d.addField(QStringLiteral("KURS_BANKU"), QRectF(mm(172), 1, mm(18), 9), kRateMask, right);
    // The tranches an outflow took, under its first row only.
    Band& block = d.addChild(10);
    // The block holds one line per tranche and perhaps a sum, so the band must grow with its text;
    // its given height of 10 fits a single line.
    block.stretch = true;
    Style mono = font(7);
    // FifoLine aligns by counting characters, which works only in a font where all characters are
    // equally wide.
    mono.family = QStringLiteral("Courier New");
    mono.wordWrap = true;
    block.addField(QStringLiteral("FIFO"), QRectF(mm(42), 0, mm(140), 9), {}, mono);
    block.beforePrint = [](const report::PrintContext& c) {
        return !c.value(QStringLiteral("FIFO")).toString().isEmpty();
    };
    report::Group& type = rep.addGroup({QStringLiteral("TYP")});
    // Type 1 is the opening state and everything else counts as the month's turnover. One function
    // serves both header and footer, so the two captions of a group always agree.
    const auto caption = [](const report::PrintContext& c) {
        return c.value(QStringLiteral("TYP")).toInt() == 1 ? QStringLiteral("STAN POCZĄTKOWY")
                                                           : QStringLiteral("OBROTY MIESIĄCA");
    };
    type.header.height = 14;
    type.header.addFunction(caption, QRectF(0, 2, mm(80), 10), font(9, true));
    type.footer.height = 14;
    type.footer.addFunction(caption, QRectF(0, 2, mm(70), 10), font(8, true));
    addSums(type.footer, amounts, 2, 23, kAmountMask, true);
    // Finds the last day of the period's month without a table of month lengths: for February 2024
    // it goes from the 1st to 1 March and one day back to the 29th, leap years included.
    const QDate last =
        QDate(r.period.left(4).toInt(), r.period.mid(5, 2).toInt(), 1).addMonths(1).addDays(-1);
    // This summary has no sums of its own, so the balance block starts right at its top margin.
    rep.summary().height = 0;
    balanceBlock(totals, openingLabel(last), closingLabel(last), width);
    finish();
}

CurrencyPrintRequest ActivePeriodRequest(const QString& account, const QString& registerName) {
    // Fills only the period, account and names. The date range and the switches keep their
    // defaults, and a caller whose printout uses them has to set them.
    CurrencyPrintRequest r;
    r.period = core::ActivePeriod();
    r.account = account;
    r.registerName = registerName;
    r.companyName = core::ParamStore().CompanyName();
    return r;
}

CurrencyTotals CurrencyTotalsUpTo(core::TdmBazaFB& dm, const QDate& date) {
    fb::Database& db = dm.IBDatabaseZORV();
    // Declared ahead of the data set, which works on this transaction and so is destroyed before
    // it. Both live only for this call, and the totals are returned by value.
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    data::DataSet q;
    q.setDatabase(&db, &tr);
    return CurrencyAccountTotals(q, date);
}

QStringList CurrencySymbols(fb::Database& db) {
    QStringList out;
    for (const fb::Value& v :
         fb::readColumn(db, QStringLiteral("SELECT SYM_WAL FROM SYMWAL ORDER BY SYM_WAL")))
        if (!v.isNull()) out << v.toString().trimmed();
    return out;
}

} // namespace bank
