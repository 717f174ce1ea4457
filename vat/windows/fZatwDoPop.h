#pragma once
// "Zatwierdzanie daty POP": the sales invoices of the active register under
// three filters, their tax-point date approved one at a time or for a chosen
// list, and such approvals revoked. Shown modally and freed by its opener.

#include "vat/taxpoint/PopApproval.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace widgets {
class DateEdit;
class DBGrid;
} // namespace widgets

namespace vat {

class TfmZatwDoPop : public QDialog {
    Q_OBJECT
public:
    TfmZatwDoPop();
    ~TfmZatwDoPop() override;

    // The opener of the menu row: the window over the active register, modal.
    static void Pokaz();

    taxpoint::PopList& list() { return list_; }
    // Reopens the list, standing on the package when given.
    void OpenList(int package = 0);
    void ApproveOne();
    void ApproveList();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    taxpoint::PopListChoice choice() const;
    taxpoint::ApprovalFilter approvalFilter() const;
    void filtersChanged();
    void changeRegister();
    void showRegister();

    taxpoint::PopList list_;
    QButtonGroup* rgOkres_ = nullptr;
    QButtonGroup* rgFaktury_ = nullptr;
    QButtonGroup* rgZatw_ = nullptr;
    widgets::DateEdit* edOdDnia_ = nullptr;
    widgets::DateEdit* edDoDnia_ = nullptr;
    QPushButton* sbtnRej_ = nullptr;
    QLabel* lbRej_ = nullptr;
    QPushButton* btn1_ = nullptr;
    QPushButton* btn2_ = nullptr;
    QLabel* info_ = nullptr;
    widgets::DBGrid* grid_ = nullptr;
};

} // namespace vat
