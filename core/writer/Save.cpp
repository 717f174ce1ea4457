#include "core/writer/Save.h"
#include "core/writer/detail/SaveRoutines.h"

#include "base/interaction/Interaction.h"
#include "core/db/Semaphores.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Periods.h"
#include "core/lookups/MasterDataLinks.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/dZapis.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "platform/db/StoredProc.h"

#include <QElapsedTimer>

namespace core {

namespace {

thread_local Save* g_innermost = nullptr;

} // namespace

QString SaveFailureText(const std::exception& e) {
    if (const auto* refused = dynamic_cast<const SaveRefused*>(&e)) return refused->text();
    if (const auto* failed = dynamic_cast<const WriteError*>(&e)) return failed->text();
    if (const auto* busy = dynamic_cast<const BusyError*>(&e)) return busy->text();
    if (dynamic_cast<const ClosedMonthError*>(&e)) return ClosedMonthText();
    if (const auto* fe = dynamic_cast<const fb::Error*>(&e)) {
        if (fe->isLockTimeout())
            return QStringLiteral(
                "Dane potrzebne do zapisu są zajęte przez inne stanowisko. Spróbuj zapisać ponownie.");
        if (fe->isUpdateConflict())
            return QStringLiteral(
                "Zapis nie powiódł się: te same dane zmieniało w tej chwili inne stanowisko. "
                "Spróbuj zapisać ponownie.");
        return fe->text();
    }
    return QString::fromUtf8(e.what());
}

// ---- monthly balances ----

MonthBalances::MonthBalances(fb::Database& db, fb::Transaction& tr)
    : db_(db), tr_(tr), off_(false), sp_(std::make_unique<fb::StoredProc>(db, tr)) {
    readSwitch();
}

MonthBalances::~MonthBalances() = default;

void MonthBalances::readSwitch() {
    off_ = ParamStore().ReadBool(QStringLiteral("BezAktFkMies"), false, ScopeGlobal);
}

fb::Query& MonthBalances::existingRowUpdate(const QString& year, int robr, bool add) {
    std::unique_ptr<fb::Query>& q = updates_[robr][add ? 1 : 0];
    if (q) return *q;
    // The amounts as the procedure's NUMERIC(12,2) arguments take them, so
    // that an amount it would refuse is refused here too.
    const QString wn = robr == 0 ? QStringLiteral("KWOTA_WN0") : QStringLiteral("KWOTA_WN");
    const QString ma = robr == 0 ? QStringLiteral("KWOTA_MA0") : QStringLiteral("KWOTA_MA");
    const auto value = [&](const QString& column, const QString& param) {
        const QString amount = QStringLiteral("CAST(:") + param + QStringLiteral(" AS NUMERIC(12,2))");
        return column + QStringLiteral(" = ") +
               (add ? QStringLiteral("COALESCE(") + column + QStringLiteral(", 0) + ") + amount : amount);
    };
    q = std::make_unique<fb::Query>(db_, tr_);
    q->setSql(QStringLiteral("UPDATE FKMIES") + year + QStringLiteral(" SET ") +
              value(wn, QStringLiteral("PWN")) + QStringLiteral(", ") + value(ma, QStringLiteral("PMA")) +
              QStringLiteral(" WHERE KONTO = :PKONTO AND ROKMC = :PROKMC"));
    return *q;
}

void MonthBalances::add(const QString& year, const QString& period, int robr, const QString& account,
                        Money debit, Money credit, bool add) {
    if (off_) return;
    if (!tr_.active()) tr_.start();
    const QString name = QStringLiteral("P_AKTUFKMIES") + year;
    if (sp_->name() != name) {
        checkedYear(db_, tr_, year, QStringLiteral("FKMIES"));
        sp_->setName(name);
        for (auto& byAdd : updates_)
            for (auto& q : byAdd)
                q.reset();
    }
    const QString konto = account.trimmed();
    const Decimal wn = debit.toDecimal().rescaled(4);
    const Decimal ma = credit.toDecimal().rescaled(4);
    // A row that exists has its amounts changed by the procedure's own
    // update, run here as one statement (the procedure would look the row up
    // first); the procedure makes a missing row from the chart.
    if (robr == 0 || robr == 1) {
        fb::Query& update = existingRowUpdate(year, robr, add);
        update.setParam(QStringLiteral("PWN"), wn);
        update.setParam(QStringLiteral("PMA"), ma);
        update.setParam(QStringLiteral("PKONTO"), konto);
        update.setParam(QStringLiteral("PROKMC"), period);
        update.execute();
        if (update.rowsAffected() > 0) return;
    }
    sp_->setParam(QStringLiteral("PKONTO"), konto);
    sp_->setParam(QStringLiteral("PROKMC"), period);
    sp_->setParam(QStringLiteral("PROBR"), robr);
    sp_->setParam(QStringLiteral("PWN"), wn);
    sp_->setParam(QStringLiteral("PMA"), ma);
    sp_->setParam(QStringLiteral("PDODAJ"), add ? 1 : 0);
    sp_->execute();
}

// ---- the save ----

Save::Save(TdmZapis& writer, SaveOptions options)
    : writer_(&writer), db_(writer.database()), tr_(writer.IBTRZapis()), options_(std::move(options)),
      outer_(g_innermost) {
    g_innermost = this;
}

Save::Save(fb::Database& db, fb::Transaction& tr, SaveOptions options)
    : db_(db), tr_(tr), options_(std::move(options)), outer_(g_innermost) {
    g_innermost = this;
}

Save::~Save() {
    giveSemaphoreBack();
    // Saves end in the reverse order of their start on one thread.
    if (g_innermost == this) g_innermost = outer_;
}

Save* Save::runningOn(const fb::Transaction& tr) {
    for (Save* s = g_innermost; s; s = s->outer_)
        if (&s->tr_ == &tr) return s;
    return nullptr;
}

Save& Save::running(const fb::Transaction& tr) {
    if (Save* save = runningOn(tr)) return *save;
    throw std::logic_error("a writer routine called outside a save");
}

Save* Save::runningOn(TdmZapis& writer) {
    return runningOn(writer.IBTRZapis());
}

Save& Save::running(TdmZapis& writer) {
    return running(writer.IBTRZapis());
}

TdmBazaFB* Save::dm() const {
    if (options_.dm) return options_.dm;
    return hasDmBazaFB() ? &dmBazaFB() : nullptr;
}

void Save::takeSemaphore() {
    if (options_.semaphore == RecordSemaphore::None || semaphoreHeld_) return;
    TdmBazaFB* module = dm();
    if (!module) throw std::logic_error("a save with a semaphore needs the database module");
    const int kind = static_cast<int>(options_.semaphore);
    // A station saving under the semaphore holds its row: this one waits for
    // it no longer than the lock timeout, and never forces the counter of a
    // save that is still running.
    LockSemaphoreRow(db_, tr_, kind,
                     options_.registerNo > 0 ? RegisterBusyText(options_.registerNo)
                                             : SemaphoreBusyText(kind));
    // Taken in the save's own transaction, just started: the generator's
    // count is seen by the other stations at once, with no commit of its own.
    ChangeSemaphore(*module, db_, tr_, static_cast<int>(options_.semaphore), 1);
    semaphoreHeld_ = true;
}

void Save::giveSemaphoreBack() {
    if (!semaphoreHeld_) return;
    semaphoreHeld_ = false;
    TdmBazaFB* module = dm();
    try {
        module->Semaphore(static_cast<int>(options_.semaphore), -1);
    } catch (const std::exception& e) {
        // The counter is repaired by the next taker; the save itself stands.
        try {
            module->LogError(QStringLiteral("Semafor"), ErrorText(e));
        } catch (...) {
        }
    }
}

void Save::startAttempt() {
    if (writer_) {
        writer_->StartSave();
        return;
    }
    tr_.end();
    fb::TransactionOptions o = tr_.options();
    if (o.lockTimeout <= 0) {
        o.wait = true;
        o.lockTimeout = kLockTimeout;
        tr_.setOptions(o);
    }
    tr_.start();
}

void Save::report(const std::exception& e) {
    if (options_.report) {
        options_.report(e);
        return;
    }
    if (const auto* failed = dynamic_cast<const WriteError*>(&e)) {
        // Logged by the routine that failed.
        if (!failed->text().isEmpty()) interaction().message(failed->text());
        return;
    }
    if (TdmBazaFB* module = dm())
        module->LogOperation(QStringLiteral("ZORV"), QStringLiteral("ZAPIS"), ErrorText(e));
    interaction().message(SaveFailureText(e));
}

bool Save::run(const std::function<void()>& body) {
    // The writer's routines throw a conflict on for the whole save to be
    // repeated while this save runs on their transaction (runningOn).
    for (attempt_ = 1;; ++attempt_) {
        try {
            startAttempt();
            takeSemaphore();
            for (const QString& period : options_.periods)
                refuseClosed(period);
            body();
            // A body that rolled its transaction back has told why (AbandonSave).
            if (!tr_.active()) throw SaveAbandoned();
            tr_.commit();
            break;
        } catch (const std::exception& e) {
            // Nothing is shown while the transaction still holds rows.
            tr_.end();
            // The semaphore goes with the attempt's row lock: a station that
            // takes the row between two attempts must not find it held.
            giveSemaphoreBack();
            const auto* fe = dynamic_cast<const fb::Error*>(&e);
            if (fe && fe->isUpdateConflict() && !options_.failAtOnce && attempt_ < kAttempts) continue;
            if (options_.throwToCaller) throw;
            if (!dynamic_cast<const SaveAbandoned*>(&e)) report(e);
            return false;
        }
    }
    giveSemaphoreBack();
    return true;
}

void Save::refuseClosed(const QString& period) {
    EnsureMonthOpen(db_, tr_, period);
}

void Save::lockRegister(int registerNo) {
    LockRegisterRow(db_, tr_, registerNo);
}

int Save::nextPosition(int registerNo, const PositionSource& source) {
    return NextRegisterPosition(db_, tr_, registerNo, source);
}

qint64 Save::newKey() {
    return DrawKey(db_, tr_);
}

MonthBalances& Save::balances() {
    if (balances_) return *balances_;
    MonthBalances* lasting = options_.balances;
    if (!lasting && writer_) lasting = &writer_->LastingBalances();
    if (lasting && &lasting->transaction() == &tr_) {
        // The switch as this save finds it; the prepared call is kept.
        lasting->readSwitch();
        balances_ = lasting;
    } else {
        ownBalances_ = std::make_unique<MonthBalances>(db_, tr_);
        balances_ = ownBalances_.get();
    }
    return *balances_;
}

void Save::addToMonthBalance(const QString& year, const QString& period, int robr, const QString& account,
                             Money debit, Money credit, bool add) {
    balances().add(year, period, robr, account, debit, credit, add);
}

QString Save::registerOwnAccount(int registerNo) {
    // The writer's prepared lookup when the save runs over its transaction.
    if (writer_) return writer_->RegisterOwnAccount(registerNo);
    if (masterDataLinks().registerField)
        return masterDataLinks().registerField(registerNo, QStringLiteral("KONTO"));
    const auto row = fb::readRow(db_, tr_, QStringLiteral("SELECT KONTO FROM REJESTRY WHERE REJ=:REJ"),
                                 {{QStringLiteral("REJ"), registerNo}});
    return row ? row->at(0).toString() : QString();
}

void Save::addToMonthBalance(int year, int month, int robr, int registerNo, const QString& account,
                             Money debit, Money credit, bool add) {
    MonthBalances& lines = balances();
    if (lines.switchedOff()) return;
    const QString activeYear = GetActiveYear();
    const QString period =
        QString::number(year) + u'.' + PadLeft(QString::number(month), QStringLiteral("0"), 2);
    const auto fail = [&](const std::exception& e) {
        if (TdmBazaFB* module = dm())
            module->LogOperation(QStringLiteral("ZORV"), QStringLiteral("TEST_FAKTURA"),
                                 QStringLiteral("Przerwana transakcja FKMIES:") + account);
        throw WriteError(ErrorText(e));
    };
    QElapsedTimer waited;
    waited.start();
    try {
        lines.add(activeYear, period, robr, account.trimmed(), debit, credit, add);
        if (registerNo <= 0) return;
        const QString registerAccount = registerOwnAccount(registerNo).trimmed();
        // A register without an account of its own keeps no balance.
        if (registerAccount.isEmpty()) return;
        lines.add(activeYear, period, robr, registerAccount, credit, debit, true);
    } catch (const fb::Error& e) {
        if (HeldPastLockTimeout(e, tr_, waited.elapsed()))
            throw BusyError(AccountBalanceBusyText(account.trimmed(), period));
        // A conflict repeats the save; a lock timeout is told as busy by the seam.
        if (e.isUpdateConflict() || e.isLockTimeout()) throw;
        fail(e);
    } catch (const BusyError&) {
        throw;
    } catch (const std::exception& e) {
        fail(e);
    }
}

} // namespace core
