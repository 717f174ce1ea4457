#pragma once
// "Wyciągi bankowe": the monthly register of one foreign-currency bank
// account, its entries and the tranche allocations of the selected outflow,
// the month's balances, and the commands on the register: new entry,
// deletion, re-entry, the move to another counter-account, the LP, the
// month's repair, renumbering and tranche state.

#include "bank/currency/CurrencyRegister.h"

#include <QDate>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace core {
class TdmFBDane;
}
namespace widgets {
class DBGrid;
}

namespace bank {

class TfrmRaportBankowy : public QWidget {
    Q_OBJECT
public:
    TfrmRaportBankowy(core::TdmBazaFB& dm, core::TdmZapis& zapis, core::TdmFBDane& dane,
                      QWidget* parent = nullptr);
    ~TfrmRaportBankowy() override;

    // The menu's opener: the register list reloaded and the mode (the first
    // argument, 2 from the menu) taken as the kind of new rows; an open
    // window comes to the front, else the chooser runs and the window opens
    // on the chosen register.
    static void Pokaz(const QVariantList& args = {});
    static TfrmRaportBankowy* instance();

    CurrencyRegister& currencyRegister() { return register_; }
    data::DataSet& entries() { return register_.entries(); }
    data::DataSet& allocations() { return register_.allocations(); }
    widgets::DBGrid* EntryGrid() const { return entryGrid_; }
    widgets::DBGrid* AllocationGrid() const { return allocationGrid_; }
    QLabel* lblNazwa() const { return name_; }
    QLabel* lblStatus() const { return status_; }
    QLabel* lblInfo() const { return info_; }
    QPushButton* btnRej() const { return rej_; }
    QPushButton* button(const QString& objectName) const;
    // The four balances as shown: opening and closing, currency and PLN.
    QLineEdit* edSaldoPoczWal() const { return balances_[0]; }
    QLineEdit* edSaldoPoczPln() const { return balances_[1]; }
    QLineEdit* edSaldoKonWal() const { return balances_[2]; }
    QLineEdit* edSaldoKonPln() const { return balances_[3]; }
    // The account-swap panel.
    QWidget* SwapPanel() const { return swapPanel_; }
    QLineEdit* edNoweKonto() const { return noweKonto_; }
    QListWidget* SwapAccountList() const { return swapList_; }

    // Creation on the register of BankAccountCurrency.
    void FormCreate();
    // Reloads both lists and the balances; the cursor goes to ReturnLineNumber (0: the last row).
    void LoadEntries();
    void ObliczSalda();
    // What the window does when it becomes active again (after the entry window).
    void FormActivate();
    // The entry window closed: the list goes to the first row of that date,
    // after the reload that the window's activation does (an invalid date:
    // nothing).
    void ReturnToDate(const QDate& date);

    // The commands of the buttons and keys.
    void ChangeRegister();
    void NewEntry();
    void DeleteEntry();
    void Reenter();
    void OpenSwapPanel();
    void Swap();
    void RepairMonth();
    void Renumber();
    void EditLineNumber();
    void RecomputeDifference();
    void ShowTrancheState();
    // The printouts: the period bank report and the valuation windows, and
    // the month's FIFO check (false when nothing was printed).
    void OpenBankReport();
    void OpenValuation();
    bool PrintFifoCheck();
    void FetchRates();
    // Enter: the postings of the entry (modal), then the list reloaded.
    void ShowPostings();
    // "Druk KP/KW", "Przenieś salda" and "Bilans waluty".
    void PrintKpKw();
    void CarryOver();
    void ShowOpeningBalances();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void entryMoved();
    bool currentEntry(BankRow& row);
    void goToLine(int lp);
    void showRegister();

    core::TdmBazaFB& dm_;
    core::TdmZapis& zapis_;
    core::TdmFBDane& dane_;
    CurrencyRegister register_;
    bool reloadOnActivate_ = false;
    QDate returnDate_;

    QLabel *name_ = nullptr, *status_ = nullptr, *info_ = nullptr;
    QPushButton* rej_ = nullptr;
    widgets::DBGrid *entryGrid_ = nullptr, *allocationGrid_ = nullptr;
    QLineEdit* balances_[4] = {};
    QWidget* swapPanel_ = nullptr;
    QLabel* swapTitle_ = nullptr;
    QLineEdit* noweKonto_ = nullptr;
    QListWidget* swapList_ = nullptr;
    BankRow swapEntry_;
};

} // namespace bank
