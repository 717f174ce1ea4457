#pragma once
// "Złe długi": the bad-debt VAT relief rows of the registers by kind, the
// qualification of overdue invoices into MINUS rows, the correction of paid
// invoices into PLUS rows, their export and the VAT status of the month's
// contractors. Shown modally, maximised.

#include "vat/baddebt/BadDebtRelief.h"

#include <QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QTabBar;

namespace widgets {
class DBGrid;
class DateEdit;
} // namespace widgets

namespace vat {

class TfmZleDlugi : public QDialog {
    Q_OBJECT
public:
    explicit TfmZleDlugi(QWidget* parent = nullptr);
    ~TfmZleDlugi() override;

    static void Pokaz();
    // The pause between two NIPs asked (tests replace it).
    static std::function<void(int ms)>& Pause();

    widgets::DBGrid* grid() const { return grid_; }
    QLabel* Label3() const { return label3_; }
    QLineEdit* edBrutto() const { return brutto_; }
    QLineEdit* edNetto() const { return netto_; }
    QLineEdit* edPodatek() const { return podatek_; }
    baddebt::ReliefList& list() { return *list_; }

    void RefreshView();
    void Qualify();       // "Kwalifikowanie faktur"
    void CorrectPaid();   // "Korygowanie faktur zapłaconych"
    void ExportToSheet(); // "Eksport do XLS"
    void CheckActive();   // "Aktywni?"

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showStatusOfCurrent();
    std::optional<int> typedDays();

    std::unique_ptr<baddebt::ReliefList> list_;
    widgets::DateEdit* edDataDeklar_;
    QLineEdit* eILdni_;
    QButtonGroup* rg1_;
    QTabBar* tabs_;
    widgets::DBGrid* grid_;
    QLineEdit* brutto_;
    QLineEdit* netto_;
    QLineEdit* podatek_;
    QLabel* label3_;
};

} // namespace vat
