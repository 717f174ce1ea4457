#pragma once
// Set-off of a contractor's prepayments and corrections against its
// unsettled items. The list holds the open prepayments (P_SALDOPP) or the
// open corrections (P_KOMPENKOR1) of one side; the proposal spreads the
// chosen one over the contractor's unsettled items into the work table
// TEMP_KOMPENPP of the workstation's temporary database, copied into memory
// for editing; the set-off writes a payment on every item, the opposite one
// on the prepayment or correction and, unless switched off, one cash-document
// ledger line per payment, all in one save of the writer module.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}
namespace core {
class TdmZapis;
}
namespace schema {
class TdmBazaFBTemp;
}

namespace receivables {

// The list's kinds of rows: open prepayments, or corrections whose corrected
// invoice still has something to pay.
constexpr int kSetOffPrepayments = 5;
constexpr int kSetOffCorrections = 2;
// KOMP_ZAPL of the payments and KOMPUTER of the ledger lines a set-off writes.
constexpr int kSetOffMark = 991;

// The prepayment or correction being set off: one row of the list.
struct SetOffSource {
    int kod = 0;
    QString nazwa;
    QString numfak;
    QDate dataFaktury;
    QString numpofak; // a correction's corrected invoice
    int nrPaczki = 0;
    core::Money ileZostalo; // prepayments: still unused; corrections: value minus paid (negative)
};

class TdmSetOff {
public:
    TdmSetOff(fb::Database& db, core::TdmZapis& zapis, schema::TdmBazaFBTemp& temp);
    ~TdmSetOff();
    TdmSetOff(const TdmSetOff&) = delete;
    TdmSetOff& operator=(const TdmSetOff&) = delete;

    // The window's choices.
    int Mode = kSetOffPrepayments;
    int Side = 2;     // ROBR: 1 purchases, 2 sales
    QDate FromDate;   // prepayments dated from this day on
    int Register = 0; // the cash register of the ledger lines
    bool WithLedgerLines = true;

    // ---- the list ----
    data::DataSet& Query1() { return list_.dataSet(); }
    // (Re)opens the list in a fresh read transaction.
    void LoadItems();
    // The current row of a list (Query1 or one of the same shape).
    static SetOffSource SourceOf(const data::DataSet& list);
    // The corrected invoice of a correction (the panel of the corrections' list).
    data::DataSet& CorrectedInvoice() { return corrected_.dataSet(); }
    // Opens it for the source; answers whether the invoice exists.
    bool LoadCorrectedInvoice(const SetOffSource& source);

    // ---- the proposal ----
    // What the source may set off: the unused prepayment, or the correction's
    // open amount as a positive number.
    core::Money Available(const SetOffSource& source) const;
    // Spreads the source over the contractor's unsettled items, invoices
    // first, each kind by date, into the work rows; with invoices, only over
    // the items of those numbers (an empty list proposes nothing). With
    // messages the operator is told when there is nothing to propose.
    // Answers whether a row was proposed.
    bool ProposeAllocation(const SetOffSource& source, bool withMessages,
                           const std::optional<QStringList>& invoices = std::nullopt);
    // The proposed rows (KOD, DATA_FAKTURY, NUMFAK, WARTOSC, ZAPLATA, SALDO,
    // ILE_ZAPLACIC, NR_PACZKI); only ILE_ZAPLACIC is meant to be edited.
    data::DataSet& WorkRows() { return *work_; }
    // The sum of ILE_ZAPLACIC over the work rows.
    core::Money AllocatedSum();
    // Every ILE_ZAPLACIC set to 0.
    void ZeroAllocation();

    // ---- the set-off ----
    // Records the work rows as the set-off of the source on the given day, in
    // one save: committed whole or rolled back whole, a failure told through
    // the interaction layer. A sum above the available amount is refused.
    // Answers whether it committed (a set-off of nothing commits nothing and
    // answers true).
    bool PostSetOff(const SetOffSource& source, const QDate& date);
    // "Kwota do skompensowania jest większa..."
    static QString AboveAvailableText();

    // ---- "Dobierz przedpłaty do faktury" ----
    // The contractor's unsettled items (for the first choice, by NUMFAK), in
    // a list of their own.
    data::DataSet& SetUpUnsettledItems(int kod);
    // The contractor's open prepayments (for the second choice, by
    // NR_PACZKI), in a list of their own.
    data::DataSet& SetUpContractorPrepayments(int kod);

private:
    struct Posting;
    void openList(data::OwnedList& list, int kod);

    fb::Database& db_;
    core::TdmZapis& zapis_;
    schema::TdmBazaFBTemp& temp_;
    data::OwnedList list_, corrected_, unsettled_, prepayments_;
    std::unique_ptr<data::DataSet> work_;
};

} // namespace receivables
