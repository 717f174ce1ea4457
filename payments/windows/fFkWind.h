#pragma once
// "Porównanie salda zadłużenia FK-WINDYKACJE": contractor by contractor,
// the ledger balance of the settlement accounts against the open balance
// of the settlement items at a date; one contractor's differing invoices in
// the query viewer, where an agreed invoice can be skipped next time.

#include "payments/balances/LedgerSettlements.h"

#include <QWidget>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace payments {

class TfmFkWind : public QWidget {
    Q_OBJECT
public:
    TfmFkWind();
    ~TfmFkWind() override;

    static void pokaz();
    static TfmFkWind* instance();

    widgets::DBGrid* grid() const { return grid_; }
    balances::ComparisonViews& views() { return *views_; }

    void StartAnalysis();                     // "Start analizy"
    void OpenDifferences();                   // the result grid
    void ShowInvoiceDifferences(bool summed); // Enter (false), double-click (true)
    void PaymentBalance();                    // "Windykacje"
    void AccountHistory();                    // "Konta"
    void MonthDifferences();                  // "Różnice"
    void Print();                             // "WYDRUK"

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void sideChanged();
    balances::ComparisonChoice choice() const;
    int currentCode() const;
    QString currentTitle() const;

    std::unique_ptr<balances::ComparisonViews> views_;
    balances::ComparisonChoice analysed_;
    QButtonGroup *rg1_, *rgKontr_;
    QCheckBox *cbOpusc_, *cbRokMc_, *cbPlatnik_, *checkBox1_;
    QPushButton *btnTestuj_, *btnWydruk_, *button1_, *button2_, *button3_;
    widgets::DBGrid* grid_;
};

} // namespace payments
