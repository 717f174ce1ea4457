/*
 * Splits a foreign-currency payout over the open tranches of a register month and turns the result
 * into the amount and rates of the entry. AllocatePayoutFifo leads: it reads the tranches, fills
 * them or repeats an earlier split, and stores them in the in-memory table. The window works on
 * that table, so the totals are computed again from its rows before AcceptAllocation chooses the
 * rates and ApplyAllocation writes them to the edit record. The vectors are only working copies;
 * once the table is filled, its rows hold the shares that count.
 */
#include "bank/currency/Fifo.h"

#include "base/interaction/Interaction.h"
#include "core/writer/dFBDane.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldFilter.h"
#include "platform/db/Statements.h"

#include <algorithm>

namespace bank {

// Each share is assigned, zeros included, so shares left from an earlier fill are overwritten.
// Filling 100.00 over open amounts of 60.00, 70.00 and 20.00 gives 60.00, 40.00 and 0. A zero or
// negative amount gives 0 everywhere.
void FillFifo(std::vector<Tranche>& tranches, const Decimal& amount) {
    Exact remaining(amount);
    for (Tranche& t : tranches) {
        Exact share;
        if (remaining.sign() > 0) {
            const Exact open(t.WART_WALUTA);
            if (remaining > open) {
                share = open;
                remaining = R2(remaining - open);
            } else {
                share = remaining;
                remaining = Exact();
            }
        }
        t.ZAPLATA_WAL = AsAmount(share);
    }
}

bool ReproducesEarlierAllocation(const ReenteredAllocation* reentered, const Decimal& typed) {
    // The null test comes first because the pointer is optional; a marker on one side only leads
    // to the ordinary fill.
    return reentered && reentered->rememberedAmount == ReproductionMarker && typed == ReproductionMarker;
}

void ReproduceAllocation(std::vector<Tranche>& tranches, const std::vector<TrancheShare>& earlier) {
    // Clearing comes first because the last search below reads a zero share as still unallocated.
    for (Tranche& t : tranches)
        t.ZAPLATA_WAL = Decimal(0, AmountScale);
    for (const TrancheShare& e : earlier) {
        const Exact share = R2(Exact(e.amount));
        const auto sameDayAndRate = [&e](const Tranche& t) {
            return t.DATA == e.DATA && t.KURS_BANKU == e.KURS_BANKU;
        };
        auto it = std::find_if(tranches.begin(), tranches.end(),
                               [&e](const Tranche& t) { return t.NPARTIA == e.NPARTIA && t.DATA == e.DATA; });
        if (it == tranches.end())
            it = std::find_if(tranches.begin(), tranches.end(), [&](const Tranche& t) {
                return sameDayAndRate(t) && R2(Exact(t.WART_WALUTA)) == share;
            });
        if (it == tranches.end())
            it = std::find_if(tranches.begin(), tranches.end(), [&](const Tranche& t) {
                const Exact open(t.WART_WALUTA);
                // A share of 50.00 fits an open 80.00 but not 30.00; a share of -50.00 fits an
                // open -80.00 but not -30.00.
                const bool holds = share.sign() < 0 ? (open.sign() < 0 && open <= share) : open >= share;
                return t.ZAPLATA_WAL == Decimal() && sameDayAndRate(t) && holds;
            });
        // A share that fits no tranche is dropped, so the reproduced total can be smaller than the
        // earlier one.
        if (it != tranches.end()) it->ZAPLATA_WAL = AsAmount(share);
    }
}

FifoTotals ComputeFifoTotals(const std::vector<Tranche>& tranches) {
    Exact currency, pln, valued;
    for (const Tranche& t : tranches) {
        const Exact share(t.ZAPLATA_WAL.rescaled(AmountScale));
        currency += share;
        // PLN is rounded share by share, while the averages come from the unrounded sum. Shares of
        // 10.00 at 4.1234 and 10.00 at 4.2000 give 41.23 + 42.00 = 83.23 PLN, but the average is
        // 83.234 / 20.00 = 4.1617, not 83.23 / 20.00 = 4.1615.
        pln += R2(share * Exact(t.KURS_NBP));
        valued += Exact(t.ZAPLATA_WAL) * Exact(t.KURS_NBP);
    }
    FifoTotals totals;
    totals.FifoPaidCurrency = AsAmount(currency);
    totals.FifoPaidPln = AsAmount(pln);
    const Exact paid(totals.FifoPaidCurrency);
    totals.FifoAverageRate7 = Exact::quotient(valued, paid, AverageScale).toDecimal(AverageScale);
    totals.FifoAverageRate4 = Exact::quotient(valued, paid, AmountScale).toDecimal(AmountScale);
    return totals;
}

FifoTrancheTotals LoadedTrancheTotals(const std::vector<Tranche>& tranches) {
    Exact currency, pln;
    for (const Tranche& t : tranches) {
        currency += Exact(t.WART_WALUTA);
        pln += Exact(t.WART_WALUTA) * Exact(t.KURS_NBP);
    }
    FifoTrancheTotals totals;
    totals.currency = AsAmount(currency);
    // With amounts at AmountScale and rates at RateScale a product has at most this many places,
    // so the sum is kept whole.
    totals.pln = pln.toDecimal(AmountScale + RateScale);
    return totals;
}

// An optional rate left empty means that ApplyAllocation does not touch that field, so each branch
// below decides between replacing the entry's rate and keeping it.
AcceptedAllocation AcceptAllocation(const FifoTotals& totals, const AllocationEntry& entry,
                                    const CurrencyOptions& options) {
    AcceptedAllocation a;
    a.WART_WALUTA = totals.FifoPaidCurrency;
    a.WART_PLN = totals.FifoPaidPln;
    if (totals.FifoPaidCurrency != Decimal()) a.KURS_SREDNI = totals.FifoAverageRate4;
    if (entry.bankCharge) {
        // With difference accounts a bank charge keeps its typed NBP rate, and the revaluation
        // below then uses that rate.
        if (!options.differenceAccounts) a.KURS_NBP = totals.FifoAverageRate7;
    } else if (!entry.conversion && options.fifoRates) {
        // The exception needs both the option and the code "0"; spaces around the code do not
        // matter, while an empty code does not count as "0".
        if (!(options.keepsRatesWithoutContractor && entry.contractorCode.trimmed() == QLatin1String("0")))
            a.KURS_NBP = totals.FifoAverageRate7;
    }
    // The NBP rate of the entry as it now stands values the paid currency.
    if (options.differenceAccounts) {
        const Decimal rate = a.KURS_NBP ? *a.KURS_NBP : entry.typedNbpRate;
        // This replaces the sum of rounded shares with one product, so the rate must be settled
        // first. 100.00 paid at a typed rate of 4.3000 becomes 430.00, whatever the tranche rates
        // were.
        a.WART_PLN = AsAmount(R2(Exact(totals.FifoPaidCurrency) * Exact(rate)));
    }
    return a;
}

// The record needs a current row, since edit changes that row and post closes the change.
void ApplyAllocation(data::DataSet& record, const AcceptedAllocation& accepted) {
    record.edit();
    record.setValue(QStringLiteral("WART_WALUTA"), accepted.WART_WALUTA);
    record.setValue(QStringLiteral("WART_PLN"), accepted.WART_PLN);
    if (accepted.KURS_SREDNI) record.setValue(QStringLiteral("KURS_SREDNI"), *accepted.KURS_SREDNI);
    if (accepted.KURS_NBP) {
        record.setValue(QStringLiteral("KURS_NBP"), *accepted.KURS_NBP);
        record.setValue(QStringLiteral("KURS_BANKU"), *accepted.KURS_NBP);
    }
    record.post();
}

// Negative shares are kept, as only zero is left out. The values in braces go by position, and the
// two rates share one type, so swapping them would still compile.
std::vector<TrancheShare> SharesOf(const std::vector<Tranche>& tranches) {
    std::vector<TrancheShare> shares;
    for (const Tranche& t : tranches)
        if (t.ZAPLATA_WAL != Decimal())
            shares.push_back({t.NPARTIA, t.DATA, t.KURS_NBP, t.KURS_BANKU, t.ZAPLATA_WAL});
    return shares;
}

std::vector<Tranche> ReadOpenTranches(fb::Database& db, fb::Transaction& tr, const QString& period, int reg) {
    fb::Query q(db, tr);
    // The sort order is what makes the fill first in, first out, because FillFifo takes the rows
    // as they come. State rows equal in date, rate and number are merged into one tranche.
    q.setSql(QStringLiteral("SELECT DATA, KURS_NBP, NPARTIA, SUM(WAL_SK) FROM BANKWAL "
                            "WHERE TYP = -9 AND ROKMC = :P AND REJ = :R AND WAL_SK > 0 "
                            "GROUP BY DATA, KURS_NBP, NPARTIA ORDER BY DATA, NPARTIA, KURS_NBP"));
    q.setParam(QStringLiteral("P"), period);
    q.setParam(QStringLiteral("R"), reg);
    std::vector<Tranche> tranches;
    for (q.open(); !q.eof(); q.next()) {
        Tranche t;
        t.DATA = q.field(0).toDate();
        // A missing rate counts as 0, so such a tranche adds currency but no PLN to the totals.
        t.KURS_NBP = q.field(1).isNull() ? Decimal() : q.field(1).toDecimal();
        t.NPARTIA = static_cast<int>(q.field(2).toInt());
        t.WART_WALUTA = q.field(3).toDecimal().rescaled(AmountScale);
        t.WART_PLN = (Exact(t.WART_WALUTA) * Exact(t.KURS_NBP)).toDecimal(AmountScale + RateScale);
        tranches.push_back(t);
    }
    q.close();
    return tranches;
}

// ---- work tables ----

FifoWorkTables::FifoWorkTables()
    : tranches_(std::make_unique<data::DataSet>()), invoices_(std::make_unique<data::DataSet>()) {
    Recreate();
}

FifoWorkTables::~FifoWorkTables() = default;

void FifoWorkTables::Recreate() {
    using K = data::FieldKind;
    data::DataSet& t = *tranches_;
    // The table is closed before its columns are redefined and opened again after the last one.
    // SetTranches and Tranches find the columns by name, so a renamed column must be changed there
    // too.
    t.close();
    t.clearFieldDefs();
    t.addFieldDef(QStringLiteral("NPARTIA"), K::Integer);
    t.addFieldDef(QStringLiteral("DATA"), K::Date);
    t.addFieldDef(QStringLiteral("WART_WALUTA"), K::Fixed, 0, AmountScale);
    t.addFieldDef(QStringLiteral("WART_PLN"), K::Fixed, 0, AmountScale + RateScale);
    t.addFieldDef(QStringLiteral("KURS_NBP"), K::Fixed, 0, RateScale);
    t.addFieldDef(QStringLiteral("KURS_BANKU"), K::Fixed, 0, RateScale);
    t.addFieldDef(QStringLiteral("ZAPLATA_WAL"), K::Fixed, 0, AmountScale);
    t.addFieldDef(QStringLiteral("NREKFA"), K::Integer);
    t.addFieldDef(QStringLiteral("SUMA_WALUTA"), K::Fixed, 0, AmountScale);
    t.open();

    data::DataSet& f = *invoices_;
    f.close();
    f.clearFieldDefs();
    for (const char* n : {"NR_FAKTURY", "NUMPOFAK"})
        f.addFieldDef(QString::fromLatin1(n), K::String, 33);
    for (const char* n : {"DATA_FAKTURY", "TERMIN_ZAPL"})
        f.addFieldDef(QString::fromLatin1(n), K::Date);
    for (const char* n : {"WART_WALUTA", "WART_PLN", "SALDO_WALUTA", "SALDO_PLN"})
        f.addFieldDef(QString::fromLatin1(n), K::Fixed, 0, AmountScale);
    f.addFieldDef(QStringLiteral("KURS_FA"), K::Fixed, 0, RateScale);
    for (const char* n : {"NR_PACZKI", "ROBR", "PP", "FANO"})
        f.addFieldDef(QString::fromLatin1(n), K::Integer);
    f.addFieldDef(QStringLiteral("ZPL_KURS"), K::Fixed, 0, RateScale);
    for (const char* n : {"ZPL_WAL", "ZPL_PLN", "ROZNICA_KURS"})
        f.addFieldDef(QString::fromLatin1(n), K::Fixed, 0, AmountScale);
    for (const char* n : {"KONTO_WNRK", "KONTO_MARK"})
        f.addFieldDef(QString::fromLatin1(n), K::String, 20);
    f.addFieldDef(QStringLiteral("ZNAK"), K::Integer);
    f.open();
}

void FifoWorkTables::SetTranches(const std::vector<Tranche>& tranches) {
    data::DataSet& t = *tranches_;
    // Closing and reopening drops the earlier rows; the column definitions stay, so Recreate is
    // not needed here.
    t.close();
    t.open();
    t.disableControls();
    for (const Tranche& r : tranches) {
        t.append();
        t.setValue(QStringLiteral("NPARTIA"), r.NPARTIA);
        // An invalid date is stored as null instead of as a date value.
        t.setValue(QStringLiteral("DATA"), r.DATA.isValid() ? fb::Value(r.DATA) : fb::Value());
        t.setValue(QStringLiteral("WART_WALUTA"), r.WART_WALUTA);
        t.setValue(QStringLiteral("WART_PLN"), r.WART_PLN);
        t.setValue(QStringLiteral("KURS_NBP"), r.KURS_NBP);
        t.setValue(QStringLiteral("KURS_BANKU"), r.KURS_BANKU);
        t.setValue(QStringLiteral("ZAPLATA_WAL"), r.ZAPLATA_WAL);
        t.setValue(QStringLiteral("NREKFA"), r.NREKFA);
        t.setValue(QStringLiteral("SUMA_WALUTA"), r.SUMA_WALUTA);
        t.post();
    }
    // Pairs with disableControls above; leaving the loop early between the two would keep the
    // controls switched off.
    t.enableControls();
    t.first();
}

// Reads by row number through a const reference, so the current row of the table stays where the
// window left it. The column positions are looked up once, before the loop.
std::vector<Tranche> FifoWorkTables::Tranches() const {
    const data::DataSet& t = *tranches_;
    const auto col = [&t](const char* n) { return t.fieldIndex(QString::fromLatin1(n)); };
    const int nPartia = col("NPARTIA"), nData = col("DATA"), nWal = col("WART_WALUTA"),
              nPln = col("WART_PLN"), nNbp = col("KURS_NBP"), nBank = col("KURS_BANKU"),
              nPaid = col("ZAPLATA_WAL"), nRek = col("NREKFA"), nSuma = col("SUMA_WALUTA");
    std::vector<Tranche> rows;
    // The table is in memory: every row is known.
    for (int r = 0; r < t.fetchedCount(); ++r) {
        Tranche x;
        x.NPARTIA = static_cast<int>(t.valueAt(r, nPartia).toInt());
        x.DATA = t.valueAt(r, nData).toDate();
        x.WART_WALUTA = t.valueAt(r, nWal).toDecimal();
        x.WART_PLN = t.valueAt(r, nPln).toDecimal();
        x.KURS_NBP = t.valueAt(r, nNbp).toDecimal();
        x.KURS_BANKU = t.valueAt(r, nBank).toDecimal();
        x.ZAPLATA_WAL = t.valueAt(r, nPaid).toDecimal();
        x.NREKFA = static_cast<int>(t.valueAt(r, nRek).toInt());
        x.SUMA_WALUTA = t.valueAt(r, nSuma).toDecimal();
        rows.push_back(x);
    }
    return rows;
}

// ---- the allocation of one outflow ----

bool PayoutAllocation::AllocatePayoutFifo(fb::Database& db, const QString& period, int reg,
                                          const QString& typedAmount, data::DataSet& record,
                                          const AllocationEntry& entry, const CurrencyOptions& options,
                                          const Window& showWindow, const ReenteredAllocation* reentered) {
    // Text that is not a number counts as 0 and is not refused: the tranches then get zero shares
    // and the window still opens.
    const Decimal amount = Decimal::parse(typedAmount).value_or(Decimal());
    totals = {};
    trancheTotals = {};
    std::vector<Tranche> tranches;
    // The read has its own read-only transaction, which ends before the window opens, so none
    // stays open here while the operator works.
    fb::inOwnTransaction(
        db, [&](fb::Transaction& tr) { tranches = ReadOpenTranches(db, tr, period, reg); },
        fb::ReadOnlyOptions());
    // This also sets the cancel mark back to 0, so it has to come before the window, which may set
    // it.
    trancheTotals = LoadedTrancheTotals(tranches);
    if (tranches.empty()) {
        // Emptying the table keeps tranches of an earlier allocation from staying visible.
        tables.SetTranches({});
        core::interaction().message(QStringLiteral("Wszystko jest już rozdysponowane?"));
        return false;
    }
    if (ReproducesEarlierAllocation(reentered, amount))
        ReproduceAllocation(tranches, reentered->rows);
    else
        FillFifo(tranches, amount);
    tables.SetTranches(tranches);
    // The window is optional; without one the filled shares are accepted as they are.
    if (showWindow) showWindow(*this);
    // Cancelling returns before the edit record is touched, though the work table keeps its rows.
    if (trancheTotals.cancelled()) return false;
    // However the window was closed, the entry takes the shares the table holds.
    ComputeFifoTotals();
    ApplyAllocation(record, AcceptAllocation(totals, entry, options));
    return true;
}

void PayoutAllocation::ComputeFifoTotals() {
    const std::vector<Tranche> tranches = tables.Tranches();
    // The namespace prefix is needed because the method of the same name hides the free function.
    // The cancel mark is left as it was.
    totals = bank::ComputeFifoTotals(tranches);
    trancheTotals.currency = Decimal();
    trancheTotals.pln = totals.FifoPaidPln;
}

// The query asks only for rows without a key, so it serves to bring in the columns. The appended
// and posted row then gives ApplyAllocation a current row to edit.
void NewEditRecord(core::TdmFBDane& dane) {
    dane.LoadBankLines({QStringLiteral("SELECT * FROM BANKWAL WHERE KLUCZ IS NULL")}, data::FieldFilter{});
    data::DataSet& record = dane.tblBank();
    record.append();
    record.post();
}

} // namespace bank
