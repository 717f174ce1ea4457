#pragma once
// "SQL" over desktop files: a "Select ... from '<file>'" of a dBase or Paradox
// table shown in a grid and exported to a spreadsheet. Statements that would
// change such files are not run here.

#include <QDialog>
#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}
namespace ui {
class TIBDBGridPopupMenu;
}

namespace admin {

class TfmSQLBDE : public QDialog {
    Q_OBJECT
public:
    explicit TfmSQLBDE(QWidget* parent = nullptr);
    ~TfmSQLBDE() override;
    static void Pokaz();

    QPlainTextEdit* Memo1;
    QPushButton *btnOtworz, *btnExec, *btnXls;
    widgets::DBGrid* DBGrid1;
    data::DataSet& rows() { return *rows_; }

    void OtworzSQL();
    void ExecSQL();
    void Xls();

private:
    std::unique_ptr<data::DataSet> rows_;
    ui::TIBDBGridPopupMenu* popup_;
};

} // namespace admin
