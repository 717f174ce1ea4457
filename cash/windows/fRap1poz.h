#pragma once
// "Wprowadzanie danych": one line of a money-register report, new (mode 1)
// or the correction of a cancelled line (mode 2). Started only by the
// reports window; the work is done by cash::TdmRap1Poz.

#include "base/types/Money.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace widgets {
class CurrencyEdit;
class DateEdit;
class DBGrid;
} // namespace widgets

namespace cash {

class TdmRap1Poz;
class TdmRaportKasa;

class TfmRap1Poz : public QWidget {
    Q_OBJECT
public:
    TfmRap1Poz(TdmRaportKasa& reports, int mode);
    ~TfmRap1Poz() override;

    // The reports window's road in: nothing opens in a closed month; an open
    // window is brought to the front.
    static void ShowReportLineEntry(int mode);
    static TfmRap1Poz* instance();

    TdmRap1Poz& module() { return *module_; }
    QComboBox* cbSymbol() const { return symbol_; }
    QLineEdit* edNumerDok() const { return documentNumber_; }
    QLineEdit* edPozycja() const { return lineNumber_; }
    QLineEdit* edKontrahent() const { return contractor_; }
    QLineEdit* edNumerFaktury() const { return invoiceNumber_; }
    QLineEdit* edTresc() const { return text_; }
    widgets::CurrencyEdit* edPrzychod() const { return receipt_; }
    widgets::CurrencyEdit* edRozchod() const { return payment_; }
    QLineEdit* edKonto() const { return account_; }
    widgets::DateEdit* edDataZaplaty() const { return paymentDate_; }
    QLabel* lblTransfer() const { return transferLabel_; }
    QLabel* lblKrok() const { return stepLabel_; }
    QPushButton* btnZapisz() const { return btnSave_; }

    // The fields from the module (InicjujFormularz) and back.
    void InicjujFormularz();
    void BtnZapiszClick();
    // Enter in the invoice number: the choice of the invoice.
    void InvoiceNumberEnter();
    // Enter in the contractor: "+" and a tax number search the contractors by it.
    void ContractorEnter();
    // F2 in the rate: the currency's rates from the newest one before the report date.
    void PickExchangeRate();
    // The contractor field left; false when focus stays there.
    bool ContractorLeft();
    QLineEdit* edKurs() const { return rate_; }
    QLineEdit* edInfoFa() const { return infoNumber_; }
    widgets::CurrencyEdit* edPrzychodWaluta() const { return receiptInCurrency_; }
    widgets::CurrencyEdit* edRozchodWaluta() const { return paymentInCurrency_; }
    widgets::CurrencyEdit* edRoznica() const { return difference_; }
    QLineEdit* edKontoWnRK() const { return differenceDebit_; }
    QLineEdit* edKontoMaRK() const { return differenceCredit_; }
    QWidget* PanelF3() const { return functionKeys_; }
    QPushButton* btnF4() const { return btnF4_; }
    // F2, F4 and F7 in the invoice number, and their buttons.
    void FunctionKey(int key);

