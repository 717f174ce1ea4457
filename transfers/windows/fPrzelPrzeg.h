#pragma once
// "Przeglądanie wystawionych przelewów": the issued (mode 1) or archived
// (mode 2) transfers of a period, filtered, sorted and searched; the invoices
// of each; the print of one transfer and of its invoice list;
// deletions and corrections. Thin: the work is transfers/data/TransferBrowse
// and TransferCorrection, the printouts transfers/printing.

#include "platform/data/FieldFilter.h"
#include "transfers/data/TransferBrowse.h"

#include <QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace widgets {
class DBGrid;
class DateEdit;
} // namespace widgets

namespace transfers {

class TdmPrzelewy;

class TfmPrzelPrzeg : public QWidget {
    Q_OBJECT
public:
    TfmPrzelPrzeg(TdmPrzelewy& dm, int mode, QWidget* parent = nullptr);
    ~TfmPrzelPrzeg() override;
    // Mode 1 issued, 2 archived; an open window is brought to the front.
    static TfmPrzelPrzeg* Pokaz(int mode);

    int mode() const { return mode_; }
    data::DataSet& list() { return sets_->list(); }
    widgets::DBGrid* grid() const { return grid_; }
    widgets::DBGrid* invoiceGrid() const { return invoiceGrid_; }
    widgets::DateEdit* dateFrom() const { return od_; }
    widgets::DateEdit* dateTo() const { return do_; }
    QCheckBox* cbPoprawianie() const { return poprawianie_; }
    QCheckBox* cbFaktury() const { return faktury_; }
    QComboBox* cbCzyje() const { return czyje_; }
    QComboBox* cbOperator() const { return operator_; }
    QLineEdit* edWarunek() const { return conditionText_; }
    QComboBox* rgIlePrzelewow() const { return copies_; }
    QPushButton* btnSkasujOkres() const { return btnSkasujOkres_; }
    QAction* actPoprawianie() const { return actPoprawianie_; }
    QLabel* lblBank() const { return bankLabel_; }
    QLabel* lblFiltr() const { return filterLabel_; }

public slots:
    bool LoadTransfers();
    // The column the filter applies to (a click in the list).
    void ChooseFilterColumn(const QString& field);
    void ApplyFilter();
    void PrintTransfer();
    void PrintInvoiceList();
    void DeleteTransfer();
    void DeletePeriod();
    // Enter with "Włącz poprawianie": the simple correction dialog.
    void CorrectInPlace();
    // "Poprawianie przelewu": the full correction dialog.
    void CorrectFully();
    void Search();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int currentKey() const;
    void showInvoices();
    void locateKey(int key);

    TdmPrzelewy& dm_;
    int mode_;
    QString filterColumn_;
    QString searchField_;
    data::FieldFilter filter_;
    std::unique_ptr<BrowseSets> sets_;

    widgets::DateEdit *od_, *do_;
    QCheckBox *faktury_, *poprawianie_;
    QComboBox *czyje_, *operator_, *copies_;
    QLineEdit* conditionText_;
    QLabel *filterLabel_, *bankLabel_;
    QPushButton *btnDrukuj_, *btnSkasujOkres_;
    QMenu* popup_;
    QAction* actPoprawianie_;
    widgets::DBGrid* grid_;
    widgets::DBGrid* invoiceGrid_;
};

} // namespace transfers
