#pragma once
// The statement window of the active month: turnovers and balances (kind 1),
// monthly sums (kind 3), start balances (kind 5) and end balances (kind 7).
// The user sets the options and presses "Przygotowanie danych "; the
// computation runs in the database and its rows go to the printout's preview,
// or to the spreadsheet export with "Wydruk do XLS" ticked. One window at a
// time; its kind is fixed while it is open.

#include "ledger_reports/turnover/TurnoverStatement.h"
#include "platform/widgets/NamedWidgets.h"

#include <QWidget>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace data {
class DataSet;
}

namespace ledger_reports {

class TfmWSaldaObroty : public QWidget {
    Q_OBJECT
public:
    explicit TfmWSaldaObroty(int kind);
    ~TfmWSaldaObroty() override;

    // Opens the window of the kind (1, 3, 5 or 7); an open window keeps its own kind.
    static void ShowTurnoverStatement(int kind);
    static TfmWSaldaObroty* instance();

    int kind() const { return kind_; }
    // The help page of the kind.
    int helpContext() const;

    QButtonGroup* RG4() const { return rg4_; }
    QButtonGroup* RG1() const { return rg1_; }
    QButtonGroup* RG5() const { return rg5_; }
    QButtonGroup* RG3() const { return rg3_; }
    QButtonGroup* RG2() const { return rg2_; }
    QButtonGroup* RGuklad() const { return rgUklad_; }
    QButtonGroup* RGsort() const { return rgSort_; }
    QButtonGroup* RG6() const { return rg6_; }
    QGroupBox* box(const QButtonGroup* group) const { return widgets::boxOf(group); }
    QWidget* PanelZakres() const { return panelZakres_; }
    QLineEdit* edOdKonta() const { return edOdKonta_; }
    QLineEdit* edDoKonta() const { return edDoKonta_; }
    QCheckBox* cbPrzedzial() const { return cbPrzedzial_; }
    QPlainTextEdit* Memo1() const { return memo1_; }
    QLabel* lbInne() const { return lbInne_; }
    QGroupBox* GBKiedySumowac() const { return gbKiedySumowac_; }
    QLineEdit* edSuma2() const { return edSuma2_; }
    QLineEdit* edSuma3() const { return edSuma3_; }
    QCheckBox* CbXLS() const { return cbXls_; }
    QSpinBox* DlSayKonto() const { return dlSayKonto_; }
    QCheckBox* cbSuma2Znak() const { return cbSuma2Znak_; }
    QCheckBox* cbBO_do_Obrotow() const { return cbBoDoObrotow_; }
    QPushButton* btnPrzygotuj() const { return btnPrzygotuj_; }
    QPushButton* BitBtn2() const { return bitBtn2_; }

    // The chosen accounts and registers of the last run.
    const QStringList& ChosenAccounts() const { return chosenAccounts_; }
    const QList<int>& ChosenRegisters() const { return chosenRegisters_; }

    void btnPrzygotujClick();
    void RG1Click();
    void RG2Click();
    void RG5Click();
    void RGukladClick();
    void cbPrzedzialClick();

    void WydrAnalityczny();
    void GrafWydrAnalityczny();
    void WydrSyntetyczny(int type);
    void WydrSumyAnalitycznie();
    void GrafWydrBo(int mode);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool analytical() const;
    bool vertical() const;
    void updateOptions();
    bool chooseRegisters();
    bool chooseAccounts();
    StatementChoices choices() const;
    StatementPeriod period() const;
    // "Jakie konta wybrac ?": 1 all, 2 only with a month turnover; 0 cancelled.
    int askWhichAccounts(const QString& caption);
    void exportDataSet(data::DataSet& ds);
    void exportTurnovers(bool onlyWithTurnover, bool withLedgerLines);

    int kind_;
    bool shown_ = false;
    QButtonGroup* rg4_;
    QButtonGroup* rg1_;
    QButtonGroup* rg5_;
    QButtonGroup* rg3_;
    QButtonGroup* rg2_;
    QButtonGroup* rgUklad_;
    QButtonGroup* rgSort_;
    QButtonGroup* rg6_;
    QWidget* panelZakres_;
    QLineEdit* edOdKonta_;
    QLineEdit* edDoKonta_;
    QCheckBox* cbPrzedzial_;
    QPlainTextEdit* memo1_;
    QLabel* lbInne_;
    QGroupBox* gbKiedySumowac_;
    QLineEdit* edSuma2_;
    QLineEdit* edSuma3_;
    QCheckBox* cbXls_;
    QSpinBox* dlSayKonto_;
    QCheckBox* cbSuma2Znak_;
    QCheckBox* cbBoDoObrotow_;
    QPushButton* btnPrzygotuj_;
    QPushButton* bitBtn2_;
    QStringList chosenAccounts_;
    QList<int> chosenRegisters_;
    std::unique_ptr<StatementRowsList> rows_;
};

} // namespace ledger_reports
