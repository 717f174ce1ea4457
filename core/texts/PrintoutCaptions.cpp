/*
 * Builds captions, stamp numbers and cash report numbers from the active month, the stored
 * settings and the installation profile. The small readers at the top cut the active month into
 * parts and fetch integer settings, and the public functions combine their results. Nothing is
 * cached here, so each call asks for the settings it needs again.
 */
#include "core/texts/PrintoutCaptions.h"
#include "base/types/DateText.h"

#include "core/db/SqlNames.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"

namespace core {

namespace {

// The active month is text with two digits of month followed by four of year: "032024" gives 3
// here and "2024" in activeCalendarYear.
int activeMonthNumber() {
    return g().ActiveMonth.left(2).toInt();
}
QString activeCalendarYear() {
    return g().ActiveMonth.mid(2, 4);
}

// The stamp set for this workstation, 0 when none.
qint64 workstationStamp() {
    QVariant v = 0;
    ParamStore().ReadLocationValue(ParamStore().ScopeLocation(ScopeStation),
                                   QStringLiteral("NR_STEMPLA_NAFA"), QStringLiteral("SPRZEDAZ"), 0,
                                   KindInteger, v);
    return v.toLongLong();
}

qint64 globalInteger(const QString& name, const QString& section, qint64 def) {
    QVariant v = def;
    ParamStore().ReadGlobalValue(name, section, def, KindInteger, v);
    return v.toLongLong();
}

QString two(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

QString ActiveMonthCaption() {
    return QStringLiteral(">> ") + MonthName(activeMonthNumber()).toUpper() + u' ' + activeCalendarYear() +
           QStringLiteral(" << ");
}

QString PrintoutHeader() {
    return QStringLiteral(">> Qarto FK << ") + QStringLiteral("Druk DN:") +
           FormatDateDMY(QDate::currentDate()) + QStringLiteral("     ") + ParamStore().CompanyName();
}

QString ProgramSignature() {
    return QStringLiteral("Qarto FK ") + ProgramVersionText();
}

QString PrintFooterText() {
    QVariant text = QString();
    ParamStore().ReadGlobalValue(QStringLiteral("StopkaWydruku"), QStringLiteral("FK"), QString(), KindString,
                                 text);
    return text.toString();
}

QString FinancialYearCaption(int mode) {
    QVariant other = false;
    ParamStore().ReadGlobalValue(QStringLiteral("INNY_ROK_OBRACHUNKOWY"), QStringLiteral("FK"), false,
                                 KindBoolean, other);
    // A firm whose financial year differs from the calendar year gets the active year's own text;
    // otherwise the year is cut from the active month.
    QString s =
        QStringLiteral("ROK OBRACHUNKOWY:") + (VariantToBool(other) ? g().ActiveYear : activeCalendarYear());
    if (mode == 2)
        s += QStringLiteral("  OKRES SPRAWOZDAWCZY:") + MonthName(activeMonthNumber()) + u' ' +
             activeCalendarYear();
    return s;
}

int PageLengthLines() {
    return 68;
}

int StampNumber(int /*registerNo*/) {
    if (UsesWorkstationStamps()) {
        const qint64 stamp = workstationStamp();
        // Workstation stamp 5 gives 305; zero or a negative value falls through to the common
        // number.
        if (stamp > 0) return static_cast<int>(300 + stamp);
    }
    return 1;
}

int InvoiceStampNumber(int registerNo, const QDate& invoiceDate) {
    int n = StampNumber(registerNo);
    if (UsesStampChangeDate() && invoiceDate.isValid() && invoiceDate > ZeroDate()) {
        // The setting counts days from ZeroDate. Its default is today's count, so when it is not
        // set, invoices dated before today count as older than the change.
        const qint64 today = ZeroDate().daysTo(QDate::currentDate());
        const QDate changeDay = ZeroDate().addDays(
            globalInteger(QStringLiteral("OdKiedyNowyStempel"), QStringLiteral("SPRZEDAZ"), today));
        // An invoice from before the change day gets 302 even if the workstation has a stamp of
        // its own.
        if (invoiceDate < changeDay) n = 302;
    }
    return n;
}

int CashStampNumber(int /*registerNo*/) {
    if (UsesWorkstationStamps()) {
        const qint64 stamp = workstationStamp();
        if (stamp > 0) return static_cast<int>(300 + stamp);
    }
    return 3;
}

// The setting picks the numbering style. Report 7 of 15 March 2024 becomes "1503/7" in style 0,
// "2-03/7" in style 1 and "032024/7" in style 2; another style gives an empty text.
QString CashReportNumber(int reportNumber, const QDate& date) {
    const QString n = QString::number(reportNumber);
    switch (globalInteger(QStringLiteral("RodzajRaportuKasowego"), QStringLiteral("FK"), 0)) {
    case 0:
        return two(date.day()) + two(date.month()) + u'/' + n;
    case 1: {
        // Days 1-10 are the first part of the month, 11-20 the second and 21 to the end the third,
        // whatever the month's length.
        const int third = date.day() <= 10 ? 1 : (date.day() <= 20 ? 2 : 3);
        return QString::number(third) + u'-' + two(date.month()) + u'/' + n;
    }
    case 2:
        return two(date.month()) + QString::number(date.year()).rightJustified(4, u'0') + u'/' + n;
    default:
        return {};
    }
}

} // namespace core
