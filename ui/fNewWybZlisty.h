#pragma once
// The multi-select list "Dokonaj wyboru": rows of a dataset marked in a tick
// column; "&Wybierz" hands the values of the marked rows (by LookupField)
// back in TdmBazaFB::ChosenValues. Lists of goods groups and of contractors
// can keep their marks as named sets in RAPDOWOLNY ("YG", "YK").

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace ui {

// The saved sets of one type: save (overwriting a set of the same name in
// any case) and read back.
bool SaveChoiceSet(const QString& type, const QString& name, const QStringList& values);
QStringList LoadChoiceSet(const QString& type, const QString& name);

class TfmNewWybZlisty : public QDialog {
    Q_OBJECT
public:
    TfmNewWybZlisty(data::DataSet& ds, QWidget* parent = nullptr);
    ~TfmNewWybZlisty() override;

    widgets::DBGrid* DBGrid11() const { return grid_; }
    QWidget* PanelFiltr() const { return panelFiltr_; }
    QLineEdit* edFiltr() const { return edFiltr_; }
    QLabel* lbFiltr() const { return lbFiltr_; }
    const QString& setType() const { return setType_; }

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

private:
    QStringList currentSqlWithFilter(const QString& condition) const;
    void markValues(const QStringList& values);
    data::DataSet& ds_;
    widgets::DBGrid* grid_;
    QWidget* panelFiltr_;
    QLabel* lbFiltr_;
    QLineEdit* edFiltr_;
    QMenu* pm1_;
    QStringList keptSql_;
    QString setType_;
    QString lastSetTitle_;
    int sortedColumn_ = -1;
    bool ascending_ = false;
};

// Shows the list over the dataset; true on "&Wybierz" with a choice.
bool ChooseMany(data::DataSet& ds);

} // namespace ui
