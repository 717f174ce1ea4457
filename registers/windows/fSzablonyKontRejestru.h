#pragma once
// "Szablony kont do rejestru": the cost-text variants of the active
// register's account template, one variant at a time, made from the
// register's editable rows when first chosen, edited row by row in a panel,
// or copied from another register's variant.

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace data {
class DataSet;
}
namespace registers {
class TemplateChoice;
class TemplateRows;
} // namespace registers
namespace widgets {
class DBGrid;
}

namespace registers {

class TfmSzablonyKontRejestru : public QWidget {
    Q_OBJECT
public:
    explicit TfmSzablonyKontRejestru(QWidget* parent = nullptr);
    ~TfmSzablonyKontRejestru() override;
    static TfmSzablonyKontRejestru* Pokaz();

    data::DataSet& rows();
    int variantKey() const { return key_; }
    widgets::DBGrid* grid() const { return grid_; }
    QWidget* editPanel() const { return panel_; }
    QPushButton* textButton() const { return btnTresc_; }

    // "TRESC": a cost text chosen, its variant opened (made when it has no rows).
    void ChooseCostText();
    // Opens the variant of a cost text.
    void OpenVariant(int costTextId, const QString& text);
    // Enter in the grid: the panel over the current row.
    void EditRow();
    // "&Zapisz" of the panel.
    void SaveRow();
    // "Załóż nowy rekord".
    void NewRow();
    // "Wkopiuj szablon z innego rejestru".
    void CopyFromRegister();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void reopen();
    std::unique_ptr<TemplateRows> list_;
    std::unique_ptr<TemplateChoice> choice_;
    data::DataSet* rows_;
    QString table_;
    int register_ = 0;
    int key_ = 0;
    widgets::DBGrid* grid_;
    QPushButton* btnTresc_;
    QWidget* panel_;
    QLabel* panelTitle_;
    QSpinBox *lp_, *kolRej_;
    QLineEdit *opis_, *kontoWn_, *kontoMa_, *edycja_, *wzor_, *poleRej_;
};

} // namespace registers
