#pragma once
// "Wydruki raportów kasowych": the printouts of one cash register for the
// active month (the cash report, the cash report of one cashier, the
// collective statement, the accounting note and the account turnovers), and
// the print buttons of the reports window.

#include "cash/printouts/CashPrintouts.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QBoxLayout;

namespace cash {

class TdmRaportKasa;

class TfmWydrukiKasy : public QWidget {
    Q_OBJECT
public:
    TfmWydrukiKasy();
    ~TfmWydrukiKasy() override;

    // Asks for a cash register and opens (or raises) the window for the
    // printout kind; nothing when no register is chosen. Answers false.
    static bool ShowCashPrintouts(int kind);
    // The open window, or nullptr.
    static TfmWydrukiKasy* instance();

    CashPrintouts& printouts() { return *printouts_; }
    QPushButton* btnPrzygotuj() const { return prepare_; }
    QPushButton* btnWyjscie() const { return exit_; }
    QPushButton* sbtnRej() const { return register_; }
    QLabel* registerName() const { return registerName_; }
    QLineEdit* edOdDnia() const { return from_; }
    QLineEdit* edDoDnia() const { return to_; }
    QGroupBox* reportGroup() const { return reportGroup_; }
    QCheckBox* cbDekrety() const { return decrees_; }
    QCheckBox* cbNota() const { return synthetic_; }
    QRadioButton* rbJedenRaport() const { return oneReport_; }
    QRadioButton* rbOkres() const { return period_; }
    int helpContext() const { return helpContext_; }

public slots:
    void SbtnRejClick();
    void btnPrzygotujClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setKind(int kind);
    void showRegister();
    void readFields();

    std::unique_ptr<CashPrintouts> printouts_;
    QPushButton* register_;
    QLabel* registerName_;
    QLabel* datesLabel_;
    QLineEdit* from_;
    QLineEdit* to_;
    QGroupBox* reportGroup_;
    QCheckBox* decrees_;
    QCheckBox* synthetic_;
    QRadioButton* oneReport_;
    QRadioButton* period_;
    QPushButton* prepare_;
    QPushButton* exit_;
    int helpContext_ = 0;
};

// "&Wydruk raportu", "dr&uk 1 KP,KW" and "ki&Lka KP,KW" of the reports
// window, added to its layout.
void AddReportPrintButtons(QWidget* window, QBoxLayout* layout, TdmRaportKasa& reports);

// The reports window's prints on its current report and line.
bool PrintCurrentReport(TdmRaportKasa& reports);
bool PrintCurrentVoucher(TdmRaportKasa& reports);
bool PrintSeveralVouchers(TdmRaportKasa& reports);

} // namespace cash
