#pragma once
// "Dokonaj wyboru raportu kasowego": a modal list over the caller's dataset.
// Mode 1 changes the report of the reports window (with its new-report and
// opening-balance panels), mode 2 picks a report for a printout, mode 4 an
// invoice of the line entry (with its search panel).

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class DataSet;
}
namespace widgets {
class CurrencyEdit;
class DBGrid;
class DateEdit;
} // namespace widgets

namespace cash {

class TdmRaportKasa;

class TfmWyb1RapKasa : public QDialog {
    Q_OBJECT
public:
    // reports: the reports window's module, for the new report and the opening balance of mode 1.
    TfmWyb1RapKasa(int mode, data::DataSet& source, const QString& caption, TdmRaportKasa* reports,
                   QWidget* parent = nullptr);

    widgets::DBGrid* grid() const { return grid_; }
    QGroupBox* pnlNowyRaport() const { return newPanel_; }
    QGroupBox* pnlStanPoczatkowy() const { return openingPanel_; }
    QGroupBox* pnlSzukaj() const { return searchPanel_; }
    QLineEdit* edNumer() const { return number_; }
    widgets::DateEdit* edData() const { return date_; }
    widgets::CurrencyEdit* edPrzychody() const { return receipts_; }
    widgets::CurrencyEdit* edRozchody() const { return payments_; }
    QLineEdit* edSaldo() const { return balance_; }
    QLineEdit* edSzukaj() const { return search_; }
    QPushButton* btnNowyRaport() const { return btnNew_; }

public slots:
    // Enter in the grid.
    void ChooseRow();
    // "ENTER - WYBÓR".
    void ChooseButton();
    void ShowNewReportPanel();
    void AcceptNewReport();
    void ShowOpeningBalancePanel();
    void LoadPreviousMonth();
    void AcceptOpeningBalance();
    void Search();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onOpeningRow() const;
    void computeBalance();

    int mode_;
    data::DataSet& source_;
    TdmRaportKasa* reports_;
    widgets::DBGrid* grid_;
    QLabel* text_;
    QGroupBox* newPanel_;
    QLineEdit* number_;
    widgets::DateEdit* date_;
    QPushButton* newAccept_;
    QGroupBox* openingPanel_;
    widgets::CurrencyEdit* receipts_;
    widgets::CurrencyEdit* payments_;
    QLineEdit* balance_;
    QGroupBox* searchPanel_;
    QLineEdit* search_;
    QPushButton* btnNew_;
};

// Shows the chooser modally; true when it closed with OK. The dataset stays on the chosen row.
bool ChooseCashReport(int mode, data::DataSet& source, const QString& caption,
                      TdmRaportKasa* reports = nullptr);

} // namespace cash
