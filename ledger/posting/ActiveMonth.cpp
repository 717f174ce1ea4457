/*
 * Steps through months written as two month digits and a four-digit year, such as 032024, and
 * makes one of them the active month. The text functions take and return the same form, so they
 * can be chained. ConfirmActiveMonth puts the chosen month into both the stored parameters and the
 * globals.
 */
#include "ledger/posting/ActiveMonth.h"

#include "base/interaction/Interaction.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/Param.h"

namespace ledger::posting {

QString MonthText(int month, int year) {
    return QStringLiteral("%1").arg(month, 2, 10, QChar(u'0')) + QString::number(year);
}

QString PriorMonthText(const QString& monthText) {
    const int m = monthText.left(2).toInt(), y = monthText.mid(2, 4).toInt();
    // January goes back to December of the year before, while a month 13 goes back to 12 of its
    // own year: 132024 gives 122024.
    if (m <= 1) return MonthText(12, y - 1);
    if (m == 13) return MonthText(12, y);
    return MonthText(m - 1, y);
}

QString NextMonthText(const QString& monthText) {
    const int m = monthText.left(2).toInt(), y = monthText.mid(2, 4).toInt();
    // Months 12 and 13 of 2024 both lead to 012025.
    if (m >= 12) return MonthText(1, y + 1);
    return MonthText(m + 1, y);
}

QString DecemberBeforeText(const QString& monthText) {
    return MonthText(12, monthText.mid(2, 4).toInt() - 1);
}

QString MonthTextOfDate(const QDate& day) {
    return MonthText(day.month(), day.year());
}

bool ConfirmActiveMonth(const QString& monthText) {
    core::Globals& g = core::g();
    core::TParam& params = core::ParamStore();
    const QString year = monthText.mid(2, 4);
    if (params.ReadInteger(QStringLiteral("START_ROK") + year, 0, core::ScopeGlobal) == 0 &&
        !g.IsAdministrator) {
        core::interaction().message(QStringLiteral("Nie ma jeszcze przygotowanych tabel na rok ") + year +
                                    u'\r' + QStringLiteral("Skontaktuj się z administratorem systemu !!"));
        return false;
    }
    // Nothing is stored before the year check has passed, so a refusal leaves the former month in
    // force.
    params.SaveActiveMonth(monthText);
    g.ActiveMonth = monthText;
    g.ActiveYear = core::FinancialYearOf(monthText);
    params.WriteValue(QStringLiteral("ROK_OBRACHUNKOWY"), g.ActiveYear.toInt(), core::KindInteger,
                      core::ScopeUser);
    g.ActiveMonthClosed = core::IsMonthClosed(core::ActivePeriod());
    return true;
}

} // namespace ledger::posting
