#pragma once
// Positions within a register (LP_REJ of ledger and register lines, the LP of
// cash and currency lines). The register's REJESTRY row is locked in the
// save's own transaction before the last position is read, so that two
// workstations saving into one register at once get different positions.

#include "platform/db/Statements.h"

#include <QDate>
#include <QString>
#include <stdexcept>

namespace core {

// A row another workstation holds longer than the save's lock timeout: the
// text names the counter or register (Polish, for the operator).
class BusyError : public std::runtime_error {
public:
    explicit BusyError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};
// "Rejestr 5 jest zajęty przez inne stanowisko..."
QString RegisterBusyText(int registerNo);
// Whether a failed wait for a row ran out the transaction's lock timeout: the
// server reports a record wait that timed out as an update conflict, like a
// wait that ended with the other save's commit, so the time waited tells them apart.
// "Saldo konta 100 za 2026.03 jest zajęte przez inne stanowisko..."
QString AccountBalanceBusyText(const QString& account, const QString& period);
bool HeldPastLockTimeout(const fb::Error& e, const fb::Transaction& tr, qint64 waitedMs);
// "Semafor P_SEMAKFK jest zajęty: na innym stanowisku trwa zapis..." for a
// semaphore kind (core::RecordSemaphore) whose save names no register.
QString SemaphoreBusyText(int kind);

// Locks the row of the semaphore kind in SEMAFORY in tr, the save's own
// transaction: while a station saves under a semaphore it holds that row, so
// that another one waits at most the lock timeout and is then told busyText
// (BusyError), and a semaphore counter found taken while the row is free
// belongs to no save that is running. False when the database keeps no such
// row (the counter alone guards then).
bool LockSemaphoreRow(fb::Database& db, fb::Transaction& tr, int kind, const QString& busyText);

// Where the last position of a register is read: statements tried in order,
// the first that answers a position above zero counts.
struct PositionSource {
    QList<std::pair<QString, fb::Params>> statements;
};
// The ledger lines of one document of the period (FK_ + year), and with the
// day-by-day cash report (cashReportByDay) the register's lines before its date.
PositionSource LedgerDocumentPositions(const QString& year, const QString& period, int registerNo,
                                       const QString& documentNumber, const QDate& date,
                                       bool cashReportByDay);
// The lines of a register table as P_LASTLPREJ reads them ("REJZAK", "REJSPRZ", "REJMAG").
PositionSource RegisterFilePositions(const QString& file, const QString& period, int registerNo,
                                     const QString& warehouse = {}, const QString& documentKind = {});

// The register's row is locked and the next position drawn inside a save:
// Save::lockRegister and Save::nextPosition.

} // namespace core
