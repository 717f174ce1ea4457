#pragma once
// A message that demands attention: the text of InfoMessage, beeping every
// 100 ms until "&OK" is pressed.

#include <QDialog>

class QLabel;
class QTimer;

namespace ui {

class TfmInfoKomunikat : public QDialog {
    Q_OBJECT
public:
    explicit TfmInfoKomunikat(QWidget* parent = nullptr);
    // Shows core::g().InfoMessage modally.
    static void Pokaz();

    QLabel* panel() const { return panel_; }
    QTimer* timer() const { return timer_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    QLabel* panel_;
    QTimer* timer_;
};

} // namespace ui
