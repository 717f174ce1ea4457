// The passes of one settlement run: the register entries copied, the month's
// payments settled, then the sales VAT due after 90 days or the purchase VAT
// due when the whole invoice is paid.

#include "base/types/DateText.h"
#include "core/db/SqlNames.h"
#include "core/helpers/Periods.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "vat/settlement/SettlementRows.h"

#include <algorithm>

namespace vat::settlement {

using core::Money;

namespace {

// A missing date comes in two forms: the zero date, which copyRegisterEntries writes into open
// rows, and an invalid date. Both count as no date.
bool isZeroOrEmpty(const QDate& d) {
    return !d.isValid() || d == core::ZeroDate();
}

// Used where paid and settled sums are compared with the invoice, so that an invoice with negative
// amounts takes the same path as a positive one.
Money absolute(Money m) {
    return m < Money() ? -m : m;
}

// The share of the invoice a payment covers, in per cent, at most 100 (kept
// to the column's four places). A gross value of 0 is wholly covered.
core::Decimal percentOf(Money payment, Money gross) {
    // Also keeps the division below from dividing by zero.
    if (gross.isZero()) return core::Decimal::fromInt(100);
    // The factor 1000000 is 100 per cent with four decimal places: 50.00 paid of 200.00 gives 5000
    // * 1000000 / 20000 = 250000, that is 25.0000. The product is formed in 128 bits because large
    // amounts in cents times a million can exceed 64 bits. Only the upper end is capped, so a
    // payment of the opposite sign to the gross gives a negative percentage.
    const std::int64_t p =
        core::divRoundHalfAway(static_cast<__int128>(payment.cents()) * 1000000, gross.cents());
    return core::Decimal(std::min<std::int64_t>(p, 1000000), 4);
}

// amount × percent / 100, rounded to the cent half away from zero.
Money shareOf(Money amount, Money payment, Money gross, const core::Decimal& percent) {
    // At 100 per cent the amount is taken whole, which covers overpayments and also a gross of 0,
    // by which mulDiv must not divide. Otherwise the share comes from the payment and the gross
    // themselves, not from the rounded percentage: 41.00 paid of 123.00 on a net of 100.00 gives
    // 33.33.
    if (percent == core::Decimal::fromInt(100)) return amount;
    return amount.mulDiv(payment.cents(), gross.cents());
}

} // namespace

QString InvoiceKey(qint64 kod, const QDate& invoiceDate, const QString& number) {
    return QString::number(kod) + u'|' + invoiceDate.toString(Qt::ISODate) + u'|' +
           number.trimmed().toUpper();
}

// One row of ZAPLATY, read in full by settlePayments before anything is settled.
struct SettlementRun::Payment {
    int kod = 0;
    int kod2 = 0;
    int rej = 0;
    QString numfak;
    QDate invoiceDate;
    QDate paidOn;
    Money amount;
    QString document;
    int cashRegister = 0;
    int package = 0;
};

SettlementRun::SettlementRun(fb::Database& db, fb::Transaction& tr, const Options& options,
                             std::function<void(const QString&)> progress)
    : db_(db), tr_(tr), options_(options), progress_(std::move(progress)),
      table_(SettlementTable(options.side)), d1_(options.month.first()), d2_(options.month.last()) {
    // settle cuts the document text to this length; 20 serves when the catalogue gives no length
    // for the column.
    dowWidth_ = fb::Catalogue(db, tr).characterLength(table_, QStringLiteral("DOW_ZAPL")).value_or(20);
}

SettlementRun::~SettlementRun() = default;

void SettlementRun::say(const QString& text) {
    if (progress_) progress_(text);
}

// ---- copying the register entries ----

void SettlementRun::copyRegisterEntries() {
    // Inserts the month's register entries straight into the settlement table. It has to run
    // before settlePayments, whose loadTable reads the table through the same transaction; entries
    // copied later would be missing from the rows in memory.
    const bool purchase = options_.side == Side::Purchase;
    const bool newRates = options_.month.year >= 2011;
    // The LEFT JOIN keeps entries whose contractor has no row in KARTOD, and FIRST 1 holds the
    // subquery to the single value it may return.
    QString sql = QStringLiteral(
        "SELECT R.KOD, R.NR_PACZKI, R.NUMFAK, R.NUMPOFAK, R.DATA_FAKTURY, R.DATA_WPLYWU, R.TERM_ZAPL, "
        "R.WARTOSC, R.PODATEK, R.NETTO, R.WAR_22, R.VAT_22, R.WAR_07, R.VAT_07, R.WAR_05, R.VAT_05, "
        "R.WAR_03, R.VAT_03, R.WAR_ZW, R.WAR_00, R.WAR_23, R.VAT_23, R.WAR_08, R.VAT_08, R.WAR_04, R.VAT_04, "
        "R.WAR_06, R.VAT_06, R.FV, R.FANO, R.KOMPUTER, R.RF, R.STATUS_UE, R.REJ, R.ANUL, R.WSK_DEKR, R.ROBR, "
        "R.DATA_POP, K.NIP AS K_NIP, "
        "(SELECT FIRST 1 O.NIP FROM ORAZ O WHERE O.NR_PACZKI = R.NR_PACZKI) AS O_NIP");
    // The sales statement supplies a constant under the same name, so both sides yield the same
    // set of fields.
    sql += purchase ? QStringLiteral(", R.VAT_BEZ_POTRAC") : QStringLiteral(", 0 AS VAT_BEZ_POTRAC");
    sql += QStringLiteral(" FROM ") + RegisterTable(options_.side) +
           QStringLiteral(" R LEFT JOIN KARTOD K ON K.KOD = R.KOD WHERE R.ROKMC=:ROKMC AND R.ANUL=0 AND ");
    sql += purchase ? QStringLiteral("(R.FV=1 OR R.FV=11 OR R.FV=6) ORDER BY R.DATA_WPLYWU, R.NR_PACZKI")
                    : QStringLiteral("R.ROBR=2 AND R.FANO<90 AND (R.FV=1 OR R.FV=11) ORDER BY R.NR_PACZKI");
    fb::Query entries(db_, tr_);
    entries.setSql(sql);
    entries.setParam(QStringLiteral("ROKMC"), options_.month.period());

    fb::Query insert(db_, tr_);
    insert.setSql(
        QStringLiteral("INSERT INTO ") + table_ +
        QStringLiteral(
            "(KOD, ROK, MC, NR_PACZKI, NIP, NR_FAKTURY, NUMPOFAK, DATA_FAKTURY, DATA_DWP, TERM_ZAPL, "
            "WARTOSC, PODATEK, NETTO, WAR_22, VAT_22, WAR_07, VAT_07, WAR_05, VAT_05, WAR_03, VAT_03, "
            "WAR_ZW, WAR_00, WAR_23, VAT_23, WAR_08, VAT_08, WAR_04, VAT_04, WAR_06, VAT_06, "
            "VAT_B_POTR, FV, FANO, KOMPUTER, RF, STATUS_UE, REJ, RG, RG2, VAT_ROZL, NETTO_ROZL, "
            "ZAPLATA, PROCENT, DATA_ZAPL, DATA_POP) VALUES "
            "(:KOD, :ROK, :MC, :NR_PACZKI, :NIP, :NR_FAKTURY, :NUMPOFAK, :DATA_FAKTURY, :DATA_DWP, "
            ":TERM_ZAPL, :WARTOSC, :PODATEK, :NETTO, :WAR_22, :VAT_22, :WAR_07, :VAT_07, :WAR_05, "
            ":VAT_05, :WAR_03, :VAT_03, :WAR_ZW, :WAR_00, :WAR_23, :VAT_23, :WAR_08, :VAT_08, "
            ":WAR_04, :VAT_04, :WAR_06, :VAT_06, :VAT_B_POTR, :FV, :FANO, :KOMPUTER, :RF, "
            ":STATUS_UE, :REJ, 0, 0, :VAT_ROZL, :NETTO_ROZL, :ZAPLATA, :PROCENT, :DATA_ZAPL, "
            ":DATA_POP)"));
    // Prepared once and executed for each entry taken.
    insert.prepare();

    int n = 0;
    entries.open();
    while (!entries.eof()) {
        const auto f = [&](const char* name) -> const fb::Value& {
            return entries.field(QLatin1String(name));
        };
        say(QString::number(++n) + QStringLiteral("    ") + core::FormatDateDMY(f("DATA_WPLYWU").toDate()));
        const int fv = static_cast<int>(f("FV").toInt());
        // For purchases FV 11 is taken unless RF is 1; this part of the choice is made here and
        // not in the SQL.
        bool taken = purchase ? (fv == 1 || fv == 6 || (fv == 11 && f("RF").toInt() != 1))
                              : (f("FANO").toInt() <= 89 && (fv == 1 || fv == 11) && f("ROBR").toInt() == 2);
        taken = taken && f("ANUL").toInt() != 1;
        // An entry with WSK_DEKR 1 and no net amount is still taken when it carries VAT.
        if (taken && f("WSK_DEKR").toInt() == 1 && f("NETTO").toMoney().isZero())
            taken = !f("PODATEK").toMoney().isZero();
        if (!taken) {
            entries.next();
            continue;
        }
        // Drops the values of the previous entry before this one is filled in.
        insert.clearParams();
        const auto put = [&](const char* name, const fb::Value& v) {
            insert.setParam(QLatin1String(name), v);
        };
        const auto copy = [&](const char* name) { put(name, f(name)); };
        const int kod = static_cast<int>(f("KOD").toInt());
        int kind = fv;
        // Sales entries of kind 1 are stored as kind 11 when the settled month starts on or after
        // mpInvoicesFrom. The month decides, not the date of the invoice.
        if (!purchase && fv == 1 && d1_ >= options_.mpInvoicesFrom) kind = 11;
        put("KOD", kod);
        put("ROK", options_.month.year);
        put("MC", options_.month.month);
        copy("NR_PACZKI");
        // An entry without a contractor code has no card to take the NIP from, so it comes from
        // the ORAZ row of the same package.
        put("NIP", (kod != 0 ? f("K_NIP") : f("O_NIP")).toString().trimmed());
        put("NR_FAKTURY", f("NUMFAK"));
        copy("NUMPOFAK");
        copy("DATA_FAKTURY");
        put("DATA_DWP", f("DATA_WPLYWU"));
        copy("TERM_ZAPL");
        for (const char* c : {"WARTOSC", "PODATEK", "NETTO", "WAR_22", "VAT_22", "WAR_07", "VAT_07", "WAR_05",
                              "VAT_05", "WAR_03", "VAT_03", "WAR_ZW", "WAR_00"})
            copy(c);
        // For months before 2011 these rate columns are stored empty rather than as 0.
        for (const char* c : {"WAR_23", "VAT_23", "WAR_08", "VAT_08", "WAR_04", "VAT_04"})
            put(c, newRates ? f(c) : fb::Value());
        for (const char* c : {"WAR_06", "VAT_06"})
            put(c, purchase ? f(c) : fb::Value(Money()));
        put("VAT_B_POTR", purchase ? f("VAT_BEZ_POTRAC") : fb::Value(Money()));
        put("FV", kind);
        put("FANO", f("FANO").toInt() == 1 ? 2 : f("FANO").toInt());
        for (const char* c : {"KOMPUTER", "RF", "STATUS_UE", "REJ"})
            copy(c);
        // An entry with a contractor starts open: nothing paid, nothing settled and zero dates.
        // ZAPLATA 0 is what lets settle put the first payment into this very row. An entry with
        // KOD 0 is instead stored as fully paid and settled at once, with 100 per cent and its
        // dates taken from the register.
        if (kod != 0) {
            put("VAT_ROZL", Money());
            put("NETTO_ROZL", fb::Value());
            put("ZAPLATA", Money());
            put("PROCENT", Money());
            put("DATA_ZAPL", core::ZeroDate());
            put("DATA_POP", core::ZeroDate());
        } else {
            copy("PODATEK");
            put("VAT_ROZL", f("PODATEK"));
            put("NETTO_ROZL", f("NETTO"));
            put("ZAPLATA", f("WARTOSC"));
            put("PROCENT", core::Decimal::fromInt(100));
            put("DATA_ZAPL", purchase ? f("DATA_WPLYWU") : f("DATA_FAKTURY"));
            put("DATA_POP", purchase ? f("DATA_POP") : f("DATA_FAKTURY"));
        }
        insert.execute();
        entries.next();
    }
    entries.close();
}

// ---- the settlement table in memory ----

int SettlementRun::column(const char* name) const {
    // The answer is -1 for a column the table does not have; value then gives an empty value and
    // set does nothing, so a missing column does not stop a pass.
    return index_.value(QLatin1String(name), -1);
}

// The reference points into rows_, so it must not be held across copyOf, which can move the rows.
const fb::Value& SettlementRun::value(int row, const char* name) const {
    static const fb::Value none;
    const int c = column(name);
    return c < 0 ? none : rows_[static_cast<size_t>(row)].values[static_cast<size_t>(c)];
}

Money SettlementRun::money(int row, const char* name) const {
    return value(row, name).toMoney();
}

QDate SettlementRun::date(int row, const char* name) const {
    return value(row, name).toDate();
}

bool SettlementRun::hasDate(int row, const char* name) const {
    return !isZeroOrEmpty(date(row, name));
}

// Marks the row even when the value is the same as before; write passes over rows that are not
// marked.
void SettlementRun::set(int row, const char* name, const fb::Value& v) {
    const int c = column(name);
    if (c < 0) return;
    Row& r = rows_[static_cast<size_t>(row)];
    r.values[static_cast<size_t>(c)] = v;
    r.changed = true;
}

// The key 0 makes write insert the row instead of updating one. The copy joins the invoice of its
// source, so later payments and passes count it in their sums. As this lengthens the invoice's row
// list, it must not be called while that list is being walked. invoiceOfRow_ grows in step with
// rows_.
int SettlementRun::copyOf(int row) {
    Row copy = rows_[static_cast<size_t>(row)];
    copy.key = 0;
    copy.changed = true;
    rows_.push_back(std::move(copy));
    const int added = static_cast<int>(rows_.size()) - 1;
    const int invoice = invoiceOfRow_[static_cast<size_t>(row)];
    invoiceOfRow_.push_back(invoice);
    invoices_[static_cast<size_t>(invoice)].rows.push_back(added);
    return added;
}

// Reads the table and groups its rows into invoices. It appends to rows_ and invoices_ without
// clearing them, so it is meant to be called once per run. The grouping compares each row with the
// previous one only and therefore depends on the ORDER BY; KLUCZ as the last term puts the row
// with the lowest key first in its invoice.
void SettlementRun::loadTable(const QDate& fromInvoiceDate) {
    fb::Query q(db_, tr_);
    q.setSql(QStringLiteral("SELECT * FROM ") + table_ +
             QStringLiteral(" WHERE DATA_FAKTURY>=:XDATAMIN ORDER BY KOD, DATA_FAKTURY, NR_FAKTURY, KLUCZ"));
    q.setParam(QStringLiteral("XDATAMIN"), fromInvoiceDate);
    q.open();
    // The columns are kept in the order of the result, so a position in columns_ is also the
    // position in Row::values.
    columns_.clear();
    index_.clear();
    for (int i = 0; i < q.fieldCount(); ++i) {
        columns_ << q.fieldInfo(i).name.toUpper();
        index_.insert(columns_.last(), i);
    }
    const int keyColumn = column("KLUCZ");
    QString previous;
    while (!q.eof()) {
        Row r;
        r.values = q.row();
        r.key = r.values[static_cast<size_t>(keyColumn)].toInt();
        rows_.push_back(std::move(r));
        const int i = static_cast<int>(rows_.size()) - 1;
        // The grouping text keeps the case of the number, while InvoiceKey folds it.
        const QString exact = value(i, "KOD").toString() + u'|' +
                              date(i, "DATA_FAKTURY").toString(Qt::ISODate) + u'|' +
                              value(i, "NR_FAKTURY").toString().trimmed();
        if (invoices_.empty() || exact != previous) {
            invoices_.push_back({});
            const QString key = InvoiceKey(value(i, "KOD").toInt(), date(i, "DATA_FAKTURY"),
                                           value(i, "NR_FAKTURY").toString());
            // Two invoices whose numbers differ only in case share one key; the first in table
            // order is the one payments find.
            if (!invoiceByKey_.contains(key))
                invoiceByKey_.insert(key, static_cast<int>(invoices_.size()) - 1);
            previous = exact;
        }
        invoices_.back().rows.push_back(i);
        invoiceOfRow_.push_back(static_cast<int>(invoices_.size()) - 1);
        q.next();
    }
    q.close();
}

// ---- the payments of the month ----

int SettlementRun::salesContractor(int package) {
    const auto found = contractorOfPackage_.constFind(package);
    if (found != contractorOfPackage_.constEnd()) return *found;
    if (!packageQuery_) {
        packageQuery_ = std::make_unique<fb::Query>(db_, tr_);
        packageQuery_->setSql(QStringLiteral("SELECT FIRST 1 KOD FROM REJSPRZ WHERE NR_PACZKI=:NR_PACZKI"));
    }
    packageQuery_->setParam(QStringLiteral("NR_PACZKI"), package);
    packageQuery_->open();
    const int kod = packageQuery_->eof() ? 0 : static_cast<int>(packageQuery_->field(0).toInt());
    packageQuery_->close();
    contractorOfPackage_.insert(package, kod);
    return kod;
}

// Looks up the line number under which the payment stands in the year's ledger table; 0 means no
// such table or no matching line, and settle then leaves the document text without a number.
int SettlementRun::reportLine(const Payment& p) {
    if (!ledgerChecked_) {
        ledgerChecked_ = true;
        // The year becomes part of a table name, which cannot be bound as a parameter, so the name
        // must be a plain identifier and exist in the catalogue before it goes into the statement.
        // The outcome is kept for the whole run.
        if (fb::isPlainIdentifier(QStringLiteral("FK_") + options_.ledgerYear) &&
            fb::Catalogue(db_, tr_).table(QStringLiteral("FK_") + options_.ledgerYear))
            ledgerTable_ = QStringLiteral("FK_") + options_.ledgerYear;
    }
    if (ledgerTable_.isEmpty()) return 0;
    if (!lineQuery_) {
        lineQuery_ = std::make_unique<fb::Query>(db_, tr_);
        lineQuery_->setSql(QStringLiteral("SELECT FIRST 1 LP_REJ FROM ") + ledgerTable_ +
                           QStringLiteral(" WHERE NUMFAK=:NUMFAK AND DATA_FAKTURY=:DATA_FAKTURY AND KOD=:KOD "
                                          "AND REJ=:REJ AND DATA_ZAPL=:DATA_ZAPL"));
    }
    // The ledger's REJ is matched with the cash register of the payment, not with its VAT
    // register.
    lineQuery_->setParam(QStringLiteral("NUMFAK"), p.numfak);
    lineQuery_->setParam(QStringLiteral("DATA_FAKTURY"), p.invoiceDate);
    lineQuery_->setParam(QStringLiteral("KOD"), p.kod);
    lineQuery_->setParam(QStringLiteral("REJ"), p.cashRegister);
    lineQuery_->setParam(QStringLiteral("DATA_ZAPL"), p.paidOn);
    lineQuery_->open();
    const int line = lineQuery_->eof() ? 0 : static_cast<int>(lineQuery_->field(0).toInt());
    lineQuery_->close();
    return line;
}

void SettlementRun::settlePayments() {
    // The payments are collected first because the earliest invoice date among them decides how
    // much of the table is loaded. The ORDER BY puts that date in front and the payments of one
    // invoice in order of payment.
    std::vector<Payment> payments;
    {
        fb::Query q(db_, tr_);
        q.setSql(
            QStringLiteral("SELECT KOD, KOD2, REJ, NUMFAK, DATA_FAKTURY, DATA_ZAPL, ZAPLATA, DOW_ZAPL, FV, "
                           "NR_KASY, NR_PACZKI FROM ZAPLATY WHERE ROBR=:ROBR AND DATA_ZAPL>=:D1 AND "
                           "DATA_ZAPL<=:D2 ORDER BY DATA_FAKTURY, KOD, NUMFAK, DATA_ZAPL, KLUCZ"));
        q.setParam(QStringLiteral("ROBR"), SideRobr(options_.side));
        q.setParam(QStringLiteral("D1"), d1_);
        q.setParam(QStringLiteral("D2"), d2_);
        q.open();
        while (!q.eof()) {
            Payment p;
            // Fields are read by position in the select list; position 8, FV, is passed over.
            p.kod = static_cast<int>(q.field(0).toInt());
            p.kod2 = static_cast<int>(q.field(1).toInt());
            p.rej = static_cast<int>(q.field(2).toInt());
            p.numfak = q.field(3).toString();
            p.invoiceDate = q.field(4).toDate();
            p.paidOn = q.field(5).toDate();
            p.amount = q.field(6).toMoney();
            p.document = q.field(7).toString();
            p.cashRegister = static_cast<int>(q.field(9).toInt());
            p.package = static_cast<int>(q.field(10).toInt());
            payments.push_back(std::move(p));
            q.next();
        }
        q.close();
    }
    // Only invoices dated on or after the earliest invoice of the month's
    // payments take part in this and the following passes.
    loadTable(payments.empty() ? core::ZeroDate() : payments.front().invoiceDate);

    int n = 0;
    for (const Payment& p : payments) {
        say(QString::number(++n) + QStringLiteral("   ") + p.numfak + QStringLiteral("  ") +
            p.invoiceDate.toString(QStringLiteral("dd.MM.yyyy")));
        // A row with ZAPLATA 0 counts as free in settle, so a payment of 0 written there would
        // leave no trace that the row is taken.
        if (p.amount.isZero()) continue;
        settle(p, reportLine(p));
    }
}

// Records one payment on its invoice. It goes into the first row that has no payment yet,
// otherwise into a new row; either way the row receives the share of VAT and net that the payment
// covers.
void SettlementRun::settle(const Payment& p, int lineNumber) {
    const bool sales = options_.side == Side::Sales;
    // With this method purchase VAT falls due payment by payment. For other purchases DATA_POP is
    // not set here but in paidPurchases, once the whole invoice is paid.
    const bool proportional = options_.side == Side::Purchase && options_.purchaseMethod == 1;
    int kod = p.kod;
    // A sales payment with a package number is matched by the contractor of that package's
    // register entry instead of its own KOD.
    if (sales && p.package > 0) kod = salesContractor(p.package);

    QString document = p.document;
    if (lineNumber != 0) document = p.document + u'/' + QString::number(lineNumber);
    // The document text keeps to the column's width.
    document = document.left(dowWidth_);

    const auto found = invoiceByKey_.constFind(InvoiceKey(kod, p.invoiceDate, p.numfak));
    // A payment whose invoice is not among the loaded rows changes nothing.
    if (found == invoiceByKey_.constEnd()) return;
    // The reference stays good when addedRow runs, since copyOf adds to the invoice's rows but not
    // to invoices_ itself.
    const Invoice& invoice = invoices_[static_cast<size_t>(*found)];
    const int first = invoice.rows.front();

    // What the invoice's rows due up to the month's end already settled.
    Money sumVat, sumNet, sumPaid;
    for (int r : invoice.rows) {
        const QDate pop = date(r, "DATA_POP");
        // Rows with an empty due date or one after the month are left out of all three sums.
        if (!pop.isValid() || pop > d2_) continue;
        sumVat += money(r, "VAT_ROZL");
        sumNet += money(r, "NETTO_ROZL");
        sumPaid += money(r, "ZAPLATA");
    }
    // Rows added by copyOf repeat the totals of the invoice, so its first row is enough to read
    // them from.
    const Money gross = money(first, "WARTOSC");
    const Money net = money(first, "NETTO");
    const Money vat = money(first, "PODATEK");
    const bool noDeduction = !sales && !money(first, "VAT_B_POTR").isZero();

    const auto paid = [&](int row, Money vatPart, Money netPart, const fb::Value& percent) {
        set(row, "VAT_ROZL", vatPart);
        set(row, "NETTO_ROZL", netPart);
        set(row, "PROCENT", percent);
        set(row, "ZAPLATA", p.amount);
        set(row, "DATA_ZAPL", p.paidOn);
        set(row, "DOW_ZAPL", document);
    };
    // The new row starts as a copy of the first one. When neither condition at its end holds, it
    // keeps the DATA_POP copied from there.
    const auto addedRow = [&](Money vatPart, Money netPart, const fb::Value& percent) {
        const int row = copyOf(first);
        set(row, "RG", 1);
        set(row, "RG2", 0);
        paid(row, vatPart, netPart, percent);
        if (sales || proportional) set(row, "DATA_POP", p.paidOn);
    };

    // The net is already settled in full, for instance by overdueSales in an earlier month. The
    // payment is still recorded, but with zero shares, so that nothing is settled twice.
    if (sumNet == net) {
        addedRow(Money(), Money(), Money());
        return;
    }

    // For a gross of 123.00 with net 100.00 and VAT 23.00, a payment of 41.00 gives 33.3333 per
    // cent, VAT 7.67 and net 33.33.
    const core::Decimal percent = percentOf(p.amount, gross);
    Money vatPart = noDeduction ? Money() : shareOf(vat, p.amount, gross, percent);
    Money netPart = shareOf(net, p.amount, gross, percent);
    for (int r : invoice.rows) {
        if (!money(r, "ZAPLATA").isZero()) continue;
        paid(r, vatPart, netPart, percent);
        if (sales) {
            // A due date that a sales row already has is kept; the payment date fills in only a
            // missing one.
            if (!hasDate(r, "DATA_POP")) set(r, "DATA_POP", p.paidOn);
        } else if (proportional) {
            set(r, "DATA_POP", p.paidOn);
        }
        return;
    }

    // Every row has its payment: the payment gets a row of its own, and the
    // payment that completes the invoice takes the rounding rest.
    fb::Value percentValue = percent;
    // Three sales payments of 41.00 on that invoice of 123.00 show the rest at work. Two have
    // settled VAT 15.34 and net 66.66; a third plain share would make 23.01 and 99.99. The
    // completing row therefore takes 23.00 - 15.34 = 7.66 and 100.00 - 66.66 = 33.34, and its
    // percentage is recomputed from the VAT as 33.3043.
    if (absolute(sumPaid + p.amount) >= absolute(gross)) {
        // VAT without the right of deduction never becomes due here, also not
        // with the completing payment.
        if (!noDeduction && absolute(sumVat + vatPart) != absolute(vat)) {
            vatPart = vat - sumVat;
            if (!vat.isZero())
                percentValue = core::Decimal(
                    core::divRoundHalfAway(static_cast<__int128>(absolute(vatPart).cents()) * 1000000,
                                           absolute(vat).cents()),
                    4);
        }
        if (absolute(sumNet + netPart) != absolute(net)) netPart = net - sumNet;
    }
    addedRow(vatPart, netPart, percentValue);
}

// ---- the second passes ----

void SettlementRun::overdueSales() {
    // Remainders are gathered first and added after the loop, because copyOf appends to the row
    // list of the invoice that the inner loop walks.
    struct Remainder {
        int row;
        Money vat;
        Money net;
    };
    std::vector<Remainder> remainders;
    const QDate limitDate(2013, 1, 1);
    // Works on the rows that settlePayments loaded and changed, so it has to follow that pass;
    // before it there are no invoices to go through.
    for (const Invoice& invoice : invoices_) {
        const int first = invoice.rows.front();
        const Money gross = money(first, "WARTOSC");
        const Money n0 = money(first, "NETTO");
        // Invoices dated from 2013 on get a limit of 99999 days, over 270 years, so in practice
        // they never fall due by age.
        const qint64 limit = date(first, "DATA_FAKTURY") < limitDate ? 90 : 99999;
        Money sumPaid, sumVat, sumNet;
        bool due = false, earlier = false;
        for (int r : invoice.rows) {
            const QDate pop = date(r, "DATA_POP");
            if (pop.isValid() && pop > d2_) continue;
            sumPaid += money(r, "ZAPLATA");
            sumVat += money(r, "VAT_ROZL");
            sumNet += money(r, "NETTO_ROZL");
            const QDate issued = date(r, "DATA_DWP");
            // Age is counted from DATA_DWP to the last day of the month. The row's amounts are
            // already in the sums at this point, also when it is too young to fall due.
            if (issued.daysTo(d2_) < limit) continue;
            if (!isZeroOrEmpty(pop)) {
                // Part of the invoice fell due in an earlier month, which changes how due is
                // decided after the loop.
                if (pop < d1_) earlier = true;
                continue;
            }
            due = true;
            // The due date is never put before the settled month. A row issued on 10 January 2012
            // falls due on 9 April; the April run writes that date, while a run for May that still
            // finds it undated writes 1 May.
            const QDate dueOn = issued.addDays(limit);
            set(r, "DATA_POP", dueOn > d1_ ? dueOn : d1_);
            set(r, "VAT_ROZL", money(r, "PODATEK") - sumVat);
            set(r, "NETTO_ROZL", money(r, "NETTO") - sumNet);
        }
        // With rows due from earlier months, the invoice counts as dealt with only if the net is
        // settled in full; otherwise its remainder is considered below.
        if (earlier) due = (n0 - sumNet).isZero();
        // An invoice paid in full has no remainder to bring in.
        if (absolute(gross) > absolute(sumPaid)) {
            if (date(first, "DATA_DWP").daysTo(d2_) >= limit && !due) {
                const Money remNet = money(first, "NETTO") - sumNet;
                const Money remVat = money(first, "PODATEK") - sumVat;
                if (!remNet.isZero() || !remVat.isZero()) remainders.push_back({first, remVat, remNet});
            }
        }
    }
    for (const Remainder& rem : remainders) {
        const int row = copyOf(rem.row);
        // The fixed 90 matches the limit of invoices dated before 2013, in practice the only ones
        // old enough to get here. The row carries no payment, and RG2 1 sets it apart from the
        // rows settle adds, which have RG2 0.
        const QDate dueOn = date(rem.row, "DATA_DWP").addDays(90);
        set(row, "RG", 1);
        set(row, "RG2", 1);
        set(row, "ZAPLATA", Money());
        set(row, "DATA_ZAPL", core::ZeroDate());
        set(row, "DOW_ZAPL", QStringLiteral(" "));
        set(row, "DATA_POP", dueOn > d1_ ? dueOn : d1_);
        set(row, "VAT_ROZL", rem.vat);
        set(row, "NETTO_ROZL", rem.net);
    }
}

// Makes a purchase invoice due as a whole: once its payments reach the gross, all its rows get one
// DATA_POP. With 41.00 paid in March and 82.00 on 10 April for a gross of 123.00, the March run
// leaves it open and the April run dates both rows 10 April. It needs the rows as settlePayments
// left them.
void SettlementRun::paidPurchases() {
    int n = 0;
    for (const Invoice& invoice : invoices_) {
        const int first = invoice.rows.front();
        say(QString::number(++n) + QStringLiteral("   ") + value(first, "NR_FAKTURY").toString() +
            QStringLiteral("  ") + date(first, "DATA_FAKTURY").toString(QStringLiteral("dd.MM.yyyy")));
        QDate t = date(first, "DATA_ZAPL");
        Money sumPaid;
        bool open = false;
        for (int r : invoice.rows) {
            sumPaid += money(r, "ZAPLATA");
            // An invoice whose rows all have a due date is not touched again, which preserves the
            // dates given in earlier months.
            if (!hasDate(r, "DATA_POP")) open = true;
            // The last row with a payment date decides; rows added in this run stand at the end of
            // the list.
            if (hasDate(r, "DATA_ZAPL")) t = date(r, "DATA_ZAPL");
        }
        // A gross of 0 passes this test without any payment.
        if (absolute(sumPaid) >= absolute(money(first, "WARTOSC")) && open) {
            // A payment date outside the settled month is replaced by the month's last day, so the
            // invoice always falls due within the month.
            const QDate pop = (t.isValid() && t >= d1_ && t <= d2_) ? t : d2_;
            for (int r : invoice.rows)
                set(r, "DATA_POP", pop);
        }
    }
}

// ---- writing ----

void SettlementRun::write() {
    // Only the columns named here are saved for rows that came from the table. A pass that sets
    // another column on such a row must have it added both to this statement and to
    // updatedColumns.
    fb::Query update(db_, tr_);
    update.setSql(
        QStringLiteral("UPDATE ") + table_ +
        QStringLiteral(" SET VAT_ROZL=:VAT_ROZL, NETTO_ROZL=:NETTO_ROZL, PROCENT=:PROCENT, "
                       "ZAPLATA=:ZAPLATA, DATA_ZAPL=:DATA_ZAPL, DOW_ZAPL=:DOW_ZAPL, DATA_POP=:DATA_POP "
                       "WHERE KLUCZ=:KLUCZ"));
    // KLUCZ is left out because the values of an added row still contain the key of the row it was
    // copied from.
    QStringList inserted;
    for (const QString& c : columns_)
        if (c != u"KLUCZ") inserted << c;
    fb::Query insert(db_, tr_);
    // Each parameter bears the name of its column, which is how the loop below fills them.
    insert.setSql(QStringLiteral("INSERT INTO ") + table_ + u'(' + inserted.join(u',') +
                  QStringLiteral(") VALUES (:") + inserted.join(QStringLiteral(",:")) + u')');
    const char* const updatedColumns[] = {"VAT_ROZL",  "NETTO_ROZL", "PROCENT", "ZAPLATA",
                                          "DATA_ZAPL", "DOW_ZAPL",   "DATA_POP"};
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const Row& r = rows_[static_cast<size_t>(i)];
        if (!r.changed) continue;
        // A nonzero key belongs to a loaded row, which is updated in place; rows made by copyOf
        // have 0 and are inserted with all their columns.
        if (r.key != 0) {
            for (const char* c : updatedColumns)
                update.setParam(QLatin1String(c), value(i, c));
            update.setParam(QStringLiteral("KLUCZ"), r.key);
            update.execute();
        } else {
            for (const QString& c : inserted)
                insert.setParam(c, r.values[static_cast<size_t>(index_.value(c))]);
            insert.execute();
        }
    }
}

} // namespace vat::settlement
