#pragma once
// "STAN NA POCZATEK MIESIACA": the opening tranches of a currency register
// month with their edit panel, and the month's tranche states ("Bilans
// kasy", detailed or daily, with a typed condition). One instance.

#include "bank/currency/OpeningBalances.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace bank {

class TfrmBoBank : public QWidget {
    Q_OBJECT
public:
    TfrmBoBank(core::TdmBazaFB& dm, core::TdmZapis& zapis, QWidget* parent = nullptr);
    ~TfrmBoBank() override;

    // The menu's and the register window's opener: an open window comes to
    // the front; else the register of BankAccountCurrency, or the chooser's.
    static void Pokaz(const QVariantList& args = {});
    static TfrmBoBank* instance();

    void LoadList();
    void ShowTotals();
    void ChangeRegister(); // "REJ"
    void NewTranche();     // "&Nowa wpłata"
    void ChangeTranche();  // "&Popraw wpłatę"
    void DeleteTranche();  // "&Kasuj wpłatę"
    void SaveTranche();    // Enter on WART_PLN
    void PickRate();       // F2 on NR_TABELI
    void Print();          // "Wydruk"

    OpeningBalances& balances() { return balances_; }
    data::DataSet& list() { return balances_.dataSet(); }
    widgets::DBGrid* grid() const { return grid_; }
    QCheckBox* cbBilans() const { return bilans_; }
    QCheckBox* cbDzienny() const { return daily_; }
    QLineEdit* edWarunek() const { return condition_; }
    QWidget* EditPanel() const { return panel_; }
    // The panel's edits by column name (DATA, SYM_WAL, KURS_BANKU, NR_DOWODU,
    // WART_WALUTA, WART_PLN, KURS_NBP, KURS_FA, NR_TABELI).
    QLineEdit* edit(const QString& column) const;
    QLabel* lblWaluta() const { return totalCurrency_; }
    QLabel* lblPln() const { return totalPln_; }
    QPushButton* button(const QString& objectName) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void showRegister();
    void showRow(const BankRow& r);
    void readRow();
    bool currentRow(BankRow& r);

    OpeningBalances balances_;
    widgets::DBGrid* grid_ = nullptr;
    QCheckBox *bilans_ = nullptr, *daily_ = nullptr;
    QLineEdit* condition_ = nullptr;
    QWidget* panel_ = nullptr;
    QPushButton* rej_ = nullptr;
    QLabel *name_ = nullptr, *totalCurrency_ = nullptr, *totalPln_ = nullptr;
    QMap<QString, QLineEdit*> edits_;
    BankRow edited_;
    int tag_ = 0;
};

} // namespace bank
