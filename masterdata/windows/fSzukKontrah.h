#pragma once
// The contractor search "Wykaz kontrahentów" that entry windows open for a
// contractor that is not a plain code: all contractors, a part of the name,
// a tax number (through P_SZUKNIP), the start of a PESEL, or a local list;
// positions on a code or short name handed in and hands back the chosen
// contractor's code, name and account marker through the globals.

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace widgets {
class DBGrid;
}

namespace ui {

class TfmSzukKontrah : public QDialog {
    Q_OBJECT
public:
    explicit TfmSzukKontrah(QWidget* parent = nullptr);
    ~TfmSzukKontrah() override;

    data::DataSet& list();
    widgets::DBGrid* DBGrid1() const { return grid_; }
    QLineEdit* edFiltr() const { return edFiltr_; }
    QComboBox* cbZnak() const { return cbZnak_; }
    // A choice: by Enter in the grid (the name too) or by the button.
    void Choose(bool byEnter);
    void Filter();

private:
    void prepare();
    bool local_ = false;
    bool moduleQuery_ = false;
    std::unique_ptr<data::OwnedList> own_; // the local list
    widgets::DBGrid* grid_;
    QLabel* lbFiltr_;
    QComboBox* cbZnak_;
    QLineEdit* edFiltr_;
};

// True after a choice; PickedCode then holds the chosen code.
bool PickContractorFromSearch();

} // namespace ui
