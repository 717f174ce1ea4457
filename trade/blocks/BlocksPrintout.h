#pragma once
// The blocks made after a date, as the blocks window prints them (a report
// grouped by customer group and customer) or writes them, one text file per
// customer group, into the folder "BLOKADY" of the working folder.

#include "base/types/Money.h"
#include "platform/data/OwnedList.h"
#include "trade/blocks/SalesBlocks.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace report {
class Report;
}

namespace trade::blocks {

// One block row with its customer's data (the customer's current group).
struct PrintRow {
    int kod = 0;
    QDate date, lifted, invoiceDate, due;
    QString number;
    core::Money rest;
    QString group, name, place, street, phone;
};

enum class PrintMode { Report = 1, GroupFiles = 2 };

struct PrintChoice {
    BlockView view = BlockView::Set;
    BlockOrder order = BlockOrder::DateCode;
    PrintMode mode = PrintMode::Report;
    QDate after;        // blocks made strictly after this day
    QStringList groups; // the marked groups; none: every group
};

// The contractor groups a printout may be limited to, read in a transaction
// of their own; the codes marked in the list afterwards.
class GroupChoice {
public:
    explicit GroupChoice(fb::Database& db);

    // A database failure is shown and answers false.
    bool Open();
    void Close() { list_.close(); }
    data::DataSet& dataSet() { return list_.dataSet(); }
    QStringList markedCodes();

private:
    data::OwnedList list_;
};

// The date the printout proposes: the last day of the month before the
// active month ("MMYYYY").
QDate DefaultPrintDate(const QString& activeMonth);

// The rows of the choice: by group, then as the window's order says (group,
// customer, date and invoice for the files).
QList<PrintRow> ReadPrintRows(fb::Database& db, const PrintChoice& c);

QString PrintTitle(BlockView view, const QDate& today);

// ---- the report ----
std::unique_ptr<report::Report> BlocksReport(const QList<PrintRow>& rows, const PrintChoice& c,
                                             const QString& title, const QDate& today,
                                             const QString& companyName, const GroupNames& groups);

// ---- the group files ----
// The name of a group's file: "BLOK" + group + ".txt", characters that would
// lead out of the folder ("/", "\", "..") replaced by "_".
QString GroupFileName(const QString& group);
// The lines of one group's file, rows [begin, end) of that group.
QStringList GroupFileLines(const QList<PrintRow>& rows, qsizetype begin, qsizetype end, const QString& title,
                           const QString& companyName, const GroupNames& groups, const QDate& today);
// Writes every group's file (Windows-1250, CR LF) into folder, made when
// missing; a failure is shown and ends the writing. Answers whether all were written.
bool WriteGroupFiles(const QList<PrintRow>& rows, const QString& title, const QString& folder,
                     const QString& companyName, const GroupNames& groups, const QDate& today);

// ---- the whole operation after the dialogs ----
// Reads the rows; "Brak danych do wydruku" when there are none; else the
// report to the preview or the files into the working folder's
// "BLOKADY" with the closing message. Answers whether anything was produced.
bool PrintBlocks(fb::Database& db, const PrintChoice& c, const QDate& today, const GroupNames& groups);

} // namespace trade::blocks
