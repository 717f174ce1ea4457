#pragma once
// "DIAGNOSTYKA DANYCH ": the settlement items checked against the cash and
// bank lines, the registers and each other, in the mode the caller put into
// FormCommand ("VKASA", "VREJSPRZ", "ZDUBLFA", "TESTWARTOSCI",
// "TESTPLATNIKA"); the mode is read again whenever a button is pressed.

#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QAction;

namespace widgets {
class DBGrid;
}
namespace payments::diagnostics {
class DiagnosticsSession;
}

namespace payments {

class TfmDiagKasa : public QWidget {
    Q_OBJECT
public:
    TfmDiagKasa();
    ~TfmDiagKasa() override;

    static void Pokaz();
    static TfmDiagKasa* instance();

    diagnostics::DiagnosticsSession& session() { return *session_; }
    widgets::DBGrid* grid() const { return grid_; }
    widgets::DBGrid* ledgerGrid() const { return ledgerGrid_; }
    widgets::DBGrid* itemsGrid() const { return itemsGrid_; }
    QWidget* lowerPanel() const { return lower_; }
    QPushButton* btnNaprawa() const { return btnNaprawa_; }
    QCheckBox* cbTezDataZapl() const { return cbTezDataZapl_; }
    QAction* repairAllItem() const { return repairAll_; }
    QLabel* statusLabel() const { return status_; }

    void StartCheck(); // "Start sprawdzania"
    void Repair();     // "Dokonaj naprawy"
    void RepairAll();  // "Naprawa wszystkich wpłat"
    void Export();     // "Eksport do XLS"
    void Print();      // "Wydruk"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void applyShowSettings();
    void showResult();

    std::unique_ptr<diagnostics::DiagnosticsSession> session_;
    widgets::DBGrid *grid_, *ledgerGrid_, *itemsGrid_;
    QWidget* lower_;
    QPushButton *btnSprSalda_, *btnNaprawa_, *btnWyjscie_;
    QCheckBox* cbTezDataZapl_;
    QAction* repairAll_;
    QLabel* status_;
    QString activeRegister_;
};

} // namespace payments
