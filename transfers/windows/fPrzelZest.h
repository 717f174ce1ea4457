#pragma once
// "Wydruk zestawienia przelewów": which transfers (not yet printed, all, or
// sent to the bank), the period and its date basis, the own banks, whose
// transfers and the order; the summary is printed or exported.

#include "transfers/printing/TransferSummary.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QPushButton;

namespace transfers {

class TfmPrzelZest : public QWidget {
    Q_OBJECT
public:
    explicit TfmPrzelZest(QWidget* parent = nullptr);
    ~TfmPrzelZest() override;
    static TfmPrzelZest* pokaz();

    QButtonGroup* rgKtore() const { return which_; }
    QButtonGroup* rgWgDaty() const { return dateBasis_; }
    QButtonGroup* rgBanki() const { return banks_; }
    QButtonGroup* rgSortowanie() const { return sort_; }
    QButtonGroup* rgCzyje() const { return whose_; }
    QComboBox* cbBank() const { return bank_; }
    QDateEdit* edOd() const { return from_; }
    QDateEdit* edDo() const { return to_; }

    // The request of the window's choices.
    printing::TZestawieniePrzelewow WywolanieWydruku() const;

public slots:
    // "&Przygotowanie wydruku ".
    void PrepareClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QButtonGroup* which_;
    QButtonGroup* dateBasis_;
    QButtonGroup* banks_;
    QButtonGroup* sort_;
    QButtonGroup* whose_;
    QComboBox* bank_;
    QDateEdit* from_;
    QDateEdit* to_;
    QPushButton* prepare_;
    QPushButton* preview_;
};

} // namespace transfers
