#pragma once
// "Przegladanie rejestru dodatkowego" by document: the documents (number and
// date) of the register in the active month above, the lines of the selected
// one below; a booking order entered, a line corrected or deleted, a whole
// booking order deleted, its printout and the account history.

#include "ledger/browser/DocumentBrowser.h"
#include "ledger/windows/RegisterBrowserParts.h"

#include <QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class DBGrid;
}
namespace ui {
class TIBDBGridPopupMenu;
}

namespace ledger {

class TfmVRejDFkNrDowodu : public QWidget {
    Q_OBJECT
public:
    explicit TfmVRejDFkNrDowodu(int mode);
    ~TfmVRejDFkNrDowodu() override;
    static TfmVRejDFkNrDowodu* instance();
    browser::DocumentBrowser& browser() { return *browser_; }

    void LoadDocuments(const QString& number = {}, const QDate& date = {}, qint64 lineKey = 0);
    void ShowRegister();

    void SbtnRejClick();
    void btnNowyClick();
    void btnPoprawClick();
    void btnsKasujClick();
    void WykasujcayPK1Click();
    void Historiakonta1Click();
    void BitBtn5Click();
    void DBGrid1TitleClick(int column);
    void DBGrid2TitleClick(int column);

    widgets::DBGrid *DBGrid1, *DBGrid2;
    QLabel* lbRejestr;
    CurrentLineEdits currentLine;
    QCheckBox *cbDrukWewn, *cbDrukNrFa;
    QPushButton *SbtnRej, *btnNowy, *btnPopraw, *btnsKasuj, *BitBtn5, *BitBtn2;
    QAction *WykasujcayPK1, *Historiakonta1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showCurrentLine();

    int mode_;
    std::unique_ptr<browser::DocumentBrowser> browser_;
};

// Opens the window for ActiveRegister; an open one is brought to the front.
void ShowLedgerRegisterByNumber(int mode);

} // namespace ledger