    // ---- several invoices, the payment box and the decrees ----
    QWidget* PanelKilkaFaktur() const { return severalPage_; }
    widgets::DBGrid* DBGrid1() const { return severalGrid_; }
    widgets::DBGrid* DBGrid4() const { return currencyGrid_; }
    widgets::CurrencyEdit* edWplata() const { return spread_; }
    QLineEdit* edNrFaktury() const { return severalNumber_; }
    QGroupBox* GBox1() const { return paymentBox_; }
    widgets::CurrencyEdit* edKwotaWplaty() const { return boxAmount_; }
    QLineEdit* edKontoWplaty() const { return boxAccount_; }
    QWidget* PanelDekrety() const { return decreePanel_; }
    widgets::DBGrid* DBGridDD() const { return decreeGrid_; }
    QPushButton* btnNowaFa() const { return newInvoice_; }
    // The group "Zakladanie nowej faktury" of the blank row.
    QGroupBox* GBoxNowaFa() const { return newInvoiceBox_; }
    QLineEdit* edNowaFaNumer() const { return newNumber_; }
    widgets::DateEdit* edNowaFaDataWyst() const { return newIssued_; }
    widgets::DateEdit* edNowaFaDataWpl() const { return newReceived_; }
    widgets::CurrencyEdit* edNowaFaWartosc() const { return newValue_; }
    QRadioButton* rbNowaFaSprzedaz() const { return newSales_; }
    // Closes the new-invoice group and returns to the list.
    void QuitNewFa();
    // F3, F5, F6 and F8: the line pays several invoices.
    void SeveralKey(int key);
    // "OK" of the payment box.
    void BtnOkClick();
    // Enter in the payment box's account: checked, and the box confirmed
    // when the account is accepted.
    void BoxAccountEnter();
    // "&Dodatkowe dekrety"; the full entry panel's row stored; "DEL &Kasuj".
    void BtnDodDekretClick();
    void StoreDecree(const QString& account, core::Money debit, core::Money credit, const QString& invoice,
                     const QString& costKind = {}, const QString& costKind1 = {});
    void BtnDDdelClick();
    // "Zarejestruj nową fakturę".
    void BtnNowaFaClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildSeveralPage(QVBoxLayout* root);
    void buildDecreePanel(QVBoxLayout* root);
    bool severalKeyEvent(QObject* watched, int key);
    void showSeveralPage();
    void showSums();
    // The list's grid shown: the currency page's after F8, else the PLN one.
    widgets::DBGrid* listGrid() const;
    bool isListView(QObject* watched) const;
    void openPaymentBox();
    void buildNewInvoiceGroup(QVBoxLayout* page);
    void openNewInvoiceGroup();
    void newInvoiceValueEnter();
    void backToContractor();
    void showFields();
    void takeFields();
    void symbolLeft(bool offerRememberedNumber = true);
    void symbolEnter();
    bool accountLeft();
    void invoiceNumberEntered();
    void amountEntered(QWidget* field);
    bool amountEnter(QWidget* field);
    bool differenceAccountEnter(QLineEdit* field);
    // In a register booking by budget paragraphs, an account whose synthetic
    // part PARAG_KONTA knows is composed in the classification dialog; false
    // when the dialog was left without an account (the field keeps its text).
    bool composeParagraphAccount(QLineEdit* field);
    bool inCurrencyLine() const;
    void showCurrencyAmounts();

    std::unique_ptr<TdmRap1Poz> module_;
    widgets::DateEdit* operationDate_;
    QLineEdit* reportNumber_;
    QComboBox* symbol_;
    QLineEdit* documentNumber_;
    QLineEdit* lineNumber_;
    QLineEdit* contractor_;
    QLineEdit* invoiceNumber_;
    QLineEdit* text_;
    widgets::CurrencyEdit* receipt_;
    widgets::CurrencyEdit* payment_;
    QLineEdit* account_;
    QLabel* accountName_;
    QLineEdit* infoNumber_;
    widgets::DateEdit* paymentDate_;
    QGroupBox* currencyPanel_;
    QRadioButton* inPln_;
    QRadioButton* inCurrency_;
    QLineEdit* currencySymbol_;
    QLineEdit* rate_;
    widgets::CurrencyEdit* receiptInCurrency_;
    widgets::CurrencyEdit* paymentInCurrency_;
    widgets::CurrencyEdit* difference_;
    QLineEdit* differenceDebit_;
    QLineEdit* differenceCredit_;
    QComboBox* debitSign_;
    QComboBox* creditSign_;
    QGroupBox* splitPanel_;
    QCheckBox* split_;
    widgets::CurrencyEdit* vat_;
    QLineEdit* vatAccount_;
    QComboBox* prepaymentSide_;
    QLabel* cashBalance_;
    QLabel* transferLabel_;
    // "TRANSFER" or "PRZEDPŁATA" while the line is one.
    QLabel* kindLabel_;
    QLabel* stepLabel_;
    QPushButton* btnSave_;
    QPushButton* btnExit_;
    QPushButton* btnDecrees_;
    QWidget* functionKeys_;
    QPushButton* btnF2_;
    QPushButton* btnF4_;
    QPushButton* btnF7_;
    QWidget* currencyAmounts_;
    QPushButton* newInvoice_;
    QWidget* severalPage_;
    widgets::DBGrid* severalGrid_;
    widgets::DBGrid* currencyGrid_;
    QLabel* severalSums_;
    widgets::CurrencyEdit* spread_;
    QLineEdit* severalNumber_;
    QCheckBox* showSettled_;
    QLineEdit* searchNumber_;
    QGroupBox* paymentBox_;
    widgets::CurrencyEdit* boxAmount_;
    widgets::DateEdit* boxDate_;
    QLineEdit* boxAccount_;
    QGroupBox* newInvoiceBox_;
    QLineEdit* newNumber_;
    widgets::DateEdit* newIssued_;
    widgets::DateEdit* newReceived_;
    widgets::CurrencyEdit* newValue_;
    QRadioButton* newPurchase_;
    QRadioButton* newSales_;
    QWidget* decreePanel_;
    widgets::DBGrid* decreeGrid_;
};

} // namespace cash
