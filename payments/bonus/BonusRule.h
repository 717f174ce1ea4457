#pragma once
// The on-time bonus of sales invoices: which part of each invoice was paid
// within its due date plus a tolerance, and the rows a customer's bonus
// statement shows for it. Pure functions over exact amounts.

#include "base/types/Money.h"

#include <QDate>
#include <QString>
#include <vector>

namespace payments::bonus {

// One settlement row of a sales invoice.
struct SettlementRow {
    int secondCode = 0; // KOD2
    QDate invoiceDate;
    QDate due;
    QString number;
    core::Money gross; // WARTOSC
    core::Money net;   // NETTO
    core::Money paid;  // ZAPLATA
    QDate paidOn;      // DATA_ZAPL
};

// An invoice: a run of rows with equal invoice date and trimmed number.
struct Invoice {
    QString number; // trimmed
    QDate date;
    QDate due;
    int secondCode = 0; // the first nonzero KOD2 of its rows
    std::vector<SettlementRow> rows;
};
// Rows ordered by invoice date and number become invoices.
std::vector<Invoice> GroupInvoices(const std::vector<SettlementRow>& rows);

// A part of the invoice's net value the bonus is reckoned on: one per VAT
// rate, or one without a rate.
struct NetLine {
    QString rate;
    core::Money net;
};

struct Settings {
    int toleranceDays = 0;     // "Ilość dni ponad termin zapłaty"
    QDate reportDate;          // "Data raportu"
    bool partlyPaid = false;   // "Czy brać do BONUSA faktury częściowo zapłacone"
    bool everyInvoice = false; // "Brać wszystkie faktury zapłacone i niezapłacone"
};

// What the invoice's rows say about its payments.
struct Payment {
    core::Money amount;
    QDate date;
};
struct InvoicePayments {
    core::Money net, gross, paid, onTime;
    std::vector<Payment> payments; // in row order
};
InvoicePayments PaymentsOf(const Invoice& invoice, const Settings& s);

// One row of a customer's statement.
struct StatementRow {
    QString number;
    core::Money net; // the line's net on its first row only
    QDate invoiceDate, due, paidOn;
    int daysBefore = 0, daysLate = 0;
    core::Money paid; // the payment's part of this line
    QString rate;
    core::Money bonus; // on the line's first row only
};

// The statement rows of one invoice over its net lines. chosenProducts
// leaves out an invoice whose lines add up to nothing.
std::vector<StatementRow> StatementRows(const Invoice& invoice, const std::vector<NetLine>& lines,
                                        const Settings& s, bool chosenProducts);

// Whether a rate code counts for a report: every code counts under an empty
// list; otherwise the code must equal one of the ";"-separated codes.
bool RateCounts(const QString& rateList, const QString& code);
// A warehouse document's rate code as the reports list it: "ZW", "NP" and
// an empty code stay as they are, a number loses its leading zeros ("08" -> "8").
QString NormalisedRateCode(const QString& code);

// Lines from rated net values: with perRate each counting rate is a line of
// its own (in the order given, equal rates added up), else the counting
// values make one line without a rate.
std::vector<NetLine> CountingLines(const std::vector<NetLine>& rated, const QString& rateList, bool perRate);

} // namespace payments::bonus
