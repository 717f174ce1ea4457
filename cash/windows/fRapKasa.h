#pragma once
// "Wprowadzanie raportów kasowych": the reports of one money register in the
// active month, the lines of the current report, new reports, the change of
// register and report, and the keys that start the line entry. The work is
// done by cash::TdmRaportKasa.

#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QAction;

namespace widgets {
class CurrencyEdit;
class DBGrid;
class DateEdit;
} // namespace widgets

namespace cash {

class TdmRaportKasa;

class TfmRaportKasa : public QWidget {
    Q_OBJECT
public:
    TfmRaportKasa();
    ~TfmRaportKasa() override;

    // Shows the open window or creates it, for core::g().ActiveRegister.
    static TfmRaportKasa* Pokaz();
    static TfmRaportKasa* instance();

    TdmRaportKasa& module() { return *module_; }
    widgets::DBGrid* gridLines() const { return grid_; }
    QGroupBox* pnlNowyRaport() const { return newPanel_; }
    QLineEdit* edNowyNumer() const { return newNumber_; }
    widgets::DateEdit* edNowaData() const { return newDate_; }
    QLabel* lblSaldo() const { return balance_; }
    QPushButton* btnNowy() const { return btnNew_; }
    QPushButton* btnKasuj() const { return btnDelete_; }
    QPushButton* btnAnuluj() const { return btnCancel_; }
    QPushButton* btnDekret() const { return btnDecree_; }
    QPushButton* btnPowiadom() const { return btnNotice_; }
    QGroupBox* pnlDekret() const { return decreePanel_; }
    QLineEdit* edDekretKonto() const { return decreeAccount_; }
    widgets::CurrencyEdit* edDekretWn() const { return decreeDebit_; }
    widgets::CurrencyEdit* edDekretMa() const { return decreeCredit_; }
    QLineEdit* edDekretFaktura() const { return decreeInvoice_; }
    QLabel* lblDekretPodpowiedz() const { return decreeHint_; }
    QMenu* popupLines() const { return popup_; }
    QAction* actKolor() const { return colourAction_; }
    QAction* actHistoria() const { return historyAction_; }

public slots:
    void SbtnRejClick();
    void ZmianaRaportu();
    void ShowNewReportPanel();
    void AcceptNewReport();
    // The window became active again (after the line entry or a picker).
    void Activated();
    // Shows the module's state: register, report, balance, totals, current line.
    void Refresh();
    // "&Kasuj-DEL", F8 and "Dopisz dodatkowy dekre&T".
    void DeleteLine();
    void CancelLine();
    void ShowDecreePanel();
    void SaveDecree();
    // "Historia konta" of the current line's account.
    void ShowAccountHistory();
    // "Powiadomienie" shown for the register; run whenever the register is set.
    void UpdateNotificationButton();
    // The colour item offered only on lines without contractor.
    void UpdateColourItem();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showCurrentLine();
    void setUpGrid();

    std::unique_ptr<TdmRaportKasa> module_;
    bool gridEntered_ = false;
    QPushButton* btnRegister_;
    QLabel* registerName_;
    QLineEdit* registerAccount_;
    QLabel* special_;
    QLineEdit* reportNumber_;
    widgets::DateEdit* reportDate_;
    QLabel* balance_;
    QLabel* receipts_;
    QLabel* payments_;
    widgets::DBGrid* grid_;
    QLabel* enteredBy_;
    QLabel* accountName_;
    QLabel* description_;
    QLabel* updatedBy_;
    QGroupBox* newPanel_;
    QLineEdit* newNumber_;
    widgets::DateEdit* newDate_;
    QPushButton* btnNew_;
    QPushButton* btnDelete_;
    QPushButton* btnCancel_;
    QPushButton* btnDecree_;
    QPushButton* btnNotice_;
    QGroupBox* decreePanel_;
    QLineEdit* decreeAccount_;
    widgets::CurrencyEdit* decreeDebit_;
    widgets::CurrencyEdit* decreeCredit_;
    QLineEdit* decreeInvoice_;
    QPushButton* decreeSave_;
    QLabel* decreeHint_;
    QMenu* popup_;
    QAction* colourAction_;
    QAction* historyAction_;
};

} // namespace cash
