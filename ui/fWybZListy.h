#pragma once
// The check list "Dokonaj wyboru ": the rows of an editable selection
// dataset whose first column WYBOR (1/0) the user ticks. Every tick is
// posted through the dataset's update statement at once; nothing is
// committed here: the caller commits after OK and rolls back after cancel.

#include <QDialog>

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace ui {

class TfmWybZListy : public QDialog {
    Q_OBJECT
public:
    explicit TfmWybZListy(data::DataSet& ds, QWidget* parent = nullptr);
    ~TfmWybZListy() override;
    widgets::DBGrid* DBGrid1() const { return grid_; }
    // Enter, a double click or a click in WYBOR: the row flips and the cursor moves on.
    void Toggle();
    void TickAll(bool on);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    data::DataSet& ds_;
    widgets::DBGrid* grid_;
};

} // namespace ui
