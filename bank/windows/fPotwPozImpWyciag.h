#pragma once
// "Pozycja wyciągu": one statement line settled by hand. The line's
// contractor (typed, searched by tax number or name, or found through an
// invoice number), that contractor's open invoices with what the line pays to
// each, and the commands that spend the line and confirm it. Modal; opened by
// the import window with the line key, its account, its contractor and the
// import's file type.

#include "bank/statements/LineConfirmation.h"

#include <QDialog>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace bank {

class TfmPotwPozImpWyciag : public QDialog {
    Q_OBJECT
public:
    static void Pokaz(const QVariantList& args);
    TfmPotwPozImpWyciag(int lineKey, int code, int fileType, QWidget* parent = nullptr);
    ~TfmPotwPozImpWyciag() override;

    statements::LineConfirmation& logic() { return *logic_; }
    data::DataSet& invoices() { return *invoices_; }
    QLineEdit* edKod() const { return edKod_; }
    QLabel* LbNazwa() const { return lbNazwa_; }
    QLabel* lbAdres() const { return lbAdres_; }
    QLabel* lbStrona() const { return lbStrona_; }
    QLineEdit* edRozdysponowano() const { return edRozdysponowano_; }
    QLineEdit* edPozostalo() const { return edPozostalo_; }
    QLineEdit* edNumfak() const { return edNumfak_; }
    QLineEdit* edTresc() const { return edTresc_; }
    QLineEdit* edWplata() const { return edWplata_; }
    QLineEdit* edKonto() const { return edKonto_; }
    QLineEdit* edSumaWplat() const { return edSumaWplat_; }
    QLineEdit* edRoznica() const { return edRoznica_; }
    QGroupBox* pnFaktura() const { return pnFaktura_; }
    widgets::DBGrid* DBGrid1() const { return grid_; }
    QPushButton* Btn1() const { return btn1_; }
    QPushButton* Btn3() const { return btn3_; }
    QPushButton* btn4() const { return btn4_; }
    QPushButton* btn5() const { return btn5_; }
    QAction* PayOneDateAction() const { return payDate_; }
    QAction* AssignAccountAction() const { return assign_; }
    QAction* SwitchSideAction() const { return switchSide_; }

    void FormShow();
    // Leaving the contractor code; false keeps the focus in the field.
    bool edKodExit();
    // Enter in the contractor code ("+" and a tax number searches by it).
    void edKodEnter();
    // F2: the contractor search by the counterparty's name.
    void SearchContractor();
    // Enter in the invoice number.
    void edNumfakEnter();
    // Enter in the grid: the payment of the current invoice.
    void EditInvoicePayment();
    void PayInvoicesOfDate();
    void Btn1Click();
    void Btn3Click();
    void btn4Click();
    void btn5Click();
    void AssignAccount();
    void SwitchSide();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void LoadContractor(int code);
    void ShowInvoices(int placeOn = 0);
    void ShowRemaining();
    void ClearChosenInvoice();
    void allocateByTitle();
    void showInvoicePanel(const statements::FoundInvoice& invoice);
    void chooseInvoice(const statements::FoundInvoice& invoice);
    void paymentEntered();
    void accountEntered();
    int currentRow() const;
    core::Money typedPayment() const;
    void showSide();
    // The contractor search by name in mode "WYCIAG_BANK"; the chosen code, 0 when none.
    int searchByName();
    void takeSearchedCode(int code);

    std::unique_ptr<statements::LineConfirmation> logic_;
    data::DataSet* invoices_; // the logic's list the grid shows
    int lineKey_;
    int fileType_;
    QString contractorName_;

    QLineEdit *edKod_, *edRozdysponowano_, *edPozostalo_, *edNumfak_, *edTresc_, *edWplata_, *edKonto_;
    QLineEdit *edSumaWplat_, *edRoznica_;
    QLabel *lbNazwa_, *lbAdres_, *lbLinia_, *lbTytul_, *lbKwota_, *lbStrona_, *lbLp_, *lbNazwaKonta_, *lbF5_;
    QLabel* lbFaktura_[5];
    QGroupBox* pnFaktura_;
    widgets::DBGrid* grid_;
    QPushButton *btn1_, *btn3_, *btn4_, *btn5_, *btnExit_;
    QAction *payDate_, *assign_, *switchSide_;
};

} // namespace bank
