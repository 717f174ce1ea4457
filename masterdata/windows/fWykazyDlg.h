#pragma once
// One dictionary table in an editable grid, named by the caller in
// FormCommand: the collection statuses of customers ("STAT_WIND").

#include "masterdata/SmallDictionaries.h"

#include <QDialog>

namespace widgets {
class DBGrid;
}

namespace masterdata {

class TfmWykazyDlg : public QDialog {
    Q_OBJECT
public:
    TfmWykazyDlg(fb::Database& db, const QString& table, QWidget* parent = nullptr);
    ~TfmWykazyDlg() override;
    // Shows the window modally on the table named by FormCommand, then clears the command.
    static void Run();
    TTableEditor& editor() { return editor_; }
    widgets::DBGrid* grid() const { return grid_; }
    void DeleteRow();
    void Finish();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TTableEditor editor_;
    widgets::DBGrid* grid_;
    bool finished_ = false;
};

} // namespace masterdata
