#pragma once
// The list of other reports (LRBIL): names, numbers, types and titles edited
// in the grid, and one report opened in the window that computes it.

#include <QWidget>

class QToolButton;

namespace widgets {
class DBGrid;
}

namespace statements {

class TfmInneRap : public QWidget {
public:
    explicit TfmInneRap(QWidget* parent = nullptr);
    ~TfmInneRap() override;

    // The one list; an open one is brought to the front.
    static TfmInneRap* Pokaz();

    // "Zawartość definicji": the current report opened.
    void OpenContents();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void navigate(int button);
    void updateNavigator();

    widgets::DBGrid* grid_ = nullptr;
    QList<QToolButton*> navigator_;
};

} // namespace statements
