/*
 * Computes or removes one month's VAT settlement for either the purchase or the sales side.
 * Compute and DeleteMonth both hand their work to underLock, which opens a transaction, takes the
 * side's lock through LockSettlementTable and commits once the work returns. Inside Compute a
 * single SettlementRun carries the month from the copied register entries to the final write, so
 * its calls must keep their order. The globals are read only while CurrentOptions builds the
 * Options; the run itself gets side and month as arguments.
 */
#include "vat/settlement/VatSettlement.h"

#include "base/types/DateText.h"
#include "base/types/Money.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statements.h"
#include "vat/settlement/SettlementRows.h"

#include <QHash>
#include <algorithm>
#include <memory>

namespace vat::settlement {

using core::Money;

Side SideOfRegisterKind(const QString& registerKind) {
    // The match is exact: an empty kind or a lower-case "z" gives Sales.
    return registerKind == u"Z" ? Side::Purchase : Side::Sales;
}

Side CurrentSide() {
    return SideOfRegisterKind(core::g().RegisterKind);
}

QString SettlementTable(Side side) {
    return side == Side::Purchase ? QStringLiteral("RFZAKU") : QStringLiteral("RFSPRZ");
}

QString RegisterTable(Side side) {
    return side == Side::Purchase ? QStringLiteral("REJZAK") : QStringLiteral("REJSPRZ");
}

int SideRobr(Side side) {
    return side == Side::Purchase ? 1 : 2;
}

QDate Month::last() const {
    return core::LastDayOfMonth(first());
}

QString Month::period() const {
    // The month is padded to two digits: year 2024 and month 3 give "2024.03".
    return QStringLiteral("%1.%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

Month ActiveSettlementMonth() {
    const QDate d = core::PeriodFirstDate(core::g().ActiveMonth);
    return Month{d.year(), d.month()};
}

Options CurrentOptions() {
    Options o;
    o.side = CurrentSide();
    o.month = ActiveSettlementMonth();
    QVariant method;
    core::ParamStore().ReadGlobalValue(QStringLiteral("MetodaRozlVatu"), QStringLiteral("FK"), 0,
                                       core::KindInteger, method);
    // A value that does not convert to a number becomes 0, which selects the paidPurchases pass in
    // Compute.
    o.purchaseMethod = method.toInt();
    QVariant mp;
    core::ParamStore().ReadGlobalValue(QStringLiteral("OdKiedyFakturaMP"), QStringLiteral("SPRZEDAZ"), 80355,
                                       core::KindInteger, mp);
    // The parameter is a count of days from core::ZeroDate(), so 0 yields that date itself.
    o.mpInvoicesFrom = core::ZeroDate().addDays(mp.toLongLong());
    o.ledgerYear = core::g().ActiveYear;
    return o;
}

QString BusyText() {
    return QStringLiteral("Rozliczenie VAT jest właśnie liczone na innym stanowisku.\n"
                          "Spróbuj ponownie, gdy tamte obliczenia się skończą.");
}

namespace {

const QString kLockSection = QStringLiteral("ROZLICZENIE_VAT");

// The table name is part of the key, so purchase and sales lock different rows and can be computed
// side by side.
fb::Params lockKey(Side side) {
    return {{QStringLiteral("LOK"), QStringLiteral("GLOBAL")},
            {QStringLiteral("SEK"), kLockSection},
            {QStringLiteral("NAZ"), SettlementTable(side)}};
}

const QString kLockWhere = QStringLiteral(" WHERE LOKALIZACJA=:LOK AND SEKCJA=:SEK AND NAZWA=:NAZ");

// Runs a statement for its row lock and drops the result. The lock belongs to the transaction, so
// closing the query does not release it.
void select(fb::Database& db, fb::Transaction& tr, const QString& sql, const fb::Params& params) {
    fb::Query q(db, tr);
    q.setSql(sql);
    fb::bind(q, params);
    q.open();
    q.close();
}

// A run that waits for no one: the lock is taken at once or refused.
fb::TransactionOptions runOptions() {
    fb::TransactionOptions o;
    o.wait = false;
    return o;
}

template <typename Work> Outcome underLock(fb::Database& db, Side side, Work work) {
    fb::Transaction tr(db, runOptions());
    tr.start();
    try {
        LockSettlementTable(db, tr, side);
    } catch (const fb::Error& e) {
        tr.rollback();
        // Only a conflict met while locking means Busy; one raised later by work leaves as an
        // exception, because by then the run has begun.
        if (e.category() == fb::ErrorCategory::LockConflict) return Outcome::Busy;
        throw;
    }
    work(tr);
    tr.commit();
    return Outcome::Done;
}

// Does not commit, so in Compute the old rows come back if a later stage fails.
void deleteMonth(fb::Database& db, fb::Transaction& tr, Side side, const Month& m) {
    fb::execute(db, tr,
                QStringLiteral("EXECUTE PROCEDURE P_VROZL_DEL(:PZBIOR,:PROK,:PMC,:PDATA1,:PDATA2,:PDZERO)"),
                {{QStringLiteral("PZBIOR"), SideRobr(side)},
                 {QStringLiteral("PROK"), m.year},
                 {QStringLiteral("PMC"), m.month},
                 {QStringLiteral("PDATA1"), m.first()},
                 {QStringLiteral("PDATA2"), m.last()},
                 {QStringLiteral("PDZERO"), core::ZeroDate()}});
}

} // namespace

// Whether a held lock is refused or waited for depends on the options of tr; underLock passes one
// that does not wait.
void LockSettlementTable(fb::Database& db, fb::Transaction& tr, Side side) {
    const QString lockSql =
        QStringLiteral("SELECT PINTEGER FROM PARAMETRY") + kLockWhere + QStringLiteral(" WITH LOCK");
    if (fb::exists(db, tr, QStringLiteral("SELECT 1 FROM PARAMETRY") + kLockWhere, lockKey(side))) {
        select(db, tr, lockSql, lockKey(side));
        return;
    }
    // The first run makes the row, serialised on the version row so that two
    // first runs do not make it twice.
    select(db, tr, QStringLiteral("SELECT LP FROM WERSJA WHERE LP=1 WITH LOCK"), {});
    if (!fb::exists(db, tr, QStringLiteral("SELECT 1 FROM PARAMETRY") + kLockWhere, lockKey(side))) {
        fb::Params values = lockKey(side);
        values.append({QStringLiteral("PDATA"), core::ZeroDate()});
        fb::execute(
            db, tr,
            QStringLiteral("INSERT INTO PARAMETRY(LOKALIZACJA,SEKCJA,NAZWA,PSTRING,PINTEGER,PFLOAT,PDATA) "
                           "VALUES(:LOK,:SEK,:NAZ,'',0,0,:PDATA)"),
            values);
    }
    // Needed on both paths: a row found by the second check was made by another run and is not
    // locked yet.
    select(db, tr, lockSql, lockKey(side));
}

Outcome DeleteMonth(fb::Database& db, Side side, const Month& month) {
    return underLock(db, side, [&](fb::Transaction& tr) { deleteMonth(db, tr, side, month); });
}

Outcome Compute(fb::Database& db, const Options& options, const Hooks& hooks) {
    return underLock(db, options.side, [&](fb::Transaction& tr) {
        auto at = [&](Stage s) {
            // Hooks are optional, and calling an empty std::function would throw. They run while
            // the lock is held, so a slow hook keeps other stations out.
            if (hooks.stage) hooks.stage(s);
        };
        at(Stage::Deleting);
        deleteMonth(db, tr, options.side, options.month);
        SettlementRun run(db, tr, options, hooks.progress);
        at(Stage::Copying);
        run.copyRegisterEntries();
        at(Stage::Payments);
        run.settlePayments();
        at(Stage::SecondPass);
        // Purchases with a nonzero method have no second pass, though the stage is still
        // announced.
        if (options.side == Side::Sales)
            run.overdueSales();
        else if (options.purchaseMethod == 0)
            run.paidPurchases();
        at(Stage::Remainders);
        run.write();
    });
}

} // namespace vat::settlement
