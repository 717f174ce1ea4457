#include "server/accounting/CurrencyRepair.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"

#include <QRegularExpression>

namespace server {

bool RepairCurrencyRegister(core::TdmBazaFB& dm, const QString& period, int reg, const QDate& from,
                            QList<CurrencyShortfall>* shortfalls) {
    // The year names the procedure: four digits only.
    static const QRegularExpression periodPattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}\\.[0-9]{2}")));
    if (!periodPattern.match(period).hasMatch()) return false;
    QList<CurrencyShortfall> found;
    try {
        fb::Transaction tr(dm.IBDatabaseZORV());
        fb::Query q(dm.IBDatabaseZORV(), tr);
        q.setSql(QStringLiteral("SELECT NR_PACZKI, BRAK FROM P_NAPRAWAFIFOWALUTA%1(:P, :R, :D)")
                     .arg(period.left(4)));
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
    } catch (const fb::Error& e) {
        core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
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
