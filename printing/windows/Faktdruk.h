#pragma once
// "Wybór aktywnej drukarki": the workstation's active printer and whether it
// is reached through its port ("LPT") or a printer queue ("USB"). The caller
// opens DRUKARKA's dataset and commits its transaction afterwards.

#include <QDialog>

class QGroupBox;
class QLabel;
class QRadioButton;

namespace widgets {
class DBGrid;
}

namespace ui {

// The "Jaka drukarka" group with its "LPT" and "USB" buttons ("LPT" checked).
QGroupBox* PrinterRoadBox(QWidget* parent, QRadioButton*& lpt, QRadioButton*& usb);

class TFaktdruk : public QDialog {
    Q_OBJECT
public:
    explicit TFaktdruk(QWidget* parent = nullptr);
    static void Pokaz();

    widgets::DBGrid* grid() const { return grid_; }
    QLabel* activeName() const { return name_; }
    QRadioButton* lpt() const { return lpt_; }
    QRadioButton* usb() const { return usb_; }
    // "Ustaw aktywną drukarkę".
    void ActivateClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    widgets::DBGrid* grid_;
    QLabel* name_;
    QRadioButton *lpt_, *usb_;
};

} // namespace ui
