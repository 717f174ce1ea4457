#pragma once
// "Sprawdzenie bilansu ": the sums of an invoice's decree with the class-4,
// class-5, 490 and 300 mirrors and the verdict; closes with Yes on
// "&Zaksięguj" (the invoice may be stored) or Cancel on "&Wyjscie".

#include "registers/entry/DecreeChecks.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace registers {

class TfmSumy4i5Fa : public QDialog {
    Q_OBJECT
public:
    // askedByButton: opened by "&Bilans" (nothing to store, "&Zaksięguj" hidden).
    TfmSumy4i5Fa(const entry::BalanceSums& sums, bool askedByButton, QWidget* parent = nullptr);
    // Shown modally; true when closed by "&Zaksięguj".
    static bool Run(const entry::BalanceSums& sums, bool askedByButton);

    QLabel* verdict() const { return verdict_; }
    QPushButton* storeButton() const { return btnZapisz_; }
    QPushButton* exitButton() const { return btnWyjscie_; }
    QLineEdit* field(const char* name) const;
    QWidget* panel300() const { return panel300_; }

private:
    QLabel* verdict_;
    QPushButton *btnZapisz_, *btnWyjscie_;
    QWidget* panel300_;
};

} // namespace registers
