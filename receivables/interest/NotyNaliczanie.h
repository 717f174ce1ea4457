#pragma once
// The interest calculation: for one side and calculation date, the interest
// due on late payments of the contractors' invoices, left as proposed rows of
// ODSETKI / ODSETKI_ZAK for that date. The whole computation is one EXECUTE
// BLOCK run on the server with the options bound as parameters; only the
// fragments that depend on the options (taken from this file's own list)
// change its text.

#include "base/types/Money.h"
#include "receivables/interest/dNotyOdsetkowe.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace fb {
class Database;
class Value;
} // namespace fb

namespace receivables {

struct InterestOptions {
    InterestSide side = InterestSide::Sales;
    QDate calculationDate;     // PDATALICZ
    core::Money minPerInvoice; // MIN_FAODSETKI
    core::Money minPerNote;    // MIN_ODSETKI
    int daysOfDelay = 1;       // PDNI_ZWLOKI: interest only on more days than this
    QDate invoiceStartDate;    // PDATA_POCZ
    QDate dueDateUpTo;         // PTERMIN_ZAPL
    bool allOverdue = false;   // unpaid remainders bear interest up to the calculation date
    enum class Contractors { All, Chosen, Range, Groups } contractors = Contractors::All;
    int codeFrom = 0, codeTo = 99999;
    QStringList groups; // the chosen groups (Groups)
    enum class Invoices { All, IssuedInPeriod, PaidInPeriod } invoices = Invoices::All;
    QDate periodFrom, periodTo; // PD1, PD2
    bool setOffCorrections = false;
    QDate correctionsUpTo; // PD3
    bool includeArchive = false;
    int decimals = 2; // 0, 1 or 2 places of each interest amount
    int session = 0;  // PKOMP: the program run's work rows of T_FAODS
};

// The block's text and its parameters in order.
QString InterestCalculationBlock(const InterestOptions& o);
QList<fb::Value> InterestCalculationParams(const InterestOptions& o);

struct InterestRun {
    // Invoices with a payment but no payment date, left out.
    QStringList skippedInvoices;
};

// Runs the block in a transaction of its own that first locks the note
// counter, so that a second calculation (or an issue) waits for this one and
// the result rows are always those of one run. Throws fb::Error.
InterestRun RunInterestCalculation(fb::Database& db, const InterestOptions& o);

// The whole command: the rates' check ("Brak stawek procentowych"), the
// contractor or group choice (chooser; false: cancelled), the check of the
// parameter DataPoczatkowaFaktur, the run under the waiting note, the
// calculation date kept in the module; every path ends with "Koniec
// obliczeń". Answers the run when it was made.
std::optional<InterestRun> CalculateInterest(TdmNotyOdsetkowe& module, InterestOptions o,
                                             const std::function<bool(InterestOptions&)>& chooser);

} // namespace receivables
