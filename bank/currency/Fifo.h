#pragma once
// First in, first out allocation of a payout over the open tranches of a
// register month: the tranche work table, the fill, the totals the
// exchange differences and the ledger lines read, and the acceptance of an
// allocation into the entry's edit record.

#include "bank/currency/CurrencyMath.h"
#include "bank/currency/CurrencyOptions.h"
#include "bank/currency/CurrencyRows.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace data {
class DataSet;
}
namespace core {
class TdmFBDane;
}

namespace bank {

// One row of the tranche work table TEMP_WALFIFO1.
struct Tranche {
    int NPARTIA = 0;
    QDate DATA;
    Decimal WART_WALUTA; // amount still open in the tranche
    Decimal WART_PLN;    // open amount times the tranche's NBP rate, unrounded
    Decimal KURS_NBP;
    Decimal KURS_BANKU;  // not known from the tranche state: 0 unless set
    Decimal ZAPLATA_WAL; // what the payout takes from this tranche
    int NREKFA = 0;
    Decimal SUMA_WALUTA; // correction invoices returned to this tranche
};

// The allocated totals of a payout.
struct FifoTotals {
    Decimal FifoPaidCurrency; // sum of the shares, four places
    Decimal FifoPaidPln;      // sum of each share times its NBP rate rounded to the grosz
    Decimal FifoAverageRate7; // average NBP rate of the shares, seven places; 0 without shares
    Decimal FifoAverageRate4; // the same to four places
};

// The tranche sums shown by the allocation window and the cancel mark.
struct FifoTrancheTotals {
    Decimal currency;   // open amounts of the tranches
    Decimal pln;        // their PLN value
    int cancelMark = 0; // -1 when the operator cancelled the window
    bool cancelled() const { return cancelMark < 0; }
};

// Takes the amount from the tranches in their order: each tranche gives its
// whole open amount while the rest is larger, then the rest; tranches after
// that give nothing. A payout above all tranches takes them all whole and
// leaves the rest unallocated.
void FillFifo(std::vector<Tranche>& tranches, const Decimal& amount);

// An outflow deleted by the register window in order to be entered again:
// the amount it remembered and the entry's earlier allocation rows.
struct ReenteredAllocation {
    Decimal rememberedAmount;
    std::vector<TrancheShare> rows;
};
// The remembered amount that asks for the earlier allocation to be
// reproduced; only when the typed amount is that too is it reproduced
// instead of the fill.
inline const Decimal ReproductionMarker = Decimal::fromInt(-111111);
bool ReproducesEarlierAllocation(const ReenteredAllocation* reentered, const Decimal& typed);
// Gives each earlier share, rounded to the grosz, to the first tranche of
// the same number and date; failing that to the first of the same date and
// bank rate whose open amount is that share; failing that to the first
// still unallocated one of the same date and bank rate that holds at least
// that much (for a negative share: as much or more below zero).
void ReproduceAllocation(std::vector<Tranche>& tranches, const std::vector<TrancheShare>& earlier);

// The totals of the shares as they stand (shares typed by hand as typed).
FifoTotals ComputeFifoTotals(const std::vector<Tranche>& tranches);

// The tranche sums as loaded: open amounts and their unrounded PLN value.
FifoTrancheTotals LoadedTrancheTotals(const std::vector<Tranche>& tranches);

// What an entry's amount and rates become when an allocation is accepted.
struct AllocationEntry {
    bool bankCharge = false; // OB
    bool conversion = false; // PW
    QString contractorCode;  // the contractor field as typed ("0" for none)
    Decimal typedNbpRate;    // the NBP rate typed in the entry
};
struct AcceptedAllocation {
    Decimal WART_WALUTA;
    Decimal WART_PLN;
    std::optional<Decimal> KURS_SREDNI;
    std::optional<Decimal> KURS_NBP; // and KURS_BANKU, the same
};
AcceptedAllocation AcceptAllocation(const FifoTotals& totals, const AllocationEntry& entry,
                                    const CurrencyOptions& options);
// Writes an accepted allocation into the current row of the edit record.
void ApplyAllocation(data::DataSet& record, const AcceptedAllocation& accepted);

// The shares of an allocation that are not zero, as the entry writes them.
std::vector<TrancheShare> SharesOf(const std::vector<Tranche>& tranches);

// The open tranches of a register month: its tranche-state rows with a
// positive closing amount, summed by date, NBP rate and tranche number, in
// the order of date, tranche number and rate.
std::vector<Tranche> ReadOpenTranches(fb::Database& db, fb::Transaction& tr, const QString& period, int reg);

// The work tables of one entry, kept in memory with their columns:
// TEMP_WALFIFO1 (the open tranches offered to an outflow) and TEMP_WALFIFO2
// (the invoices offered for settlement). Being in memory they cannot be
// sorted: they are filled in the order they are read.
class FifoWorkTables {
public:
    FifoWorkTables();
    ~FifoWorkTables();
    FifoWorkTables(const FifoWorkTables&) = delete;
    FifoWorkTables& operator=(const FifoWorkTables&) = delete;

    // Empties both tables (done each time the entry window is shown).
    void Recreate();
    data::DataSet& TEMP_WALFIFO1() { return *tranches_; }
    data::DataSet& TEMP_WALFIFO2() { return *invoices_; }

    // Replaces the rows of the tranche table.
    void SetTranches(const std::vector<Tranche>& tranches);
    // Every row of the tranche table in its order, shares as they stand.
    std::vector<Tranche> Tranches() const;

private:
    std::unique_ptr<data::DataSet> tranches_, invoices_;
};

// The allocation of one outflow: loads the open tranches, fills the typed
// amount over them, shows the allocation window (through showWindow, which
// may change the shares and sets the cancel mark) and, unless cancelled,
// puts the accepted amount and rates into the edit record. Without open
// tranches it says "Wszystko jest już rozdysponowane?" and the entry keeps
// its typed amount. Answers whether the allocation was accepted.
class PayoutAllocation {
public:
    FifoWorkTables tables;
    FifoTotals totals;
    FifoTrancheTotals trancheTotals;

    using Window = std::function<void(PayoutAllocation&)>;
    bool AllocatePayoutFifo(fb::Database& db, const QString& period, int reg, const QString& typedAmount,
                            data::DataSet& record, const AllocationEntry& entry,
                            const CurrencyOptions& options, const Window& showWindow,
                            const ReenteredAllocation* reentered = nullptr);
    // Recomputes the totals from the tranche table (the window's totals);
    // the tranche sums then hold 0 and the allocated PLN value.
    void ComputeFifoTotals();
};

// The edit record of a new entry: tblBank of the data module with the
// columns of BANKWAL and one new row with its defaults.
void NewEditRecord(core::TdmFBDane& dane);

} // namespace bank
