#pragma once
// "Bilansowanie rejestru": the register month of ActiveRegister with S4, S5
// and S490 and their differences, its accounts summed by the subtotal
// patterns or by synthetic account, or its invoices.

#include "ledger_reports/balancing/RegisterSums.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace ledger_reports {

class TfmSumy4i5 : public QDialog {
    Q_OBJECT
public:
    explicit TfmSumy4i5(QWidget* parent = nullptr);
    ~TfmSumy4i5() override;

    // Shows the dialog modally for ActiveRegister.
    static void Pokaz();

    int registerNo() const { return register_; }
    const balancing::Sums4i5& sums() const { return sums_; }
    data::DataSet& shown() const { return *shown_; }
    QString title() const;

    QLabel* lblRejestr;
    QLabel *edS4, *edS5, *edS490, *edS4_490, *edS5_490;
    QCheckBox* cbAlgorytm;
    QCheckBox* cbTylkoRoznice;
    widgets::DBGrid* grid;

public slots:
    void BitBtn3Click(); // "Pokaż konta"
    void BitBtn1Click(); // "Bilansowanie faktur"
    void btnWydrukClick();

private:
    void showSums();

    int register_ = 0;
    QString registerName_;
    balancing::Sums4i5 sums_;
    std::unique_ptr<balancing::RegisterSumsView> view_;
    data::DataSet* shown_ = nullptr;
};

} // namespace ledger_reports
