#pragma once
// "Historia konta": the history of the account handed over in HistoryAccount,
// shown modally: the balance table, the operations of the active month, the
// monthly sums and the turnovers over a date range.

#include "ledger_reports/history/AccountHistoryModule.h"

#include <QDialog>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace widgets {
class DBGrid;
class DateEdit;
} // namespace widgets

namespace ledger_reports {

class TfmKontoV : public QDialog {
    Q_OBJECT
public:
    explicit TfmKontoV(QWidget* parent = nullptr);
    ~TfmKontoV() override;

    // A fresh window on HistoryAccount, shown modally.
    static void Pokaz();

    AccountHistory& history() { return *history_; }
    void FormShow();
    void RefreshAccount();
    void ShowPeriod(); // "&Pokaż"

    QLineEdit* edKonto = nullptr;
    QTabWidget* tabs = nullptr;
    QTableWidget* sgBilans = nullptr;
    widgets::DBGrid* gridMiesiac = nullptr;
    QButtonGroup* rgMiesiac = nullptr;
    QGroupBox* pnRejestry = nullptr;
    widgets::DBGrid* gridRejestry = nullptr;
    QLineEdit* edRazemWn = nullptr;
    QLineEdit* edRazemMa = nullptr;
    QLineEdit* edTresc = nullptr;
    widgets::DBGrid* gridSumy = nullptr;
    widgets::DateEdit* edOd = nullptr;
    widgets::DateEdit* edDo = nullptr;
    QButtonGroup* rgSortowanie = nullptr; // 0 "REJ+DATA", 1 "DATA+REJ", 2 "Nr dok"
    QCheckBox* cbBO = nullptr;
    QButtonGroup* rgOkres = nullptr; // 0 "Szczegoły ", 1 "Sumy"
    QGroupBox* pnWynik = nullptr;
    widgets::DBGrid* gridOkres = nullptr;
    QLineEdit* edRazemWnOkres = nullptr;
    QLineEdit* edRazemMaOkres = nullptr;
    QLineEdit* edTrescOkres = nullptr;

    enum Tab { TabBilans, TabMiesiac, TabSumy, TabOkres };

protected:
    void done(int r) override;

private:
    bool guarded(const std::function<void()>& work);
    void showTotals(QLineEdit* wn, QLineEdit* ma);

    QString account_;
    std::unique_ptr<AccountHistory> history_;
    bool refreshing_ = false;
};

} // namespace ledger_reports
