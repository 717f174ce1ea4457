#include "server/accounting/CurrencyRepair.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/writer/ClosedMonths.h"
#include "core/writer/RegisterPositions.h"

#include <QRegularExpression>

namespace server {

bool RepairCurrencyRegister(core::TdmBazaFB& dm, const QString& period, int reg, const QDate& from,
                            QList<CurrencyShortfall>* shortfalls) {
    // The period is bound as text of its own shape.
    static const QRegularExpression periodPattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}\\.[0-9]{2}")));
    if (!periodPattern.match(period).hasMatch()) return false;
    QList<CurrencyShortfall> found;
    try {
        fb::Transaction tr(dm.IBDatabaseZORV());
        // The procedure renumbers the month's entries: it waits for the
        // register's saves as they wait for each other, and never touches a
        // closed month. Per-year procedures carry the fiscal year.
        core::LockRegisterRow(dm.IBDatabaseZORV(), tr, reg);
        core::EnsureMonthOpen(dm.IBDatabaseZORV(), tr, period);
        const QString year = core::checkedYear(dm.IBDatabaseZORV(), tr, core::GetActiveYear());
        fb::Query q(dm.IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT NR_PACZKI, BRAK FROM P_NAPRAWAFIFOWALUTA") + year +
                 QStringLiteral("(:P, :R, :D)"));
        q.setParam(QStringLiteral("P"), period);
        q.setParam(QStringLiteral("R"), reg);
        q.setParam(QStringLiteral("D"), from);
        for (q.open(); !q.eof(); q.next())
            found.append({q.field("NR_PACZKI").toInt(), q.field("BRAK").toMoney()});
        q.unprepare();
        // The batch-state rows after the repair; the call's only answer is "OK".
        fb::Query state(dm.IBDatabaseZORV(), tr);
        state.setSql(QStringLiteral("SELECT PARTIA FROM PWM_WAL(:P, :R, -9, 0)"));
        state.setParam(QStringLiteral("P"), period);
        state.setParam(QStringLiteral("R"), reg);
        state.open();
        state.unprepare();
        tr.commit();
    } catch (const core::ClosedMonthError&) {
        core::interaction().message(core::ClosedMonthText());
        return false;
    } catch (const core::BusyError& e) {
        core::interaction().message(e.text());
        return false;
    } catch (const fb::Error& e) {
        core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
        return false;
    } catch (const std::invalid_argument& e) {
        // No ledger table of the fiscal year: the year has no procedure either.
        core::interaction().message(QString::fromUtf8(e.what()), QString(), core::MsgIcon::Error);
        return false;
    }
    if (!found.isEmpty()) {
        QStringList lines{
            QStringLiteral("Partie waluty nie pokrywają wypłat; nierozliczona kwota w walucie:")};
        for (const CurrencyShortfall& s : found)
            lines << QStringLiteral("dokument %1: %2").arg(s.package).arg(s.amount.toString());
        core::interaction().message(lines.join(u'\n'), QString(), core::MsgIcon::Warning);
    }
    if (shortfalls) *shortfalls = found;
    return true;
}

} // namespace server
