#pragma once
// "Obroty kontrahenta": what the firm bought from or sold to the contractor
// on which the shared contractor query stands, by year, month and item down
// to the documents, from the year in "Od roku" to the active one.

#include "masterdata/ContractorTurnover.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace widgets {
class DBGrid;
}

namespace masterdata {

class TfmObrMagaKontr : public QDialog {
    Q_OBJECT
public:
    // Opens the window modally for the current contractor of the shared query.
    static void Pokaz();
    TfmObrMagaKontr(int code, const QString& name, QWidget* parent = nullptr);
    ~TfmObrMagaKontr() override;

    // "&Pokaż", Enter in "Od roku" and a change of direction.
    void Compute();
    // The exports and printouts of the popup menus.
    void ExportItemsOfYear();
    void ExportItemsOfMonth();
    void ExportMonths();
    void PrintItemsOfYear();
    void PrintItemsOfMonth();
    // A double click on the items of the year: that item's documents of the year.
    void ShowItemDocuments();

    ContractorTurnover& turnover() { return *t_; }
    QLabel* lbKontrahent() const { return label_; }
    QLineEdit* edOdRoku() const { return edRok_; }
    QRadioButton* rbZakup() const { return rbZakup_; }
    QRadioButton* rbSprzedaz() const { return rbSprzedaz_; }
    widgets::DBGrid* gridYears() const { return gYears_; }
    widgets::DBGrid* gridMonths() const { return gMonths_; }
    widgets::DBGrid* gridItemsOfYear() const { return gItemsYear_; }
    widgets::DBGrid* gridItemsOfMonth() const { return gItemsMonth_; }
    widgets::DBGrid* gridDocuments() const { return gDocs_; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void shapeGrids();
    void printGrid(widgets::DBGrid& grid, const QString& what);
    std::unique_ptr<ContractorTurnover> t_;
    QLabel* label_;
    QLineEdit* edRok_;
    QRadioButton* rbZakup_;
    QRadioButton* rbSprzedaz_;
    widgets::DBGrid *gYears_, *gMonths_, *gItemsYear_, *gItemsMonth_, *gDocs_;
    bool busy_ = false;
    bool shown_ = false;
};

} // namespace masterdata
