// Business helpers of the central module that single windows call: the
// totals of a currency bank account and the recomputation of the month's 23 %
// and 8 % VAT.
#include "core/db/CurrencyTotals.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace core {

namespace {

// Amounts are summed exactly at four decimals, rates at six; a payment's
// złoty value (amount times rate) therefore at ten.
constexpr int AmountScale = 4;
constexpr int RateScale = 6;

// The amount as a whole number of units at the given scale, so sums stay exact: 12.5 at scale 4
// becomes 125000. Null counts as zero.
__int128 scaled(const fb::Value& v, int scale) {
    return v.isNull() ? 0 : v.toDecimal().rescaled(scale).unscaled();
}

// A batch sum at the given scale rounded half away from zero to the cent.
Money roundedSum(__int128 sum, int scale) {
    // Dividing by 10^(scale-2) leaves cents. At scale 4, 1.2350 is 12350, divided by 100 is 123.5,
    // and rounds to 124 cents; -1.2350 gives -124. The scale must be at least 2.
    return Money::fromCents(divRoundHalfAway(sum, pow10i(scale - 2)));
}

// Exact sums of one NPARTIA, rounded only when the batch is added to the totals. The rounding is
// therefore per batch: two batches of 0.0050 add 0.01 each, 0.02 together, where one common sum
// would give 0.01.
struct BatchSums {
    __int128 receiptsCurrency = 0, receiptsPln = 0, paymentsCurrency = 0, paymentsPln = 0;
    void addTo(CurrencyTotals& t) const {
        t.receiptsCurrency += roundedSum(receiptsCurrency, AmountScale);
        t.receiptsPln += roundedSum(receiptsPln, AmountScale);
        t.paymentsCurrency += roundedSum(paymentsCurrency, AmountScale);
        // paymentsPln holds products of an amount and a rate, so its scale is the sum of both, 10,
        // unlike the other three.
        t.paymentsPln += roundedSum(paymentsPln, AmountScale + RateScale);
    }
};

} // namespace

// Reuses the caller's dataset: closes it, gives it a new statement and leaves it open, read to the
// end. Rows with ROBR 1 are receipts, rows with ROBR 2 and a nonzero TYP are payments, both of the
// active period up to the given date.
CurrencyTotals TdmBazaFB::CurrencyAccountTotals(data::DataSet& query, const QDate& date) {
    query.close();
    query.setSql(
        QStringLiteral("SELECT * FROM BANKWAL Where ROKMC=:ROKMC AND (Robr=1 or (Robr=2 and typ<>0)) "
                       "and DATA<=:dataDo and konto_WAL=:mKonto ORDER BY NPARTIA,ROBR"));
    query.setParam(QStringLiteral("ROKMC"), ActivePeriod());
    query.setParam(QStringLiteral("dataDo"), date);
    query.setParam(QStringLiteral("mKonto"), g().BankAccountCurrency);
    query.open();

    CurrencyTotals t;
    __int128 openingCurrency = 0, openingPln = 0;
    BatchSums batch;
    bool inBatch = false;
    fb::Value batchNo;
    for (query.first(); !query.eof(); query.next()) {
        const fb::Value no = query.value(QStringLiteral("NPARTIA"));
        // A changed NPARTIA closes the previous batch. This relies on the statement's ORDER BY
        // NPARTIA; unsorted rows would split a batch and change its rounding.
        if (inBatch && no.toInt() != batchNo.toInt()) {
            batch.addTo(t);
            batch = {};
        }
        inBatch = true;
        batchNo = no;
        const __int128 currency = scaled(query.value(QStringLiteral("WART_WALUTA")), AmountScale);
        if (query.value(QStringLiteral("ROBR")).toInt() == 1) {
            const __int128 pln = scaled(query.value(QStringLiteral("WART_PLN")), AmountScale);
            batch.receiptsCurrency += currency;
            batch.receiptsPln += pln;
            // Opening rows are also part of the receipts above, and are taken out of them after
            // the loop.
            if (query.value(QStringLiteral("TYP")).toInt() == 1) {
                openingCurrency += currency;
                openingPln += pln;
            }
        } else {
            batch.paymentsCurrency += currency;
            // The złoty value comes from the bank's rate, not from WART_PLN: 100.0000 times
            // 4.250000 is 1000000 * 4250000, which rounds at scale 10 to 42500 cents, 425.00.
            batch.paymentsPln += currency * scaled(query.value(QStringLiteral("KURS_BANKU")), RateScale);
        }
    }
    // The last batch has no following row to close it. With no rows at all, every total stays
    // zero.
    if (inBatch) batch.addTo(t);

    t.openingCurrency = roundedSum(openingCurrency, AmountScale);
    t.openingPln = roundedSum(openingPln, AmountScale);
    // Leaves only the receipts beyond the opening balance. With opening 100, receipts rows of 150
    // in all and payments of 30, receipts become 50 and closing is 100 + 50 - 30 = 120.
    t.receiptsCurrency -= t.openingCurrency;
    t.receiptsPln -= t.openingPln;
    t.closingCurrency = t.openingCurrency + t.receiptsCurrency - t.paymentsCurrency;
    t.closingPln = t.openingPln + t.receiptsPln - t.paymentsPln;
    return t;
}

