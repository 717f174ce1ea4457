#pragma once
// "Wprowadzanie dekretów": types the lines of a booking order into the entry
// window's work lines, one line at a time ("Metoda 1") or a pair of lines for
// one amount ("Metoda2"), with the invoice data of settlement accounts
// ("INNE DANE DO WINDYKACJI") and the class-5 split of a class-4 cost.
// Enter leads from field to field; the account fields show an account's
// history and "RK1" the vehicles from their popups.

#include "ledger/DecreeEntry.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace widgets {
class CurrencyEdit;
class DateEdit;
} // namespace widgets

namespace ledger {

class TdmAutoKsiegowanie;

class TfmWprPkPages : public QDialog {
    Q_OBJECT
public:
    // mode 1: a new line; 2: the current line corrected (only "Metoda 1").
    TfmWprPkPages(TWorkLines& lines, int& current, int mode, QWidget* parent = nullptr);

    // ---- fields (tests fill them) ----
    QTabWidget* pages() const { return pages_; }
    widgets::DateEdit *edData1, *edDataDok1, *edData2, *edDataDok2;
    QLineEdit *edNumer1, *edFaktura1, *edTresc1, *edKonto1, *edRK1, *edRK11, *edRK21, *edKurs, *edWal;
    widgets::CurrencyEdit *edWn, *edMa, *edKwota;
    QLineEdit *edNumer2, *edFaktura2, *edTresc2, *edKontoWn, *edKontoMa;
    QLineEdit *edRKWn, *edRK1Wn, *edRK2Wn, *edRKMa, *edRK1Ma, *edRK2Ma;
    // The multi-line descriptions that replace "Tresc operacji" where the
    // installation describes operations in lines (null otherwise).
    QPlainTextEdit *mmTresc1 = nullptr, *mmTresc2 = nullptr;
    QLineEdit* edKontrahent;
    QLabel* lbKontrahent;
    QCheckBox* cbWindykacja;
    QGroupBox* panel;
    QComboBox* cbKierunek; // 0 "Zakup", 1 "Sprzedaż"
    QLineEdit *edPlatnik, *edKod;
    widgets::DateEdit *edDataWplywu, *edTermin;
    widgets::CurrencyEdit *edWartosc, *edZaplata;
    QPushButton *btnZapisz1, *btnZapisz2, *btnZapiszPanel;
    QLabel* lbWindykacje; // "Tak jest w windykacjach": what the settlement file holds
    QLabel* lbF5Konta;    // shown while an account field has the focus
    QMenu* accountPopup;  // "Historia konta" of the account fields
    QMenu* rk1Popup;      // "Wykaz samochodów" of "RK1"

    // "&Zapisz" of each page and of the settlement panel.
    void Zapisz1();
    void Zapisz2();
    void ZapiszPanel();
    // Opens the dialog modally on the lines; true when it closed with OK.
    static bool OpenDecreeDialog(TWorkLines& lines, int& current, int mode);
    // Leaving "Kontrahent": a code typed is looked up, other texts search the list.
    void ContractorLeft();
    // F5 in "Kontrahent": the contractor list without a filter.
    void PickContractor();
    // Enter in the payer code: the invoice's settlement rows of that payer.
    void LookUpInvoice();
    // The contractor must belong to the payer, else one of the payer's is chosen.
    bool CheckPayer();
    // "Historia konta": the history of the account typed in the field (more than two characters).
    void ShowAccountHistory(QLineEdit* field);
    // "Wykaz samochodów".
    void ShowVehicles();
    // The cost types ("RK", or with second "RK1") chosen into the field.
    void PickCostType(QLineEdit* field, bool second);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Enter in a field: on to the next one, after the field's own work.
    void enterIn(QWidget* field);
    void fillFromCurrentLine();
    // The description of a page: its memo's text cut to the description width, or its field.
    QString description(int page) const;
    bool checkDate(widgets::DateEdit* edit);
    bool checkAccount(QLineEdit* edit);
    void openPanel(const QString& account, core::Money debit, core::Money credit, const QDate& documentDate);
    Method1Fields method1() const;
    Method2Fields method2() const;
    DecreeCommon common() const;
    void writeMethod1();
    void writeMethod2();
    void clearAfterWrite();

    TWorkLines& lines_;
    int& current_;
    int mode_;
    QTabWidget* pages_;
    int panelPage_ = 0;
    core::Money kwotaWn_, kwotaMa_; // the amounts of a settlement pair of "Metoda2"
    int fv_ = 0;                    // VAT kind and payment way found for the invoice
    int jakPlaci_ = 0;
    QLineEdit* popupField_ = nullptr; // the account field whose popup is shown
    QString contractorChecked_;       // "Kontrahent" as its last check left it
};

} // namespace ledger
