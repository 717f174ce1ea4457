#pragma once
// "Wykaz symboli dokumentów kasowych": the cash document symbols (DOK_KASY)
// through the master-data module's generic table, and the last number of a
// symbol's counters ("Ostatni numer") for one register.

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace cash {

class TfmDok_kasy : public QWidget {
    Q_OBJECT
public:
    TfmDok_kasy();
    ~TfmDok_kasy() override;

    static TfmDok_kasy* Pokaz();

    widgets::DBGrid* grid() const { return grid_; }
    QGroupBox* editGroup() const { return editGroup_; }
    QLineEdit* edSymbol() const { return symbol_; }
    QLineEdit* edOpis() const { return description_; }
    QLineEdit* edWzor() const { return pattern_; }
    QLineEdit* edRejestr() const { return register_; }
    QLineEdit* edOstatniNumer() const { return lastNumber_; }

public slots:
    void Edycja();
    void DodajNowy();
    void Zapisz();
    void Rezygnuj();
    void Kasuj();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    data::DataSet& symbols();
    void showRow();
    void hideEdit();

    widgets::DBGrid* grid_;
    QGroupBox* editGroup_;
    QLineEdit* symbol_;
    QRadioButton* sides_[3];
    QLineEdit* description_;
    QRadioButton* contractorYes_;
    QRadioButton* contractorNo_;
    QLineEdit* pattern_;
    QLineEdit* register_;
    QLineEdit* lastNumber_;
    bool appending_ = false;
};

} // namespace cash
