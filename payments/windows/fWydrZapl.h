/*
 * Declares a window that gathers the filters, sort order and currency for a period's payments and
 * turns them into a printout or an export. The constructor's controls are reached through
 * accessors, private steps read them and make the further selections, and the choices and heading
 * lines stay in members where callers can read them after a run.
 */
#pragma once
// "Wydruk zapłat za okres": the payments of a period printed by contractors
// or by payment documents, or exported to a spreadsheet. One window at a time.

#include "payments/period/PeriodPayments.h"
#include "platform/widgets/NamedWidgets.h"

#include <QWidget>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace widgets {
class DateEdit;
}

namespace payments {

class ListQuery;

class TfmWydrZapl : public QWidget {
    Q_OBJECT
public:
    TfmWydrZapl();
    // Declared here and defined elsewhere because rows_ holds a ListQuery that this header only
    // forward-declares; deleting it needs the complete type.
    ~TfmWydrZapl() override;

    static TfmWydrZapl* instance();
    static void pokaz();

    widgets::DateEdit* DateEdit1() const { return date1_; }
    widgets::DateEdit* DateEdit2() const { return date2_; }
    QLineEdit* edTytul() const { return edTytul_; }
    QButtonGroup* RGTF() const { return rgtf_; }
    QButtonGroup* RG2() const { return rg2_; }
    QLineEdit* edK1() const { return edK1_; }
    QLineEdit* edK2() const { return edK2_; }
    QButtonGroup* RG3() const { return rg3_; }
    QButtonGroup* RGRej() const { return rgRej_; }
    QButtonGroup* RG4() const { return rg4_; }
    QButtonGroup* RGTrasy() const { return rgTrasy_; }
    QButtonGroup* RgAkwizyt() const { return rgAkwizyt_; }
    QButtonGroup* RGRodzajWydruku() const { return rgKind_; }
    QButtonGroup* rgSort() const { return rgSort_; }
    QCheckBox* cbTezKonto() const { return cbTezKonto_; }
    QButtonGroup* RGWaluta() const { return rgWaluta_; }
    QComboBox* cbWaluta() const { return cbWaluta_; }
    QCheckBox* CbXLS() const { return cbXls_; }
    QGroupBox* box(const QButtonGroup* g) const { return widgets::boxOf(g); }

    // The choices of the last run.
    const PeriodPaymentChoices& choices() const { return c_; }
    // Returns a reference to the member, so a caller that wants to keep the lines past the next
    // run must copy them.
    const QStringList& headingLines() const { return headingLines_; }

    // "Przygotowanie danych ,wydruk".
    void btnDrukujClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void readControls();
    // The picks that return bool can report an outcome to their caller; pickRoutes and pickAgents
    // return nothing, so their result cannot stop a run.
    bool pickGroups();
    bool pickContractors();
    bool pickCashRegisters();
    bool pickInvoiceRegisters();
    bool pickPaymentForms();
    void pickRoutes();
    void pickAgents();
    void exportRows();
    void print();

    // These pointers have no initial value, unlike shown_, so the constructor has to set each one
    // before it is read.
    widgets::DateEdit *date1_, *date2_;
    QLineEdit *edTytul_, *edK1_, *edK2_;
    QWidget* panelRange_;
    QButtonGroup *rgtf_, *rg2_, *rg3_, *rgRej_, *rg4_, *rgTrasy_, *rgAkwizyt_, *rgKind_, *rgSort_, *rgWaluta_;
    QCheckBox *cbTezKonto_, *cbXls_;
    QComboBox* cbWaluta_;
    QGroupBox* gbWaluta_;
    PeriodPaymentChoices c_;
    QStringList headingLines_;
    std::unique_ptr<ListQuery> rows_;
    bool shown_ = false;
};

} // namespace payments
