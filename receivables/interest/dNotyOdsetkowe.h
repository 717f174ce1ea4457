#pragma once
// Interest on late payments: the rates, the result rows of the calculations
// (ODSETKI for sales, ODSETKI_ZAK for purchases), the note counter, and the
// issue and cancellation of interest notes. Every operation works on the side
// the opening menu item set in g().RegisterKind ("S" sales, "Z" purchases).

#include "base/types/Money.h"
#include "platform/data/FieldFilter.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace data {
class DataSet;
}
namespace report {
class Report;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb
namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core

namespace receivables {

enum class InterestSide { Sales, Purchases };

// The side of g().RegisterKind: "Z" purchases, anything else sales.
InterestSide CurrentInterestSide();
// "ODSETKI" or "ODSETKI_ZAK".
QString InterestTable(InterestSide side);
// The ROBR of the side's settlement rows: 2 sales, 1 purchases.
int InterestSideRobr(InterestSide side);

// g().InterestCalculationDate as a value to bind: the empty date while none is chosen.
QDate InterestDateOrZero();

// "N_" + the counter in four digits + "/" + the two-digit year of the date.
QString InterestNoteNumber(qint64 counter, const QDate& calculationDate);

// The parameter section of interest notes and its names.
inline constexpr const char* kNotesSection = "NotyOdsetkowe";
inline constexpr const char* kNoteCounterName = "NUMEROSTATNIEJNOTY";

// Locks the note counter's PARAMETRY row in tr (SELECT ... WITH LOCK),
// inserting it with 0 first when missing. The insert happens under the lock of
// the WERSJA row, so two first users wait for each other instead of both
// inserting it. Everything that rewrites the shared result rows or draws a
// note number takes this lock, so they never interleave.
void LockNoteCounter(fb::Database& db, fb::Transaction& tr);
// Advances the counter in tr and answers the new value (the counter row
// locked by the update until tr ends).
qint64 DrawNoteCounter(fb::Database& db, fb::Transaction& tr);

class TdmNotyOdsetkowe {
public:
    explicit TdmNotyOdsetkowe(core::TdmBazaFB& dm);
    ~TdmNotyOdsetkowe();
    TdmNotyOdsetkowe(const TdmNotyOdsetkowe&) = delete;
    TdmNotyOdsetkowe& operator=(const TdmNotyOdsetkowe&) = delete;

    core::TdmBazaFB& central() { return dm_; }

    // STOPY ordered by date, editable: each row posted or deleted is written
    // at once in a save of its own.
    data::DataSet& IBDSStopy() { return stopy_.dataSet(); }
    // The result rows shown in the notes window.
    data::DataSet& tblNoty() { return noty_.dataSet(); }
    // The result rows of one contractor and date in which a note is composed
    // (in memory: its changes only steer the issue).
    data::DataSet& tblNotyCDS() { return *notyCds_; }

    // Reads the rates afresh and stands on the earliest.
    void OpenRates();
    // Posts the rate being typed (the parameters window keeps it however it
    // closes) and closes the rates.
    void CommitRates();
    // Whether the earliest rate is above 0 (false for an empty table).
    bool HasRates();
    // The parameter DataPoczatkowaFaktur (default today minus 1000 days), or
    // nothing when its stored value is not a date.
    std::optional<QDate> InvoiceStartDate();
    // InvoiceStartDate, showing "Data początkowa faktur podana w parametrach
    // not odsetkowych jest niepoprawna" when it cannot be read.
    bool CheckInvoiceStartDate();
    // TerminZaplaty: days from a note's date to its due date (default 10).
    int NotePaymentDays();
    // Reopens the notes list of g().InterestCalculationDate on the side,
    // narrowed by the filter when key is 0, and stands on the row of a
    // positive key.
    void OpenNotes(int key, const data::FieldFilter& filter = {});
    // The filter the notes window last built; the summaries take it too.
    data::FieldFilter NotesFilter;

    // The dates of the side's calculations, newest first.
    QList<QDate> CalculationDates();
    // One row per date, contractor, name, group and note number of the
    // date's result rows (ordered by contractor) with the sums of WARTOSC
    // (each invoice's value once: every charged payment row repeats it),
    // ZAPLATA and ODSETKI.
    data::DataSet& IBQuerySumy() { return sumy_.dataSet(); }
    void OpenSums();
    void CloseSums();

    // The note of contractor K numbered N on g().InterestCalculationDate,
    // handed to the preview (InterestPreview). An empty number is refused
    // with "Należy wybrać fakture z notą!". Answers whether it was shown.
    bool PrintNote(int contractor, const QString& number);

    enum class SummaryKind { Proposed = 1, Issued = 2 };
    enum class SummaryLayout { ByInvoice, PerContractor };
    // The summary of the date's proposed or issued notes, narrowed by
    // NotesFilter, handed to the preview.
    void PrintSummary(SummaryKind kind, SummaryLayout layout);
    // The before-delete question of rates and days off: false when not to delete.
    bool ConfirmDelete(data::DataSet& ds);

    // Loads the copy with the contractor's rows of InterestCalculationDate and
    // marks (WYBOR 1) those not on a note yet; answers how many were marked.
    int LoadNoteCopy(int contractor);

    // The mark of the copy's current row: 1 becomes 0, anything else 1. A row
    // already on a note is shown but never marked.
    void ToggleNoteMark();
    // Marks every row not on a note yet, or clears every mark; back to the first row.
    void MarkAllNoteRows(bool on);

    enum class IssueResult { Issued, ZeroAmount, Failed };
    // Issues a note from the marked rows of the copy, as one save of the
    // writer: the counter drawn in it, the invoices' settlement rows and the
    // result rows marked with the number, the note's settlement row written.
    // A closed month or a failure is shown and leaves nothing written.
    IssueResult IssueNote(core::TdmZapis& writer);
    // The number of the last note issued.
    QString LastNoteNumber;

    // Cancels the note of the current notes row after the operator confirms.
    // Answers whether it was cancelled.
    bool CancelNote(core::TdmZapis& writer);

private:
    core::TdmBazaFB& dm_;
    data::OwnedList stopy_, noty_, sumy_;
    std::unique_ptr<data::DataSet> notyCds_;
};

TdmNotyOdsetkowe& dmNotyOdsetkowe();
bool hasDmNotyOdsetkowe();
void setDmNotyOdsetkowe(TdmNotyOdsetkowe* instance);

} // namespace receivables
