#pragma once
// "KSIĘGA GŁÓWNA": the general-ledger browser of the active month, in the
// source the menu row chose (g().WindowVariant: 0 posted, 1 before posting),
// and "Operacje na koncie", the lines of one account in one register.

#include "ledger_reports/browsers/GeneralLedgerBrowser.h"

#include <QDialog>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;

namespace widgets {
class DBGrid;
}

namespace ledger_reports {

class TfmViewKG : public QWidget {
    Q_OBJECT
public:
    explicit TfmViewKG(QWidget* parent = nullptr);
    ~TfmViewKG() override;

    // Brings the open window forward (keeping its source), or opens one in the source of WindowVariant.
    static TfmViewKG* Pokaz();
    static TfmViewKG* instance();

    GeneralLedgerBrowser& browser() { return *browser_; }
    // Enter on an account: its lines, shown modally.
    void ShowAccountLines();

    QLabel* lbNaglowek = nullptr;
    QLineEdit* edWn1 = nullptr;
    QLineEdit* edMa1 = nullptr;
    QLineEdit* edWn2 = nullptr;
    QLineEdit* edMa2 = nullptr;
    QLineEdit* edWn3 = nullptr;
    QLineEdit* edMa3 = nullptr;
    widgets::DBGrid* DBGrid1 = nullptr;
    widgets::DBGrid* DBGrid2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showFigures();
    std::unique_ptr<GeneralLedgerBrowser> browser_;
};

class TfmView1KontoKG : public QDialog {
    Q_OBJECT
public:
    TfmView1KontoKG(GeneralLedgerBrowser& browser, QWidget* parent = nullptr);

    QLabel* lbRejestr = nullptr;
    QLabel* lbKonto = nullptr;
    widgets::DBGrid* DBGrid1 = nullptr;
};

} // namespace ledger_reports
