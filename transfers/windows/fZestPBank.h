#pragma once
// "Zestawienie zbiorcze przelewów": one own bank's transfers of one date,
// grouped by the payee's bank. Opened from the bank export window with the
// exported file's condition, or with a condition typed here.

#include "transfers/printing/BankSummary.h"

#include <QVariantList>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace transfers {

class TfmZestPBank : public QWidget {
    Q_OBJECT
public:
    // args: the exported file's name and the operator (empty for everyone's)
    // and the export window's own bank, when opened from there.
    explicit TfmZestPBank(const QVariantList& args, QWidget* parent = nullptr);
    ~TfmZestPBank() override;
    static TfmZestPBank* pokaz(const QVariantList& args = {});

    QDateEdit* edData() const { return date_; }
    QLineEdit* edWarunek() const { return condition_; }
    QComboBox* cbBank() const { return bank_; }
    QLabel* lblKonto() const { return account_; }

public slots:
    // "&Wydruk zestawienia"; false when the condition was refused.
    bool PrintClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showAccount();

    QList<printing::SummaryBank> banks_;
    QDateEdit* date_;
    QLineEdit* condition_;
    QComboBox* bank_;
    QLabel* account_;
    // The export window's condition as shown, with its values.
    QString presetText_;
    QString fileName_, operatorName_;
};

} // namespace transfers
