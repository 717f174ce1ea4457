#pragma once
// The VAT settlement by payments (the cash method): for each invoice of the
// purchase or sales VAT register, when, by which payment and in which amount
// its VAT and net become due. The result rows live in RFZAKU (purchase) or
// RFSPRZ (sales); one run settles one month.
//
// A run is one unit of work: it first locks the settlement table's own row of
// PARAMETRY (a second workstation is refused at once instead of interleaving
// its rows), then removes what the month produced, copies the month's register
// entries, settles the month's payments and the second pass, and commits only
// after everything is written. A failure anywhere leaves the table as it was.

#include <QDate>
#include <QString>
#include <functional>

namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace vat::settlement {

enum class Side { Purchase, Sales };

// "Z" purchase, any other register kind sales.
Side SideOfRegisterKind(const QString& registerKind);
Side CurrentSide(); // of core::g().RegisterKind
QString SettlementTable(Side side);
QString RegisterTable(Side side);
int SideRobr(Side side); // ZAPLATY.ROBR and PZBIOR of P_VROZL_DEL: 1 purchase, 2 sales

// The month computed and the options read from the parameters.
struct Month {
    int year = 0;
    int month = 0;
    QDate first() const { return QDate(year, month, 1); }
    QDate last() const;
    QString period() const; // "YYYY.MM", the register's ROKMC
};
Month ActiveSettlementMonth(); // of core::g().ActiveMonth

struct Options {
    Side side = Side::Sales;
    Month month;
    // Purchase VAT due: 0 when the whole invoice is paid, 1 with each payment.
    int purchaseMethod = 0;
    // Sales VAT invoices count as VAT-MP invoices from this date on.
    QDate mpInvoicesFrom;
    // The fiscal year whose ledger holds the cash and bank lines of the payments.
    QString ledgerYear;
};
// The options of the active month and register kind, read from the parameters
// ("MetodaRozlVatu", "OdKiedyFakturaMP") and the globals.
Options CurrentOptions();

enum class Stage { Deleting, Copying, Payments, SecondPass, Remainders };

struct Hooks {
    std::function<void(const QString&)> progress; // the progress line's text
    std::function<void(Stage)> stage;             // called as each stage starts
};

enum class Outcome { Done, Busy };

// The whole computation of the month in one transaction of its own on db.
// Busy: another connection is computing a settlement of the same side; nothing
// was changed. A database error is thrown after the rollback.
Outcome Compute(fb::Database& db, const Options& options, const Hooks& hooks = {});

// Removes what the month produced (P_VROZL_DEL), under the same lock, and commits.
Outcome DeleteMonth(fb::Database& db, Side side, const Month& month);

// The lock that serialises the computations of one side (taken in tr, held
// until it ends). Throws the server's lock conflict when another holds it.
void LockSettlementTable(fb::Database& db, fb::Transaction& tr, Side side);

// What the operator is told when another workstation holds the lock.
QString BusyText();

} // namespace vat::settlement
