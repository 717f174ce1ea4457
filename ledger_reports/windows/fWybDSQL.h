#pragma once
// "DOKONAJ WYBORU DEFINICJI SQL": the modal choice of a stored turnover-sheet
// definition; its result is the chosen KLUCZ, 0 when left with "&Wyjscie".

#include <QDialog>

namespace widgets {
class DBGrid;
}

namespace ledger_reports {

class TfmWybDSQL : public QDialog {
    Q_OBJECT
public:
    explicit TfmWybDSQL(QWidget* parent = nullptr);

    // Shows the chooser over the open definitions; answers the key or 0.
    static int Choose();

    int chosenKey() const { return key_; }
    widgets::DBGrid* grid() const { return grid_; }
    // Enter or a double click: the current row's key, closed with OK.
    void Take();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    widgets::DBGrid* grid_ = nullptr;
    int key_ = 0;
};

} // namespace ledger_reports
