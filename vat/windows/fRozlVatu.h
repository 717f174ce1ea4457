#pragma once
// "ROZLICZENIE VATU": the VAT settlement by payments of the register kind the
// menu set: the month's computation, its deletion and the list of the
// settlement rows with a one-shot filter.

#include <QWidget>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class DataSet;
}
namespace vat::settlement {
class ControlListView;
class ResultList;
} // namespace vat::settlement
namespace widgets {
class DBGrid;
}

namespace vat {

class TfmRozlVatu : public QWidget {
    Q_OBJECT
public:
    TfmRozlVatu();
    ~TfmRozlVatu() override;

    static TfmRozlVatu* pokaz();
    static TfmRozlVatu* instance();

    data::DataSet& results();
    widgets::DBGrid* grid() const { return grid_; }
    QLabel* progress() const { return lbSlad_; }

    // "Obliczenia", "Wykasuj dane z aktywnego miesiaca", the list's refresh.
    void RunSettlement();
    void DeleteMonthSettlement();
    void RefreshResults();
    // "Wydruk kontrolny": the invoices whose settled VAT differs from the register's.
    void ShowControlList();
    QWidget* controlPanel() const { return panelTest_; }
    widgets::DBGrid* controlGrid() const { return grid2_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void applyGridFilter();

    std::unique_ptr<settlement::ResultList> results_;
    std::unique_ptr<settlement::ControlListView> control_;
    QWidget* panelTest_;
    widgets::DBGrid* grid2_;
    widgets::DBGrid* grid_;
    QButtonGroup* rg1_;
    QComboBox* cbZnak_;
    QLineEdit* edFiltr_;
    QLabel* lbFiltr_;
    QLabel* lbSlad_;
    QString filterText_, filterField_, filterOperator_;
};

} // namespace vat
