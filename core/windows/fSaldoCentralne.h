#pragma once
// "Saldo zadłużenia w centrali": a contractor's open invoices in the central
// database, with the value, paid and balance totals of sales and purchases.

#include "base/types/Money.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace fb {
class Query;
}

namespace admin {

class TfmSaldoCentralne : public QDialog {
    Q_OBJECT
public:
    explicit TfmSaldoCentralne(QWidget* parent = nullptr);
    // Shows the open invoices of the query (opened by the caller) modally.
    static void Pokaz(fb::Query& invoices);
    // Fills the grid and the totals from the query's rows.
    void FormShow(fb::Query& invoices);

    QLabel* lbTytul = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QTableWidget* StringGrid1 = nullptr; // the totals: "Wartość", "Zapłata", "Saldo" by "Sprzedaż", "Zakup"
};

} // namespace admin
