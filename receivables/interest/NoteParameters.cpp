/*
 * Keeps the settings for interest notes in the global parameter store and the days off in the
 * table DNIWOLNE. The date functions only calculate; their lists reach the table through
 * AddMissingDaysOff, which skips and counts, or StoreDaysOff, which writes each valid day.
 * DaysOffList edits the same table row by row, but reads it only when opened, so days stored by
 * those functions show up after a Reload.
 */
#include "receivables/interest/NoteParameters.h"

#include "base/interaction/Interaction.h"
#include "base/types/DateText.h"
#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "core/writer/Save.h"
#include "core/writer/SavedEdits.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Statements.h"
#include "receivables/interest/dNotyOdsetkowe.h"

#include <optional>

namespace receivables {

namespace {

QString sectionNoteParameters() {
    return QString::fromLatin1(kNotesSection);
}

// These texts are themselves the stored values of MetodaLiczenia. If the daily wording changed,
// values saved earlier would no longer match and would be read as yearly.
const QString kDaily = QStringLiteral("W skali dnia");
const QString kYearly = QStringLiteral("W skali roku");

QVariant readGlobal(const char* name, const QVariant& def, int kind) {
    QVariant v;
    core::ParamStore().ReadGlobalValue(QString::fromLatin1(name), sectionNoteParameters(), def, kind, v);
    return v;
}

// Accepts blanks around the number and a minus sign; empty text or 12a gives no value.
std::optional<qint64> wholeNumberNoteParameters(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

} // namespace

NoteParameters ReadNoteParameters() {
    NoteParameters p;
    p.counter = QString::number(readGlobal("NumerOstatniejNoty", 0, core::KindInteger).toLongLong());
    p.invoiceStart =
        readGlobal("DataPoczatkowaFaktur", QDate::currentDate().addDays(-1000), core::KindDate).toDate();
    p.paymentDays = QString::number(readGlobal("TerminZaplaty", 10, core::KindInteger).toLongLong());
    p.account = readGlobal("KontoRozrachunkowe", QString(), core::KindString).toString();
    // Only the exact daily text switches this on; any other stored text counts as yearly.
    p.dailyRates = readGlobal("MetodaLiczenia", kYearly, core::KindString).toString() == kDaily;
    return p;
}

bool WriteNoteParameters(const NoteParameters& p) {
    const std::optional<qint64> counter = wholeNumberNoteParameters(p.counter);
    const std::optional<qint64> days = wholeNumberNoteParameters(p.paymentDays);
    // The counter is checked before the payment term, and the first bad field ends the call, so at
    // most one message appears.
    for (const auto& [value, text] : {std::pair{counter, p.counter}, std::pair{days, p.paymentDays}}) {
        if (value) continue;
        core::interaction().message(u'\'' + text + QStringLiteral("' nie jest poprawną liczbą całkowitą"),
                                    QStringLiteral("Błąd"), core::MsgIcon::Error);
        return false;
    }
    // From here both numbers are known to be present, which the dereferences below rely on.
    core::TParam& store = core::ParamStore();
    store.WriteGlobalValue(QStringLiteral("NumerOstatniejNoty"), sectionNoteParameters(), *counter,
                           core::KindInteger);
    store.WriteGlobalValue(QStringLiteral("DataPoczatkowaFaktur"), sectionNoteParameters(), p.invoiceStart,
                           core::KindDate);
    store.WriteGlobalValue(QStringLiteral("TerminZaplaty"), sectionNoteParameters(), *days,
                           core::KindInteger);
    store.WriteGlobalValue(QStringLiteral("KontoRozrachunkowe"), sectionNoteParameters(), p.account,
                           core::KindString);
    store.WriteGlobalValue(QStringLiteral("MetodaLiczenia"), sectionNoteParameters(),
                           p.dailyRates ? kDaily : kYearly, core::KindString);
    return true;
}

// Turns the Sunday-first count into Qt's: 1 becomes 7, 2 becomes 1 and 7 becomes 6. An invalid
// date, or a from later than to, gives an empty list.
QList<QDate> WeekdaysBetween(const QDate& from, const QDate& to, int dayOfWeek) {
    // Qt counts 1 Monday ... 7 Sunday.
    const int qtDay = dayOfWeek == 1 ? 7 : dayOfWeek - 1;
    QList<QDate> days;
    if (!from.isValid() || !to.isValid()) return days;
    for (QDate d = from; d <= to; d = d.addDays(1))
        if (d.dayOfWeek() == qtDay) days << d;
    return days;
}

QDate EasterSunday(int year) {
    // The anonymous Gregorian algorithm.
    const int a = year % 19, b = year / 100, c = year % 100;
    const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // For 2024 h is 4, l is 5 and m is 0, so the sum is 123: 123 / 31 gives month 3 and 123 % 31 +
    // 1 gives day 31, Easter on 31 March.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QList<QDate> HolidaysOf(int year) {
    QList<QDate> days;
    for (const auto& [month, day] :
         {std::pair{1, 1}, {1, 6}, {5, 1}, {5, 3}, {8, 15}, {11, 1}, {11, 11}, {12, 25}, {12, 26}})
        days << QDate(year, month, day);
    const QDate easter = EasterSunday(year);
    // Easter of 31 March 2024 gives 1 April and 30 May.
    days << easter.addDays(1) << easter.addDays(60);
    // These dates are added whatever year is asked for, so the list can hold days of other years,
    // and for 2019 to 2023 it names some days twice. It is not sorted either.
    for (const char* text : {"22.04.2019", "20.06.2019", "13.04.2020", "11.06.2020", "05.04.2021",
                             "03.06.2021", "18.04.2022", "16.06.2022", "10.04.2023", "08.06.2023"})
        days << QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy"));
    return days;
}

int ActiveMonthYear() {
    const QString month =
        core::g().ActiveMonth.isEmpty() ? core::ParamStore().ActiveMonth() : core::g().ActiveMonth;
    bool ok = false;
    // Only the last four characters of the month text are read as the year. If they are not a
    // positive number, today's year is used.
    const int year = month.right(4).toInt(&ok);
    return ok && year > 0 ? year : QDate::currentDate().year();
}

int AddMissingDaysOff(fb::Database& db, const QList<QDate>& days) {
    int added = 0;
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        for (const QDate& d : days) {
            const fb::Params p{{QStringLiteral("DATA"), d}};
            // The check runs in the transaction of the inserts, so a day that occurs twice in the
            // list is found the second time and neither inserted nor counted again.
            if (fb::exists(db, tr, QStringLiteral("SELECT DATA FROM DNIWOLNE WHERE DATA=:DATA"), p)) continue;
            fb::execute(db, tr, QStringLiteral("INSERT INTO DNIWOLNE(DATA) VALUES(:DATA)"), p);
            ++added;
        }
    });
    return added;
}

