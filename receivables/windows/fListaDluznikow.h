#pragma once
// "Lista dłużników": one row per contractor with its balance of payables,
// receivables or both, in PLN or in currency, of everything or only of what
// falls due by a date; from it the contractor's invoices, the balance
// confirmations, the turnover, blocking, the factoring file, the charts and
// payment reminders by e-mail with their templates. One window at a time.

#include "receivables/balance/DebtorReminders.h"
#include "receivables/balance/DebtorsList.h"

#include <QWidget>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace widgets {
class DateEdit;
class DBGrid;
} // namespace widgets

namespace receivables {

class TfmListaDluznikow : public QWidget {
    Q_OBJECT
public:
    TfmListaDluznikow();
    ~TfmListaDluznikow() override;

    static TfmListaDluznikow* instance();
    static void Pokaz();

    debtors::DebtorsList& list() { return list_; }
    const debtors::DebtorsStatement& statement() const { return statement_; }
    const debtors::ReminderSlots& templateSlots() const { return slots_; }

    QButtonGroup* RG1() const { return rg1_; }
    QButtonGroup* RGWaluta() const { return rgWaluta_; }
    QCheckBox* cbArch() const { return cbArch_; }
    QButtonGroup* rgPlat() const { return rgPlat_; }
    widgets::DateEdit* dTermin() const { return dTermin_; }
    QComboBox* cbWezwania() const { return cbWezwania_; }
    QLineEdit* EKontr() const { return eKontr_; }
    QLineEdit* edWarunek() const { return edWarunek_; }
    QCheckBox* cbSaldo0() const { return cbSaldo0_; }
    QCheckBox* cbSaldo1() const { return cbSaldo1_; }
    QCheckBox* cbAktywni() const { return cbAktywni_; }
    widgets::DBGrid* dbGrid1() const { return grid_; }
    QPushButton* btnObroty() const { return btnObroty_; }
    QMenu* popup() const { return popup_; }
    QAction* action(const QString& caption) const; // a popup item by its caption
    QLabel* collateralLegend() const { return legendCollateral_; }
    // The settings panel of the reminder templates.
    QWidget* panelEmail() const { return panelEmail_; }
    QLineEdit* Edit1() const { return edit1_; }
    QPlainTextEdit* Memo3() const { return memo3_; }
    QPlainTextEdit* Memo4() const { return memo4_; }
    QLineEdit* eTermin() const { return eTermin_; }
    QLineEdit* cbZS() const { return cbZS_; }
    QLineEdit* eTermin2() const { return eTermin2_; }
    QLineEdit* ePriorytet() const { return ePriorytet_; }
    int lastTemplate() const { return lastTemplate_; }

    // Rebuilds and opens the list; code non-zero stands on that contractor afterwards.
    void LoadDebtors(int code = 0);
    // Enter in the search field.
    void SearchEntered();
    void ThresholdClicked();  // "Saldo>??"
    void ActiveOnlyClicked(); // "Tylko aktywni"
    void CurrencyClicked();
    void PaymentsClicked();

    enum class InvoicesBy { Enter, Button, DoubleClick }; // "Wykaz faktur" is the button
    void OpenInvoices(InvoicesBy how);
    void ConfirmBalance();          // "Potw. salda"
    void BulkConfirmations();       // "Potw. sald (hurt)"
    void Turnover();                // "Obroty w roku"
    void Print();                   // "&Wydruk"
    void ExportXls();               // "Eksport do XLS"
    void SearchGrid();              // "Szukaj"
    void CentralBalance();          // "Pokaż saldo w bazie centralnej"
    void ShowDebtorChart(int kind); // 1, 2, 3
    void ToggleBlock();             // "Blokowanie/Odblokowanie kontrahenta"
    void FactoringFile();           // "Plik do faktoringu"

    // Reminders.
    void LoadReminderTemplates(int keep);
    void ApplyTemplate();
    void SaveTemplateClick();   // "Zapisz"
    void DeleteTemplateClick(); // "Skasuj"
    void SendOne();             // "Wyślij e-mail"
    void SendAll();             // "Wyślij e-maile"

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildPanel();
    debtors::DebtorsChoice choice() const;
    int currentCode() const;
    QString currentText(const char* field) const;
    void sendTo(int kod, const QString& email);

    debtors::DebtorsList list_;
    debtors::DebtorsStatement statement_;
    debtors::ReminderSlots slots_;
    bool loading_ = true;
    bool shown_ = false;
    int lastTemplate_ = 0;
    qint64 threshold_ = 0;
    int lastClickedColumn_ = -1;
    QButtonGroup *rg1_, *rgWaluta_, *rgPlat_;
    QCheckBox *cbArch_, *cbSaldo0_, *cbSaldo1_, *cbAktywni_;
    widgets::DateEdit* dTermin_;
    QComboBox* cbWezwania_;
    QLineEdit *eKontr_, *edWarunek_;
    widgets::DBGrid* grid_;
    QPushButton* btnObroty_;
    QMenu* popup_;
    QAction *central_, *chart1_, *chart2_, *chart3_, *block_, *factoring_;
    QLabel* legendCollateral_;
    QWidget* panelEmail_;
    QLineEdit *edit1_, *eTermin_, *cbZS_, *eTermin2_, *ePriorytet_;
    QPlainTextEdit *memo3_, *memo4_;
};

} // namespace receivables
