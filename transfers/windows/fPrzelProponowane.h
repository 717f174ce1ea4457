#pragma once
// "Proponowane przelewy": the proposed transfers (one per payee and account)
// with the invoices of the current one; paying the invoices of one payee, of
// all or of chosen payees builds each proposal's amount and title, and
// "Zapamiętaj zaznaczone" writes the marked proposals as transfer orders.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace transfers {

class TdmPrzelewy;

class TfmPrzelProponowane : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrzelProponowane(TdmPrzelewy& dm, QWidget* parent = nullptr);
    ~TfmPrzelProponowane() override;
    // Runs the window modally over the transfer data module.
    static void Run(TdmPrzelewy& dm, QWidget* parent = nullptr);

    widgets::DBGrid* gridPropozycje() const { return proposals_; }
    widgets::DBGrid* gridFaktury() const { return items_; }
    QCheckBox* cbZachowajTermin() const { return keepDueDates_; }
    QComboBox* cbSplit() const { return split_; }
    QDateEdit* edDataWyst() const { return issueDate_; }
    QLineEdit* edSuma() const { return sum_; }
    QLabel* lblNaglowek() const { return header_; }
    QLabel* lblBrakKonta() const { return noAccount_; }
    QLineEdit* tytul(int i) const { return title_[i]; }
    int ownBank() const { return ownBank_; }
    void setOwnBank(int nr) { ownBank_ = nr; }

    // Mode 1 with the invoice choice, mode 2 every invoice, for the current proposal.
    void PayCurrent(int mode);

public slots:
    void btnLiczenieClick();
    void btnWybierzBankClick();
    void btnZmienBankClick();
    void btnF4Click();
    void btnF5Click();
    void btnF6Click();
    void btnZapamietajClick();
    void btnKontaBankoweClick();
    void ProposalChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSum();
    void showTitleLines();
    void takeOwnBank();

    TdmPrzelewy& dm_;
    int ownBank_ = 0;
    bool shown_ = false;
    QPushButton* btnWybierzBank_;
    QWidget* bankPanel_;
    QLabel* bank_;
    QDateEdit* issueDate_;
    QDateEdit* executionDate_;
    QLabel* executionLabel_;
    QCheckBox* keepDueDates_;
    QComboBox* split_;
    QLabel* header_;
    widgets::DBGrid* proposals_;
    widgets::DBGrid* items_;
    QLabel* payee_;
    QLabel* account_;
    QLabel* noAccount_;
    QWidget* titlePanel_;
    QLineEdit* title_[4];
    QLineEdit* sum_;
};

} // namespace transfers
