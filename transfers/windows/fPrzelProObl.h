#pragma once
// "Przelewy proponowane - liczenie": which invoices the proposals take (by
// due date, approval or invoice date, with their dates), whether payees with
// a balance below zero are left out; "OK" computes the proposals.

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace transfers {

class TdmPrzelewy;

class TfmPrzelProObl : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrzelProObl(TdmPrzelewy& dm, QWidget* parent = nullptr);

    // The items of "Które faktury wybrać", in order.
    QRadioButton* item(int i) const { return items_[i]; }
    QDateEdit* dateFrom(int i) const { return from_[i]; }
    QDateEdit* dateTo(int i) const { return to_[i]; }
    QCheckBox* cbOpuscUjemne() const { return skipNegative_; }
    int chosenItem() const;

public slots:
    void btnOKClick();

private:
    TdmPrzelewy& dm_;
    QRadioButton* items_[5];
    QDateEdit* from_[5];
    QDateEdit* to_[5];
    QCheckBox* skipNegative_;
    QProgressBar* progress_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace transfers
