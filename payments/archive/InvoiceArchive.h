#pragma once
// The invoice archive: settled invoices of a period are moved out of the
// current settlements (WSK_ARCH 0 to 9) as wholes, every settlement row of an
// invoice or none; an administrator brings the invoices of a period back.
//
// A run reads the rows first (a typed condition as typed, read-only, logged
// whole), decides in memory which invoices qualify and then updates them by
// key in one save: a failure anywhere leaves nothing archived.

#include "base/types/Money.h"
#include "payments/ReadList.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace payments::archive {

struct ArchiveChoice {
    int side = 1; // "Faktury zakupu", "Faktury sprzedaży" (ROBR side + 1)
    QDate from, to;
    QDate paidUpTo; // "Uwzględnić zapłaty do dnia"
    // "Wszyscy kontrahenci", "Wybrani z zakresu", "Wybrani z listy", "Warunek"
    int contractors = 0;
    int codeFrom = 0, codeTo = 0;
    QList<int> codes;
    QString condition;
    bool paidOnly = true; // "Tylko zapłacone"
    bool chosenRegisters = false;
    QList<int> registers;
};

// The defaults of the window for the active month's year: the year before it.
ArchiveChoice DefaultArchiveChoice(int activeYear);

// One settlement row as a run reads it.
struct SettlementRow {
    qint64 key = 0;
    int code = 0;
    QDate invoiceDate;
    QString number;
    int kind = 0;
    core::Decimal value, payment;
    QDate paymentDate;
    core::Decimal difference;
};

// Whether the rows of one invoice are archived: its date within the period,
// no payment after "Uwzględnić zapłaty do dnia" and, for paid invoices only,
// the payments (with the exchange difference when withDifference) equal to
// the value in cents.
bool InvoiceQualifies(const QList<SettlementRow>& invoice, const ArchiveChoice& c, bool withDifference);

// The keys to archive of rows ordered by code, kind, invoice date and number.
QList<qint64> KeysToArchive(const QList<SettlementRow>& rows, const ArchiveChoice& c, bool withDifference);

// The lists of "Wybrani z listy" and "Wybrane z listy" (registers of the side).
bool OpenContractorChoice(ReadList& list);
bool OpenRegisterChoice(ReadList& list, int side);

struct ArchiveStatement {
    QString sql;
    fb::Params params;
    bool typed = false;
};
ArchiveStatement BuildArchiveSelection(const ArchiveChoice& c);

// "Rozpocznij archiwowanie faktur" after the question and the lists: reads,
// decides and archives in one save, logs the run and says
// "Faktury przeniesione do archiwum". progress gets the code of each invoice
// as it is written (a throw from it rolls everything back). Answers whether
// the run committed.
bool RunArchive(const ArchiveChoice& c, bool withDifference,
                const std::function<void(int code)>& progress = {});

// "Powrót faktur z archiwum" for the invoices of side dated from..to whose
// contractors the choice names; administrators only. Answers whether it committed.
bool ReturnFromArchive(const ArchiveChoice& c, const QDate& from, const QDate& to);

} // namespace payments::archive
