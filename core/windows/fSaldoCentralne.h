#pragma once
// "Saldo zadłużenia w centrali": a contractor's open invoices in the central
// database, with the value, paid and balance totals of sales and purchases.

#include <QDialog>

class QLabel;
class QTableWidget;

namespace core {
struct CentralInvoices;
}

namespace admin {

class TfmSaldoCentralne : public QDialog {
    Q_OBJECT
public:
    explicit TfmSaldoCentralne(QWidget* parent = nullptr);
    // Shows the open invoices modally.
    static void Pokaz(const core::CentralInvoices& invoices);
    // Fills the grid and the totals.
    void FormShow(const core::CentralInvoices& invoices);

    QLabel* lbTytul = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QTableWidget* StringGrid1 = nullptr; // the totals: "Wartość", "Zapłata", "Saldo" by "Sprzedaż", "Zakup"
};

} // namespace admin
