#pragma once
// The main window: an MDI frame in which the windows of every subsystem open.

#include <QMainWindow>

class QMdiArea;

namespace core {

class TfmGlMenu : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmGlMenu(QWidget* parent = nullptr);
    QMdiArea* mdiArea() const { return mdi_; }

protected:
    void closeEvent(class QCloseEvent* e) override;

private:
    QMdiArea* mdi_;
};

} // namespace core
