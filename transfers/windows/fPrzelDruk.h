#pragma once
// "Wydruk przelewów": the issued transfers on which the user chooses those to
// print on bank forms, approves them ("Zatwierdzanie przelewów"), moves them
// to the archive ("Przenoszenie przelewów do archiwum"), deletes them or
// changes their own bank or the payee's account. Thin: the work is
// transfers/printing.

#include "transfers/printing/PrintList.h"

#include <QDialog>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace transfers {

class TdmPrzelewy;

class TfmPrzelDruk : public QWidget {
    Q_OBJECT
public:
    explicit TfmPrzelDruk(TdmPrzelewy& dm, QWidget* parent = nullptr);
    ~TfmPrzelDruk() override;
    // Print or approval mode (the mode text PickListQuery decides which).
    static TfmPrzelDruk* pokaz();
    // Archive mode.
    static TfmPrzelDruk* pokaz1();

    int mode() const { return mode_; }
    widgets::DBGrid* grid() const { return grid_; }
    QPushButton* printButton() const { return btnDrukuj_; }
    QPushButton* approveButton() const { return btnZatwierdz_; }
    QPushButton* deleteButton() const { return btnSkasuj_; }
    QComboBox* copies() const { return copies_; }
    QCheckBox* wholeSet() const { return caly_; }
    QCheckBox* onlyUnapproved() const { return niezatw_; }
    QDateEdit* dateFrom() const { return od_; }
    QDateEdit* dateTo() const { return do_; }
    QLabel* sumLabel() const { return suma_; }

public slots:
    bool ListTransfers();
    void PrintSelected();
    void ApproveSelected();
    void ArchiveSelected();
    void WithdrawApproval();
    void DeleteCurrent();
    void DeleteSelected();
    void ChangeBankOfSelected();
    void MoveCurrentToBank();
    void ChangeAccount();
    void CorrectCurrent();
    void ShowInactiveContractorTransfers();
    void SelectAll();
    void ClearSelection();
    void RecomputeSum();
    void ApplyCondition();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setMode(int mode);
    QList<int> selectedKeys();
    int currentKey() const;
    QString currentText(const char* field) const;
    void showInvoices();
    void chooseConditionColumn(int column);

    TdmPrzelewy& dm_;
    int mode_ = printing::PrintMode;
    QString modeText_;
    QString sortField_;
    QString conditionColumn_;
    data::FieldFilter condition_;
    std::unique_ptr<printing::PrintWindowSets> sets_;

    QComboBox* copies_;
    QPushButton *btnDrukuj_, *btnZatwierdz_, *btnSkasuj_;
    QDateEdit *od_, *do_;
    QLabel* filterLabel_;
    QComboBox* operator_;
    QLineEdit* conditionText_;
    QCheckBox *faktury_, *niezatw_, *niewyslane_, *caly_;
    QComboBox* czyje_;
    QLabel* suma_;
    QLabel* bankLabel_;
    widgets::DBGrid* grid_;
    widgets::DBGrid* invoiceGrid_;
    bool closed_ = false;
};

// "Jaki wariant przelewu ?": "POLECENIE PRZELEWU" (1) or "WPŁATA GOTÓWKOWA" (2).
class TfmJakiVariantPrzel : public QDialog {
    Q_OBJECT
public:
    explicit TfmJakiVariantPrzel(QWidget* parent = nullptr);
    // The variant chosen; closing the dialog any other way gives 2.
    static int Run();
};

} // namespace transfers
