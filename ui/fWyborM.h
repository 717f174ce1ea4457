#pragma once
// The warehouse chooser "KTÓRY MAGAZYN  WYBIERASZ ?": the active warehouses
// of a kind that the user is entitled to, listed through the login's own
// TEMP_KIER rows (core::WarehouseChoice), so that no two users see each
// other's lists.

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;

namespace core {
class WarehouseChoice;
}
namespace data {
class DataSet;
}
namespace widgets {
class DBGrid;
}

namespace ui {

class TfmWyborM : public QDialog {
    Q_OBJECT
public:
    TfmWyborM(const QString& kind, const QString& current, QWidget* parent = nullptr);
    ~TfmWyborM() override;
    // Builds the list; false (after the message) when no warehouse is allowed.
    bool Fill();
    data::DataSet& list();
    widgets::DBGrid* DBGrid1() const { return grid_; }
    QLineEdit* edFiltr() const { return edFiltr_; }
    QLabel* lbFiltr() const { return lbFiltr_; }
    const QString& chosen() const { return chosen_; }
    void Choose();
    void Filter(const QString& text);

private:
    QString kind_, current_, chosen_;
    std::unique_ptr<core::WarehouseChoice> choice_;
    widgets::DBGrid* grid_;
    QLineEdit* edFiltr_;
    QLabel* lbFiltr_;
};

// The chosen warehouse code; empty when the user cancelled or may use none.
QString PickWarehouse(const QString& kind, const QString& current = {});

} // namespace ui
