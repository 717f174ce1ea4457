#pragma once
// Repairs of the settlement items of invoices (ZAPLATY) against the VAT
// registers and against each other: the payment terms of one invoice's rows
// aligned with its sales row, the register's document packet put on payable
// rows, delivery routes filled in, and the list of payments entered twice.

#include "base/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace fb {
class Database;
}

namespace admin::repairs {

// One open receivable row of an invoice, as the term alignment compares it.
struct TermRow {
    qint64 key = 0;
    QString referredNumber; // NUMPOFAK
    QDate term;             // TERM_ZAPL
    int secondContractor = 0, route = 0, reg = 0;
    bool salesRegister = false; // the register's TYP holds "S"
    core::Money value;          // WARTOSC to the cent
};

// What a row of the group takes from the group's reference row.
struct TermUpdate {
    qint64 key = 0;
    QString referredNumber;
    QDate term;
    int secondContractor = 0, route = 0, reg = 0;
    bool operator==(const TermUpdate&) const = default;
};

// The rows of one invoice (equal KOD, NUMFAK, DATA_FAKTURY) that differ from
// the invoice's sales row with a value (the last such row when there are
// several), with the values they take; nothing when there is no such row.
// A group of any size is taken whole.
std::vector<TermUpdate> AlignInvoiceTerms(const std::vector<TermRow>& group);

struct AlignmentResult {
    int invoices = 0;
    int updated = 0;
    int failed = 0; // rows whose update was refused; the others went on
};

// "Sprawdzenie terminu zapłaty" over every open receivable; each changed row
// is written and committed on its own, a refused one rolled back and skipped.
// progress gets the contractor code and invoice number of each invoice.
AlignmentResult AlignPaymentTerms(fb::Database& db, const std::function<void(const QString&)>& progress = {});

// "Oznacz pole NR_PACZKI": for the twelve periods of year, each committed on
// its own, the payable rows of every purchase-register row with a value take
// its packet and period. progress gets each period. Throws fb::Error.
void MarkPackets(fb::Database& db, const QString& year,
                 const std::function<void(const QString&)>& progress = {});

// "Uzupełnienie trasy w windykacjach": the sales rows of period with a route
// give it to their settlement rows (same packet and invoice) that have none.
// Throws fb::Error.
void FillRoutes(fb::Database& db, const QString& period);

// The list of payments entered twice between D1 and D2 (the viewer's mode
// "KILKAZAPL" removes the repeats of the current group).
QStringList DuplicatedPaymentsSql();

} // namespace admin::repairs
