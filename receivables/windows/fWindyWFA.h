#pragma once
// "Zestawienia faktur": statements of the invoices in the settlements, per
// kind (issued, unsettled, paid after or within the due date, overdue, VAT RR
// not paid), printed or exported to a spreadsheet. One window at a time.

#include "platform/data/OwnedList.h"
#include "platform/widgets/NamedWidgets.h"
#include "receivables/statements/InvoiceStatements.h"

#include <QWidget>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace data {
class DataSet;
}
namespace fb {
class Transaction;
}
namespace widgets {
class DateEdit;
}

namespace receivables {

class TfmWindyWFA : public QWidget {
    Q_OBJECT
public:
    TfmWindyWFA();
    ~TfmWindyWFA() override;

    static TfmWindyWFA* instance();
    static void pokaz();

    QButtonGroup* RGTF() const { return rgtf_; }
    QButtonGroup* RG2() const { return rg2_; }
    QButtonGroup* RG3() const { return rg3_; }
    QButtonGroup* RG4() const { return rg4_; }
    QButtonGroup* RG7() const { return rg7_; }
    QButtonGroup* RGRodzajWydruku() const { return rgKind_; }
    QButtonGroup* RGSort() const { return rgSort_; }
    QButtonGroup* RgJakieFa() const { return rgJakieFa_; }
    QButtonGroup* RgWgDaty() const { return rgWgDaty_; }
    QButtonGroup* RGTrasy() const { return rgTrasy_; }
    QButtonGroup* RGTFZakSprz() const { return rgZakSprz_; }
    QGroupBox* box(const QButtonGroup* g) const { return widgets::boxOf(g); }
    QWidget* Panel4() const { return panel4_; }
    QLineEdit* edK1() const { return edK1_; }
    QLineEdit* edK2() const { return edK2_; }
    widgets::DateEdit* DateEdit1() const { return date1_; }
    widgets::DateEdit* DateEdit2() const { return date2_; }
    QWidget* PanelDniZwloki() const { return panelDni_; }
    QLineEdit* DniZwloki1() const { return dni1_; }
    QLineEdit* DniZwloki2() const { return dni2_; }
    QCheckBox* cbWgTerminu() const { return cbWgTerminu_; }
    QGroupBox* GBTerminZapl() const { return gbTermin_; }
    widgets::DateEdit* edTerm1() const { return term1_; }
    widgets::DateEdit* edTerm2() const { return term2_; }
    QCheckBox* CBrej() const { return cbRej_; }
    QCheckBox* cbNie() const { return cbNie_; }
    QCheckBox* CbXLS() const { return cbXls_; }
    QCheckBox* cbOperator() const { return cbOperator_; }
    QLabel* Label1() const { return label1_; }

    // The state of the last run.
    const InvoiceStatementChoices& choices() const { return c_; }
    const QStringList& registerLines() const { return registerLines_; }
    // The common condition of the window's current state and last picks.
    QString BuildFilter(int mode, QList<std::pair<QString, fb::Value>>& params) const;

    void RGRodzajWydrukuClick();
    void btnObliczeniaClick();
    // The statements (the dispatch of btnObliczeniaClick).
    void WykazFaktur();
    void WykazNieUFaktur();
    void FaPoterminie();
    void FaZaplacone(int mode);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The controls' values into c_ (keeping the picks of the run).
    void readControls();
    bool pickGroups();
    bool pickContractors();
    bool pickPaymentForms();
    bool pickRegisters();
    void pickRoutes();
    bool pickOperator();
    // Opens the statement in the print transaction; false (told) when it failed.
    bool openStatement(const InvoiceStatement& st);
    // The spreadsheet, or the empty-result message.
    void exportRows(const QString& emptyMessage);
    void print(int form, int layout, const QString& title, const QString& title2 = {},
               const QString& daysLabel = {}, const QString& periodLabel = {});
    QString activeMonthText() const;

    QButtonGroup *rgtf_, *rg2_, *rg3_, *rg4_, *rg7_, *rgKind_, *rgSort_, *rgJakieFa_, *rgWgDaty_, *rgTrasy_,
        *rgZakSprz_;
    QWidget *panel4_, *panelDni_;
    QLineEdit *edK1_, *edK2_, *dni1_, *dni2_;
    widgets::DateEdit *date1_, *date2_, *term1_, *term2_;
    QGroupBox* gbTermin_;
    QCheckBox *cbWgTerminu_, *cbRej_, *cbNie_, *cbXls_, *cbOperator_;
    QLabel* label1_;
    InvoiceStatementChoices c_;
    QStringList registerLines_;
    data::OwnedList rows_; // the statement printed or exported
    bool shown_ = false;
};

} // namespace receivables
