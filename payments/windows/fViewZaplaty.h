#pragma once
// "PRZEGLĄDANIE ZBIORU ZAPŁAT": the settlement items of invoices chosen by
// ticked conditions and a typed one, with the contractor's data; correction,
// a new free invoice row and deletion of a zero row for holders of P_105;
// printing and export of the grid. One window at a time.

#include "payments/browser/PaymentsBrowser.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DateEdit;
class DBGrid;
} // namespace widgets

namespace payments {

class TfmViewZaplaty : public QWidget {
    Q_OBJECT
public:
    TfmViewZaplaty();
    ~TfmViewZaplaty() override;

    static TfmViewZaplaty* instance();
    static void Pokaz();

    browser::PaymentsList& list() { return list_; }
    const browser::BrowserStatement& statement() const { return statement_; }

    // "&Pokaz faktury".
    void ShowInvoices();
    // The grid's menu items.
    void Search();
    void Correct();
    void AddInvoice();
    void DeleteZeroRow();
    // "Zapisz" of the correction panels.
    void SaveEdit();
    void CloseEdit();
    void PrintGrid();
    void ExportGrid();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    browser::BrowserChoice choice() const;
    void fillPanel(const browser::InvoiceRow& r);
    browser::InvoiceRow panelRow() const;
    void contractorEntered();
    void showCurrentRow();

    browser::PaymentsList list_;
    browser::BrowserStatement statement_;

    QButtonGroup* rgtf_ = nullptr;
    QCheckBox* cbArch_ = nullptr;
    QCheckBox* cbdf_ = nullptr;
    widgets::DateEdit* dFa1_ = nullptr;
    widgets::DateEdit* dFa2_ = nullptr;
    QCheckBox* cbKod_ = nullptr;
    QLineEdit* edKod_ = nullptr;
    QCheckBox* cbRej_ = nullptr;
    QLineEdit* edRej_ = nullptr;
    QCheckBox* cbNF_ = nullptr;
    QLineEdit* edNumfak_ = nullptr;
    QCheckBox* cbNazwa_ = nullptr;
    QLineEdit* edNazwa_ = nullptr;
    QCheckBox* cbMiasto_ = nullptr;
    QLineEdit* edMiasto_ = nullptr;
    QCheckBox* cbUlica_ = nullptr;
    QLineEdit* edUlica_ = nullptr;
    QCheckBox* cbInny_ = nullptr;
    QLineEdit* edWarunek_ = nullptr;
    QCheckBox* cbPuste_ = nullptr;
    QLabel* rowLabel_ = nullptr;
    widgets::DBGrid* grid_ = nullptr;

    // The correction panels.
    QGroupBox* panel_ = nullptr;
    QGroupBox* currencyPanel_ = nullptr;
    QLabel* currentNumber_ = nullptr;
    QLineEdit* eKod_ = nullptr;
    QLabel* eNazwa_ = nullptr;
    QLineEdit* eNumfak_ = nullptr;
    QLineEdit* eNumpofak_ = nullptr;
    widgets::DateEdit* eDataFa_ = nullptr;
    widgets::DateEdit* eDataWpl_ = nullptr;
    QButtonGroup* eRodzaj_ = nullptr;
    QLineEdit* eWartosc_ = nullptr;
    QLineEdit* eZaplata_ = nullptr;
    QLineEdit* eDowod_ = nullptr;
    widgets::DateEdit* eDataZapl_ = nullptr;
    widgets::DateEdit* eTermin_ = nullptr;
    QLineEdit* eKod2_ = nullptr;
    QLineEdit* eJakplaci_ = nullptr;
    QLineEdit* eRej_ = nullptr;
    QLineEdit* eTrasa_ = nullptr;
    QLineEdit* eNota_ = nullptr;
    QLineEdit* eKonto_ = nullptr;
    QLineEdit* ePrzelew_ = nullptr;
    QLineEdit* eWartWal_ = nullptr;
    QLineEdit* eZaplWal_ = nullptr;
    QLineEdit* eKurs_ = nullptr;
    QLineEdit* eKursZapl_ = nullptr;
    QLineEdit* eRoznica_ = nullptr;
    QLineEdit* eSymWal_ = nullptr;
    bool adding_ = false;
    browser::InvoiceRow edited_;
};

} // namespace payments
