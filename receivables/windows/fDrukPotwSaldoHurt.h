#pragma once
// "Wydruk potwierdzenia salda": balance confirmations of receivables for
// every contractor, the chosen ones or those of chosen groups, in the chosen
// registers, a page per contractor. Opened modally from the debtors list.

#include <QDialog>

class QButtonGroup;
class QCheckBox;

namespace widgets {
class DateEdit;
}

namespace receivables {

class TfmDrukPotwSaldoHurt : public QDialog {
    Q_OBJECT
public:
    explicit TfmDrukPotwSaldoHurt(QWidget* parent = nullptr);
    ~TfmDrukPotwSaldoHurt() override;

    static void Pokaz();

    widgets::DateEdit* edData() const { return edData_; }
    QButtonGroup* RG2() const { return rg2_; }
    QButtonGroup* RG3() const { return rg3_; }
    QCheckBox* cbTezrej0() const { return cbTezrej0_; }
    QButtonGroup* RG1() const { return rg1_; }
    QButtonGroup* rgForma() const { return rgForma_; }

    void btnWydrukClick(); // "&Wydruk"

private:
    widgets::DateEdit* edData_;
    QButtonGroup *rg2_, *rg3_, *rg1_, *rgForma_;
    QCheckBox* cbTezrej0_;
};

} // namespace receivables
