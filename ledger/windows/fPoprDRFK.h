#pragma once
// "Poprawianie pozycji w rejestrze dodatkowym": the fields of one ledger line
// held by the line correction; "&Zatwierdź" saves it with its monthly
// turnovers, "&Rezygnuj" and closing drop the edit.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace widgets {
class CurrencyEdit;
class DateEdit;
} // namespace widgets

namespace ledger {

namespace browser {
class LineCorrection;
}

class TfmPoprDRFK : public QDialog {
    Q_OBJECT
public:
    explicit TfmPoprDRFK(browser::LineCorrection& correction, QWidget* parent = nullptr);

    // Shows the dialog modally on the opened correction; true when saved.
    static bool Run(browser::LineCorrection& correction);

    QLineEdit *edLp, *edNrDowodu, *edNumfak, *edNrDok, *edTresc, *edKod, *edKonto;
    QLineEdit *edRoKo, *edRoKo1, *edRoKo2, *edKurs;
    widgets::DateEdit *edData, *edDataFaktury, *edDataWpisu;
    widgets::CurrencyEdit *edKwotaWn, *edKwotaMa, *edKwotaWaluta;
    QLabel* lbNazwaKonta;
    QWidget *pnKosztow, *pnDataWpisu, *pnWaluta;
    QPushButton *BtnZatwierdz, *BtnRezygnuj;

    void BtnZatwierdzClick();
    void BtnRezygnuj1Click();
    // Enter in "Konto": the account's name, or the checked account; the focus
    // moves to "Kwota WN" when there is one.
    void AccountEntered();
    // F5 in "Konto".
    void SuggestAccount();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    void showLine();
    void takeEdits();
    void showAccountName(const QString& account);

    browser::LineCorrection& correction_;
};

} // namespace ledger
