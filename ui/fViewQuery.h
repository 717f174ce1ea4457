#pragma once
// The query viewers. TfmViewQuery shows a dataset another window prepared,
// read-only, with its title, printing, export, column search, column sums
// and sorting by a column title; the caller's mode globals switch on extra
// actions (filtering the rights history, editing an EU VAT line, removing
// duplicated payments, skipping invoices of the next debt analysis,
// dropping dependent objects, emptying a table). TfmViewQueryModal is the
// modal twin over a shared list with printing and a spreadsheet file.

#include <QDialog>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace ui {

class TDBSzukanie;

class TfmViewQuery : public QWidget {
    Q_OBJECT
public:
    // Shows the viewer over the opened dataset (owned by the caller). An open
    // viewer is only brought to the front and keeps its dataset.
    static TfmViewQuery* Pokaz(data::DataSet& query);
    // The open viewer, or nullptr.
    static TfmViewQuery* instance();
    ~TfmViewQuery() override;

    data::DataSet& query() const { return ds_; }
    QLabel* LabelTytul() const { return title_; }
    widgets::DBGrid* DBGrid2() const { return grid_; }
    QPushButton* btnPopraw() const { return btnPopraw_; }
    QWidget* PanelFiltr() const { return panelFiltr_; }
    QLabel* lbFiltr() const { return lbFiltr_; }
    QComboBox* cbZnak() const { return cbZnak_; }
    QLineEdit* edFiltr() const { return edFiltr_; }
    QMenu* PopupMenu1() const { return popup_; }
    QAction* mDropPowiazania() const { return drop_; }
    QAction* UsuSTANPOCZ1() const { return usunStanPocz_; }
    QAction* emptyTable() const { return emptyTable_; }
    QAction* compensatedInvoices() const { return compensated_; }
    const QString& keptWhereLine() const { return keptWhere_; }

    // The window became the active one: its modes are in force again.
    void Activated();
    // A click on a column title: the search's default field, and the sort.
    void TitleClick(int column);
    // A repaint of the grid: the filter edit starts afresh on the selected column.
    void GridRepainted();
    // Enter in the filter edit (mode "HUPRAW").
    void ApplyFilter();
    void Szukaj();
    // "SUMA=" and the column's total, for NUMERIC and float columns.
    void SumaKolumny();
    // Enter in the grid (modes "VATUE" and "KILKAZAPL").
    void EnterPressed();
    // Double-click in the grid (mode "TEMP_OFPSFW").
    void DoubleClicked();
    void UsunStanPocz();
    void DropPowiazania();
    void OproznijTabele();
    void Wydruk();
    void EksportXls();

protected:
    void closeEvent(class QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;

private:
    explicit TfmViewQuery(data::DataSet& query);
    void showHandler();
    void reopen();

    data::DataSet& ds_;
    QLabel* title_;
    widgets::DBGrid* grid_;
    QPushButton* btnPopraw_;
    QWidget* panelFiltr_;
    QLabel* lbFiltr_;
    QComboBox* cbZnak_;
    QLineEdit* edFiltr_;
    QMenu* popup_;
    QAction* drop_;
    QAction* usunStanPocz_;
    QAction* emptyTable_;
    QAction* compensated_;
    TDBSzukanie* search_;

    QString searchField_;
    QString condition_;
    QString keptWhere_;
    int keptColumn_ = -1;
    QString formCommand_, pickListQuery_, choiceContext_;
    bool filterMode_ = false;
};

// What "wy&Druk" of TfmViewQuery prints in a mode (FormCommand) that a
// windows library names in its RegisterWindows, instead of the grid: it gets
// the viewer's rows and title. An empty printout takes the mode off again.
using ViewerPrintout = std::function<void(data::DataSet& rows, const QString& title)>;
void SetViewerPrintout(const QString& formCommand, const ViewerPrintout& printout);

// Shows the viewer over a statement of the caller (its lines, parameters
// bound by name) in a dataset of its own that lives as long as the viewer,
// with display widths "FIELD=width" and the caption as the title (the
// InfoMessage left by the caller when empty). A statement the server refuses
// is shown with the server's text and opens nothing.
TfmViewQuery* ShowStatement(const QStringList& sql, const QVariantMap& params, const QString& caption,
                            const QStringList& widths);

// "Suma kolumny": the sum of a numeric field over every row of the list,
// told as "SUMA=" + the value; other fields do nothing. The cursor stays on
// its row; a failure is swallowed.
void ShowColumnSum(data::DataSet& ds, const QString& field);

class TfmViewQueryModal : public QDialog {
    Q_OBJECT
public:
    // The list (the caller opened it) under the title InfoMessage.
    explicit TfmViewQueryModal(data::DataSet& list, QWidget* parent = nullptr);
    static void Pokaz(data::DataSet& list);

    QLabel* LabelTytul() const { return title_; }
    widgets::DBGrid* DBGrid1() const { return grid_; }
    // The list printed with all its fields under the title.
    void Wydruk();
    // The list in the workbook "XLS/Obroty.xls" of the program folder.
    void Xls();

private:
    data::DataSet& ds_;
    QLabel* title_;
    widgets::DBGrid* grid_;
    QString caption_;
};

} // namespace ui
