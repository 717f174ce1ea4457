/*
 * Builds the filter for REJSPRZ, works out for each matching entry which fraction of it to list,
 * and writes the scaled amounts to TEMP_WFAPOP. CollectTaxPointInvoices drives this: KindCondition
 * gives part of the WHERE clause, P_1FaZapl gives the payments, and ShareOf turns gross and
 * payments into a fraction without touching a database. Two databases are in use at once: the
 * source is read in a read-only transaction, and the work table is written in its own, which is
 * committed even when reading fails. WorkTableSelect reads the result back, so collecting has to
 * come first.
 */
#include "vat/taxpoint/TaxPointListing.h"

#include "base/model/DefinicjaTabeli.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

#include <algorithm>
#include <cstdlib>

namespace vat::taxpoint {

namespace {

// The INSERT and WorkTableSelect spell this name out themselves, so a rename has to reach them
// too.
const QString kTable = QStringLiteral("TEMP_WFAPOP");

// The rate columns carried over, by the period's rates and the side.
QStringList rateColumns(const CollectRequest& r) {
    // These names serve both as fields read from REJSPRZ and as columns of the INSERT, so each
    // must exist there and in workTable(). The older rates stay when newer ones are added: 15
    // columns for sales with newRates, 17 for purchases.
    QStringList c = {QStringLiteral("WAR_22"), QStringLiteral("VAT_22"), QStringLiteral("WAR_07"),
                     QStringLiteral("VAT_07"), QStringLiteral("WAR_03"), QStringLiteral("VAT_03"),
                     QStringLiteral("WAR_00"), QStringLiteral("WAR_ZW"), QStringLiteral("WAR_NP")};
    if (r.newRates)
        c << QStringLiteral("WAR_23") << QStringLiteral("VAT_23") << QStringLiteral("WAR_08")
          << QStringLiteral("VAT_08") << QStringLiteral("WAR_05") << QStringLiteral("VAT_05");
    if (r.purchase) c << QStringLiteral("WAR_06") << QStringLiteral("VAT_06");
    return c;
}

schema::TDefinicjaTabeli workTable() {
    using namespace schema;
    TDefinicjaTabeli t;
    t.AddField(QStringLiteral("KLUCZ"), ftInteger, 0, 0);
    // Year and month as six characters, "202403" for March 2024, so that sorting the text sorts by
    // date.
    t.AddField(QStringLiteral("RokMc"), ftString, 6, 0);
    t.AddField(QStringLiteral("NUMFAK"), ftString, core::ParamStore().InvoiceNumberLength(), 0);
    t.AddField(QStringLiteral("KOD"), ftInteger, 0, 0);
    t.AddField(QStringLiteral("NR_PACZKI"), ftInteger, 0, 0);
    t.AddField(QStringLiteral("DATA_FAKTURY"), ftDate, 0, 0);
    // Amounts are exact (the sums of the printout add them up to the cent).
    for (const char* n : {"WARTOSC", "ZAPLATA", "NEtto",  "Podatek", "WAR_23", "WAR_08", "WAR_06", "WAR_65",
                          "WAR_05",  "WAR_22",  "WAR_07", "WAR_03",  "WAR_00", "WAR_ZW", "WAR_NP", "VAT_23",
                          "VAT_08",  "VAT_05",  "VAT_22", "VAT_07",  "VAT_03", "VAT_06", "VAT_65"})
        t.AddField(QString::fromLatin1(n), ftCurrency, 0, 0);
    for (const char* n : {"Robr", "FV", "FANO", "REJ", "LP_REJ"})
        t.AddField(QString::fromLatin1(n), ftInteger, 0, 0);
    for (const char* n : {"DATA_DWP", "DATA_ZAPL", "DATA_POP"})
        t.AddField(QString::fromLatin1(n), ftDate, 0, 0);
    return t;
}

// The __int128 keeps num * 100000 from overflowing. One cent left of 2000.01 gives 100000 /
// 200001, just under a half, and counts as zero; one cent of 2000.00 is exactly a half, rounds up
// to 1 and still counts.
bool roundsToZeroAtFivePlaces(const Fraction& f) {
    return core::divRoundHalfAway(static_cast<__int128>(f.num) * 100000, f.den) == 0;
}

fb::Value dateOrNull(const QDate& d) {
    return d.isValid() ? fb::Value(d) : fb::Value();
}

} // namespace

// Works in two stages: first the unpaid fraction and whether enough is left to select the entry,
// then, for suspended VAT only, a reversal of that result. A gross of 1230.00 with 410.00 paid
// before the period gives 82000/123000, so a VAT of 230.00 is listed as 153.33.
Share ShareOf(const ShareInput& in) {
    Share s;
    bool selected = false;
    if (in.passesApproval) {
        core::Money paid;
        for (const PaymentRow& p : in.payments) {
            // The comparison is strict: a payment on the first day of the period does not reduce
            // the entry.
            if (!p.paidOn.isValid() || p.paidOn >= in.periodFrom || p.paidOn.year() <= 2000) continue;
            paid += p.paid;
            // The difference counts as paid, so 95.00 with a difference of 5.00 settles a gross of
            // 100.00.
            if (in.withExchangeDifference) paid += p.exchangeDifference;
            if (!s.lastPaid.isValid() || p.paidOn > s.lastPaid) s.lastPaid = p.paidOn;
        }
        // A gross of 0 leaves nothing to divide by: the entry keeps its amounts.
        if (!paid.isZero() && !in.gross.isZero()) {
            // Absolute values let a negative correction work like an invoice: −40.00 paid of
            // −100.00 leaves 6000/10000, and the sign returns when the fraction multiplies the
            // negative amounts. The floor of 0 keeps an overpayment from giving a negative share.
            const std::int64_t whole = std::abs(in.gross.cents());
            s.fraction = {std::max<std::int64_t>(whole - std::abs(paid.cents()), 0), whole};
        }
        // With nothing paid the fraction is still its default 1/1, so the entry is selected. One
        // that fails approval skips this line and stays unselected.
        selected = !roundsToZeroAtFivePlaces(s.fraction);
    }
    if (!in.suspendedVat) {
        s.listed = selected;
        return s;
    }
    if (!in.invoiceDateInPeriod) return s;
    if (!selected) {
        // Not selected means paid off before the period or not approved. Both are listed whole, so
        // a fraction that may have dropped to 0 is set back to 1/1.
        s.fraction = {};
        s.listed = true;
    } else if (!s.fraction.whole()) {
        // The unpaid part becomes the paid part: 82000/123000 turns into 41000/123000. A fraction
        // still whole has no paid part and stays unlisted.
        s.fraction = {s.fraction.den - s.fraction.num, s.fraction.den};
        s.listed = true;
    }
    return s;
}

// The result has no outer brackets, so a caller that joins it with AND must add them.
QString KindCondition(const CollectRequest& r) {
    QStringList k;
    if (r.vatInvoices) k << QStringLiteral("(FV=1 OR FV=7)");
    if (r.plainBills) k << QStringLiteral("(FV=8)");
    if (r.receiptInvoices) k << QStringLiteral("(FV=2)");
    if (r.internalInvoices) k << QStringLiteral("(FV=9)");
    if (r.receipts) k << QStringLiteral("(FV=3)");
    if (r.issueNotes) k << QStringLiteral("(FANO>=90)");
    return k.join(QStringLiteral(" OR "));
}

QStringList OfferedRates(fb::Database& db, bool purchase) {
    QStringList out;
    for (const fb::Value& v :
         fb::readColumn(db, QStringLiteral("Select KOD from STVAT Where aktywna=1 ORDER BY KOD"))) {
        // Trimmed before the comparison, so a code padded with blanks is still recognised as "06"
        // or "65".
        const QString code = v.toString().trimmed();
        if (!purchase && (code == u"06" || code == u"65")) continue;
        out << code;
    }
    return out;
}

bool RateStartsTicked(const QString& code, bool newRates) {
    // The match is on the two-digit form: "08" is found, "8" is not.
    const QString c = code.trimmed().toUpper();
    if (c == u"00" || c == u"ZW") return true;
    const QStringList ticked =
        newRates ? QStringList{QStringLiteral("23"), QStringLiteral("08"), QStringLiteral("05")}
                 : QStringList{QStringLiteral("22"), QStringLiteral("07"), QStringLiteral("03")};
    return ticked.contains(c);
}

// The printout's groups break on REJ, ROKMC and FANO, so these must stay the leading sort keys in
// this order. Date and number only arrange the rows within a group.
QString WorkTableSelect() {
    return QStringLiteral("Select * from TEMP_WFAPOP Order by REJ,ROKMC,FANO,DATA_FAKTURY,NUMFAK");
}

int CollectTaxPointInvoices(fb::Database& db, schema::TdmBazaFBTemp& temp, const CollectRequest& r,
                            const std::function<void(const QString&)>& progress) {
    const QString kinds = KindCondition(r);
    // Leaves before the work table is prepared, so its earlier contents are still there after this
    // 0.
    if (kinds.isEmpty() || r.registers.isEmpty()) return 0;
    fb::Params params = {{QStringLiteral("dFa1"), r.invoiceFrom},
                         {QStringLiteral("dFa2"), r.invoiceTo},
                         {QStringLiteral("d1"), r.from},
                         {QStringLiteral("d2"), r.to}};
    QStringList regs;
    for (int i = 0; i < r.registers.size(); ++i) {
        // One parameter for each register: two of them give (REJ=:REJ_0 OR REJ=:REJ_1). The list
        // cannot be empty here, which would leave bare brackets in the SQL.
        const QString name = QStringLiteral("REJ_%1").arg(i);
        regs << QStringLiteral("REJ=:") + name;
        params << qMakePair(name, fb::Value(r.registers[i]));
    }
    QString condition = u'(' + regs.join(QStringLiteral(" OR ")) + u')';
    if (!r.issueNotes) condition += QStringLiteral(" AND FANO<90");
    // Without the brackets round the kinds, a later OR such as (FV=8) would escape the ANDs and
    // match entries of any register and period.
    condition += QStringLiteral(" AND (ROBR<>7) AND  (") + kinds + QStringLiteral(" )");
    // Everything and SuspendedVat add no condition of their own; ShareOf applies the suspended VAT
    // rule to each entry later.
    if (r.documents == DocumentChoice::Invoices) condition += QStringLiteral(" AND ( Fano=0)");
    if (r.documents == DocumentChoice::Corrections) condition += QStringLiteral(" AND ( Fano=2)");
    // A null date fails these comparisons, so an entry without an invoice date or a DATA_POP is
    // not read.
    const QString sql = QStringLiteral("Select * from REJSPRZ Where ((DATA_FAKTURY>=:dFa1 and "
                                       "DATA_Faktury<=:dFa2) AND (DATA_POP>=:d1 and DATA_POP<=:d2)) and ") +
                        condition + QStringLiteral(" ORDER BY REJ,KOD,NUMFAK");

    const QStringList rates = rateColumns(r);
    const bool shortened = core::UsesShortenedInvoiceNumberForPayments();
    const bool withExchange = core::UsesForeignCurrencies();
    const bool suspended = r.documents == DocumentChoice::SuspendedVat;

    temp.PrepareTempTable(kTable, workTable());
    fb::Database& tdb = temp.IBDatabaseTemp();
    fb::Transaction ttr(tdb);
    ttr.start();
    fb::Query ins(tdb, ttr);
    QStringList columns = {
        QStringLiteral("KOD"),          QStringLiteral("NR_PACZKI"), QStringLiteral("ROKMC"),
        QStringLiteral("DATA_FAKTURY"), QStringLiteral("DATA_POP"),  QStringLiteral("DATA_DWP"),
        QStringLiteral("DATA_ZAPL"),    QStringLiteral("NUMFAK"),    QStringLiteral("WARTOSC"),
        QStringLiteral("PODATEK"),      QStringLiteral("NETTO"),     QStringLiteral("FV"),
        QStringLiteral("FANO"),         QStringLiteral("REJ"),       QStringLiteral("LP_REJ")};
    columns << rates;
    // Parameters carry the names of their columns, so this one list decides the pairing. A column
    // added to it also needs its setParam in the loop below.
    ins.setSql(QStringLiteral("INSERT INTO TEMP_WFAPOP (") + columns.join(u',') +
               QStringLiteral(") VALUES (:") + columns.join(QStringLiteral(",:")) + u')');
    int stored = 0;
    try {
        fb::inOwnTransaction(
            db,
            [&](fb::Transaction& tr) {
                fb::Query q(db, tr);
                q.setSql(sql);
                fb::bind(q, params);
                fb::Query pay(db, tr);
                pay.setSql(QStringLiteral("Select * from P_1FaZapl(:PKOD,:PROBR,:PDATA,:PNUMFAK)"));
                // The payments of an invoice when the first row is the entry's contractor's.
                const auto paymentsOf = [&](int kod, const QDate& date, const QString& number,
                                            QList<PaymentRow>& out) {
                    pay.setParam(QStringLiteral("PKOD"), kod);
                    pay.setParam(QStringLiteral("PROBR"), 2);
                    pay.setParam(QStringLiteral("PDATA"), dateOrNull(date));
                    pay.setParam(QStringLiteral("PNUMFAK"), number);
                    pay.open();
                    // When the first row belongs to another KOD, or there is none, out is left
                    // untouched and the answer is false. The caller's second try relies on that.
                    const bool counts = !pay.eof() && pay.field(QStringLiteral("KOD")).toInt() == kod;
                    for (; counts && !pay.eof(); pay.next())
                        out << PaymentRow{pay.field(QStringLiteral("DATA_ZAPL")).toDate(),
                                          pay.field(QStringLiteral("ZAPLATA")).toMoney(),
                                          pay.field(QStringLiteral("ROZNICA_KURS")).toMoney()};
                    pay.close();
                    return counts;
                };
                for (q.open(); !q.eof(); q.next()) {
                    const auto f = [&](const QString& n) -> const fb::Value& { return q.field(n); };
                    const int kod = static_cast<int>(f(QStringLiteral("KOD")).toInt());
                    const QString number = f(QStringLiteral("NUMFAK")).toString();
                    const QDate invoiceDate = f(QStringLiteral("DATA_FAKTURY")).toDate();
                    // Called before the share is known, so entries that are then skipped are
                    // reported too.
                    if (progress)
                        progress(f(QStringLiteral("REJ")).toString().trimmed() + u' ' + QString::number(kod) +
                                 u' ' + number.trimmed());
                    ShareInput in;
                    in.periodFrom = r.from;
                    in.gross = f(QStringLiteral("WARTOSC")).toMoney();
                    in.passesApproval = !r.approvedOnly || f(QStringLiteral("ZATW_POP")).toInt() != 0;
                    in.withExchangeDifference = withExchange;
                    in.suspendedVat = suspended;
                    in.invoiceDateInPeriod =
                        invoiceDate.isValid() && invoiceDate >= r.from && invoiceDate <= r.to;
                    if (in.passesApproval && r.withPayments) {
                        // The second lookup runs only when the first gave nothing, and drops the
                        // last character: "125/A" is tried as "125/". The length test keeps the
                        // shortened number from being empty.
                        if (!paymentsOf(kod, invoiceDate, number, in.payments) && shortened &&
                            number.trimmed().size() > 1)
                            paymentsOf(kod, invoiceDate, number.trimmed().chopped(1), in.payments);
                    }
                    const Share share = ShareOf(in);
                    if (!share.listed) continue;
                    // Each amount is rounded by itself, so the parts need not add up exactly: half
                    // of 0.01 net and 0.01 VAT is 0.01 each, while half of the 0.02 value is 0.01.
                    const auto money = [&](const QString& n) {
                        return fb::Value(share.fraction.of(f(n).toMoney()));
                    };
                    ins.setParam(QStringLiteral("KOD"), kod);
                    ins.setParam(QStringLiteral("NR_PACZKI"), f(QStringLiteral("NR_PACZKI")));
                    // Taken from the invoice date and not from DATA_POP, so the printout's months
                    // are months of issue.
                    ins.setParam(QStringLiteral("ROKMC"), invoiceDate.isValid()
                                                              ? invoiceDate.toString(QStringLiteral("yyyyMM"))
                                                              : QString());
                    ins.setParam(QStringLiteral("DATA_FAKTURY"), f(QStringLiteral("DATA_FAKTURY")));
                    ins.setParam(QStringLiteral("DATA_POP"), f(QStringLiteral("DATA_POP")));
                    ins.setParam(QStringLiteral("DATA_DWP"), f(QStringLiteral("DATA_DWP")));
                    ins.setParam(QStringLiteral("DATA_ZAPL"), dateOrNull(share.lastPaid));
                    ins.setParam(QStringLiteral("NUMFAK"), number);
                    for (const QString& n :
                         {QStringLiteral("WARTOSC"), QStringLiteral("PODATEK"), QStringLiteral("NETTO")})
                        ins.setParam(n, money(n));
                    for (const QString& n : rates)
                        ins.setParam(n, money(n));
                    for (const QString& n : {QStringLiteral("FV"), QStringLiteral("FANO"),
                                             QStringLiteral("REJ"), QStringLiteral("LP_REJ")})
                        ins.setParam(n, f(n));
                    ins.execute();
                    ++stored;
                }
            },
            fb::ReadOnlyOptions());
    } catch (...) {
        // What was stored before the failure stays for the operator to see.
        ttr.commit();
        if (progress) progress(QString());
        throw;
    }
    // The reports read the table in a transaction of their own, so the rows must be committed
    // before the count is returned.
    ttr.commit();
    if (progress) progress(QString());
    return stored;
}

} // namespace vat::taxpoint
