#pragma once
// "Porównanie REJZAK-WINDYKACJE": the purchase invoices of the active month
// whose register values or dates differ from their settlement items.

#include <QWidget>
#include <memory>

class QPushButton;

namespace widgets {
class DBGrid;
}
namespace payments::comparison {
class RegisterComparison;
}

namespace payments {

class TfmRejZakWind : public QWidget {
    Q_OBJECT
public:
    TfmRejZakWind();
    ~TfmRejZakWind() override;

    static void Pokaz();
    static TfmRejZakWind* instance();

    comparison::RegisterComparison& comparison() { return *comparison_; }
    widgets::DBGrid* grid() const { return grid_; }

    void Compute(); // "Obliczenia"
    void Print();   // "wy&Druk"
    void Export();  // "Eksport do XLS"

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<comparison::RegisterComparison> comparison_;
    widgets::DBGrid* grid_;
    QPushButton *btnDruk_, *btnXls_;
};

} // namespace payments
