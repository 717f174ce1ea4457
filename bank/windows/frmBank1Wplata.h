#pragma once
// "Wprowadzanie wpłaty/wypłaty": one inflow or outflow of a currency
// register, typed field by field with the Enter key, with the panel of the
// contractor's invoices, the allocation of an outflow over the tranches, the
// exchange differences and the save. It edits the edit record tblBank that
// the register window prepared.

#include "bank/currency/CurrencyEntry.h"

#include <QDate>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QAction;

namespace core {
class TdmFBDane;
}
namespace widgets {
class CurrencyEdit;
class DateEdit;
} // namespace widgets

namespace bank {

class TfrmBank1Wplata : public QWidget {
    Q_OBJECT
public:
    TfrmBank1Wplata(core::TdmBazaFB& dm, core::TdmZapis& zapis, core::TdmFBDane& dane,
                    QWidget* parent = nullptr);
    ~TfrmBank1Wplata() override;

    // Opens the one window for a new entry (restored when it is open). The
    // register window may hand over the LP and the invoice number of an entry
    // it deleted to enter again.
    static void Pokaz(const QVariantList& args = {});
    // The open window, or nullptr.
    static TfrmBank1Wplata* instance();
    // The LP and invoice number of a re-entered entry.
    void SetReentered(int line, const QString& invoiceNumber);

    // What showing the window does: state cleared, parameters read, work
    // tables recreated, fields filled from the edit record.
    void FormShow();

    CurrencyEntry& entry() { return entry_; }
    const PayoutAllocation& allocation() const { return allocation_; }
    // The fields in the order of the Enter key.
    widgets::DateEdit* edData() const { return data_; }
    QLineEdit* edNrDowodu() const { return nrDowodu_; }
    QLineEdit* edNrTabeli() const { return nrTabeli_; }
    QLineEdit* edKursNbp() const { return kursNbp_; }
    QLineEdit* edKursBanku() const { return kursBanku_; }
    QLineEdit* edSymWal() const { return symWal_; }
    QLineEdit* edKod() const { return kod_; }
    QLabel* lblNazwa() const { return nazwa_; }
    QLineEdit* edNrFaktury() const { return nrFaktury_; }
    widgets::DateEdit* edDataFaktury() const { return dataFaktury_; }
    widgets::CurrencyEdit* edWartWaluta() const { return wartWaluta_; }
    widgets::CurrencyEdit* edWartPln() const { return wartPln_; }
    QLineEdit* edKonto() const { return konto_; }
    widgets::CurrencyEdit* edRoznicaKurs() const { return roznicaKurs_; }
    QLineEdit* edKontoWnrk() const { return kontoWnrk_; }
    QLineEdit* edKontoMark() const { return kontoMark_; }
    widgets::CurrencyEdit* edRoznicaBkurs() const { return roznicaBkurs_; }
    QLineEdit* edKontoWnbrk() const { return kontoWnbrk_; }
    QLineEdit* edKontoMabrk() const { return kontoMabrk_; }
    QRadioButton* rbPrzychod() const { return przychod_; }
    QRadioButton* rbRozchod() const { return rozchod_; }
    QCheckBox* cbZaliczka() const { return zaliczka_; }
    QCheckBox* cbOplataBankowa() const { return oplata_; }
    QCheckBox* cbPrzewalutowanie() const { return przewalutowanie_; }
    QPushButton* btnZatwierdz() const { return zatwierdz_; }
    QPushButton* btnRezygnuj() const { return rezygnuj_; }
    QPushButton* btnWyjscie() const { return wyjscie_; }
    QWidget* ContractorDifferenceGroup() const { return contractorGroup_; }
    QWidget* BankDifferenceGroup() const { return bankGroup_; }
    QLabel* lblMultiInvoiceNote() const { return multiNote_; }
    // The invoice panel.
    QWidget* InvoicePanel() const { return panel_; }
    QTableWidget* InvoiceGrid() const { return grid_; }
    QCheckBox* cbPokazRozliczone() const { return pokazRozliczone_; }
    QRadioButton* rbZakupowe() const { return zakupowe_; }
    QRadioButton* rbSprzedazy() const { return sprzedazy_; }
    QLabel* lblNegativeNote() const { return negativeNote_; }
    QPushButton* btnPotwierdzWybor() const { return potwierdz_; }
    // The "Parametry" menu.
    QAction* actReceiptAccount() const { return actReceipt_; }
    QAction* actPaymentAccount() const { return actPayment_; }
    QAction* actPositiveAccount() const { return actPositive_; }
    QAction* actNegativeAccount() const { return actNegative_; }
    QAction* actBankDifferenceRegister() const { return actRegister_; }

