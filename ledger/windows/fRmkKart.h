#pragma once
// "Kartoteka RMK": the accrual items of the active month with the splits of
// the current item; entering, correcting and deleting them, the carry into
// the next month, the month's write-off, its note, printout and sums per
// account. The item dialog "Wprowadzanie danych " and the split dialog
// "Dekret" are its modal dialogs.

#include "ledger/accruals/Accruals.h"

#include <QDialog>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class DataSet;
}
namespace widgets {
class CurrencyEdit;
class DateEdit;
class DBGrid;
} // namespace widgets

namespace ledger {

// The item dialog: a number of 0 enters a new item.
class TfmWprRmk1Poz : public QDialog {
    Q_OBJECT
public:
    explicit TfmWprRmk1Poz(int package, QWidget* parent = nullptr);

    widgets::DateEdit* edDataDok() const { return documentDate_; }
    QLineEdit* edNrDok() const { return number_; }
    widgets::DateEdit* edOd() const { return first_; }
    widgets::DateEdit* edDo() const { return last_; }
    widgets::CurrencyEdit* edWartosc() const { return value_; }
    widgets::CurrencyEdit* edWartoscObecna() const { return present_; }
    QLineEdit* edKonto() const { return account_; }
    QLineEdit* edUwagi() const { return remarks_; }
    QLineEdit* edNrPk() const { return pk_; }
    QComboBox* cbStrona() const { return side_; }
    QComboBox* cbMetoda() const { return method_; }
    // The item's number after a save (a new item's drawn number).
    int package() const { return entry_.package; }

    // "&Zapamiętaj": saves and closes; a refused save keeps the dialog open.
    void btnZapamietajClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    accruals::ItemEntry entry_;
    widgets::DateEdit *documentDate_, *first_, *last_;
    QLineEdit *number_, *account_, *remarks_, *pk_;
    widgets::CurrencyEdit *value_, *present_;
    QComboBox *side_, *method_;
    QLabel* f5_;
    QPushButton* save_;
};

// The split dialog: a key of 0 enters a new split of the item.
class TfmWprRmk1Dekr : public QDialog {
    Q_OBJECT
public:
    TfmWprRmk1Dekr(int package, int key, QWidget* parent = nullptr);

    QLineEdit* edKonto() const { return account_; }
    QComboBox* cbStrona() const { return side_; }
    QLineEdit* edProcent() const { return percent_; }
    void btnZapamietajClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    accruals::SplitEntry entry_;
    QLineEdit *account_, *percent_;
    QComboBox* side_;
};

class TfmRmkKart : public QWidget {
    Q_OBJECT
public:
    TfmRmkKart();
    ~TfmRmkKart() override;

    static TfmRmkKart* Pokaz();
    static TfmRmkKart* instance();

    widgets::DBGrid* gridItems() const { return itemsGrid_; }
    widgets::DBGrid* gridSplits() const { return splitsGrid_; }
    data::DataSet& items() { return lists_.items(); }
    data::DataSet& splits() { return lists_.splits(); }
    QLabel* lblNazwaKonta() const { return accountName_; }

    void btnNowyClick();
    void btnPoprawClick();
    void btnKasujClick();
    void btnInsDekrClick();
    void btnPoprawDekrClick();
    void btnDelDekrClick();
    void btnObliczClick();
    void btnNotaClick();
    void btnWydrukClick();
    void btnSumyKontClick();
    void btnPrzeniesClick();
    void NumerRejestru();
    void SumaKolumny();
    // Reads the items again, standing on the item when it is there.
    void Refresh(int package = 0);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void itemChanged();
    accruals::ItemRow currentRow();
    void editSplit(int key);

    accruals::AccrualLists lists_;
    widgets::DBGrid *itemsGrid_, *splitsGrid_;
    QLabel* accountName_;
};

} // namespace ledger
