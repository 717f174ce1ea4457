#pragma once
// The record picker "Twój wybór": one row of an open dataset chosen in a
// grid; the dataset stays on the chosen row. Modes from PickListQuery
// ("PRAC", "WAL", "GTU_PROC_JPK") and FormCommand ("KONTA1".."KONTA3") add a
// search edit or a start position; a typed search text is always bound.

#include <QDialog>

class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QWidget;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace ui {

class TfmWyborRekordu : public QDialog {
    Q_OBJECT
public:
    TfmWyborRekordu(data::DataSet& ds, const QString& caption, QWidget* parent = nullptr);
    widgets::DBGrid* DBGrid1() const { return grid_; }
    QLineEdit* edSzukaj() const { return edSzukaj_; }
    QWidget* PanelInfo() const { return panel_; }
    QLabel* lbF2() const { return lbF2_; }
    // Enter in the search edit.
    void Search(const QString& text);
    // Each time the window becomes active: maximised for lists of recipients
    // or substitutes, descriptions shown wide and currency symbols narrow.
    void Activated();
    // The popup "Szukaj": the search over the dataset, the first column's field proposed.
    bool SearchFromPopup();
    QMenu* PopupMenu1() const { return popup_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void prepare();
    void widenDescriptions();
    data::DataSet& ds_;
    widgets::DBGrid* grid_;
    QWidget* panel_;
    QLabel *lbF2_, *lbPrefix_;
    QLineEdit* edSzukaj_;
    QPushButton *btnWybierz_, *btnRezygnuj_;
    QString firstField_;
    QMenu* popup_;
    bool columnsFixed_ = false;
};

// Positions a dataset of currency rates (DATA descending) on the latest rate
// dated on or before PickDate, and sets PickDate to its date; stays on the
// first row when there is none.
void LocateRateOnOrBefore(data::DataSet& ds);

// True when the user confirmed a row; the dataset then stands on it.
bool PickRecord(data::DataSet& ds, const QString& caption);

} // namespace ui
