/*
 * Totals a currency account in one pass over its rows, which the query returns sorted by tranche
 * number. Sums are kept as exact scaled integers in BatchSums and rounded to the cent only when a
 * batch ends, then added to the result. Opening rows are first counted among the receipts and
 * taken out after the loop, before the closing balance is worked out.
 */
#include "bank/currency/CurrencyTotals.h"

#include "bank/currency/CurrencyMath.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "platform/data/DataSet.h"

namespace bank {

namespace {

// Amounts are summed exactly at four decimals, rates at six (CurrencyMath.h);
// a payment's złoty value (amount times rate) therefore at ten.

__int128 scaled(const fb::Value& v, int scale) {
    // A null counts as zero. At scale 4 the value 1.5 becomes 15000.
    return v.isNull() ? 0 : v.toDecimal().rescaled(scale).unscaled();
}

// A batch sum at the given scale rounded half away from zero to the cent.
core::Money roundedSum(__int128 sum, int scale) {
    // At scale 4 the divisor is 100, so 1.2350 is 12350 and gives 124 cents. The scale must be at
    // least 2.
    return core::Money::fromCents(core::divRoundHalfAway(sum, core::pow10i(scale - 2)));
}

// Three sums are at scale 4, but paymentsPln is at 10. Rounding per batch shows in the totals: two
// batches of 0.0050 give 0.02, not 0.01.
struct BatchSums {
    __int128 receiptsCurrency = 0, receiptsPln = 0, paymentsCurrency = 0, paymentsPln = 0;
    void addTo(CurrencyTotals& t) const {
        t.receiptsCurrency += roundedSum(receiptsCurrency, AmountScale);
        t.receiptsPln += roundedSum(receiptsPln, AmountScale);
        t.paymentsCurrency += roundedSum(paymentsCurrency, AmountScale);
        t.paymentsPln += roundedSum(paymentsPln, AmountScale + RateScale);
    }
};

} // namespace

CurrencyTotals CurrencyAccountTotals(data::DataSet& query, const QDate& date) {
    query.close();
    // Allocation rows (ROBR 2, TYP 0) are left out because they repeat the outflow entry's amount.
    // Deleted rows drop out through their negated ROBR. Sorting by NPARTIA is what lets the loop
    // detect the end of a batch.
    query.setSql(
        QStringLiteral("SELECT * FROM BANKWAL Where ROKMC=:ROKMC AND (Robr=1 or (Robr=2 and typ<>0)) "
                       "and DATA<=:dataDo and konto_WAL=:mKonto ORDER BY NPARTIA,ROBR"));
    query.setParam(QStringLiteral("ROKMC"), core::ActivePeriod());
    query.setParam(QStringLiteral("dataDo"), date);
    query.setParam(QStringLiteral("mKonto"), core::g().BankAccountCurrency);
    query.open();

    CurrencyTotals t;
    __int128 openingCurrency = 0, openingPln = 0;
    BatchSums batch;
    bool inBatch = false;
    fb::Value batchNo;
    for (query.first(); !query.eof(); query.next()) {
        const fb::Value no = query.value(QStringLiteral("NPARTIA"));
        // inBatch keeps the first row from closing a batch that never began.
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
            if (query.value(QStringLiteral("TYP")).toInt() == 1) {
                openingCurrency += currency;
                openingPln += pln;
            }
        } else {
            batch.paymentsCurrency += currency;
            // Scales add up under multiplication: 100 at 4.25 is 1000000 times 4250000, which is
            // 425 at ten places.
            batch.paymentsPln += currency * scaled(query.value(QStringLiteral("KURS_BANKU")), RateScale);
        }
    }
    // The last batch has no following row to close it.
    if (inBatch) batch.addTo(t);

    t.openingCurrency = roundedSum(openingCurrency, AmountScale);
    t.openingPln = roundedSum(openingPln, AmountScale);
    // Must precede the closing balance, or the opening would count twice. With opening 100, an
    // inflow of 50 and payments of 30, receipts go from 150 to 50 and closing is 120.
    t.receiptsCurrency -= t.openingCurrency;
    t.receiptsPln -= t.openingPln;
    t.closingCurrency = t.openingCurrency + t.receiptsCurrency - t.paymentsCurrency;
    t.closingPln = t.openingPln + t.receiptsPln - t.paymentsPln;
    return t;
}

} // namespace bank
