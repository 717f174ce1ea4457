#pragma once
// "Przegladanie rejestru dodatkowego": the lines of one additional register
// in the active month (register 0: the balances at the start of the month),
// with their totals; from it a booking order is entered, a line corrected or
// deleted, the booking order, register note and accounting note printed and
// the account history opened. Mode 0 hides the editing panel.

#include "ledger/browser/RegisterBrowser.h"
#include "ledger/windows/RegisterBrowserParts.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace widgets {
class DBGrid;
}
namespace ui {
class TIBDBGridPopupMenu;
}

namespace ledger {

class TfmVRejDFk;

// The batch operations on the register shown that come with their own
// module: each control is enabled once its operation is set.
struct RegisterBrowserOperations {
    std::function<void(TfmVRejDFk&)> renumber;   // popup "Renumeracja LP"
    std::function<void(TfmVRejDFk&)> compensate; // "Skompensuj BO"
    std::function<void(TfmVRejDFk&)> balance;    // "&Bilans"
};

class TfmVRejDFk : public QWidget {
    Q_OBJECT
public:
    explicit TfmVRejDFk(int mode);
    ~TfmVRejDFk() override;

    static RegisterBrowserOperations& Operations();
    static TfmVRejDFk* instance();
    int mode() const { return mode_; }
    browser::RegisterBrowser& browser() { return *browser_; }

    // The shown parts, for the windows that extend it and for tests.
    widgets::DBGrid* dbgvRejDFk;
    QLabel *lbRejestr, *lbSumaWn, *lbSumaMa, *lbRoznica, *lbPozaWn, *lbPozaMa;
    QLineEdit *edWarunek, *edSort;
    CurrentLineEdits currentLine;
    QRadioButton* RG1[3];
    QCheckBox *cbDrukWewn, *cbDrukNrFa;
    QWidget* pnEdycja;
    QPushButton *SbtnRej, *BtnNowy, *BtnPopraw, *BtnSkasuj, *btnBilans, *btnSumy4i5, *btnSkompensuj;
    QPushButton *btnWydruk, *btnWydrukNoty, *btnWydrukPK, *btnWyjscie;
    QAction *historyItem, *renumberItem;

    // Rebuilds the list, stands on the line of locateKey (when above 0) and shows the totals.
    void LoadLines(qint64 locateKey = 0);
    void ShowTotals();
    // The heading and the "REJ" button of the register shown.
    void ShowRegister();

    void SbtnRejClick();
    void BtnNowyClick();
    void BtnPoprawClick();
    void BtnSkasujClick();
    void BitBtn13Click(); // "Wydruk": the register note dialog
    void BitBtn4Click();  // "Wydruk noty"
    void BitBtn5Click();  // "Wydruk PK"
    void Historiakonta1Click();
    void TitleClick(int column);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showCurrentRow();
    void reloadFromEdits();
    QString currentText(const char* field) const;

    int mode_;
    std::unique_ptr<browser::RegisterBrowser> browser_;
    ui::TIBDBGridPopupMenu* popup_;
};

// Opens the browser in a mode (non-zero: with the editing panel) for
// ActiveRegister; an open one is brought to the front and keeps its register.
void ShowLedgerRegister(int mode);

} // namespace ledger
