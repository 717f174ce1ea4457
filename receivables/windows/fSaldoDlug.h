#pragma once
// "Saldo zadłużenia na dzień": the choices of the debt balance as of a date,
// the choosers they call for, and the run that lists the result or exports
// it to a spreadsheet. One window at a time.

#include "platform/widgets/NamedWidgets.h"
#include "receivables/balance/DebtBalance.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QAbstractButton;

namespace widgets {
class DateEdit;
}

namespace receivables {

class TfmSaldoDlug : public QWidget {
    Q_OBJECT
public:
    TfmSaldoDlug();
    ~TfmSaldoDlug() override;

    static TfmSaldoDlug* instance();

    widgets::DateEdit* DateEdit1() const { return date_; }
    QButtonGroup* RGTF() const { return rgtf_; }
    QButtonGroup* RG2() const { return rg2_; }
    QLineEdit* edK1() const { return edK1_; }
    QLineEdit* edK2() const { return edK2_; }
    QButtonGroup* RG3() const { return rg3_; }
    QCheckBox* cbTezrej0() const { return cbTezrej0_; }
    QButtonGroup* RGRoWaluta() const { return rgWaluta_; }
    QButtonGroup* RG5() const { return rg5_; }
    QButtonGroup* RgDrukRej() const { return rgDrukRej_; }
    QCheckBox* cbTezDok() const { return cbTezDok_; }
    QButtonGroup* RgJakaData() const { return rgJakaData_; }
    QButtonGroup* RgJakieFa() const { return rgJakieFa_; }
    QCheckBox* CbZeroweSaldo() const { return cbZero_; }
    QButtonGroup* RgNazwami() const { return rgNazwami_; }
    QButtonGroup* RG4() const { return rg4_; }
    QCheckBox* cbNaKod2() const { return cbNaKod2_; }
    QButtonGroup* RGTrasy() const { return rgTrasy_; }
    QCheckBox* cbArch() const { return cbArch_; }
    QListWidget* clStatus() const { return clStatus_; }
    QButtonGroup* RGBezPodzialu() const { return rgBezPodzialu_; }
    QCheckBox* cbDni() const { return cbDni_; }
    QCheckBox* cbGrupy() const { return cbGrupy_; }
    QButtonGroup* RgAkwizyt() const { return rgAkwizyt_; }
    QCheckBox* CbXLS() const { return cbXls_; }
    QButtonGroup* RgJakaDrukarka() const { return rgDrukarka_; }
    // The frame of a choice, for its caption and whether it is shown.
    QGroupBox* box(const QButtonGroup* group) const { return widgets::boxOf(group); }

    // The choices and working state of the last run, and its lists.
    const BalanceChoices& choices() const { return choices_; }
    DebtBalanceQueries& queries() { return queries_; }

    // "Przygotowanie danych ,wydruk": one run.
    void btnObliczeniaClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    BalanceChoices readControls() const;
    void sideChanged();
    void applyOptions();
    void loadStatuses();
    void dateEdited();

    widgets::DateEdit* date_;
    QDate lastDate_;
    QButtonGroup *rgtf_, *rg2_, *rg3_, *rgWaluta_, *rg5_, *rgDrukRej_, *rgJakaData_, *rgJakieFa_, *rgNazwami_,
        *rg4_, *rgTrasy_, *rgBezPodzialu_, *rgAkwizyt_, *rgDrukarka_;
    QLineEdit *edK1_, *edK2_;
    QCheckBox *cbTezrej0_, *cbTezDok_, *cbZero_, *cbNaKod2_, *cbArch_, *cbDni_, *cbGrupy_, *cbXls_;
    QListWidget* clStatus_;
    QAbstractButton* sortByDueDate_;
    BalanceChoices choices_;
    DebtBalanceQueries queries_;
};

// Opens the window, or brings the open one to the front.
void ShowDebtBalance();

} // namespace receivables
