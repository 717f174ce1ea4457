#pragma once
// "WPROWADZANIE FAKTUR DO REJESTRU": one purchase or sales invoice typed into
// the active register, or one already in it shown and corrected. The window
// shows the header, the kind box and the decree rows of the register's
// template; the state and the computations are entry::InvoiceEntry.

#include "registers/entry/HeaderExtras.h"
#include "registers/entry/InvoiceEntry.h"
#include "registers/entry/PaymentDetails.h"

#include <QWidget>
#include <memory>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace data {
class DataSet;
class OwnedList;
} // namespace data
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
    QLabel* contractorAddress() const { return lbAdres_; }
    QCheckBox* methodBox() const { return CheckBox1_; }
    QCheckBox* halfBox() const { return cb50_; }
    widgets::DBGrid* grid() const { return grid_; }
    widgets::CurrencyEdit* panelAmount() const { return edKwota_; }
    QWidget* editPanel() const { return PanelEdycja_; }
    QGroupBox* correctedGroup() const { return GroupBox1_; }
    QPushButton* correctButton() const { return btnPopraw_; }
    QPushButton* saveButton() const { return btnZapamietaj_; }
    QComboBox* bankAccountBox() const { return cbKonta_; }
    QCheckBox* splitBox() const { return cbSplit_; }
    QLineEdit* debitAccountEdit() const { return edKOntoWn_; }
    QLineEdit* creditAccountEdit() const { return EdKontoMa_; }
    QLabel* accountNameLabel() const { return lbNazwaKonta_; }
    QLineEdit* descriptionEdit() const { return dbeTRESC_; }
    QLabel* costContractorLabel() const { return lbRoKO2_; }
    QPushButton* substituteButton() const { return Button4_; }
    QLineEdit* vatMonthEdit() const { return edRokMcVat_; }
    QLineEdit* vatStatusEdit() const { return statuVat_; }
    QLineEdit* receiptNumberEdit() const { return dbeNR_PZ_; }
    QLineEdit* internalNumberEdit() const { return dbeNR_DOK_; }
    QLineEdit* confirmerEdit() const { return edKtoPotw_; }
    QCheckBox* monthBox() const { return CBJakiMC_; }
    widgets::DateEdit* postingDateEdit() const { return edDataWpisu_; }
    widgets::DateEdit* taxDateEdit() const { return edDataPOP_; }
    QComboBox* paymentFormBox() const { return dbcboxFzapl_; }
    QLineEdit* paymentCodeEdit() const { return dbJakPlaci_; }
    QComboBox* statusBox() const { return cbStatus_; }
    QGroupBox* remarksGroup() const { return gbUwagi_; }
    QPlainTextEdit* remarksMemo() const { return MemoUwagi_; }
    QLineEdit* positionEdit() const { return dbeLPREJ_; }
    QLineEdit* correctedNumberEdit() const { return dbeNUPOFAK_; }
    QPushButton* bankAccountButton() const { return btnKonto_; }

    // The correction gate ("&Popraw      ").
    void btnPoprawClick();
    // "&Zapamiętaj": the header as typed handed to the save, then the window
    // prepared for the next invoice (or closed when a cash report opened it).
    void btnZapamietajClick();
    QLabel* saveStepLabel() const { return lbInfoZapis_; }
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

    // Enter in the contractor field; leaving it.
    void ContractorEntered();
    void DBeKodExit();
    // The bank box against the tax office's list.
    void BitBtn2Click();
    // "&Bilans        ": the balance check asked for by the button.
    bool btnSprBilansClick();
    // Enter in the panel's debit or credit account field.
    void PanelAccountEnter(bool credit);
    // F5 in an account field of the panel.
    void PanelAccountSuggest(QLineEdit* field);
    // Enter in, or leaving, a grid account column (2 or 3); F5 there.
    void GridAccountEnter(int column);
    void GridAccountSuggest(int column);
    // The decree grid loses the focus.
    void dbgRzVatExit();
    // F2 in the description: a cost text picked.
    void CostTextByF2();
    // Alt+Down in the description (withTemplate false) and the button beside
    // it: a cost text picked in the dictionary editor.
    void CostTextFromDictionary(bool withTemplate);
    // The dictionaries of the cost-type columns: 0 RO_KO, 1 RO_KO1, 2 RO_KO2.
    void OpenCostTypeDictionary(int which);
    // "Zapamiętaj w słowniku".
    void Zapamitajwsowniku1Click();
    // "Podstaw dekrety".
    void Button4Click();
    void ShowCostContractorName();
    // Enter in the invoice number, the description and the confirmer; Enter
    // in the month box; the double click on the posting and tax dates.
    void dbeNUMFAKKeyDown();
    void dbeTRESCKeyDown();
    void edKtoPotwKeyDown();
    void CBJakiMCKeyDown();
    void edDataWpisuDblClick();
    // Enter in the payment form (the box or its code): the instalment panel
    // for the form paid in instalments, else the next header field.
    void dbcboxFzaplEnter();
    void dbJakPlaciEnter();
    // Enter in a cost-type column of the decree (0 RO_KO, 1 RO_KO1, 2
    // RO_KO2): a code picked from its dictionary.
    void ChooseCostType(int which);

    // ---- header extras (fWprFaktura_Extras.cpp) ----
    QLineEdit* gtuEdit() const { return eGTU_; }
    QLineEdit* jpkEdit() const { return eJPK_; }
    QLineEdit* bookingOrderEdit() const { return edNrPk_; }
    QLineEdit* daysEdit() const { return edDni_; }
    QWidget* instalmentPanel() const { return pRaty_; }
    widgets::DateEdit* instalmentDateEdit() const { return eData_; }
    widgets::CurrencyEdit* instalmentAmountEdit() const { return ekwota_; }
    QLabel* instalmentTotalLabel() const { return Label22_; }
    data::DataSet& instalments();
    QCheckBox* onlyVatBox() const { return tylkoVAT_; }
    // "Wykaz GTU", "Wykaz JPK": a code picked from the dictionary appended.
    void bGTUClick();
    void bJPKClick();
    // The split box changed: its mark in the procedure marks.
    void cbSplitClick();
    // Leaving the kind box: the kind's marks and the corrected-invoice group.
    void cbxFVExit();
    // "Dopisz", "Usuń" of the instalment panel; the list and its total.
    void Button2Click();
    void Button3Click();
    void RefreshInstalments();
    // Enter in the days of the payment term.
    void edDniEnter();
    void SetVatRegisterMonth();
    void SetTaxObligationDate();
    // Leaving the dates; entering and leaving the tax-obligation date.
    void edDataFakturyExit();
    void edDataZakupuExit();
    void edDataWplywuExit();
    void edDataPOPEnter();
    void edDataPOPExit();
    // The hidden rows of the VAT rates that do not apply.
    void ApplyRateRowFilter();
    void statuVatClick();
    void btnKontoClick();
    // F7 in the receipt number, F7 in the booking-order field, their removal.
    void ChooseReceiptDocuments();
    void ChooseBookingOrders();
    void UsuniciepowizaniaPK2Click();
    // Entering the invoice number: a shop's till numbers.
    void dbeNUMFAKEnter();
    // The computed decree lines.
    void btnDekr5Click();
    void Button1Click();
    void btnZaliczkaClick();
    // The popup of Button1: the accounts of the 25 % lines; the help memo.
    void MenuItem2Click();
    void kontodla251Click();
    void Memo1Click();
    QPlainTextEdit* helpMemo() const { return Memo1_; }
    QPushButton* carCostButton() const { return Button1_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormShow(int mode);
    void showHeader();
    void showContractor();
    void takeHeader();
    void cbxFVChange();
    void showKind();
    void focusAfterContractor(entry::ContractorFocus focus);
    void fillBankAccounts(int code);
    void showPaymentForm();
    void showBankAccount();
    void paymentFormChosen(int index);
    void focusAfterPaymentForm();
    void closeInstalments();
    std::unique_ptr<entry::InvoiceEntry> model_;
    QLineEdit *edRokMcVat_, *statuVat_;
    QLineEdit *edRej_, *DBeKod_, *dbeNUMFAK_, *dbeNR_PZ_, *dbeTRESC_, *dbeNR_DOK_, *dbeNUPOFAK_;
    QLabel *lbNazwaRej_, *lbNazwa_, *lbAdres_, *lbNip_, *lbInfoDekrety_, *lbInfoZapis_;
    widgets::DateEdit *edDataWpisu_, *edDataFaktury_, *edDataWplywu_, *edDataZakupu_, *edDataPOP_,
        *edTERM_ZAPL_, *edDataFaKor_;
    QComboBox* cbxFV_;
    QCheckBox *CheckBox1_, *cb50_;
    QGroupBox* GroupBox1_;
    widgets::DBGrid* grid_;
    QWidget* PanelEdycja_;
    widgets::CurrencyEdit* edKwota_;
    QPushButton *btnZapamietaj_, *btnPopraw_, *BitBtn1_;
    QComboBox* cbKonta_;
    QCheckBox* cbSplit_;
    QLabel *Lb5Kartod_, *LbF5_, *lbNazwaKonta_, *lbF2_, *lbRoKO2_;
    QLineEdit *edKOntoWn_, *EdKontoMa_;
    QLineEdit* edKtoPotw_;
    QCheckBox* CBJakiMC_;
    QPushButton *BitBtn2_, *btnSprBilans_, *Button4_, *btnVTresc_;
    bool resolvingAccount_ = false;
    QLabel* lbLp_;
    QLineEdit* dbeLPREJ_;
    QComboBox *dbcboxFzapl_, *cbStatus_;
    QLineEdit* dbJakPlaci_;
    QList<entry::PaymentForm> paymentForms_;
    QGroupBox* gbUwagi_;
    QPlainTextEdit* MemoUwagi_;
    // The contractor whose bank accounts the box holds (-1: none yet).
    int bankBoxCode_ = -1;
    // The row whose cell was last written from the grid's editor, which posts
    // at once: Enter takes it as the edited row.
    int typedRow_ = -1;

    void buildExtras(QFormLayout* form, QBoxLayout* buttons, QBoxLayout* root);
    void showExtras();
    void takeExtras();
    void clearMarksAfterSave();
    entry::HeaderDates headerDates() const;
    QLineEdit *eGTU_, *eJPK_, *edNrPk_, *edDni_;
    QLabel *lbInfoPzty_, *lbF7_, *lbF7Pk_, *Label22_, *lbInfoPk_;
    QPushButton *bGTU_, *bJPK_, *btnKonto_, *btnDekr5_, *Button1_, *btnZaliczka_, *Button2_, *Button3_,
        *BitBtn13_;
    QCheckBox* tylkoVAT_;
    QPlainTextEdit* Memo1_;
    QWidget* pRaty_;
    widgets::DBGrid* XDBGrid1_;
    widgets::DateEdit* eData_;
    widgets::CurrencyEdit* ekwota_;
    QObject* extrasKeys_ = nullptr;
    std::unique_ptr<data::OwnedList> instalments_;
};

} // namespace registers
