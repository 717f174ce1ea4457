#pragma once
// "Operacje na koncie": the history of one account, or of every account under
// a mask, of the active fiscal year: the balance table, the monthly sums, the
// operations of the active month, the turnovers over a period, the balance
// confirmation and the card of monthly balances. One window at a time.

#include "ledger_reports/history/AccountHistoryModule.h"

#include <QWidget>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace widgets {
class DBGrid;
class DateEdit;
} // namespace widgets

namespace ledger_reports {

class TfmVHistKonta : public QWidget {
    Q_OBJECT
public:
    explicit TfmVHistKonta(QWidget* parent = nullptr);
    ~TfmVHistKonta() override;

    // The open window brought to the front, or a new one shown with AccountHistoryFilter.
    static TfmVHistKonta* Pokaz();
    static TfmVHistKonta* instance();

    AccountHistory& history() { return *history_; }

    // The window's operations, as its controls run them.
    void FormShow();
    void ApplyFilter();       // Enter in the filter edit
    void Step(int direction); // "&Następne" / "&Poprzednie"
    void RefreshAccount();
    void ShowPeriod();                  // "&Pokaż"
    void FilterGrid(bool periodGrid);   // "Filtruj"
    void OtherDecrees(bool periodGrid); // "Inne dekrety"
    void ShowRegisterSums(bool on);     // "Sumy" / "Szczegoły " of the month
    void ExportMonth();                 // "XLS" of the month
    void ExportPeriod();                // "XLS" of the period
    void PrintMonthOperations();        // "Wy&druk" of the month
    void PrintPeriodOperations();       // "Wy&druk" of the period
    void ComputeBreakdown();            // "&Obliczenia"
    void DeleteBreakdownRow();          // Delete in the breakdown
    void PrintConfirmation();           // "Wy&druk" of the confirmation

    QLineEdit* edFiltr = nullptr;
    widgets::DBGrid* gridKonta = nullptr;
    QButtonGroup* rgTryb = nullptr;   // 0 "Jedno konto", 1 "Wiele kont"
    QButtonGroup* rgRodzaj = nullptr; // 0 "Wszystkie konta", 1 "Bilansowe", 2 "Pozbilansowe"
    QCheckBox* cbPracownicy = nullptr;
    QPushButton* btnNastepne = nullptr;
    QPushButton* btnPoprzednie = nullptr;
    QTabWidget* tabs = nullptr;
    QTableWidget* sgBilans = nullptr;
    QLineEdit* edKonto = nullptr;
    QLabel* lbNazwa = nullptr;
    widgets::DBGrid* gridSumy = nullptr;
    widgets::DBGrid* gridMiesiac = nullptr;
    QButtonGroup* rgMiesiac = nullptr; // 0 "Szczegoły ", 1 "Sumy"
    QCheckBox* cbKompensujMc = nullptr;
    QLineEdit* edRazemWn = nullptr;
    QLineEdit* edRazemMa = nullptr;
    QLineEdit* edRoznica = nullptr;
    QLineEdit* edTrescMc = nullptr;
    QGroupBox* pnRejestry = nullptr;
    widgets::DBGrid* gridRejestry = nullptr;
    QGroupBox* pnDekrety = nullptr;
    widgets::DBGrid* gridDekrety = nullptr;
    widgets::DateEdit* edOd = nullptr;
    widgets::DateEdit* edDo = nullptr;
    QButtonGroup* rgSortowanie = nullptr; // 0 "REJ+DATA", 1 "DATA+REJ"
    QCheckBox* cbBO = nullptr;
    QButtonGroup* rgOkres = nullptr; // 0 "Szczegoły ", 1 "Sumy"
    QButtonGroup* rgData = nullptr;  // 0 "DATA", 1 "DATA_FAKTURY", 2 "Księg. w miesiącach"
    QCheckBox* cbKompensujOkres = nullptr;
    QPushButton* btnPokaz = nullptr;
    QPushButton* btnXlsOkres = nullptr;
    QPushButton* btnDrukOkres = nullptr;
    QGroupBox* pnWynik = nullptr;
    widgets::DBGrid* gridOkres = nullptr;
    QGroupBox* pnSumyOkres = nullptr;
    widgets::DBGrid* gridSumyOkres = nullptr;
    QLineEdit* edRazemWnOkres = nullptr;
    QLineEdit* edRazemMaOkres = nullptr;
    QLineEdit* edRoznicaOkres = nullptr;
    QLineEdit* edTrescOkres = nullptr;
    widgets::DBGrid* gridKartoteka = nullptr;
    widgets::DateEdit* edStanNaDzien = nullptr;
    QPushButton* btnObliczenia = nullptr;
    QPushButton* btnDrukPotw = nullptr;
    QCheckBox* cbKompensujKorektami = nullptr;
    QButtonGroup* rgJakiWydruk = nullptr; // 0 "Poziomy", 1 "Pionowy"
    QSpinBox* seMargines = nullptr;
    widgets::DBGrid* gridSaldo = nullptr;

    enum Tab { TabBilans, TabSumy, TabMiesiac, TabOkres, TabSaldo, TabKartoteka };

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    QWidget* buildSelection();
    QWidget* buildBalanceTab();
    QWidget* buildSumsTab();
    QWidget* buildMonthTab();
    QWidget* buildPeriodTab();
    QWidget* buildConfirmationTab();
    QWidget* buildCardTab();
    PeriodSettings periodSettings() const;
    void showBalance();
    void showTotals(QLineEdit* wn, QLineEdit* ma, QLineEdit* diff);
    // The mode and the kind of accounts as the selection panel has them.
    void takeSelection();
    void settingsChanged();
    // Runs an operation that reads the database; its failure is shown.
    bool guarded(const std::function<void()>& work);

    std::unique_ptr<AccountHistory> history_;
    bool refreshing_ = false;
};

} // namespace ledger_reports