// Recomputes both VAT amounts from the net amounts of the active period and zeroes the 4 %
// columns. REJZAK and REJSPRZ are handled one after the other, each in a transaction of its own.
void TdmBazaFB::RecalculateVat23And8() {
    const QString period = ActivePeriod();
    const auto recalculate = [&](const QString& table, bool onlyWithFourPercent) {
        fb::inOwnTransaction(db_, [&](fb::Transaction& tr) {
            struct Row {
                fb::Value package;
                Money vat23, vat08;
            };
            // The rows are collected first and updated after the reading query is gone, so no
            // cursor is open on the table while it changes.
            std::vector<Row> rows;
            {
                fb::Query q(db_, tr);
                q.setSql(QStringLiteral("select NR_PACZKI,WAR_23,WAR_08,WAR_04,VAT_04 from ") + table +
                         QStringLiteral(" where ROKMC=:ROKMC"));
                q.setParam(QStringLiteral("ROKMC"), period);
                for (q.open(); !q.eof(); q.next()) {
                    // With the flag set, rows whose 4 % net and VAT are both zero are left
                    // untouched. Since the update zeroes these columns, a second run skips the
                    // rows already done.
                    if (onlyWithFourPercent && q.field(QStringLiteral("WAR_04")).toDecimal() == Decimal() &&
                        q.field(QStringLiteral("VAT_04")).toDecimal() == Decimal())
                        continue;
                    // The net amount times the rate, rounded to the cent once.
                    const auto vat = [&](const char* column, int rate) {
                        const Decimal net = q.field(QLatin1String(column)).toDecimal();
                        // The percent and the cents cancel out, so only the net's own scale is
                        // divided away: 123.45 is 12345 * 23 = 283935, divided by 100 rounds to
                        // 2839 cents, 28.39. The widening comes before the multiplication to keep
                        // the product from overflowing.
                        return Money::fromCents(divRoundHalfAway(static_cast<__int128>(net.unscaled()) * rate,
                                                                 pow10i(net.scale())));
                    };
                    rows.push_back(
                        {q.field(QStringLiteral("NR_PACZKI")), vat("WAR_23", 23), vat("WAR_08", 8)});
                }
            }
            fb::Query u(db_, tr);
            u.setSql(QStringLiteral("UPDATE ") + table +
                     QStringLiteral(
                         " SET VAT_23=:VAT_23,VAT_08=:VAT_08,WAR_04=0,VAT_04=0 WHERE NR_PACZKI=:NR_PACZKI"));
            for (const Row& r : rows) {
                u.setParam(QStringLiteral("VAT_23"), r.vat23);
                u.setParam(QStringLiteral("VAT_08"), r.vat08);
                u.setParam(QStringLiteral("NR_PACZKI"), r.package);
                u.execute();
            }
        });
    };
    // Purchases of the period are all recomputed, REJSPRZ only where 4 % amounts are present.
    recalculate(QStringLiteral("REJZAK"), false);
    recalculate(QStringLiteral("REJSPRZ"), true);
    // Done only when the installation's profile asks for it, and for the whole of ZAPLATY, not
    // just the active period.
    if (ZeroesNullExchangeDifferences())
        fb::execute(db_, QStringLiteral("UPDATE ZAPLATY SET ROZNICA_KURS=0 WHERE ROZNICA_KURS IS NULL"));
}

} // namespace core
