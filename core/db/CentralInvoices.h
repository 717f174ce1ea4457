#pragma once
// A contractor's open invoices in the central database, as the window
// "Saldo zadłużenia w centrali" shows them: every column of the rows as
// text, and the value and payment totals of sales and purchases apart.

#include "base/types/Money.h"

#include <QList>
#include <QStringList>

namespace fb {
class Query;
}

namespace core {

struct CentralInvoices {
    enum Side { Sales = 0, Purchases = 1 };
    QStringList titles;
    QList<QStringList> rows;
    Money value[2];
    Money paid[2];
};

// Reads the remaining rows of the opened query (ROBR 1 the purchases, any
// other the sales; WARTOSC and ZAPLATA summed by side).
CentralInvoices ReadCentralInvoices(fb::Query& invoices);

} // namespace core