    // The steps the keys and buttons run.
    void ContractorCheck();
    void AmountConfirmation();
    void AccountConfirmation();
    void LoadOpenInvoices();
    void ConfirmInvoiceChoice();
    // Marks an invoice row of the panel (marking order is kept).
    void MarkInvoice(int row, bool marked);
    void SaveEntry();
    void Exit();
    // The window's frame became the active one again: a contractor chosen
    // meanwhile in the contractor list goes into the code field.
    void Activated();
    // The day before the entry date, kept as the rate table was entered: the
    // register list returns to it when this window closes.
    QDate RelocationDate() const { return relocationDate_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void buildPanel();
    void buildMenu();
    void fromRecord();
    void toRecord();
    void enter(QWidget* field);
    void focusIn(QWidget* field);
    void turnoverChanged();
    void specialBoxChanged(QCheckBox* box);
    void conversionChanged();
    void pickRate();
    void computeEntryDifference();
    void computeBankDifference();
    void differenceAccountEnter(QLineEdit* account, QWidget* next, bool lastOfPath);
    void settlementAccount();
    void updateSaveButton();
    void askParam(const char* name, const QString& caption);
    bool outflow() const;
    Decimal rateOf(const QLineEdit* edit) const;
    void focusField(const QString& field);

    core::TdmBazaFB& dm_;
    core::TdmZapis& zapis_;
    core::TdmFBDane& dane_;
    CurrencyEntry entry_;
    PayoutAllocation allocation_;
    CurrencyOptions options_;
    QStringList log_;
    QString reenteredInvoice_;
    QDate relocationDate_;
    int invoiceListSide_ = 2;
    bool noDifferenceMode_ = false;
    bool filling_ = false;

    QLabel* title_ = nullptr;
    QLabel* hint_ = nullptr;
    widgets::DateEdit *data_ = nullptr, *dataFaktury_ = nullptr;
    QLineEdit *nrDowodu_ = nullptr, *nrTabeli_ = nullptr, *kursNbp_ = nullptr, *kursBanku_ = nullptr,
              *symWal_ = nullptr, *kod_ = nullptr, *nrFaktury_ = nullptr, *konto_ = nullptr,
              *kontoWnrk_ = nullptr, *kontoMark_ = nullptr, *kontoWnbrk_ = nullptr, *kontoMabrk_ = nullptr;
    widgets::CurrencyEdit *wartWaluta_ = nullptr, *wartPln_ = nullptr, *roznicaKurs_ = nullptr,
                          *roznicaBkurs_ = nullptr;
    QLabel* nazwa_ = nullptr;
    QLabel* multiNote_ = nullptr;
    QRadioButton *przychod_ = nullptr, *rozchod_ = nullptr;
    QCheckBox *zaliczka_ = nullptr, *oplata_ = nullptr, *przewalutowanie_ = nullptr;
    QPushButton *zatwierdz_ = nullptr, *rezygnuj_ = nullptr, *wyjscie_ = nullptr;
    QWidget *contractorGroup_ = nullptr, *bankGroup_ = nullptr;
    QWidget* panel_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QCheckBox* pokazRozliczone_ = nullptr;
    QRadioButton *zakupowe_ = nullptr, *sprzedazy_ = nullptr;
    QLabel* negativeNote_ = nullptr;
    QPushButton *potwierdz_ = nullptr, *panelRezygnuj_ = nullptr;
    QMenuBar* menu_ = nullptr;
    QAction *actReceipt_ = nullptr, *actPayment_ = nullptr, *actPositive_ = nullptr, *actNegative_ = nullptr,
            *actRegister_ = nullptr;
};

} // namespace bank
