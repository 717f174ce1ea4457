/*
 * Rebuilds a month's balances, fills empty amounts in a year's ledger lines with zero and runs a
 * stored procedure over the cash registers. The user's choice travels as text: MonthItems writes
 * the items, and SelfTestPeriod and CashCheckPeriod cut the month, and in some cases the year,
 * back out of them. RunSelfTest takes such an item and converts it itself, whereas
 * CheckCashBalances expects a finished period.
 */
#include "ledger/selftest/LedgerSelfTest.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/lookups/RegisterType.h"
#include "core/params/Param.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/dZapis.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"

namespace ledger::selftest {

namespace {

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The layout is read back by position: itemMonth takes the first two characters and the period
// functions may take the last four, so month 3 of 2024 has to start with 03 and end with 2024.
QString item(int month, const QString& year) {
    return twoDigits(month) + u' ' + core::MonthName(month) + u' ' + year;
}

// The month of an item, 0 when it names none.
int itemMonth(const QString& item) {
    return qMax(0, item.left(2).toInt());
}

} // namespace

bool OtherFiscalYear() {
    return core::ParamStore().ReadBool(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), false, core::ScopeGlobal);
}

QStringList MonthItems(fb::Database& db) {
    QStringList items;
    const QString year = core::GetActiveYear();
    if (!OtherFiscalYear()) {
        // A calendar year gets a thirteenth item after the twelve months; it yields a period such
        // as 2024.13.
        for (int m = 1; m <= 13; ++m)
            items << item(m, year);
        return items;
    }
    fb::Transaction tr(db, fb::ReadOnlyOptions());
    tr.start();
    fb::Query q(db, tr);
    // A fiscal year can span two calendar years, so each row brings its own ROK, and the order
    // puts month 12 of one year before month 01 of the next.
    q.setSql(QStringLiteral("SELECT ROK, MC FROM LATA WHERE ROK_OBRACH=:ROK ORDER BY ROK, MC"));
    q.setParam(QStringLiteral("ROK"), year.toInt());
    for (q.open(); !q.eof(); q.next())
        items << item(static_cast<int>(q.field(1).toInt()), QString::number(q.field(0).toInt()));
    q.close();
    tr.commit();
    return items;
}

int PreselectedItem(const QStringList& items) {
    // ActiveMonth begins with the two-digit month, so 03 gives index 2. Text that is no number
    // reads as 0 and ends as -1, as does an index past the end of the list.
    const int index = core::g().ActiveMonth.left(2).toInt() - 1;
    return index >= 0 && index < items.size() ? index : -1;
}

QString SelfTestPeriod(const QString& item) {
    const int month = itemMonth(item);
    if (month <= 0) return {};
    // ActiveMonth holds the year right after the month: 032024 gives 2024, and an item starting
    // with 05 becomes 2024.05. The year written in the item counts only under a separate fiscal
    // year.
    const QString year = OtherFiscalYear() ? item.right(4) : core::g().ActiveMonth.mid(2, 4);
    return year + u'.' + twoDigits(month);
}

QString CashCheckPeriod(const QString& item) {
    const int month = itemMonth(item);
    if (month <= 0) return {};
    const QString year = OtherFiscalYear() ? item.right(4) : core::GetActiveYear();
    return year + u'.' + twoDigits(month);
}

bool RunSelfTest(core::TdmZapis& zapis, const QString& item) {
    const QString period = SelfTestPeriod(item);
    if (period.isEmpty()) return false;
    // Period and fiscal year are passed separately because they can differ: an item ending in 2025
    // may belong to active year 2024.
    if (!zapis.RebuildMonthBalances(period, core::GetActiveYear())) return false;
    core::interaction().message(QStringLiteral("Autotestowanie zakończone"));
    return true;
}

bool RepairNullAmounts(fb::Database& db) {
    const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
        // A table name cannot be bound as a parameter, so the year goes through checkedYear before
        // it is joined into the SQL text.
        const QString table = QStringLiteral("FK_") + core::checkedYear(db, tr, core::GetActiveYear());
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ") + table +
                        QStringLiteral(" SET KWOTA_WN=0 WHERE KWOTA_WN IS NULL"));
        fb::execute(db, tr,
                    QStringLiteral("UPDATE ") + table +
                        QStringLiteral(" SET KWOTA_MA=0 WHERE KWOTA_MA IS NULL"));
    });
    if (!done) {
        core::interaction().message(done.error);
        return false;
    }
    core::interaction().message(QStringLiteral("Sprawdzono kwoty "));
    return true;
}

bool CheckCashBalances(fb::Database& db, const QString& period,
                       const std::function<void(const QString&)>& progress) {
    struct Register {
        int number;
        QString name, type, account;
    };
    // The registers are read completely and the read transaction is ended before the loop starts,
    // so no cursor stays open while the procedures run.
    std::vector<Register> registers;
    QString procedure;
    try {
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        if (core::MonthClosedIn(db, tr, period)) {
            tr.commit();
            core::interaction().message(core::ClosedMonthText());
            return false;
        }
        procedure = core::checkedIdentifier(QStringLiteral("P_SPRAWDZ_SALDAKAS") +
                                            core::checkedYear(db, tr, core::GetActiveYear()));
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT REJ, NAZWA, TYP, KONTO FROM REJESTRY ORDER BY REJ"));
        for (q.open(); !q.eof(); q.next())
            registers.push_back({static_cast<int>(q.field(0).toInt()), q.field(1).toString().trimmed(),
                                 q.field(2).toString(), q.field(3).toString()});
        q.close();
        tr.commit();
    } catch (const std::exception& e) {
        const auto* fe = dynamic_cast<const fb::Error*>(&e);
        core::interaction().message(fe ? fe->text() : QString::fromUtf8(e.what()));
        return false;
    }
    for (const Register& r : registers) {
        if (!core::RegisterType(r.type).money()) continue;
        if (progress) progress(QString::number(r.number) + QStringLiteral("  ") + r.name);
        // An account whose first two characters are blank counts as none. The register has already
        // been announced through progress, but nothing runs for it.
        if (r.account.left(2).trimmed().isEmpty()) continue;
        core::g().ActiveRegister = QString::number(r.number);
        if (core::RegisterType(r.type).cashBook()) continue;
        const fb::Outcome done = fb::tryInOwnTransaction(db, [&](fb::Transaction& tr) {
            fb::execute(db, tr,
                        QStringLiteral("EXECUTE PROCEDURE ") + procedure +
                            QStringLiteral("(:PROKMC, :PREJ, :PKONTO)"),
                        {{QStringLiteral("PROKMC"), period},
                         {QStringLiteral("PREJ"), r.number},
                         {QStringLiteral("PKONTO"), r.account}});
        });
        // The first failure ends the loop: if the third procedure call fails, the work committed
        // by the first two stays and later registers are not tried.
        if (!done) {
            core::interaction().message(done.error);
            return false;
        }
    }
    return true;
}

} // namespace ledger::selftest
