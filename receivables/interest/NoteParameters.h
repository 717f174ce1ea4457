#pragma once
// The parameters of interest notes (GLOBAL, section NotyOdsetkowe) as the
// parameters window edits them, and the days off of DNIWOLNE: the lists of
// Sundays, Saturdays and holidays as functions of dates and years, their
// loading and the window's days-off list.

#include "platform/data/OwnedList.h"

#include <QDate>
#include <QList>
#include <QString>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}

namespace receivables {

struct NoteParameters {
    QString counter;         // NumerOstatniejNoty, as typed
    QDate invoiceStart;      // DataPoczatkowaFaktur
    QString paymentDays;     // TerminZaplaty, as typed
    QString account;         // KontoRozrachunkowe
    bool dailyRates = false; // MetodaLiczenia "W skali dnia" (else "W skali roku")
};

// The stored parameters with their defaults.
NoteParameters ReadNoteParameters();
// Checks every field first: a counter or payment term that is not a whole
// number is refused with a message and nothing is written. Then writes them
// in order. Answers whether they were written.
bool WriteNoteParameters(const NoteParameters& p);

// The days from..to (both included) of the day of the week dayOfWeek,
// counted 1 Sunday ... 7 Saturday.
QList<QDate> WeekdaysBetween(const QDate& from, const QDate& to, int dayOfWeek);
// Easter Sunday of the Gregorian calendar.
QDate EasterSunday(int year);
// The holidays of a year: the fixed ones, Easter Monday and Corpus Christi,
// and the moving feasts of 2019-2023 dated once and for all.
QList<QDate> HolidaysOf(int year);

// The year of the active month (the days off are loaded for it).
int ActiveMonthYear();

// Inserts the days that DNIWOLNE does not hold yet, in one transaction;
// answers how many were added.
int AddMissingDaysOff(fb::Database& db, const QList<QDate>& days);
// Writes each day with UPDATE OR INSERT, in one transaction.
void StoreDaysOff(fb::Database& db, const QList<QDate>& days);

// The parameters window's list of days off, in a list of its own: each row
// posted or deleted is written at once in a save of its own.
class DaysOffList {
public:
    explicit DaysOffList(fb::Database& db);
    data::DataSet& rows() { return list_.dataSet(); }
    // Reopens the list (a fresh read).
    void Open();
    // Reads the list again when it is open (a row still being typed is
    // dropped); every posted row is written already.
    void Reload();

private:
    fb::Database& db_;
    data::OwnedList list_;
};

} // namespace receivables
