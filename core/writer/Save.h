#pragma once
// One unit of work of a writer module: the save seam.
//
// Every save composes the same five rules, always in this order, and only here:
//   1. the record semaphore of a named kind is taken at the start of each
//      attempt, in the save's own transaction: first its row of SEMAFORY
//      (WITH LOCK, held until the attempt ends, so that another station
//      saving under it waits at most the lock timeout and is told busy, and
//      a counter found taken while the row is free belongs to no running
//      save), then its generator (seen by the other stations and by the
//      sibling program at once, no commit of its own); the generator is
//      given back after each attempt ends, outside the save's transaction (in
//      the database module's kept read-only one) so that the next holder
//      sees what this save committed (a failure to give it back is logged,
//      never thrown);
//   2. the body runs in the writer transaction (the writer module's IBTRZapis
//      or a module's own, such as TdmFBDane::IBTRFK), which carries the lock
//      timeout; it commits when the body returns and rolls back when it throws;
//   3. each closed period the save names is refused inside that transaction;
//   4. an update conflict repeats the whole body (kAttempts in all) unless the
//      save must fail at once: the body starts each attempt from the caller's copy;
//   5. positions within a register (under the register's row lock), keys from
//      generators and monthly balances (P_AKTUFKMIES of the year) are offered
//      to the body inside the transaction.
// A failure travels by exception only and is turned into the Polish message
// at one place (SaveFailureText), shown once after the rollback.
//
//     core::Save save(core::dmZapis(), {core::RecordSemaphore::Ledger, {core::ActivePeriod()}});
//     const bool saved = save.run([&] {
//         Document d = typed;                      // a fresh copy each attempt
//         d.position = save.nextPosition(d.reg, positions);
//         fb::execute(save.database(), save.transaction(), insertSql, d.params());
//         save.addToMonthBalance(year, period, d.account, d.debit, d.credit);
//     });

#include "base/types/Money.h"
#include "core/helpers/ErrorTexts.h"
#include "core/writer/RegisterPositions.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

namespace fb {
class Query;
class StoredProc;
} // namespace fb

namespace core {

class MonthBalances;
class TdmBazaFB;
class TdmZapis;

// The record semaphores of the database (counters changed by their procedures).
enum class RecordSemaphore {
    None = 0,
    Invoices = 1, // P_SEMAFA (no save of this system takes it)
    Ledger = 2,   // P_SEMAFK: transfer orders, booking orders, bank payments
    Register = 3, // P_SEMAKFK: cash-report lines and entered invoices
};

// A business refusal raised by a save's body: its text is shown as it is.
class SaveRefused : public std::runtime_error {
public:
    explicit SaveRefused(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// A save abandoned after its failure has been told (thrown by a body, or by
// the seam for a body that rolled its transaction back, TdmZapis::AbandonSave):
// nothing more is shown.
class SaveAbandoned : public std::runtime_error {
public:
    SaveAbandoned() : std::runtime_error("save abandoned") {}
};

// The failure of a writer routine (a monthly balance, a stock card, a
// document number) that the routine has logged in its own way: the seam
// shows text() once, when there is one, and logs nothing more.
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const QString& text = {})
        : std::runtime_error(text.isEmpty() ? std::string("write failed") : text.toStdString()), text_(text) {
    }
    const QString& text() const { return text_; }

private:
    QString text_;
};

// What the operator is told of a save that did not commit (Polish).
QString SaveFailureText(const std::exception& e);

struct SaveOptions {
    RecordSemaphore semaphore = RecordSemaphore::None;
    // Periods ("YYYY.MM") refused when closed, read in each attempt's transaction.
    QStringList periods;
    // The register the semaphore guards in this save (0: none): a station
    // that finds the semaphore held by a running save is told the register's
    // busy text instead of the semaphore's.
    int registerNo = 0;
    // A save that must fail at once on an update conflict instead of repeating.
    bool failAtOnce = false;
    // Tells the operator of a failure instead of the change log and
    // SaveFailureText (for saves whose messages are their own).
    std::function<void(const std::exception&)> report;
    // Throws the failure on to the caller, after the rollback, instead of
    // reporting it (for logic whose callers tell the operator themselves).
    bool throwToCaller = false;
    // The module whose semaphore routine and logs the save uses; the program's
    // (dmBazaFB) when not given.
    TdmBazaFB* dm = nullptr;
    // A module's lasting balances over the save's transaction: their procedure
    // stays prepared from one save to the next (a save over the writer module
    // uses the writer's own). Made for this save alone when not given.
    MonthBalances* balances = nullptr;
};

// Adds ledger amounts to the monthly balances of the year (P_AKTUFKMIES +
// year), in the given transaction. "BezAktFkMies" is read when made and again
// by readSwitch, which an object kept from save to save calls as each save
// begins; the call stays prepared as long as the object lives.
class MonthBalances {
public:
    MonthBalances(fb::Database& db, fb::Transaction& tr);
    ~MonthBalances();
    void readSwitch();
    fb::Transaction& transaction() const { return tr_; }
    bool switchedOff() const { return off_; }
    // robr 0: the opening columns, 1: the turnover; add false replaces the
    // period's amounts. Nothing is done when switched off; errors are thrown.
    void add(const QString& year, const QString& period, int robr, const QString& account, Money debit,
             Money credit, bool add = true);

private:
    fb::Query& existingRowUpdate(const QString& year, int robr, bool add);

