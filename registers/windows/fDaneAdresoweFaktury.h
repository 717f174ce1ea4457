#pragma once
// "Dane adresowe": the invoice's own copy of its contractor's name, address
// and NIP in the register row of CurrentInvoicePackage, corrected or
// refilled from the contractor's card; the card itself stays as it is.

#include "registers/address/InvoiceAddress.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace registers {

class TfmDaneAdresoweFaktury : public QDialog {
    Q_OBJECT
public:
    explicit TfmDaneAdresoweFaktury(QWidget* parent = nullptr);
    // Shown modally through the interaction layer for CurrentInvoicePackage.
    static void Pokaz();

    // The field of a column (edNazwa ... edNip in AddressColumns order).
    QLineEdit* field(int i) const { return edits_[i]; }
    // "&Zatwierdź": writes the fields; the window stays open.
    void BBtnZapiszClick();
    // "Podstaw dane z KARTOD": the contractor's data into the fields only.
    void BitBtn1Click();
    void FormShow();

private:
    int package_ = 0;
    address::InvoiceAddress address_;
    QLineEdit* edits_[8];
};

} // namespace registers
