#pragma once
// "Rozksięgowanie kwoty do wypłaty": the allocation of a payout over the
// open tranches, where the operator may change what is taken from each
// tranche; and, in the mode "STANWALUTY", the tranche state of a register
// month shown read-only ("STAN WALUTY").

#include "bank/currency/Fifo.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace bank {

class TfrmFifo : public QDialog {
    Q_OBJECT
public:
    // The allocation: the grid edits the tranche table of the allocation.
    explicit TfrmFifo(PayoutAllocation& allocation, QWidget* parent = nullptr);
    // The read-only tranche state: the caller's tranche rows and its two sums.
    TfrmFifo(data::DataSet& trancheState, const FifoTrancheTotals& sums, QWidget* parent = nullptr);

    widgets::DBGrid* Grid() const { return grid_; }
    QLabel* lblSumaWaluty() const { return sumaWaluty_; }
    QLabel* lblSumaPln() const { return sumaPln_; }
    QLabel* lblWyplataWaluta() const { return wyplataWaluta_; }
    QLabel* lblWyplataPln() const { return wyplataPln_; }
    QWidget* PanelPrzyciski() const { return buttons_; }
    QPushButton* btnZatwierdz() const { return zatwierdz_; }
    QPushButton* btnRezygnuj() const { return rezygnuj_; }
    bool readOnlyMode() const { return allocation_ == nullptr; }

    // Recomputes the allocated totals from the tranche table and shows them,
    // returning to the row that was current.
    void ComputeFifoTotals();

    // Opens the window modally for an allocation (the window of AllocatePayoutFifo).
    static void Allocate(PayoutAllocation& allocation);
    // Opens the read-only tranche state modally (the register window's mode "STANWALUTY").
    static void ShowTrancheState(data::DataSet& trancheState, const FifoTrancheTotals& sums);

protected:
    void reject() override; // Escape
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void showTrancheSums(const Decimal& currency, const Decimal& pln);
    void postGridEdit();

    PayoutAllocation* allocation_ = nullptr;
    widgets::DBGrid* grid_ = nullptr;
    QLabel *sumaWaluty_ = nullptr, *sumaPln_ = nullptr, *wyplataWaluta_ = nullptr, *wyplataPln_ = nullptr;
    QWidget* allocated_ = nullptr;
    QWidget* buttons_ = nullptr;
    QPushButton *zatwierdz_ = nullptr, *rezygnuj_ = nullptr;
};

} // namespace bank
