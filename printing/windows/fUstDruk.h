#pragma once
// "Aktywacja i definiowanie kodów sterujących drukarki": the printer
// definitions of table DRUKARKA edited in a grid, and the workstation's
// active printer chosen from them.

#include <QDialog>

class QLabel;

namespace widgets {
class DBGrid;
}

namespace ui {

class TfmUstDruk : public QDialog {
    Q_OBJECT
public:
    explicit TfmUstDruk(QWidget* parent = nullptr);
    static void Pokaz();

    widgets::DBGrid* grid() const { return grid_; }
    QLabel* activeName() const { return name_; }
    QLabel* activeType() const { return type_; }
    // "Uaktywnienie drukarki": the current row becomes the active printer.
    void ActivateClick();

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showActive(const QString& name, const QString& type);
    widgets::DBGrid* grid_;
    QLabel *name_, *type_;
};

} // namespace ui
