/*
 * Declares the export window, which joins the transfer list, the own banks and the widgets that
 * filter and select. Its accessors hand out the inner widgets and the list, so outside code can
 * read and drive the window without going through the mouse.
 */
#pragma once
// "EXPORT PRZELEWÓW DO BANKU": the transfers of one own bank and day, their
// selection and its sum, the payee account check, and the run that writes
// the bank file and marks what it wrote.

#include "transfers/export/BankExport.h"

#include <QWidget>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace transfers {

class TfmExportDoBanku : public QWidget {
    Q_OBJECT
public:
    explicit TfmExportDoBanku(QWidget* parent = nullptr);
    ~TfmExportDoBanku() override;
    // Shows the window through its single-window holder. The window deletes itself on close, so
    // the returned pointer must not be kept beyond that.
    static TfmExportDoBanku* pokaz();

    widgets::DBGrid* grid() const { return grid_; }
    QDateEdit* edData() const { return date_; }
    QLineEdit* edPlik() const { return fileName_; }
    QLabel* resultLabel() const { return result_; }
    QLabel* sumLabel() const { return sum_; }
    QLabel* accountLabel() const { return account_; }
    QCheckBox* anyBankBox() const { return anyBank_; }
    QButtonGroup* dateKindGroup() const { return dateKind_; }
    QButtonGroup* whichGroup() const { return which_; }
    bankexport::ExportList& list() { return *list_; }

public slots:
    void ListTransfers();
    void BitBtn1Click();
    void SelectAll();
    void ClearSelection();
    void SumSelected();
    void ChangeBank();
    void CheckAccount();
    void DeleteCurrent();
    void ShowDates();

    // These getters stand under public slots but are called like plain methods.
    QButtonGroup* variantGroup() const { return variant_; }
    QWidget* variantBox() const { return variantBox_; }
    QPushButton* definitionButton() const { return definition_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showBank();
    void refreshFormat();
    void showFormatControls();
    bankexport::ListRequest request() const;

    // The grid is given a pointer to this list's data set, so the list is made once and then
    // closed and reopened, not replaced.
    std::unique_ptr<bankexport::ExportList> list_;
    QList<bankexport::OwnBank> banks_;
    // Index into banks_, not the bank's own number; -1 means there is no own bank.
    int bank_ = -1;
    // The widget pointers from here on are set in the constructor. Qt parents own the widgets, so
    // they are not deleted by hand.
    QLabel* bankName_;
    QLabel* bankAccount_;
    QLabel* bankFolder_;
    QLabel* format_;
    QDateEdit* date_;
    QComboBox* fileKind_;
    QWidget* fileKindPanel_;
    QLineEdit* fileName_;
    QButtonGroup* dateKind_;
    QButtonGroup* which_;
    QButtonGroup* whose_;
    QCheckBox* anyBank_;
    widgets::DBGrid* grid_;
    QLabel* sum_;
    QLabel* result_;
    QLabel* account_;
    QListWidget* dates_;
    QButtonGroup* variant_;
    QWidget* variantBox_;
    QPushButton* definition_;
};

} // namespace transfers
