#pragma once
// "Sklepy firmowe": the turnovers of the company shops' settlement accounts
// for a date range, one row per shop, with the chosen account's ledger
// turnovers by register below; the turnover and stock statement of each
// marked shop is printed straight to the printer. One window at a time.

#include "trade/shops/ShopTurnovers.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace widgets {
class DBGrid;
class DateEdit;
} // namespace widgets

namespace trade {

class TfmSklepy762 : public QWidget {
    Q_OBJECT
public:
    TfmSklepy762();
    ~TfmSklepy762() override;

    static TfmSklepy762* instance();
    static void Pokaz();

    shops::TurnoverList& list() { return list_; }
    // Reopens both lists for the dates of the window.
    void Reopen();
    // "Wydruk zaznaczonych pozycji"
    void PrintMarked();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showCurrent();
    void toggleMark();

    shops::TurnoverList list_;
    bool shown_ = false;
    widgets::DateEdit *from_, *to_;
    widgets::DBGrid *grid1_, *grid2_;
    QLabel *label1_, *label2_;
};

} // namespace trade