void StoreDaysOff(fb::Database& db, const QList<QDate>& days) {
    fb::inOwnTransaction(db, [&](fb::Transaction& tr) {
        // Invalid dates are passed over. The statement has no MATCHING clause, so it finds an
        // existing day by the table's primary key.
        for (const QDate& d : days)
            if (d.isValid())
                fb::execute(db, tr, QStringLiteral("update or INSERT INTO DNIWOLNE(DATA) VALUES(:DATA)"),
                            {{QStringLiteral("DATA"), d}});
    });
}

// Only a reference to the database is kept, so the database must outlive the list.
DaysOffList::DaysOffList(fb::Database& db) : db_(db), list_(db) {}

void DaysOffList::Open() {
    list_.openOrThrow([](data::DataSet& ds, fb::Database&, fb::Transaction&) {
        ds.setSql(QStringLiteral("SELECT * from DNIWOLNE ORDER BY DATA"));
        ds.setInsertSql(QStringLiteral("INSERT INTO DNIWOLNE(DATA) VALUES(:DATA)"));
        // The date is both the content and the key of a row, so an edit must find the row by its
        // value before the change, OLD_DATA.
        ds.setModifySql(QStringLiteral("UPDATE DNIWOLNE SET DATA=:DATA WHERE DATA=:OLD_DATA"));
        ds.setDeleteSql(QStringLiteral("delete from DNIWOLNE Where DATA=:OLD_DATA"));
        ds.open();
    });
    list_.dataSet().setRowWriter(core::SavedEdits(db_));
}

void DaysOffList::Reload() {
    // A row still being typed is dropped, as closing the list drops it.
    if (list_.dataSet().active()) Open();
}

} // namespace receivables
