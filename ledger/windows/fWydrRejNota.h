#pragma once
// "NOTA Z REJESTRU": the print dialog of the register in use. It prints the
// register note, the posting reports of purchase, sales and additional
// registers and, in note mode (FormCommand "WNKS"), the accounting note;
// which groups show follows the register's kind, the mode and the choices.

#include "ledger/printouts/RegisterNotePrint.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ledger {

class TfmWydrRejNota : public QWidget {
    Q_OBJECT
public:
    TfmWydrRejNota();
    ~TfmWydrRejNota() override;

    static TfmWydrRejNota* pokaz();
    static TfmWydrRejNota* instance();

    printouts::RegisterNotePrintouts& printouts() { return *printouts_; }
    QDateEdit* dateFrom() const { return from_; }
    QDateEdit* dateTo() const { return to_; }
    QRadioButton* detailed() const { return detailed_; }
    QRadioButton* sums() const { return sums_; }
    QRadioButton* byAccounts() const { return byAccounts_; }
    QRadioButton* byInvoices() const { return byInvoices_; }
    QCheckBox* stripes() const { return stripes_; }
    QRadioButton* byCode() const { return byCode_; }
    QRadioButton* byPosition() const { return byPosition_; }
    QRadioButton* accountKind(int i) const { return kinds_[i]; }
    QCheckBox* wholeMonth() const { return wholeMonth_; }
    QCheckBox* severalMonths() const { return severalMonths_; }
    QGroupBox* sortGroup() const { return sortGroup_; }
    QGroupBox* orderGroup() const { return orderGroup_; }
    QGroupBox* accountGroup() const { return accountGroup_; }
    QWidget* notePanel() const { return notePanel_; }
    QRadioButton* group20() const { return group20_; }
    QRadioButton* withoutAccounts() const { return withoutAccounts_; }
    QRadioButton* currency() const { return currency_; }
    QPushButton* btnWydruk() const { return print_; }

    // The dialog's fields into the printouts' settings.
    void TakeSettings();
    // Shows and hides the groups as the kind, the mode and the choices say.
    void UpdateVisibility();
    bool WydrukClick();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<printouts::RegisterNotePrintouts> printouts_;
    QDateEdit* from_;
    QDateEdit* to_;
    QRadioButton* sums_;
    QRadioButton* detailed_;
    QGroupBox* sortGroup_;
    QRadioButton* byAccounts_;
    QRadioButton* byInvoices_;
    QCheckBox* stripes_;
    QGroupBox* orderGroup_;
    QRadioButton* byCode_;
    QRadioButton* byPosition_;
    QGroupBox* accountGroup_;
    QRadioButton* kinds_[3];
    QCheckBox* wholeMonth_;
    QCheckBox* severalMonths_;
    QWidget* notePanel_;
    QRadioButton* allAccounts_;
    QRadioButton* group20_;
    QRadioButton* withAccounts_;
    QRadioButton* withoutAccounts_;
    QRadioButton* pln_;
    QRadioButton* currency_;
    QPushButton* print_;
    QPushButton* close_;
};

} // namespace ledger
