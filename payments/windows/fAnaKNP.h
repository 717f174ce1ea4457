#pragma once
// "KOSZT NIETERMINOWYCH PŁATNOŚCI": the late-payment cost of receivables for
// a period, computed per operator, shown in two grids (contractors and their
// invoices), printed and exported. One window at a time, maximised whenever
// it is activated.

#include "platform/widgets/NamedWidgets.h"

#include <QList>
#include <QWidget>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace widgets {
class DateEdit;
class DBGrid;
} // namespace widgets

namespace payments {

class LateCostViews;

class TfmAnaKNP : public QWidget {
    Q_OBJECT
public:
    TfmAnaKNP();
    ~TfmAnaKNP() override;

    static TfmAnaKNP* instance();
    static void Pokaz();

    QButtonGroup* RGKontrahenci() const { return rgContractors_; }
    QLineEdit* edOd() const { return edOd_; }
    QLineEdit* edDo() const { return edDo_; }
    widgets::DateEdit* DateEdit1() const { return date1_; }
    widgets::DateEdit* DateEdit2() const { return date2_; }
    QButtonGroup* RGWydruk() const { return rgPrint_; }
    QButtonGroup* RGSort() const { return rgSort_; }
    widgets::DBGrid* DBGrid1() const { return grid1_; }
    widgets::DBGrid* DBGrid2() const { return grid2_; }
    QLabel* lbNazwa() const { return lbName_; }
    QGroupBox* box(const QButtonGroup* g) const { return widgets::boxOf(g); }
    LateCostViews& views() { return *views_; }

    // "Obliczenia", "Wydruk", "Eksport do XLS".
    void btnObliczeniaClick();
    void btnWydrukClick();
    void btnEksportClick();
    // Reopens both grids.
    void ShowLateCostResult();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The contractors of the result chosen for a printout or an export;
    // false when the list was cancelled after Yes... (then all of them).
    QList<int> ChooseResultContractors();
    QString sortItem() const;

    QButtonGroup *rgContractors_, *rgPrint_, *rgSort_;
    QWidget* panelRange_;
    QLineEdit *edOd_, *edDo_;
    widgets::DateEdit *date1_, *date2_;
    widgets::DBGrid *grid1_, *grid2_;
    QLabel* lbName_;
    std::unique_ptr<LateCostViews> views_;
    bool contractorNumber_ = false;
    bool shown_ = false;
};

} // namespace payments
