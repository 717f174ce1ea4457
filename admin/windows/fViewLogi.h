#pragma once
// "Historia poprawiania": the change-history tables, listed whole or
// narrowed by a value typed for the grid's current column.

#include <QDialog>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace admin {

class ChangeHistory;

class TfmViewLogi : public QDialog {
    Q_OBJECT
public:
    explicit TfmViewLogi(QWidget* parent = nullptr);
    ~TfmViewLogi() override;
    // Shows the window modally.
    static void Pokaz();

    ChangeHistory& history() { return *history_; }
    QButtonGroup* RG1;
    QComboBox* cbZnak;
    QLineEdit* edFiltr;
    QLabel* lbFiltr;
    QPushButton *btnPokaz, *btnWyjscie;
    widgets::DBGrid* DBGrid1;

    QString currentTable() const;
    // "POKAŻ" and a change of table: the whole table.
    void Load();
    // Enter in the value edit: the table narrowed by the current column.
    void ApplyFilter();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void load(bool filtered);
    void showCurrentColumn();
    std::unique_ptr<ChangeHistory> history_;
    int keptColumn_ = -1;
};

} // namespace admin
