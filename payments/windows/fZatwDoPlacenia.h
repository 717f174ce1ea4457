#pragma once
// "Zatwierdzanie faktur do płacenia": purchase invoices marked in the grid
// are approved for a transfer or for cash on a day, or their approval is
// withdrawn; the approvals for inactive contractors and the printout of the
// approved invoices of a period. One window at a time.

#include "payments/approval/PaymentApproval.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DateEdit;
class DBGrid;
} // namespace widgets

namespace payments {

class TfmZatwDoPlacenia : public QWidget {
    Q_OBJECT
public:
    TfmZatwDoPlacenia();
    ~TfmZatwDoPlacenia() override;

    static TfmZatwDoPlacenia* instance();
    static void Pokaz();

    approval::ApprovalList& list() { return list_; }

    void ShowInvoices();
    void Approve();
    void Withdraw();
    void ShowInactive();
    void PrintApproved();

private:
    approval::ApprovalChoice choice() const;
    void showCurrentRow();

    approval::ApprovalList list_;
    // The approvals for inactive contractors shown in the query viewer.
    std::unique_ptr<ReadList> inactive_;

    QButtonGroup* rg1_ = nullptr;
    QButtonGroup* rg2_ = nullptr;
    QCheckBox* cbTZ_ = nullptr;
    widgets::DateEdit* edOdDnia_ = nullptr;
    widgets::DateEdit* edDoDnia_ = nullptr;
    QCheckBox* cbdf_ = nullptr;
    widgets::DateEdit* dFa1_ = nullptr;
    widgets::DateEdit* dFa2_ = nullptr;
    QCheckBox* cbDW_ = nullptr;
    widgets::DateEdit* dWplywu1_ = nullptr;
    widgets::DateEdit* dWplywu2_ = nullptr;
    QCheckBox* cbKod_ = nullptr;
    QLineEdit* edKod_ = nullptr;
    QCheckBox* cbRej_ = nullptr;
    QLineEdit* edRej_ = nullptr;
    QCheckBox* cbNF_ = nullptr;
    QLineEdit* edNumfak_ = nullptr;
    QCheckBox* cbNazwa_ = nullptr;
    QLineEdit* edNazwa_ = nullptr;
    QCheckBox* cbWartosc_ = nullptr;
    QLineEdit* edWart_ = nullptr;
    widgets::DateEdit* dateEdit1_ = nullptr;
    QPushButton* btnZatwierdz_ = nullptr;
    QPushButton* btnOdwolaj_ = nullptr;
    QLabel* rowLabel_ = nullptr;
    widgets::DBGrid* grid_ = nullptr;
};

} // namespace payments
