#pragma once
// "Analiza należności w okresach" (receivables, mode "S") and "Analiza
// zobowiązań w okresach" (payables, mode "Z"): the choices of the aging
// computation, its result per contractor and per invoice, the period
// definitions, the totals and the spreadsheet export. One window at a time.

#include "platform/widgets/NamedWidgets.h"
#include "receivables/statements/Aging.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace widgets {
class DateEdit;
class DBGrid;
} // namespace widgets

namespace receivables {

class TfmAnaleznosci : public QWidget {
    Q_OBJECT
public:
    TfmAnaleznosci();
    ~TfmAnaleznosci() override;

    static TfmAnaleznosci* instance();
    static void Pokaz();

    widgets::DateEdit* edDataLast() const { return edDataLast_; }
    widgets::DateEdit* edOdDnia() const { return edOdDnia_; }
    widgets::DateEdit* d3() const { return d3_; }
    widgets::DateEdit* d4() const { return d4_; }
    QLabel* Label2() const { return label2_; }
    QButtonGroup* rg4() const { return rg4_; }
    QButtonGroup* RgAkwizyt() const { return rgAkwizyt_; }
    QButtonGroup* RGKontr() const { return rgKontr_; }
    QLineEdit* odKod() const { return odKod_; }
    QLineEdit* DoKod() const { return doKod_; }
    QCheckBox* CB1() const { return cb1_; }
    QButtonGroup* RG1() const { return rg1_; }
    QButtonGroup* RG2() const { return rg2_; }
    QButtonGroup* RG3() const { return rg3_; }
    QCheckBox* CbZeroweSaldo() const { return cbZero_; }
    QButtonGroup* RGTrasy() const { return rgTrasy_; }
    QCheckBox* cbTezArchiwum() const { return cbArchiwum_; }
    QCheckBox* cbALL() const { return cbAll_; }
    QLineEdit* edFiltr() const { return edFiltr_; }
    widgets::DBGrid* DBGrid1() const { return grid1_; }
    widgets::DBGrid* DBGrid2() const { return grid2_; }
    QWidget* PeriodPanel() const { return periodPanel_; }
    widgets::DBGrid* PeriodGrid() const { return periodGrid_; }
    QWidget* TotalsPanel() const { return totalsPanel_; }
    QTableWidget* TotalsGrid() const { return totals_; }
    QGroupBox* box(const QButtonGroup* group) const { return widgets::boxOf(group); }
    AgingViews& views() { return views_; }
    bool payables() const;

    void btnObliczeniaClick();  // "OBLICZENIA"
    bool OpenAnalysis();        // both views; false when they could not open
    void OpenPeriodTable();     // "Definicja okresów"
    void ClosePeriodPanel();    // its "Zamknij okno"
    void ShowTotals();          // "&Sumy"
    void ExportToSpreadsheet(); // "Eksport do XLS"
    void BitBtn13Click();       // "Wydruk"
    void HideActiveColumn();    // "Ukryj aktywną kolumnę"
    void ShowAllColumns();      // "Odkryj wszystkie kolumny"

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    AgingChoices readControls() const;
    AgingViewOptions viewOptions() const;
    void labelColumns();

    widgets::DateEdit *edDataLast_, *edOdDnia_, *d3_, *d4_;
    QLabel* label2_;
    QButtonGroup *rg4_, *rgAkwizyt_, *rgKontr_, *rg1_, *rg2_, *rg3_, *rgTrasy_;
    QLineEdit *odKod_, *doKod_, *edFiltr_;
    QCheckBox *cb1_, *cbZero_, *cbArchiwum_, *cbAll_;
    widgets::DBGrid *grid1_, *grid2_, *periodGrid_;
    QWidget *periodPanel_, *totalsPanel_;
    QTableWidget* totals_;
    AgingViews views_;
    AgingPeriodTable periodTable_;
    bool shown_ = false;
};

} // namespace receivables
