#pragma once
// "Lista pól wybranych do wydruku": the columns of a grid, each switched
// on or off, retitled, resized, given a mask, an alignment and a sum, then
// printed through a layout built from the list.

#include "printing/ColumnList.h"

#include <QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
class QLineEdit;
class QTableView;

namespace widgets {
class DBGrid;
}

namespace printing {

// The rows and the columns of a grid as the printout takes them: the grid's
// dataset, and its columns in grid order with their titles, widths and colours.
GridPrint GridPrintOf(widgets::DBGrid& grid);

class ColumnListModel;

class TfmQryWydruk : public QDialog {
    Q_OBJECT
public:
    TfmQryWydruk(const GridPrint& grid, RuleSet rules, QWidget* parent = nullptr);
    ~TfmQryWydruk() override;

    // The window for a grid (the standard rules), at most one, in the main window.
    static int pokaz(widgets::DBGrid& grid) { return pokaz(GridPrintOf(grid)); }
    static int pokaz(const GridPrint& grid);
    // The same on a window of its own, shown modally and freed.
    static bool PokazModal(widgets::DBGrid& grid) { return PokazModal(GridPrintOf(grid)); }
    static bool PokazModal(const GridPrint& grid);
    // The window for a grid with column bands (the extended rules).
    static int XPokaz(widgets::DBGrid& grid) { return XPokaz(GridPrintOf(grid)); }
    static int XPokaz(const GridPrint& grid);
    static TfmQryWydruk* instance();

    // Where the list lives: TEMP_DWY1 of the workstation's temporary
    // database when one is open, else memory.
    using StoreFactory = std::function<std::unique_ptr<ColumnListStore>()>;
    static StoreFactory& storeFactory();

    // Builds the list from the grid's columns (when the window shows).
    void FormShow();
    ColumnListStore& store() { return *store_; }
    QLineEdit* titleBox() const { return title1_; }
    QLineEdit* title2Box() const { return title2_; }
    int fontSize() const;
    void setFontSize(int points);
    QTableView* listView() const { return view_; }

public slots:
    void btnWdrukClick();
    void btnZaznaczClick();
    void btnOdznaczClick();
    void btnWyjscieClick();
    // Deletes the list's current row after the user confirms.
    void deleteCurrentRow();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void reload();

    GridPrint grid_;
    RuleSet rules_;
    std::unique_ptr<ColumnListStore> store_;
    bool built_ = false;
    ColumnListModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    QLineEdit* title1_ = nullptr;
    QLineEdit* title2_ = nullptr;
    QButtonGroup* fontGroup_ = nullptr;
};

} // namespace printing
