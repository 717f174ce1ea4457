#pragma once
// "FAKTURY NIEUREGULOWANE PRZETERMINOWANE": the unsettled foreign-currency
// invoices of contractors as they stood on a date, prepared into the
// workstation's work table, shown in a grid, printed as a listing by
// contractors or by due dates or sent to a spreadsheet; in the demand mode
// (opened with FormCommand "WEZWANIE") printed as payment demands in English,
// one letter per contractor.

#include "payments/currency/OverdueInvoices.h"

#include <QWidget>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace widgets {
class DateEdit;
class DBGrid;
} // namespace widgets

namespace payments {

class OverdueRows;

class TfmFaPoterm : public QWidget {
    Q_OBJECT
public:
    TfmFaPoterm();
    ~TfmFaPoterm() override;

    static TfmFaPoterm* instance();
    static void pokaz();

    bool demandMode() const { return demand_; }
    widgets::DateEdit* DataBilansu() const { return date_; }
    QButtonGroup* RGStrona() const { return rgSide_; }
    QButtonGroup* RGKontrahent() const { return rgContractors_; }
    QButtonGroup* RGRodzaj() const { return rgKind_; }
    QLineEdit* edOd() const { return edFrom_; }
    QLineEdit* edDo() const { return edTo_; }
    QButtonGroup* RGTermin() const { return rgDue_; }
    QButtonGroup* RGRejestry() const { return rgRegisters_; }
    QButtonGroup* RGWaluta() const { return rgCurrency_; }
    QCheckBox* cbPrzedplaty() const { return cbPrepayments_; }
    QButtonGroup* RGSort() const { return rgSort_; }
    QCheckBox* cbXLS() const { return cbXls_; }
    QLineEdit* edOperator() const { return edOperator_; }
    QLineEdit* edGorny() const { return edTop_; }
    QLineEdit* edDolny() const { return edBottom_; }
    widgets::DBGrid* grid() const { return grid_; }
    QWidget* panelGrid() const { return panelGrid_; }

    void btnPrzygotowanieClick();
    void btnWydrukClick();
    void PrintDemands(int kod);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool prepare();
    void printListing();
    void enableButtons(bool on);
    int side() const;

    bool demand_ = false;
    OverdueChoices choices_;
    QStringList groups_;
    widgets::DateEdit* date_;
    QButtonGroup *rgSide_, *rgContractors_, *rgKind_, *rgDue_, *rgRegisters_, *rgCurrency_, *rgSort_;
    QLineEdit *edFrom_, *edTo_, *edOperator_, *edTop_, *edBottom_;
    QCheckBox *cbPrepayments_, *cbXls_;
    QPushButton *btnPrepare_, *btnPrint_, *btnExit_, *btnTable_;
    QWidget* panelGrid_;
    QWidget* panelDemand_;
    widgets::DBGrid* grid_;
    std::unique_ptr<OverdueRows> rows_;
};

} // namespace payments
