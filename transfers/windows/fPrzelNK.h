#pragma once
// One payee: the contractor's data, its main account and bank, its further
// accounts, the white-list check and the accounts the white list knows.
// Edit mode for a contractor code; a special payee (code 0) by its account;
// otherwise a new payee, whose code "Znajdź pierwszy wolny" proposes.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace transfers {

class TdmPrzelewy;

class TfmPrzelNK : public QDialog {
    Q_OBJECT
public:
    // code: ChosenContractorCode of the caller; presetAccount: the account of
    // the payee list's row (a special payee when code is 0).
    TfmPrzelNK(TdmPrzelewy& dm, int code, const QString& presetAccount = {}, QWidget* parent = nullptr);
    // Sets ChosenContractorCode and shows the dialog modally in normal size.
    static int ShowNew(int code, const QString& caption = {});

    bool newPayee() const { return newPayee_; }
    QLineEdit* ekod() const { return kod_; }
    QLineEdit* eNip() const { return nip_; }
    QLineEdit* eNazwa() const { return nazwa_; }
    QLineEdit* eKonto() const { return konto_; }
    QLineEdit* eBank() const { return bank_; }
    QLabel* lblWynik() const { return wynik_; }
    QLabel* lblIlosc() const { return ilosc_; }
    QPushButton* btnPierwszyWolny() const { return wolny_; }
    widgets::DBGrid* gridKonta() const { return grid_; }

public slots:
    void btnZatwierdzClick();
    void btnPierwszyWolnyClick();
    void btnSprawdzClick();
    void btnPokazDaneClick();
    void btnDopiszKontaClick();
    // "<<--" or a double click: the current further account becomes the main one.
    void btnGlowneClick();
    void DeleteCurrentAccount();
    void DeleteOtherAccounts();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int code() const;
    void loadAccounts();

    TdmPrzelewy& dm_;
    bool newPayee_ = false;
    QLineEdit* kod_;
    QLineEdit* nip_;
    QLineEdit* nazwa_;
    QLineEdit* nazwa2_;
    QLineEdit* adres_;
    QLineEdit* adres2_;
    QLineEdit* konto_;
    QLineEdit* bank_;
    QLabel* wynik_;
    QLabel* ilosc_;
    QPushButton* wolny_;
    QPushButton* zatwierdz_;
    widgets::DBGrid* grid_;
};

} // namespace transfers
