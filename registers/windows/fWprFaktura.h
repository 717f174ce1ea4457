#pragma once
// "WPROWADZANIE FAKTUR DO REJESTRU": one purchase or sales invoice typed into
// the active register, or one already in it shown and corrected. The window
// shows the header, the kind box and the decree rows of the register's
// template; the state and the computations are entry::InvoiceEntry.

#include "registers/entry/InvoiceEntry.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class CurrencyEdit;
class DateEdit;
class DBGrid;
} // namespace widgets

namespace registers {

class TfmWprFaktura : public QWidget {
    Q_OBJECT
public:
    // mode 0: a new invoice; 1: the current row of the register list.
    explicit TfmWprFaktura(int mode, QWidget* parent = nullptr);
    ~TfmWprFaktura() override;
    static TfmWprFaktura* pokaz(int mode);
    static TfmWprFaktura* instance();

    entry::InvoiceEntry& model() { return *model_; }
    int Tag() const { return static_cast<int>(model_->mode); }
    bool StanPoprawiania() const { return model_->mode == entry::InvoiceEntry::Correcting; }
    int DataEntryMethod() const;
    void WylaczButony(bool flag);

    QComboBox* kindBox() const { return cbxFV_; }
    QLineEdit* contractorEdit() const { return DBeKod_; }
    QLineEdit* invoiceNumberEdit() const { return dbeNUMFAK_; }
    widgets::DateEdit* invoiceDateEdit() const { return edDataFaktury_; }
    widgets::DateEdit* receiptDateEdit() const { return edDataWplywu_; }
    widgets::DateEdit* purchaseDateEdit() const { return edDataZakupu_; }
    widgets::DateEdit* dueDateEdit() const { return edTERM_ZAPL_; }
    QLabel* contractorName() const { return lbNazwa_; }
    QCheckBox* methodBox() const { return CheckBox1_; }
    QCheckBox* halfBox() const { return cb50_; }
    widgets::DBGrid* grid() const { return grid_; }
    widgets::CurrencyEdit* panelAmount() const { return edKwota_; }
    QWidget* editPanel() const { return PanelEdycja_; }
    QGroupBox* correctedGroup() const { return GroupBox1_; }
    QPushButton* correctButton() const { return btnPopraw_; }
    QPushButton* saveButton() const { return btnZapamietaj_; }

    // The correction gate ("&Popraw      ").
    void btnPoprawClick();
    // Enter on a decree row: the pass over the following rows (or the pair).
    void CommitRow();
    // The edit panel's amount written into the row, then the pass.
    void ApplyEditPanel();
    // The due date from the contractor's terms and the dates typed.
    void SetPaymentDueDate();
    // Each activation: the register and kind of this invoice made active
    // again (another window may have changed them) and a contractor chosen
    // meanwhile taken into the contractor field.
    void FormActivate();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormShow(int mode);
    void showHeader();
    void showContractor();
    void cbxFVChange();
    std::unique_ptr<entry::InvoiceEntry> model_;
    QLineEdit *edRej_, *DBeKod_, *dbeNUMFAK_, *dbeNR_PZ_, *dbeTRESC_, *dbeNR_DOK_, *dbeNUPOFAK_;
    QLabel *lbNazwaRej_, *lbNazwa_, *lbAdres_, *lbNip_, *lbInfoDekrety_;
    widgets::DateEdit *edDataWpisu_, *edDataFaktury_, *edDataWplywu_, *edDataZakupu_, *edDataPOP_,
        *edTERM_ZAPL_, *edDataFaKor_;
    QComboBox* cbxFV_;
    QCheckBox *CheckBox1_, *cb50_;
    QGroupBox* GroupBox1_;
    widgets::DBGrid* grid_;
    QWidget* PanelEdycja_;
    widgets::CurrencyEdit* edKwota_;
    QPushButton *btnZapamietaj_, *btnPopraw_, *BitBtn1_;
};

} // namespace registers
