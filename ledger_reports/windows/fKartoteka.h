#pragma once
// "KARTOTEKA OBROTÓW NA KONTACH": the account turnover and balance browser of
// the active month, analytic or synthetic, under the balance choice and the
// filters of its panel; searched, summed, printed, exported, and the history
// of the current account opened from it.

#include "ledger_reports/browsers/TurnoverBrowser.h"

#include <QWidget>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QTabBar;
class QTableWidget;

namespace widgets {
class DBGrid;
}

namespace ledger_reports {

enum class PrintFields { All = 0, MonthTurnover = 1, Balances = 2 };

class TfmKartoteka : public QWidget {
    Q_OBJECT
public:
    explicit TfmKartoteka(QWidget* parent = nullptr);
    ~TfmKartoteka() override;

    // Brings the open window forward, or makes one and loads its analytic list.
    static TfmKartoteka* Pokaz();
    static TfmKartoteka* instance();

    TurnoverBrowser& browser() { return *browser_; }

    // A click in "Wszystkie konta"/"Bilansowe"/"Pozbilansowe", a change of page.
    void SetBalance(BalanceChoice choice);
    void SetPage(TurnoverPage page);
    // FiltrujFK: 1 range, 2 mask, 3 expression, 4 ticked rows of the tick list, 5 none.
    bool FiltrujFK(int kind);
    // "URUCHOM SQL Z LISTY".
    bool RunDefinitionFromList();
    // "&Sumy kont".
    void ShowSums();
    // "Wydruk" of the print panel.
    void PrintList();
    // "Historia konta".
    void ShowAccountHistory();
    // "Ukryj aktywną kolumnę".
    void HideActiveColumn();

    QButtonGroup* RG1 = nullptr;
    QTabBar* PageControl1 = nullptr;
    QLineEdit* edSzukaj = nullptr;
    widgets::DBGrid* DBGridA = nullptr;
    QGroupBox* pnFiltr = nullptr;
    QLineEdit* edOd = nullptr;
    QLineEdit* edDo = nullptr;
    QLineEdit* edMaska = nullptr;
    QLineEdit* edSql1 = nullptr;
    QLineEdit* edSql2 = nullptr;
    QGroupBox* pnTabela = nullptr;
    widgets::DBGrid* gridTabela = nullptr;
    QGroupBox* pnWydruk = nullptr;
    QLineEdit* edTytul = nullptr;
    QButtonGroup* RGKtorepola = nullptr;
    QGroupBox* pnSumy = nullptr;
    QTableWidget* sgSumy = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void afterOpen();
    std::unique_ptr<TurnoverBrowser> browser_;
};

} // namespace ledger_reports
