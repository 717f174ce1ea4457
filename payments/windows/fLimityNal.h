#pragma once
// "Limity należności": the customers' receivable limits set from their
// recent sales, and the analysis of what each owes on a day against his
// limit, filtered, sorted, printed and exported.

#include <QWidget>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}
namespace payments::limits {
class LimitsAnalysis;
}

namespace payments {

class TfmLimityNal : public QWidget {
    Q_OBJECT
public:
    TfmLimityNal();
    ~TfmLimityNal() override;

    static void Pokaz();
    static TfmLimityNal* instance();

    limits::LimitsAnalysis& analysis() { return *analysis_; }
    widgets::DBGrid* grid() const { return grid_; }

    void SetLimits();   // "Ustalenie limitu należności"
    void Analyse();     // "Analiza limitów należności"
    void ApplyFilter(); // Enter in the filter field
    void Print();       // "wy&Druk"
    void Export();      // "Eksport do XLS"

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void contractorsChanged();
    void gridRedrawn();
    void showResult();

    std::unique_ptr<limits::LimitsAnalysis> analysis_;
    QButtonGroup *rgKontr_, *rgArch_, *rg2_;
    QLineEdit *odKod_, *doKod_, *edFiltr_;
    QComboBox* cbZnak_;
    QLabel* lbFiltr_;
    QWidget* rangePanel_;
    widgets::DBGrid* grid_;
    QPushButton *btnDruk_, *btnXls_;
    bool external_;
};

} // namespace payments
