#pragma once
// "Definicja kont w rejestrze": the account template of the active register,
// edited in the grid (each row written as it is posted), with new rows, the copy from
// the pattern or another register and the choice of another register.

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

namespace data {
class DataSet;
}
namespace registers {
class TemplateRows;
}
namespace widgets {
class DBGrid;
}

namespace registers {

class TfmViewRzVat : public QWidget {
    Q_OBJECT
public:
    explicit TfmViewRzVat(QWidget* parent = nullptr);
    ~TfmViewRzVat() override;
    static TfmViewRzVat* Pokaz();
    static TfmViewRzVat* instance();

    data::DataSet& rows();
    const QString& table() const { return table_; }
    widgets::DBGrid* grid() const { return grid_; }
    QPushButton* registerButton() const { return btnRej_; }

    // Opens the rows of the active register afresh.
    void OpenRows();
    // "Załóż nowy rekord".
    void NewRow();
    // "Wkopiuj ze wzorca lub innego rejestru".
    void CopyTemplate();
    // "REJ".
    void ChooseRegister();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void finish();
    std::unique_ptr<TemplateRows> list_;
    data::DataSet* rows_;
    QString table_;
    int register_ = 0;
    widgets::DBGrid* grid_;
    QLabel* label_;
    QPushButton* btnRej_;
    bool finished_ = false;
};

} // namespace registers
