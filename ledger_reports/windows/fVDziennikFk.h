#pragma once
// "Przeglądanie obrotów w dzienniku": the ledger lines of one register in the
// active month; under EditsJournalBrowserLines the panel under the list
// corrects the account, position and text of the current line.

#include "ledger_reports/browsers/JournalBrowser.h"

#include <QWidget>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}

namespace ledger_reports {

class TfmVDziennikFk : public QWidget {
    Q_OBJECT
public:
    explicit TfmVDziennikFk(QWidget* parent = nullptr);
    ~TfmVDziennikFk() override;

    static TfmVDziennikFk* pokaz();
    static TfmVDziennikFk* instance();

    JournalBrowser& browser() { return *browser_; }
    bool editsLines() const { return editsLines_; }

    // "REJESTR": the register chosen among those of kind "W", then the list.
    void ChooseRegister();
    // Shows the register and loads its lines (what the choice does after it).
    void ShowRegister(int reg);
    // Loads the list at the line of keepKey and marks the sorted column.
    void Reload(int keepKey = 0);
    // A click on a column title.
    void SortByColumn(int column);
    // "Szukaj".
    void Search();
    // Enter in edKonto; answers whether the account was accepted.
    bool AccountEntered();
    // "&Zatwierdź zmiany".
    bool ConfirmChanges();

    QPushButton* SbtnRej = nullptr;
    QLabel* lbNAzwaRej = nullptr;
    widgets::DBGrid* DBGrid1 = nullptr;
    QLabel* lbNazwaKonta = nullptr;
    QLabel* lbNazwaKontr = nullptr;
    QLabel* lbTresc = nullptr;
    QLineEdit* edFiltr = nullptr;
    QGroupBox* pnPoprawa = nullptr;
    QLineEdit* edKonto = nullptr;
    QLineEdit* EdTresc = nullptr;
    QLineEdit* edLp = nullptr;
    QPushButton* btnZatwierdz = nullptr;
    QLabel* lbPodpowiedz = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void followLine();
    std::unique_ptr<JournalBrowser> browser_;
    bool editsLines_ = false;
    int selectedColumn_ = 0;
};

} // namespace ledger_reports
