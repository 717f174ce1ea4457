/*
 * Declares a window that keeps one order in its own input widgets and works against a data module
 * held by reference. The public accessors hand out the widgets themselves, so outside code can
 * read and change the same state that the slots work on. For a save, entered() gathers that state
 * into one value without changing the window.
 */
#pragma once
// "Wystawianie przelewów": one transfer order at a time: the own bank to pay
// from, the payee and its account, the amount, four title lines, the type
// (ZUS and tax transfers with their own fields), the dates; saved through
// the transfer data module.

#include <QWidget>

// Declarations are enough here because the class holds these types only by pointer. Code that
// calls into a widget taken from an accessor has to include the widget's own header.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class CurrencyEdit;
}

namespace transfers {

class TdmPrzelewy;
// entered() returns this by value, which a declaration may do with an incomplete type. The full
// definition must be visible where entered() is defined or called.
struct EnteredTransfer;

class TfmPrzelWyst : public QWidget {
    Q_OBJECT
public:
    explicit TfmPrzelWyst(TdmPrzelewy& dm, QWidget* parent = nullptr);
    ~TfmPrzelWyst() override;
    static TfmPrzelWyst* Pokaz();

    void StartNewTransfer();
    void LoadBeneficiaryAccounts();
    void UpdateSaveButtons();
    void FillTransferTypes();
    void SetTitleLineLength();
    void PickRememberedTitle();

    QComboBox* cbTyp() const { return typ_; }
    QComboBox* cbKonta() const { return konta_; }
    QComboBox* cbZapamietaj() const { return zapamietaj_; }
    QComboBox* cbOkres() const { return okres_; }
    // There is no range check: i must be 0 to 3, the indexes of tytul_.
    QLineEdit* tytul(int i) const { return tytul_[i]; }
    widgets::CurrencyEdit* edKwota() const { return kwota_; }
    QLineEdit* edRok() const { return rok_; }
    QLineEdit* edNrOkresu() const { return nrOkresu_; }
    QLineEdit* edSymbol() const { return symbol_; }
    QLineEdit* edOpis() const { return opis_; }
    QLabel* lblWynik() const { return wynik_; }
    QLabel* lblNip() const { return nip_; }
    QPushButton* btnZapamietaj() const { return btnZapamietaj_; }
    QPushButton* btnZapamietajDrukuj() const { return btnZapamietajDrukuj_; }
    QWidget* pnlPodatek() const { return podatek_; }
    bool payeeChosen() const;

public slots:
    void btnZapamietajPrzelewClick();
    // "Zapamietaj i wyDrukuj": saved approved and printed at once.
    void SaveAndPrint();
    void btnWyborFakturClick();
    void btnWybierzWierzycielaClick();
    void btnZmienWierzycielaClick();
    void btnWybierzBankClick();
    void btnZmienBankClick();
    void btnSprawdzKontoClick();
    void btnDaneBialaListaClick();
    void btnNowyKontrahentClick();
    void btnKontaKlientaClick();
    void btnProponowaneClick();
    void btnWykazFakturClick();
    void TypeChanged();

protected:
    // Qt calls this only for objects that had installEventFilter() called with this window.
    // Returning true stops the event before the watched widget sees it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showPayeePanel(bool chosen);
    void showBankPanel(bool chosen);
    void afterPayeeChosen(bool enableMode2);
    void applyPreset();
    int payeeCode() const;
    void writeAmounts();
    int searchPayee();
    // What the window holds, as the saves take it.
    EnteredTransfer entered() const;
    void setSaveEnabled(bool on);
    void saveSpecification();

    // Not owned: the data module has to outlive the window.
    TdmPrzelewy& dm_;
    QString exportCode_;
    bool bankChosen_ = false;
    bool closed_ = false;

    // The widget pointers from here on have no initialisers, unlike the flags above. They hold
    // nothing usable until they are assigned, so no method that reads them may run before that.
    QPushButton* btnWybierzBank_;
    QWidget* bankPanel_;
    QLabel* bank_;
    QPushButton* btnWybierzWierzyciela_;
    QWidget* payeePanel_;
    QLabel* payee_;
    QLabel* nip_;
    QComboBox* konta_;
    QLabel* wynik_;
    QCheckBox* tylkoZatwierdzone_;
    QDateEdit* okresOd_;
    QDateEdit* okresDo_;
    QPushButton* btnWykazFaktur_;
    widgets::CurrencyEdit* kwota_;
    widgets::CurrencyEdit* kwotaVat_;
    QPushButton* btnWyborFaktur_;
    QLineEdit* tytul_[4];
    QComboBox* zapamietaj_;
    QComboBox* typ_;
    QComboBox* rodzajZus_;
    QComboBox* tytulPlatnosci_;
    QWidget* podatek_;
    QLineEdit* rok_;
    QLineEdit* nrOkresu_;
    QLineEdit* symbol_;
    QComboBox* okres_;
    QLineEdit* opis_;
    QDateEdit* dataWyst_;
    QDateEdit* dataTran_;
    QCheckBox* split_;
    QLineEdit* nrFaktury_;
    QCheckBox* jedenPrzelew_;
    QComboBox* jakieFaktury_;
    QComboBox* ilePrzelewow_;
    QPushButton* btnZapamietaj_;
    QPushButton* btnZapamietajDrukuj_;
};

} // namespace transfers
