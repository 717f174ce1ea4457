#pragma once
// "Analiza faktur zakupowych - korekta kosztów": the cost and VAT corrections
// of the active month's unpaid purchase invoices, computed per register, with
// their lists, goods lines, export and printout.

#include <QWidget>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace vat::purchasecorr {
class ResultList;
}
namespace widgets {
class DBGrid;
}

namespace vat {

class TfmAFZ_KK : public QWidget {
    Q_OBJECT
public:
    TfmAFZ_KK();
    ~TfmAFZ_KK() override;

    static TfmAFZ_KK* Pokaz();
    static TfmAFZ_KK* instance();

    widgets::DBGrid* grid() const { return grid_; }
    widgets::DBGrid* goodsGrid() const { return goodsGrid_; }
    widgets::DBGrid* stockGrid() const { return stockGrid_; }

    void RefreshView();
    void Compute();      // "Obliczenia"
    void Print();        // "Wydruk "
    void Export();       // "Eksport do XLS"
    void ShowAllGoods(); // "Pokaż asortymenty"

private:
    bool costsTab() const;
    void refreshGoods();
    bool chooseRegisters(std::vector<int>& registers);

    std::unique_ptr<purchasecorr::ResultList> list_, goods_, stock_, allGoods_;
    QLineEdit* eILdni_;
    QButtonGroup* rgRej_;
    QLineEdit* edRej_;
    QCheckBox* cbMC_;
    QTabBar* tabs_;
    widgets::DBGrid* grid_;
    QWidget* goodsPanel_;
    widgets::DBGrid* goodsGrid_;
    widgets::DBGrid* stockGrid_;
    QPushButton* showGoods_;
};

} // namespace vat
