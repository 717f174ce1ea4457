#pragma once
// "Wpisywanie gotówki do kasy": how much of the invoice is paid at once into
// the active cash register or, without one, handed to debt collection and on
// which date. The answer is PaidAtEntryAmount and PaidAtEntryDate; any way
// of closing other than Enter or "&Zapisz" leaves the amount 0.

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

namespace widgets {
class CurrencyEdit;
class DateEdit;
} // namespace widgets

namespace registers {

class TfmWpiszGK : public QDialog {
    Q_OBJECT
public:
    explicit TfmWpiszGK(QWidget* parent = nullptr);

    widgets::CurrencyEdit* amountEdit() const { return edKwota_; }
    widgets::DateEdit* dateEdit() const { return edDataZaplaty_; }
    QWidget* datePanel() const { return datePanel_; }
    QLabel* heading() const { return heading_; }
    QPushButton* saveButton() const { return btnZapisz_; }
    QPushButton* cancelButton() const { return btnRezygnacja_; }

    void Save();
    void Cancel();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void takeAmount();
    widgets::CurrencyEdit* edKwota_;
    widgets::DateEdit* edDataZaplaty_;
    QWidget* datePanel_;
    QLabel *heading_, *lbKasa_;
    QPushButton *btnZapisz_, *btnRezygnacja_;
};

// Shows the dialog modally; the caller reads PaidAtEntryAmount and PaidAtEntryDate afterwards.
void ShowCashAmountDialog();

} // namespace registers
