#pragma once
// "Wprowadzanie bilansu otwarcia": the opening balance typed line by line into
// the start of the active month, with the list of its lines and their totals,
// the deletion of lines and of settled accounts or invoices, the list of
// contractor invoices missing from the settlements and a contractor's payment
// balance.

#include "ledger/openingbalance/OpeningBalance.h"
#include "ledger/openingbalance/OpeningBalanceList.h"

#include <QWidget>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace widgets {
class CurrencyEdit;
class DateEdit;
class DBGrid;
} // namespace widgets
namespace ui {
class TIBDBGridPopupMenu;
}

namespace ledger {

class TfmWprBo : public QWidget {
    Q_OBJECT
public:
    TfmWprBo();
    ~TfmWprBo() override;
    static void pokaz();
    static TfmWprBo* instance();

    openingbalance::OpeningBalanceList& lines() { return *list_; }
    // The fields as an entry, and back.
    openingbalance::Entry entry() const;
    void showEntry(const openingbalance::Entry& e);

    void ConfirmSave();
    void ClearEntry();
    void LoadLines(qint64 locateKey = 0);
    void DeleteLine();
    void DeleteSettledLines(openingbalance::SettledBy by);
    void MissingInvoices();
    void PaymentBalance();
    void SortFreely();
    void FilterFreely();
    // Enter in the fields of the keyboard flow.
    void ContractorEntered();
    void InvoiceValueEntered();
    void PaymentEntered();
    void AccountEntered();
    void KindChosen(int kind);
    // A contractor picked in the contractor list.
    void Activated();

    widgets::DateEdit *edDataBilansu, *edDataFaktury, *edDataWplywu, *edTerminZaplaty;
    QRadioButton* rbRodzaj[3];
    QLineEdit *edNumfak, *edKonto, *edKod, *edSymWal, *edKurs;
    widgets::CurrencyEdit *edKwotaWn, *edKwotaMa, *edWartosc, *edZaplata, *edWartoscWal, *edZaplataWal;
    QLabel *lbNazwaKonta, *lbNazwaKontrahenta, *lbSumaWn, *lbSumaMa, *lbKontoListy, *lbPodpowiedz;
    QGroupBox *gbWindykacja, *gbWaluta;
    widgets::DBGrid* dbgBo;
    QPushButton *btnZapisz, *btnWyczysc, *btnKasuj, *btnSaldo, *btnBrakujace, *btnWyjscie;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showTotals();
    void showCurrentLine();

    std::unique_ptr<openingbalance::OpeningBalanceList> list_;
    ui::TIBDBGridPopupMenu* popup_;
};

} // namespace ledger
