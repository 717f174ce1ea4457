#pragma once
// The multi-select list "Dokonaj wyboru": rows of a dataset marked in a tick
// column; "&Wybierz" hands the values of the marked rows (by LookupField)
// back in TdmBazaFB::ChosenValues. Lists of goods groups and of contractors
// can keep their marks as named sets in RAPDOWOLNY ("YG", "YK").

#include "platform/data/FieldFilter.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace widgets {
class DBGrid;
}

namespace ui {

class TfmNewWybZlisty : public QDialog {
    Q_OBJECT
public:
    // A non-empty title is the caller's caption; else the mode of the choice
    // names it, else "Dokonaj wyboru".
    TfmNewWybZlisty(data::DataSet& ds, QWidget* parent = nullptr, const QString& title = {});
    ~TfmNewWybZlisty() override;

    widgets::DBGrid* DBGrid11() const { return grid_; }
    QWidget* PanelFiltr() const { return panelFiltr_; }
    QLineEdit* edFiltr() const { return edFiltr_; }
    QLabel* lbFiltr() const { return lbFiltr_; }
    const QString& setType() const { return setType_; }
    QMenu* PM1() const { return pm1_; }
    QGroupBox* gbSuma() const { return gbSuma_; }
    QLineEdit* edSuma() const { return edSuma_; }
    QWidget* Legenda() const { return legend_; }
    QWidget* PanelWybrane() const { return panelEarlier_; }
    widgets::DBGrid* GridWybrane() const { return gridEarlier_; }
    data::DataSet& EarlierChosen();

    void Wybierz();
    // Enter in the filter edit, on the grid's selected column.
    void ApplyFilter(const QString& text);
    // Sorting by a clicked column title (the grid column's index).
    void SortByColumn(int gridColumn);
    // Marks the dataset rows a saved set names (the set chosen in the record picker).
    void LoadSet();
    void SaveSet();
    void DeleteSet();
    void MarkAll(bool on);
    // Marked rows' values join the chosen values; the marks are cleared.
    void TakeMarks();
    // "&Szukaj": the search with the column last clicked (else the first) proposed.
    bool Search();
    // The sum of ILE_ZOSTALO over the marked rows, when the sum group is shown.
    void UpdateSum();
    // The filter label and edit follow the grid's selected column.
    void SelectedColumnChanged();
    // "Pokaż wcześniej wybrane": the rows of the chosen values in the panel "Pozycje wcześniej wybrane".
    void ShowEarlierChosen();
    // Delete in the panel: asks, then drops the current row's value from the chosen values.
    void RemoveEarlierChosen();
    // The condition that selects the chosen values of the key field, each value bound.
    data::FieldFilter ChosenValuesCondition() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QStringList currentSqlWithFilter(const QString& condition) const;
    void markValues(const QStringList& values);
    data::DataSet& ds_;
    widgets::DBGrid* grid_;
    QWidget* panelFiltr_;
    QLabel* lbFiltr_;
    QLineEdit* edFiltr_;
    QMenu* pm1_;
    QGroupBox* gbSuma_;
    QLineEdit* edSuma_;
    QWidget* legend_;
    QWidget* panelEarlier_;
    widgets::DBGrid* gridEarlier_;
    // Read in a read-only transaction of its own, started afresh at each showing.
    std::unique_ptr<data::OwnedList> earlier_;
    QString searchField_;
    QStringList keptSql_;
    QString setType_;
    QString lastSetTitle_;
    int sortedColumn_ = -1;
    bool ascending_ = false;
};

// Shows the list over the dataset; true on "&Wybierz" with a choice.
bool ChooseMany(data::DataSet& ds);
// The same under a caption (empty: the list's own), with the field a typed
// search looks up and the pick-list key the list keeps its marks under; the
// hand-over values are cleared again afterwards.
bool ChooseManyUnder(data::DataSet& ds, const QString& caption, const QString& lookupField,
                     const QString& pickListQuery = {});

} // namespace ui
