#pragma once
// "Pozycja w raporcie kasowym": one position of a cash or bank report, shown
// and, with the right, corrected (cash::PositionCorrection does the work).
// Opened modally by the reports window on the row of the ledger row editor.

#include "cash/imports/PositionCorrection.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace widgets {
class CurrencyEdit;
class DateEdit;
} // namespace widgets

namespace cash {

class TfmView1Kasy : public QDialog {
    Q_OBJECT
public:
    explicit TfmView1Kasy(QWidget* parent = nullptr);
    ~TfmView1Kasy() override;

    // Shows the window modally on the editor's row.
    static void Pokaz();

    PositionCorrection& correction() { return correction_; }
    QLineEdit* edNrDok() const { return nrDok_; }
    QLineEdit* edLp() const { return lp_; }
    widgets::DateEdit* edData() const { return date_; }
    QLineEdit* edNrDowodu() const { return reportNumber_; }
    QLineEdit* edTresc() const { return text_; }
    QLineEdit* edKonto() const { return account_; }
    widgets::CurrencyEdit* edWn() const { return debit_; }
    widgets::CurrencyEdit* edMa() const { return credit_; }
    QLineEdit* edNumfak() const { return invoice_; }
    QWidget* pnlWaluta() const { return currency_; }
    QPushButton* btnZapisz() const { return save_; }

    // Enter in the account edit or leaving it: the account completed and
    // checked; false (told, the typed text back) when refused.
    bool CompleteAccount();
    void Save();
    // Shows the correction's current row.
    void ShowRow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    PositionCorrection correction_;
    QLabel* accountName_;
    QLabel* contractor_;
    QLabel* paymentDate_;
    QLabel* currencyText_;
    QLineEdit* nrDok_;
    QLineEdit* lp_;
    widgets::DateEdit* date_;
    QLineEdit* reportNumber_;
    QLineEdit* text_;
    QLineEdit* account_;
    widgets::CurrencyEdit* debit_;
    widgets::CurrencyEdit* credit_;
    QLineEdit* invoice_;
    QWidget* currency_;
    QPushButton* exit_;
    QPushButton* save_;
};

} // namespace cash
