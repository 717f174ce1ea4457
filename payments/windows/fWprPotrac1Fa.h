#pragma once
// "Potrącenie na fundusz promocji": the deduction of one farm-purchase
// invoice, on one fund (single-fund page) or split over the funds by the
// goods of the invoice (fund page, under UsesTwoFundDeductions).

#include "base/types/Money.h"
#include "payments/deductions/FundDeduction.h"

#include <QDialog>
#include <array>
#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace widgets {
class CurrencyEdit;
class DateEdit;
} // namespace widgets

namespace payments {

class TfmWprPotrac1Fa : public QDialog {
    Q_OBJECT
public:
    TfmWprPotrac1Fa(int package, int registerNo, QWidget* parent = nullptr);

    // Modal over the invoice with the package in the register.
    static void Pokaz(int package, int registerNo);

    bool twoFunds() const { return twoFunds_; }
    bool hasInvoice() const { return invoice_.has_value(); }
    // Single-fund page.
    QButtonGroup* rgJakie() const { return rgJakie_; }
    void ChooseDeduction(int item); // a click on "Jakie potrącenie"
    widgets::CurrencyEdit* edPotracenie() const { return edPotracenie_; }
    QLineEdit* edKontoWn() const { return edKontoWn_; }
    QLineEdit* edKontoMa() const { return edKontoMa_; }
    // Fund page.
    widgets::CurrencyEdit* edNetto(int fund) const { return edNetto_[static_cast<size_t>(fund - 1)]; }
    widgets::CurrencyEdit* edPotr(int fund) const { return edPotr_[static_cast<size_t>(fund - 1)]; }
    QLineEdit* edKontoMaFund(int fund) const { return edKontoMaFund_[static_cast<size_t>(fund - 1)]; }
    widgets::CurrencyEdit* edRazem() const { return edRazem_; }
    void RecomputeFund(int fund);
    void FillEmptyNet(int fund); // double click on a fund's net
    void Calculator(int fund);   // the "F4" button beside the net
    QLineEdit* edWartosc() const { return edWartosc_; }
    QLineEdit* edNettoFa() const { return edNettoFa_; }
    QLineEdit* edZaplacono() const { return edZaplacono_; }
    QLineEdit* edPotracono() const { return edPotracono_; }

    void Save(); // "&Zapisz"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void load();
    void saveSingle();
    void saveFunds();
    void refreshTotal();

    int package_, register_;
    bool twoFunds_, coverPage_;
    deductions::FundSettings settings_;
    std::optional<deductions::DeductedInvoice> invoice_;
    QString debitAccount_;
    core::Money deducted_;

    QLabel *lbNrFaktury_, *lbDataFaktury_, *lbNazwa_;
    QLineEdit *edWartosc_, *edNettoFa_, *edZaplacono_, *edPotracono_;
    QStackedWidget* pages_;
    QButtonGroup* rgJakie_;
    QList<QRadioButton*> items_;
    widgets::CurrencyEdit* edPotracenie_;
    QLineEdit *edKontoWn_, *edKontoMa_;
    widgets::DateEdit* edData_;
    std::array<widgets::CurrencyEdit*, 3> edNetto_{}, edPotr_{};
    std::array<QLineEdit*, 3> edKontoMaFund_{};
    std::array<QLabel*, 3> lbFund_{}, lbProcent_{};
    std::array<QWidget*, 3> fundRow_{};
    widgets::CurrencyEdit* edRazem_;
    QLineEdit* edKontoWn2_;
    widgets::DateEdit* edData2_;
    QPushButton *btnZapisz_, *btnRezygnacja_;
};

} // namespace payments
