#pragma once
// "Bilans płatniczy kontrahenta": what one contractor owes and has paid, in
// three views and two currencies, with the totals of both sides; from it the
// set-off of corrections, the payment fixes, the invoice contents, the
// balance confirmation and the payment demand. One window at a time, opened
// on core::g().ChosenContractorCode and the caller's balanceInputs().

#include "receivables/contractor/ContractorBalance.h"

#include <QWidget>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace widgets {
class DateEdit;
class DBGrid;
} // namespace widgets

namespace receivables {

class TfmBP1Kontr : public QWidget {
    Q_OBJECT
public:
    TfmBP1Kontr();
    ~TfmBP1Kontr() override;

    static TfmBP1Kontr* instance();
    static void Pokaz();

    contractor::ContractorBalance& balance() { return balance_; }
    const contractor::BalanceTotals& totals() const { return totals_; }
    int side() const { return side_; }

    QButtonGroup* RG1() const { return rg1_; }
    QButtonGroup* RGWaluta() const { return rgWaluta_; }
    QGroupBox* RGWalutaBox() const { return rgWalutaBox_; }
    QCheckBox* cbFano7() const { return cbFano7_; }
    QPushButton* Button1() const { return button1_; }
    QPushButton* ObrotyButton() const { return btnObroty_; }
    widgets::DBGrid* DBGrid1() const { return grid_; }
    widgets::DBGrid* DBGrid2() const { return lowerGrid_; }
    QGroupBox* LowerBox() const { return lowerBox_; }
    QMenu* PM1() const { return pm1_; }
    QAction* WpiszNUMFAK() const { return wpiszNumfak_; }
    QLabel* ContractorLine() const { return contractorLine_; }
    QLabel* AddressLine() const { return addressLine_; }
    QLabel* FactoringLabel() const { return factoring_; }
    // The summary: row 0 "RAZEM", 1 "DO ZAPŁATY", 2 "SALDO"; columns 0..3
    // (receivable value and paid, payable value and paid; DO ZAPŁATY and
    // SALDO use 0 and 2).
    QLabel* Summary(int row, int col) const { return summary_[row][col]; }
    QLabel* CurrencyPaid() const { return currencyPaid_; }
    QLabel* CurrencyDifference() const { return currencyDifference_; }

    // The demand panel.
    QWidget* PanelWezwanie() const { return panelWezwanie_; }
    widgets::DateEdit* edDataAnalizy() const { return edDataAnalizy_; }
    QCheckBox* cbWolne() const { return cbWolne_; }
    QLineEdit* edTytul() const { return edTytul_; }
    QCheckBox* CB1() const { return cb1_; }
    QLineEdit* edQrl1() const { return edQrl1_; }
    QLineEdit* edQrl2() const { return edQrl2_; }
    QCheckBox* cbKompensuj() const { return cbKompensuj_; }
    QCheckBox* cbListaFa() const { return cbListaFa_; }

    void LoadItems();
    void Button1Click();          // "Kompensuj"
    void WpiszNUMFAKKURS1Click(); // "Wpisz NUMFAK"
    void ShowInvoicePayments();   // "Kolejne raty zapłaty", Enter on a payment column
    void btnZawartoscClick();     // "Zawartość faktury"
    void btnSaldoClick();         // "Potwierdz. salda"
    void btnWezwClick();          // "WEZWANIE"
    void BitBtn13Click();         // "Wydruk" of the demand panel
    void PrintDemand();
    void ExitClick(); // "&Wyjście"
    void GridEnter(); // Enter on the grid

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildDemandPanel();
    void afterScroll();
    void showTotals();
    contractor::BalanceView view() const;
    bool currencyView() const;

    contractor::ContractorBalance balance_;
    contractor::BalanceTotals totals_;
    int side_ = 3;
    bool shown_ = false;
    QButtonGroup *rg1_, *rgWaluta_;
    QGroupBox *rgWalutaBox_, *lowerBox_;
    QCheckBox* cbFano7_;
    QPushButton *button1_, *btnObroty_;
    widgets::DBGrid *grid_, *lowerGrid_;
    QMenu* pm1_;
    QAction *kolejneRaty_, *wpiszNumfak_, *kompensujMenu_;
    QLabel *contractorLine_, *addressLine_, *factoring_, *sideLabel_;
    QLabel* summary_[3][4];
    QLabel* rowCaption_[3];
    QWidget* currencyPanel_;
    QLabel *currencyPaid_, *currencyDifference_;
    QWidget* panelWezwanie_;
    widgets::DateEdit* edDataAnalizy_;
    QCheckBox *cbWolne_, *cb1_, *cbKompensuj_, *cbListaFa_;
    QLineEdit *edTytul_, *edQrl1_, *edQrl2_;
};

} // namespace receivables
