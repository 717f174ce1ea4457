#pragma once
// The printout of one transfer-payment note (A4 portrait): the note's
// numbers, dates, partner and amount, then its lines grouped by contractor
// with a sum per contractor and the note's total.

#include "base/types/Money.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>
#include <memory>

namespace fb {
class Database;
}

namespace payments::notes {

// The note as the notes list shows it.
struct ListedNote {
    int package = 0;
    int partner = 0;
    QString partnerName;
    QDate reportDate;
    QString reportNo;
    QString noteNo;
    QDate noteDate;
    core::Money amount;
};

// Reads the note's lines in a read-only transaction of its own.
std::unique_ptr<report::Report> MakeNoteReport(fb::Database& db, const ListedNote& note,
                                               const QString& companyName);
// Builds the printout and hands it to the subsystem's preview.
void PrintNote(fb::Database& db, const ListedNote& note, const QString& companyName);
void PrintNote(const ListedNote& note, const QString& companyName); // the program's database

} // namespace payments::notes
