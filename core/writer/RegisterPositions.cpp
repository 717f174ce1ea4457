/*
 * Hands out the next position in a register by locking a row in the save's transaction and only
 * then reading the last position used. The PositionSource builders prepare the statements that
 * NextRegisterPosition tries in order once LockRegisterRow has returned. Both lock routines time
 * each wait, so that HeldPastLockTimeout can separate a row still held, reported as BusyError,
 * from a conflict worth asking again. The lock lasts until the caller's transaction ends, which
 * keeps the position unique up to the commit.
 */
#include "core/writer/RegisterPositions.h"
#include "core/writer/detail/SaveRoutines.h"

#include "core/db/ScriptText.h"
#include "core/db/SqlNames.h"

#include <QElapsedTimer>

namespace core {

namespace {
// A conflict means the other save ended after our wait began: reading again
// in the same read-committed transaction sees its work and takes the lock.
constexpr int kLockAttempts = 5;
} // namespace

QString RegisterBusyText(int registerNo) {
    return QStringLiteral("Rejestr %1 jest zajęty przez inne stanowisko. Spróbuj zapisać ponownie.")
        .arg(registerNo);
}

QString AccountBalanceBusyText(const QString& account, const QString& period) {
    return QStringLiteral("Saldo konta %1 za %2 jest zajęte przez inne stanowisko. Spróbuj zapisać ponownie.")
        .arg(account, period);
}

// The timeout is in seconds and the wait in milliseconds, with 100 ms of slack: at a timeout of
// 10, a conflict after 9900 ms counts as held, one after 3000 ms does not. With no positive
// timeout only the server's own lock timeout error counts.
bool HeldPastLockTimeout(const fb::Error& e, const fb::Transaction& tr, qint64 waitedMs) {
    if (e.isLockTimeout()) return true;
    const int timeout = tr.options().lockTimeout;
    return e.isUpdateConflict() && timeout > 0 && waitedMs >= timeout * 1000 - 100;
}

QString SemaphoreBusyText(int kind) {
    return QStringLiteral("Semafor %1 jest zajęty: na innym stanowisku trwa zapis. Spróbuj zapisać ponownie.")
        .arg(SemaphoreProcedure(kind));
}

bool LockSemaphoreRow(fb::Database& db, fb::Transaction& tr, int kind, const QString& busyText) {
    for (int attempt = 1;; ++attempt) {
        QElapsedTimer waited;
        waited.start();
        try {
            return fb::exists(db, tr,
                              QStringLiteral("SELECT RODZAJ FROM SEMAFORY WHERE RODZAJ=:PRODZAJ WITH LOCK"),
                              {{QStringLiteral("PRODZAJ"), kind}});
        } catch (const fb::Error& e) {
            // Tested before the plain conflict, because a timed-out wait can look like one and
            // would otherwise be waited for again, up to five times.
            if (HeldPastLockTimeout(e, tr, waited.elapsed())) throw BusyError(busyText);
            if (e.isUpdateConflict()) {
                if (attempt >= kLockAttempts) throw;
                continue;
            }
            // A database the structure check has not given the table yet:
            // the failed statement leaves the transaction as it was.
            return false;
        }
    }
}

PositionSource LedgerDocumentPositions(const QString& year, const QString& period, int registerNo,
                                       const QString& documentNumber, const QDate& date,
                                       bool cashReportByDay) {
    // A table name cannot be a bound parameter, so the year becomes part of the SQL text and the
    // name passes through checkedIdentifier first.
    const QString table = checkedIdentifier(QStringLiteral("FK_") + year);
    PositionSource s;
    s.statements.append(
        {QStringLiteral("SELECT MAX(LP_REJ) FROM ") + table +
             QStringLiteral(" WHERE ROKMC=:PROKMC AND REJ=:PREJ AND NR_DOWODU=:PDOWOD AND DATA=:PDATA"),
         {{QStringLiteral("PROKMC"), period},
          {QStringLiteral("PREJ"), registerNo},
          {QStringLiteral("PDOWOD"), documentNumber},
          {QStringLiteral("PDATA"), date}}});
    // Comes second, so it counts only when the document has no position yet: its lines then
    // continue after the highest one of earlier days in the period instead of starting at 1.
    if (cashReportByDay)
        s.statements.append({QStringLiteral("SELECT MAX(LP_REJ) FROM ") + table +
                                 QStringLiteral(" WHERE ROKMC=:PROKMC AND REJ=:PREJ AND DATA<:PDATA"),
                             {{QStringLiteral("PROKMC"), period},
                              {QStringLiteral("PREJ"), registerNo},
                              {QStringLiteral("PDATA"), date}}});
    return s;
}

PositionSource RegisterFilePositions(const QString& file, const QString& period, int registerNo,
                                     const QString& warehouse, const QString& documentKind) {
    PositionSource s;
    s.statements.append(
        {QStringLiteral("SELECT MAXLP FROM P_LASTLPREJ(:PPLIK, :PROKMC, :PREJ, :PMAG, :PRODZDOK)"),
         {{QStringLiteral("PPLIK"), file},
          {QStringLiteral("PROKMC"), period},
          {QStringLiteral("PREJ"), registerNo},
          {QStringLiteral("PMAG"), warehouse},
          {QStringLiteral("PRODZDOK"), documentKind}}});
    return s;
}

void LockRegisterRow(fb::Database& db, fb::Transaction& tr, int registerNo) {
    for (int attempt = 1;; ++attempt) {
        QElapsedTimer waited;
        waited.start();
        try {
            if (fb::exists(db, tr, QStringLiteral("SELECT REJ FROM REJESTRY WHERE REJ=:PREJ WITH LOCK"),
                           {{QStringLiteral("PREJ"), registerNo}}))
                return;
            // No row to lock: the version row serialises such saves instead.
            fb::exists(db, tr, QStringLiteral("SELECT LP FROM WERSJA WHERE LP=1 WITH LOCK"));
            return;
        } catch (const fb::Error& e) {
            if (HeldPastLockTimeout(e, tr, waited.elapsed())) throw BusyError(RegisterBusyText(registerNo));
            // Errors other than a conflict leave at once, unlike in LockSemaphoreRow; so does the
            // fifth conflict, which Save::run may answer by repeating the whole save.
            if (!e.isUpdateConflict() || attempt >= kLockAttempts) throw;
        }
    }
}

int NextRegisterPosition(fb::Database& db, fb::Transaction& tr, int registerNo,
                         const PositionSource& source) {
    LockRegisterRow(db, tr, registerNo);
    for (const auto& [sql, params] : source.statements) {
        const auto row = fb::readRow(db, tr, sql, params);
        const qint64 last = row ? row->at(0).toInt() : 0;
        // If the document's last position is 7 the answer is 8 and later statements are not run; a
        // result of zero moves on to the next statement.
        if (last > 0) return static_cast<int>(last) + 1;
    }
    return 1;
}

} // namespace core
