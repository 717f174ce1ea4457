#include "server/accounting/CurrencyRepair.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/helpers/Periods.h"
#include "core/writer/Save.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

namespace server {

bool RepairCurrencyRegister(core::TdmBazaFB& dm, const QString& period, int reg, const QDate& from,
                            QList<CurrencyShortfall>* shortfalls) {
    // The period is bound as text of its own shape.
    static const QRegularExpression periodPattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}\\.[0-9]{2}")));
    if (!periodPattern.match(period).hasMatch()) return false;
    QList<CurrencyShortfall> found;
    fb::Database& db = dm.IBDatabaseZORV();
    fb::Transaction tr(db);
    core::SaveOptions options;
    options.dm = &dm;
    options.report = [](const std::exception& e) {
        const auto* fe = dynamic_cast<const fb::Error*>(&e);
        if (fe && !fe->isLockTimeout() && !fe->isUpdateConflict())
            core::interaction().message(fe->textFromSecondLine(), QString(), core::MsgIcon::Error);
        else if (dynamic_cast<const std::invalid_argument*>(&e))
            // No ledger table of the fiscal year: the year has no procedure either.
            core::interaction().message(QString::fromUtf8(e.what()), QString(), core::MsgIcon::Error);
        else
            core::interaction().message(core::SaveFailureText(e));
    };
    core::Save save(db, tr, options);
    const bool saved = save.run([&] {
        found.clear();
        // The procedure renumbers the month's entries: it waits for the
        // register's saves as they wait for each other, and never touches a
        // closed month. Per-year procedures carry the fiscal year.
        save.lockRegister(reg);
        save.refuseClosed(period);
        const QString year = core::checkedYear(db, save.transaction(), core::GetActiveYear());
        fb::Query q(db, save.transaction());
        q.setSql(QStringLiteral("SELECT NR_PACZKI, BRAK FROM P_NAPRAWAFIFOWALUTA") + year +
                 QStringLiteral("(:P, :R, :D)"));
        q.setParam(QStringLiteral("P"), period);
        q.setParam(QStringLiteral("R"), reg);
        q.setParam(QStringLiteral("D"), from);
        for (q.open(); !q.eof(); q.next())
            found.append({static_cast<int>(q.field("NR_PACZKI").toInt()), q.field("BRAK").toMoney()});
        q.unprepare();
        // The batch-state rows after the repair; the call's only answer is "OK".
        fb::Query state(db, save.transaction());
        state.setSql(QStringLiteral("SELECT PARTIA FROM PWM_WAL(:P, :R, -9, 0)"));
        state.setParam(QStringLiteral("P"), period);
        state.setParam(QStringLiteral("R"), reg);
        state.open();
        state.unprepare();
    });
    if (!saved) return false;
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
