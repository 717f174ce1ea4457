#pragma once
// Closing a month of the general ledger: every earlier month of the fiscal
// year closed, every register document posted, then each ledger line of the
// month gets its journal position (LP_DZIENNIK) register by register, the
// register's last position goes to FKSUREJ and the close to ENDMCAFK, all in
// one transaction. Reopening marks the ENDMCAFK row reopened.

#include <QString>
#include <QStringList>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace ledger::posting {

// YYYY.MM of the calendar month before a period (December for period 13).
QString PreviousPeriod(const QString& period);

// The earlier periods of the fiscal year that are not closed, as
// "MONTHNAME YYYY" lines, in the year's order.
QStringList OpenEarlierMonths(fb::Database& db, fb::Transaction& tr, const QString& period,
                              const QString& fiscalYear);

// The unposted documents of a period (":ROKMC" bound); register 0 needs no posting.
QString UnpostedDocumentsSql(const QString& year);
void SetUpUnpostedDocuments(data::DataSet& ds, const QString& year, const QString& period);
// One line per unposted document of the period (the first twenty, then how
// many more): its register with the register's name, its number and date,
// and what keeps it from posting where that shows in the data (a cash or
// bank register without its account, lines without an account).
QStringList UnpostedDocumentReasons(fb::Database& db, fb::Transaction& tr, const QString& year,
                                    const QString& period);

enum class CloseResult { Closed, AlreadyClosed, EarlierMonthsOpen, UnpostedDocuments, Failed };

// Closes the active period of the active fiscal year for the login: tells
// the operator why not when it cannot, sets ActiveMonthClosed after the
// commit, writes the change log. A failure rolls everything back and is shown.
CloseResult CloseMonth(core::TdmBazaFB& dm, const QString& period, const QString& fiscalYear,
                       const QString& login);

// The journal numbering alone, in the caller's transaction. restart: the
// period opens the fiscal year, so every register counts from 1.
void NumberJournal(fb::Database& db, fb::Transaction& tr, const QString& period, const QString& fiscalYear,
                   bool restart);

// Asks "ODWOŁAĆ ZAMKNIĘCIE MIESIĄCA ?" and reopens the period: answers whether it did.
bool ReopenMonth(core::TdmBazaFB& dm, const QString& period, const QString& login);

} // namespace ledger::posting