    fb::Database& db_;
    fb::Transaction& tr_;
    bool off_;
    std::unique_ptr<fb::StoredProc> sp_;
    // The procedure's own update of an existing row, by [robr][add], for the
    // year of sp_; each prepared on its first use.
    std::unique_ptr<fb::Query> updates_[2][2];
};

class Save {
public:
    static constexpr int kAttempts = 3;
    // Seconds a save waits for a row another workstation holds.
    static constexpr int kLockTimeout = 5;

    // Over the writer module's transaction (IBTRZapis): its routines' failures
    // (WriteError) end the save, and their conflicts repeat it.
    explicit Save(TdmZapis& writer, SaveOptions options = {});
    // Over another writer transaction (TdmFBDane::IBTRFK); it gets the lock
    // timeout when it has none.
    Save(fb::Database& db, fb::Transaction& tr, SaveOptions options = {});
    ~Save();
    Save(const Save&) = delete;
    Save& operator=(const Save&) = delete;

    // Runs body as one unit of work (see the head of this file). Answers
    // whether it committed; a failure has been reported by then.
    bool run(const std::function<void()>& body);

    fb::Database& database() { return db_; }
    fb::Transaction& transaction() { return tr_; }
    // The attempt running (1 first).
    int attempt() const { return attempt_; }

    // ---- inside the body ----
    // Throws ClosedMonthError when the period ("YYYY.MM") is closed.
    void refuseClosed(const QString& period);
    // Locks the register's row, then answers the last position + 1.
    int nextPosition(int registerNo, const PositionSource& source);
    void lockRegister(int registerNo);
    // A new key from PNEWKLUCZYK, drawn in the save's transaction (a generator
    // needs no commit of its own).
    qint64 newKey();
    // The monthly balance of an account (P_AKTUFKMIES of the year); the
    // server's errors are thrown as they are.
    void addToMonthBalance(const QString& year, const QString& period, int robr, const QString& account,
                           Money debit, Money credit, bool add = true);
    // The monthly balance of a ledger line of the active year in the month
    // (year, month) of its period, told as the writer routines tell their
    // failures: the account's and, for a line of a register (registerNo > 0)
    // that has an account of its own, that account's with the sides
    // reversed. robr 0: the opening columns, 1: the turnover. A balance row
    // held past the lock timeout is a BusyError naming the account, a
    // conflict repeats the save, any other failure is logged ("Przerwana
    // transakcja FKMIES:" and the account) and thrown as a WriteError with
    // the server's text.
    void addToMonthBalance(int year, int month, int robr, int registerNo, const QString& account, Money debit,
                           Money credit, bool add = true);
    MonthBalances& balances();

    // The save running on this thread in tr, if any.
    static Save* runningOn(const fb::Transaction& tr);
    // The save made over tr on this thread, for a routine called from deep
    // inside its body: a std::logic_error when there is none (the routine was
    // called around the seam).
    static Save& running(const fb::Transaction& tr);
    // The same over the writer module's transaction: how code outside
    // core/writer reaches it (only ever inside a save).
    static Save* runningOn(TdmZapis& writer);
    static Save& running(TdmZapis& writer);

private:
    void startAttempt();
    void takeSemaphore();
    void giveSemaphoreBack();
    void report(const std::exception& e);
    TdmBazaFB* dm() const;
    QString registerOwnAccount(int registerNo);

    TdmZapis* writer_ = nullptr;
    fb::Database& db_;
    fb::Transaction& tr_;
    SaveOptions options_;
    bool semaphoreHeld_ = false;
    int attempt_ = 0;
    std::unique_ptr<MonthBalances> ownBalances_;
    MonthBalances* balances_ = nullptr;
    Save* outer_ = nullptr;
};

} // namespace core
