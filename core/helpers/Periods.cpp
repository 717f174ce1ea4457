/*
 * Answers questions about the working month and the fiscal year, and formats dates. The state is
 * in g(): ActiveMonth as "MMYYYY", which LoadActiveMonth fills from the user's parameter, and
 * ActiveYear. Periods passed around as text also come as "YYYY.MM", and the two shapes are not
 * interchangeable. Where the fiscal year may differ from the calendar year, the table LATA is
 * asked, with the calendar year as the fallback. ZeroDate() stands for "no date" throughout.
 */
#include "core/helpers/Periods.h"
#include "base/types/DateText.h"

#include "base/interaction/Interaction.h"
#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Conversions.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"

#include <optional>

namespace core {

namespace {

const QString kOtherFiscalYear = QStringLiteral("INNY_ROK_OBRACHUNKOWY");

bool otherFiscalYear() {
    return ParamStore().ReadBool(kOtherFiscalYear, false, ScopeGlobal);
}

// The named fields of the first row of a statement with bound values; nothing
// when there is no connection, no row, or the statement fails.
std::optional<QList<fb::Value>> firstRow(const QString& sql, const QStringList& fields,
                                         const QList<std::pair<QString, fb::Value>>& params) {
    if (!hasDmBazaFB() || !dmBazaFB().connected()) return std::nullopt;
    fb::Database& db = dmBazaFB().IBDatabaseZORV();
    try {
        // The lookup has a read-only transaction of its own, so it neither joins nor ends one the
        // caller has open.
        fb::Transaction tr(db, fb::ReadOnlyOptions());
        tr.start();
        fb::Query q(db, tr);
        q.setSql(sql);
        fb::bind(q, params);
        q.open();
        std::optional<QList<fb::Value>> row;
        if (!q.eof()) {
            row.emplace();
            for (const QString& f : fields)
                row->append(q.field(f));
        }
        // The values are already copied into the row, so the query can be closed and released
        // before its transaction ends.
        q.close();
        q.unprepare();
        tr.commit();
        return row;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Month and calendar year of an "MMYYYY" text; nothing when it is no such text.
std::optional<std::pair<int, int>> monthAndYear(const QString& monthText) {
    // Only the first six characters are read and the month is not checked for range: "132024"
    // gives 13 and 2024. Callers that build a date check the range themselves.
    if (monthText.size() < 6) return std::nullopt;
    bool okM = false, okY = false;
    const int m = monthText.left(2).toInt(&okM);
    const int y = monthText.mid(2, 4).toInt(&okY);
    if (!okM || !okY) return std::nullopt;
    return std::make_pair(m, y);
}

// Year and month of a "YYYY.MM" period.
std::optional<std::pair<int, int>> yearAndMonth(const QString& period) {
    // The character between year and month is skipped without a look at it.
    if (period.size() < 7) return std::nullopt;
    bool okY = false, okM = false;
    const int y = period.left(4).toInt(&okY);
    const int m = period.mid(5, 2).toInt(&okM);
    if (!okY || !okM) return std::nullopt;
    return std::make_pair(y, m);
}

QString calendarYearOfActiveMonth() {
    return g().ActiveMonth.mid(2, 4);
}

QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
QString four(int n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// ZeroDate() itself and anything before it count as missing, as does an invalid date.
bool isNoDate(const QDate& d) {
    return !d.isValid() || d <= ZeroDate();
}

} // namespace

// ---- the active month and the fiscal year ----

void LoadActiveMonth() {
    // Without a stored parameter the month of today's date is taken, in the same "MMYYYY" shape,
    // for example "052024".
    g().ActiveMonth = ParamStore().ReadString(
        QStringLiteral("AktywnyMiesiac"), QDate::currentDate().toString(QStringLiteral("MMyyyy")), ScopeUser);
}

// Swaps the parts of the active month: "052024" becomes "2024.05".
QString ActivePeriod() {
    const QString& m = g().ActiveMonth;
    return m.mid(2, 4) + u'.' + m.left(2);
}

QString GetActiveYear() {
    return g().ActiveYear;
}

// Goes by the calendar year, not the fiscal one; a month text without a readable year counts as 0
// and gives false.
bool IsNewVatRatesPeriod() {
    return calendarYearOfActiveMonth().toInt() > 2010;
}

// With a differing fiscal year, "032024" is looked up as ROK 2024 and MC 3, and ROK_OBRACH of that
// row is the answer. No row, or a 0 in it, leaves the calendar year.
QString FinancialYearOf(const QString& monthText) {
    const QString year = monthText.mid(2, 4);
    if (!otherFiscalYear()) return year;
    const auto my = monthAndYear(monthText);
    if (!my) return year;
    const auto row = firstRow(QStringLiteral("select ROK_OBRACH from LATA Where ROK=:ROK AND MC=:MC"),
                              {QStringLiteral("ROK_OBRACH")},
                              {{QStringLiteral("ROK"), my->second}, {QStringLiteral("MC"), my->first}});
    if (row && row->at(0).toInt() != 0) return QString::number(row->at(0).toInt());
    return year;
}

// The reverse lookup of FinancialYearOf: from the fiscal year to the calendar month that is its
// number 1. A row with ROK 2023 and MC 7 gives "2023.07"; without a row the year starts in
// January.
QString FinancialYearFirstMonth() {
    const QString calendar = calendarYearOfActiveMonth() + QStringLiteral(".01");
    if (!otherFiscalYear()) return calendar;
    bool ok = false;
    const int fiscal = g().ActiveYear.toInt(&ok);
    if (!ok) return calendar;
    const auto row =
        firstRow(QStringLiteral("select ROK, MC from LATA Where ROK_OBRACH=:ROK AND NR_MC=1"),
                 {QStringLiteral("ROK"), QStringLiteral("MC")}, {{QStringLiteral("ROK"), fiscal}});
    if (!row) return calendar;
    return QString::number(row->at(0).toInt()) + u'.' + two(static_cast<int>(row->at(1).toInt()));
}

// Document numbers may follow either year, so code that builds or searches them should take the
// year from here and not from ActiveMonth.
QString NumberingFiscalYear() {
    return UsesFiscalYearInNumbers() ? g().ActiveYear : calendarYearOfActiveMonth();
}

bool IsMonthClosed(const QString& period) {
    const auto row = firstRow(QStringLiteral("select ZAMKNIETY from ENDMCAFK where ROKMC=:ROKMC"),
                              {QStringLiteral("ZAMKNIETY")}, {{QStringLiteral("ROKMC"), period}});
    // A period without a row counts as open; only the text "1" closes it.
    return row && row->at(0).toString().trimmed() == QStringLiteral("1");
}

QString ClosedMonthText() {
    return QStringLiteral("MIESIĄC JEST JUŻ ZAMKNIĘTY!!\r DOKONYWANIE POPRAWEK JEST NIEMOŻLIWE");
}

// ---- dates of periods ----

QDate PeriodFirstDate(const QString& monthText) {
    // Month 13 is the single day of 31 December, so its first and last dates coincide. Month 0 and
    // anything above 13 give ZeroDate().
    const auto my = monthAndYear(monthText);
    if (!my || my->first < 1 || my->first > 13) return ZeroDate();
    if (my->first == 13) return QDate(my->second, 12, 31);
    const QDate d(my->second, my->first, 1);
    return d.isValid() ? d : ZeroDate();
}

QDate PeriodLastDate(const QString& monthText) {
    const auto my = monthAndYear(monthText);
    if (!my || my->first < 1 || my->first > 13) return ZeroDate();
    // Month 13 shares the end of December. For "022024" the result is 29 February, as the days are
    // counted by QDate.
    const int month = std::min(my->first, 12);
    const QDate d(my->second, month, 1);
    return d.isValid() ? QDate(my->second, month, d.daysInMonth()) : ZeroDate();
}

// Both ends are included. When the active month is unusable both limits are ZeroDate(), and no
// real date passes.
bool IsDateInActiveMonth(const QDate& date) {
    const QString& m = g().ActiveMonth;
    return PeriodFirstDate(m) <= date && date <= PeriodLastDate(m);
}

bool IsDateInActiveMonth(const QDateTime& dateTime) {
    const QString& m = g().ActiveMonth;
    return QDateTime(PeriodFirstDate(m), QTime(0, 0)) <= dateTime &&
           dateTime <= QDateTime(PeriodLastDate(m), QTime(0, 0));
}

// Shows a message on failure, so use IsDateInActiveMonth for a silent test.
bool CheckDateInActiveMonth(const QDate& date) {
    if (IsDateInActiveMonth(date)) return true;
    interaction().message(QStringLiteral("Data poza zakresem aktualnego miesiąca (") + ActivePeriod() + u')');
    return false;
}

// Both ends count: "2023.11" to "2024.02" is 12 + 2 - 11 + 1 = 4. A reversed range or an
// unreadable period gives 0.
int MonthsInPeriodRange(const QString& fromPeriod, const QString& toPeriod) {
    const QDate from = PeriodStartDate(fromPeriod);
    const QDate to = PeriodStartDate(toPeriod);
    if (from == ZeroDate() || to == ZeroDate() || from > to) return 0;
    return (to.year() - from.year()) * 12 + to.month() - from.month() + 1;
}

// Expects "YYYY.MM"; the "MMYYYY" shape belongs to PeriodFirstDate.
QDate PeriodStartDate(const QString& period) {
    const auto ym = yearAndMonth(period);
    if (!ym) return ZeroDate();
    return ParseDmyText(QStringLiteral("01.") + two(ym->second) + u'.' + four(ym->first));
}

int DaysInActiveMonth() {
    const QDate last = PeriodLastDate(g().ActiveMonth);
    // The test keeps the day number of ZeroDate() from passing as a length of the month.
    return last == ZeroDate() ? 0 : last.day();
}

QDate DateInActiveMonth(int day) {
    const QDate first = PeriodFirstDate(g().ActiveMonth);
    if (first == ZeroDate()) return ZeroDate();
    const QDate last = PeriodLastDate(g().ActiveMonth);
    // The day is drawn into the month instead of being refused: 31 in February 2024 gives the
    // 29th, and 0 gives the 1st. In month 13 each day becomes 31.
    return QDate(first.year(), first.month(), std::clamp(day, first.day(), last.day()));
}

int ActiveMonthNumber() {
    return g().ActiveMonth.left(2).toInt();
}

// ---- data folders of the older program ----

QString YearDirectory() {
    // Nothing is put between ProgramDir() and "ROK", so the program folder must end with a
    // separator. The name must also end in a four-digit year, because DataYearText and
    // PreviousYearLegacyDataFolder cut the last four characters.
    QString year = calendarYearOfActiveMonth();
    if (otherFiscalYear())
        year = QString::number(
            ParamStore().ReadInteger(QStringLiteral("ROK_OBRACHUNKOWY"), year.toInt(), ScopeUser));
    return ParamStore().ProgramDir() + QStringLiteral("ROK") + year;
}

// Uses the calendar year even when the fiscal year differs, unlike YearDirectory: "052024" leads
// to "ROK2024/DANE05".
QString MonthDataDirectory() {
    return ParamStore().ProgramDir() + QStringLiteral("ROK") + calendarYearOfActiveMonth() +
           QStringLiteral("/DANE") + g().ActiveMonth.left(2);
}

QString DataYearText() {
    return YearDirectory().right(4);
}

QString PreviousDataYearText() {
    return QString::number(DataYearText().toInt() - 1);
}

// Replaces the year at the end of the folder name: "ROK2024" becomes "ROK2023/DANE12".
QString PreviousYearLegacyDataFolder() {
    const QString dir = YearDirectory();
    return dir.left(dir.size() - 4) + PreviousDataYearText() + QStringLiteral("/DANE12");
}

// ---- date parts and calendar ----

int YearOfDate(const QDate& d) {
    return d.year();
}
int MonthOfDate(const QDate& d) {
    return d.month();
}
int DayOfDate(const QDate& d) {
    return d.day();
}

int DatePartOf(int kind, const QDate& d) {
    switch (kind) {
    case 1:
        return d.year();
    case 2:
        return d.month();
    case 3:
        return d.day();
    default:
        return -1;
    }
}

// Integer division groups the months by three: May gives 4 / 3 + 1 = 2.
int QuarterOfDate(const QDate& d) {
    return (d.month() - 1) / 3 + 1;
}
QDate FirstDayOfMonth(const QDate& d) {
    return QDate(d.year(), d.month(), 1);
}
QDate LastDayOfMonth(const QDate& d) {
    return QDate(d.year(), d.month(), d.daysInMonth());
}
// Century years count only when divisible by 400: 1900 is no leap year, 2000 is.
bool LeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
bool IsLeapYear(int year) {
    return LeapYear(year);
}

// A month outside 1 to 12 gives 0, which also guards the table index.
int DaysInMonthOfYear(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return days[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0);
}

// Takes the month first, while DaysInMonthOfYear takes the year first; both are int, so a swap
// compiles.
int DaysInMonth(int month, int year) {
    return DaysInMonthOfYear(year, month);
}

// ---- formatting ----

QString YearMonthText(const QDate& d) {
    return four(d.year()) + u'.' + two(d.month());
}

// A missing date, or one in 1899, becomes ten blanks, the width of a printed date, so columns stay
// aligned.
QString FormatDateDMY(const QDate& d) {
    if (isNoDate(d) || d.year() == 1899) return QString(10, u' ');
    const QChar sep = formatSettings().DateSeparator;
    return two(d.day()) + sep + two(d.month()) + sep + four(d.year());
}

// The dots are fixed here and do not follow DateSeparator; only the last two digits of the year
// are kept, so 2024 shows as "24".
QString FormatDateShort(const QDate& d) {
    if (isNoDate(d)) return QString(8, u' ');
    return two(d.day()) + u'.' + two(d.month()) + u'.' + two(d.year() % 100);
}

QString FormatDateCompact(const QDate& d) {
    return four(d.year()) + two(d.month()) + two(d.day());
}

// A missing date keeps the separators between blanks, as wide as a filled one. FormatYmdDate
// leaves out this test and always prints digits.
QString FormatDateYMD(const QString& separator, const QDate& d) {
    if (isNoDate(d))
        return QStringLiteral("    ") + separator + QStringLiteral("  ") + separator + QStringLiteral("  ");
    return FormatYmdDate(separator, d);
}

QString FormatYmdDate(const QString& separator, const QDate& d) {
    return four(d.year()) + separator + two(d.month()) + separator + two(d.day());
}

QString DateTimeOrBlank(const QDateTime& dt) {
    if (!dt.isValid() || isNoDate(dt.date())) return QStringLiteral(" ");
    const QChar sep = formatSettings().DateSeparator;
    QString s = two(dt.date().day()) + sep + two(dt.date().month()) + sep + four(dt.date().year());
    // Midnight is taken as "no time given" and is not printed.
    if (dt.time() != QTime(0, 0)) s += u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
    return s;
}

// Index 0 is the opening balance, 1 to 12 are the months and 13 the additional period, matching
// the month numbers of "MMYYYY" texts. Other indexes give an empty text.
QString MonthName(int index) {
    static const QStringList names = {
        QStringLiteral("Bilans otwarcia"), QStringLiteral("Styczeń"),      QStringLiteral("Luty"),
        QStringLiteral("Marzec"),          QStringLiteral("Kwiecień"),     QStringLiteral("Maj"),
        QStringLiteral("Czerwiec"),        QStringLiteral("Lipiec"),       QStringLiteral("Sierpień"),
        QStringLiteral("Wrzesień"),        QStringLiteral("Październik"),  QStringLiteral("Listopad"),
        QStringLiteral("Grudzień"),        QStringLiteral("13 MC DODATEK")};
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

// The list starts with Sunday at index 0, whereas QDate::dayOfWeek() runs from Monday as 1 to
// Sunday as 7; dayOfWeek() % 7 gives the index.
const QStringList& DayNames() {
    static const QStringList names = {QStringLiteral("niedziela"), QStringLiteral("poniedziałek"),
                                      QStringLiteral("wtorek"),    QStringLiteral("środa"),
                                      QStringLiteral("czwartek"),  QStringLiteral("piatek"),
                                      QStringLiteral("sobota")};
    return names;
}

// Same order as DayNames, so one index serves both lists.
const QStringList& DayAbbreviations() {
    static const QStringList names = {QStringLiteral("Nd"), QStringLiteral("Pn"), QStringLiteral("Wt"),
                                      QStringLiteral("Śr"), QStringLiteral("Cz"), QStringLiteral("Pt"),
                                      QStringLiteral("So")};
    return names;
}

} // namespace core
