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
class ResultList;
}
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

private:
    void applyGridFilter();

    std::unique_ptr<settlement::ResultList> results_;
    widgets::DBGrid* grid_;
    QButtonGroup* rg1_;
    QComboBox* cbZnak_;
    QLineEdit* edFiltr_;
    QLabel* lbFiltr_;
    QLabel* lbSlad_;
    QString filterText_, filterField_, filterOperator_;
};

} // namespace vat
