#pragma once
// "KTÓRY  REJESTR  WYBIERASZ ?" for the currency registers: the registers of
// a currency account that the login may use, the current account's line
// preselected; the chosen account goes to BankAccountCurrency.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace data {
class DataSet;
}

namespace bank {

class TfmWyborZlistyB : public QDialog {
    Q_OBJECT
public:
    explicit TfmWyborZlistyB(QWidget* parent = nullptr);
    // Fills the list from the register list; false (after the message) when
    // the login may use no currency register.
    bool Fill(data::DataSet& registers);
    QListWidget* ListBox1() const { return list_; }
    QLabel* label() const { return label_; }
    QPushButton* btnWybor() const { return ok_; }
    QPushButton* btnRezygnacja() const { return cancel_; }
    // The account of the chosen line, empty until a line was chosen.
    const QString& chosen() const { return chosen_; }
    void Choose();

private:
    QListWidget* list_;
    QLabel* label_;
    QPushButton *ok_, *cancel_;
    QString chosen_;
};

// Asks for the currency register from the register list of the master-data
// module (as the caller loaded it). On a choice BankAccountCurrency and
// account hold the chosen account; otherwise account is empty and
// BankAccountCurrency stays as it was.
bool ChooseCurrencyRegister(QString& account);

} // namespace bank
