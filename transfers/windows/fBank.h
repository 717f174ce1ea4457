#pragma once
// "Wykaz banków": the banks (BANKI) that give names to bank numbers, edited
// in a panel beside the list.

#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace widgets {
class DBGrid;
}
namespace data {
class DataSet;
}

namespace transfers {

class TfmBank : public QWidget {
    Q_OBJECT
public:
    explicit TfmBank(QWidget* parent = nullptr);
    ~TfmBank() override;
    // Restores and shows the open window, or opens one.
    static TfmBank* pokaz();

    widgets::DBGrid* grid() const { return grid_; }
    QWidget* editPanel() const { return panel_; }
    QLineEdit* edNumer() const { return numer_; }
    QLineEdit* edNazwa() const { return nazwa_; }
    QLineEdit* edAdres() const { return adres_; }
    // The navigator's buttons, in its order.
    enum NavButton {
        nbFirst,
        nbPrior,
        nbNext,
        nbLast,
        nbInsert,
        nbDelete,
        nbEdit,
        nbPost,
        nbCancel,
        nbRefresh
    };
    QToolButton* navButton(NavButton b) const { return nav_[b]; }

public slots:
    void btnNowyClick();
    void btnKasujClick();
    // Enter on the list: the current row in the panel.
    void EditCurrent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    data::DataSet& banks();
    void showPanel();
    void hidePanel();
    void postPanel();
    void cancelPanel();
    void navigate(NavButton b);
    void refresh();
    void updateNavigator();

    widgets::DBGrid* grid_;
    QWidget* panel_;
    QLineEdit* numer_;
    QLineEdit* nazwa_;
    QLineEdit* adres_;
    QToolButton* nav_[nbRefresh + 1] = {};
    bool closed_ = false;
};

} // namespace transfers
