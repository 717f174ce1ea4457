#pragma once
// Unsettled foreign-currency invoices as they stood on a balance date: each
// invoice of the settlements (the run of rows with equal contractor, invoice
// date and number) becomes one row of the workstation's work table
// TEMP_WALR3 with its currency value, what was paid of it by the date, the
// balances in currency and złoty, its rate and the days overdue. Contractors,
// registers and currencies chosen are bound values.

#include "base/types/Money.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace schema {
class TdmBazaFBTemp;
}

namespace payments {

enum class OverdueKind {
    Overdue,
    Unsettled,
    Issued
}; // "Faktury przeterminowane", "Wszystkie nieuregulowane", "Zestawienie wyst.faktur"

struct OverdueChoices {
    int side = 1; // 1 payables, 2 receivables
    OverdueKind kind = OverdueKind::Overdue;
    QDate balanceDate;          // D; the end of the invoice period for the issued-invoices statement
    QDate periodFrom, periodTo; // the issued-invoices statement's invoice period
    int daysFrom = 1, daysTo = 9999;
    QDate dueFrom, dueTo;      // a due-date range when both are valid
    bool anyContractor = true; // no contractor condition
    QList<int> contractors;    // the chosen ones otherwise
    QList<int> registers;      // empty: every register
    bool prepayments = false;  // register 0 added to the chosen registers
    QStringList currencies;    // empty: every currency
};

// One settlement row of an invoice, as read.
struct SettlementRow {
    int rej = 0;
    QString currency;
    QDate invoiceDate, receiptDate, due, paidOn;
    core::Decimal value, valuePln, paid, paidCurrency, difference, rate;
};

// One invoice as it stood on the balance date.
struct InvoiceBalance {
    int rej = 0;
    QString currency;
    QDate invoiceDate, receiptDate, due, lastPaidOn;
    core::Money value, paidCurrency, balance, balancePln; // currency value and paid; balances rounded
    core::Decimal rate;                                   // four places
    int daysOverdue = 0;
    bool listed = false;
};

// The walk over the rows of one invoice (in the order read).
InvoiceBalance WalkInvoice(const std::vector<SettlementRow>& rows, const OverdueChoices& c);

// Fills TEMP_WALR3 anew; answers the rows written.
int PrepareOverdue(fb::Database& db, schema::TdmBazaFBTemp& temp, const OverdueChoices& c);

// The contractors of the chosen groups (bound), by code.
QList<int> ContractorsOfGroups(fb::Database& db, const QStringList& groups);

// The title lines of the listings.
QStringList OverdueTitleLines(const OverdueChoices& c, const QStringList& groups);

} // namespace payments
