#pragma once
// "Wprowadzanie danych do rejestru FK": collects the lines of one booking
// order of the active register, shows their totals and saves them into the
// ledger ("&Zapamiętaj PK"). The lines are typed in the decree dialog.

#include "ledger/BookingOrder.h"

#include <QDialog>

class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace widgets {
class DateEdit;
}

namespace ledger {

class TfmWprPk : public QDialog {
    Q_OBJECT
public:
    explicit TfmWprPk(QWidget* parent = nullptr);

    TWorkLines& lines() { return lines_; }
    int currentLine() const { return current_; }
    void setCurrentLine(int row);
    QTableWidget* grid() const { return grid_; }
    QLabel *lbSumaWn, *lbSumaMa, *lbRoznica;
    QPushButton *btnDodaj, *btnPopraw, *btnKasuj, *btnZapisz, *btnWyjscie;
    QMenu* popup() const { return popup_; }

    // The buttons' work.
    void AddLine();
    void CorrectLine();
    void DeleteLine();
    void Save();
    // "Skopiuj PK z poprzedniego m-ca".
    void CopyPreviousMonth();
    // "Historia konta" of the current line.
    void ShowAccountHistory();
    // Redraws the grid and the totals.
    void RecomputeTotals();

protected:
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void startEmpty();
    void buildPopup();
    int registerNo() const;

    TWorkLines lines_;
    int current_ = 0;
    QTableWidget* grid_;
    QLabel* lbRejestr_;
    widgets::DateEdit* bookingDate_;
    QMenu* popup_;
    bool confirmedExit_ = false;
};

// Opens the entry window modally for the active register; false in a closed
// month (after its warning) or when the window closed without OK.
bool EnterLedgerDocument();

} // namespace ledger
