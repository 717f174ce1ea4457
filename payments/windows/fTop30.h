#pragma once
// "Raport TOP30": bonus statements of the customers of a chosen report,
// computed into work files, shown, printed per customer and exported as a
// workbook. Opened modally from the main menu.

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}
namespace payments::bonus {
class Top30Lists;
}

namespace payments {

class TfmTop30 : public QDialog {
    Q_OBJECT
public:
    TfmTop30(QWidget* parent = nullptr);
    ~TfmTop30() override;
    // The modal road of the menu: prepared, shown, closed with its parameters kept.
    static void ShowModal();
    // Opens a finished workbook with its program (tests replace it); false when that failed.
    static std::function<bool(const QString& path)>& OpenFile();

    // What the window's buttons do.
    void Prepare();
    void ShowReportList();
    void ChooseReport();
    void AddCustomer();
    void DeleteCustomer();
    void Compute();
    void Print();
    void Export();
    void Finish();

    int report() const { return report_; }
    widgets::DBGrid* customerGrid() const { return customers_; }
    widgets::DBGrid* workGrid() const { return work_; }
    QLabel* workPath() const { return workPath_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void showWorkFile();
    void setReport(int number);
    QString folder() const;
    bool extended_ = false;
    int report_ = 0;
    bool finished_ = false;
    std::unique_ptr<bonus::Top30Lists> lists_;
    std::unique_ptr<data::DataSet> rows_;
    QPushButton* btnReports_;
    QPushButton* btnChoose_;
    QLabel* reportName_;
    widgets::DBGrid* customers_;
    widgets::DBGrid* work_;
    QLabel* workPath_;
    QDateEdit *from_, *to_, *reportDate_;
    QSpinBox* tolerance_;
    QCheckBox *partly_, *every_, *wholeMonth_, *fromWarehouse_;
    QRadioButton *chosen_, *all_;
    QLineEdit *inputFile_, *condition_;
    QPushButton* btnFile_;
};

} // namespace payments
