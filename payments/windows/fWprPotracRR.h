#pragma once
// "Wprowadzanie potrąceń": the purchase invoices of a deduction register for
// the active month or a date range, with their promotion-fund deductions:
// entering one, withdrawing one, the ledger test and the printout.

#include <QWidget>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace widgets {
class DBGrid;
class DateEdit;
} // namespace widgets
namespace ui {
class TIBDBGridPopupMenu;
}
namespace payments::deductions {
class DeductionInvoices;
}

namespace payments {

class TfmWprPotracRR : public QWidget {
    Q_OBJECT
public:
    TfmWprPotracRR();
    ~TfmWprPotracRR() override;

    static void Pokaz();
    static TfmWprPotracRR* instance();

    deductions::DeductionInvoices& invoices() { return *invoices_; }
    widgets::DBGrid* grid() const { return grid_; }
    QPushButton* btnRejestr() const { return btnRejestr_; }
    QPushButton* btnWydruk() const { return btnWydruk_; }
    QCheckBox* cbTestFk() const { return cbTestFk_; }
    QLabel* lbLegenda() const { return lbLegenda_; }
    QMenu* popup() const { return popup_; }

    void PickDeductionRegister();
    void LoadInvoices(int package = 0);
    void OpenDeduction();
    void Withdraw();   // "Wycofanie potrącenia"
    void LedgerTest(); // "Test - Czy potrącenia są zaksięgowane w FK"

protected:
    void closeEvent(class QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int activeRegister() const;
    std::unique_ptr<deductions::DeductionInvoices> invoices_;
    widgets::DBGrid* grid_;
    QPushButton *btnRejestr_, *btnWydruk_;
    QLabel *lbRejestr_, *lbLegenda_;
    QButtonGroup *rgOkres_, *rgWgDaty_;
    QWidget* pnWgDaty_;
    widgets::DateEdit *edOd_, *edDo_;
    QCheckBox* cbTestFk_;
    QMenu* popup_;
    ui::TIBDBGridPopupMenu* gridMenu_;
};

} // namespace payments
