#pragma once
// The chart of accounts of the active fiscal year as the chart window works
// on it: the shared chart dataset of the ledger module reopened with the
// class filter and sort order, search by prefix or name, moving through the
// accounts, copying one account under a new number, copying the whole chart
// from another year, the copy panel's rule, the rows of the printout, the
// structure of synthetic accounts, and the class-7 list.

#include "platform/data/FieldFilter.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace core {
class TdmBazaFB;
class TdmFBDane;
} // namespace core
namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace masterdata {

// The class filter of the chart: "TYP='S'" when only synthetic accounts are
// shown (whatever class is chosen), none for the class "X" (every class),
// else the accounts beginning with the chosen digit.
data::FieldFilter ChartCondition(const QString& accountClass, bool syntheticOnly);

// The year the chart is copied from: the calendar year of the active month
// ("MMYYYY") minus one.
int ChartCopyYear(const QString& activeMonth);
// Whether the copy panel shows: in January, or, where the fiscal year is not
// the calendar year (INNY_ROK_OBRACHUNKOWY), when the LATA row of the copy
// year and the active month's calendar month is the first month of its year.
bool ChartCopyPanelVisible(fb::Database& db, const QString& activeMonth);

class TChartOfAccounts {
public:
    explicit TChartOfAccounts(core::TdmFBDane& dane);

    data::DataSet& chart();

    // The window's state: the ORDER BY text ("KONTO", or "UPPER(NAZWA)"
    // after a click on the column's title), the class ("0".."9", "X") and
    // the synthetic-only box.
    QString SortOrder = QStringLiteral("KONTO");
    QString AccountClass = QStringLiteral("X");
    bool SyntheticOnly = false;

    // Commits the chart's transaction (retaining) and reopens the chart with
    // the filter and the order, behind the waiting note.
    void ReloadChart();
    // Sorts by a column of the chart's grid and reloads; answers the search
    // label ("Szukane " + the column). Names that are no plain column are refused.
    QString SortByColumn(const QString& column);
    // Stands on the first row whose number (name, unless the chart is sorted
    // by number) begins with text, case-sensitively; an empty text does nothing.
    bool FindPrefix(const QString& text);
    // Reopens the chart with the accounts whose name contains text, by name;
    // all accounts by number when text is empty.
    void FilterByName(const QString& text);
    // Stands on the account, its number compared case-insensitively.
    bool LocateAccount(const QString& account);

    // Posts a pending edit or insert, then moves on; at the last (first) row
    // stays. False when the post was refused.
    bool NextAccount();
    bool PriorAccount();
    bool FirstAccount();
    bool LastAccount();
    // Posts a pending edit or insert, reloads the chart (what others saved
    // shows) and stands on the same account again; false when the post was refused.
    bool RefreshChart();

    // Asks for the new number (the current account's as default) and copies
    // the current account under it; false when cancelled or refused.
    bool CopyAccount();
    // The copy itself: every column of source under newNumber, posted and
    // committed; an existing number is refused with a message.
    bool CopyAccountTo(const QString& source, const QString& newNumber);
    // Asks, then adds to the chart every account of the year's chart that it
    // lacks (numbers trimmed, existing accounts never changed); an error on
    // one account is shown and the copy goes on. Answers the accounts added,
    // -1 when the user declined or the year has no chart (said in a message).
    int CopyChartFromYear(int year);

    // Posts a pending edit or insert of the chart; false when refused.
    bool PostPending();

private:
    core::TdmFBDane& dane_;
};

// The lists of the account edit window under the agricultural profile: the
// indicators (dictionary SLOW_IH of type 99, by code, descriptions cut to 25
// characters), the department names (DZIALY) and the second names the chart
// of the active year already uses (distinct, blanks left out).
struct AccountIndicator {
    int code = 0;
    QString description;
};
std::vector<AccountIndicator> ReadAccountIndicators(fb::Database& db);
QStringList ReadDepartmentNames(core::TdmBazaFB& dm);
QStringList ReadSecondAccountNames(fb::Database& db);

// The message shown when the year to copy the chart from has no chart.
QString ChartYearMissingText(int year);

// The printout's rows: all accounts, a range (both bounds non-blank; the
// upper bound is followed by "X" so that every account beginning with it
// counts), or chosen accounts.
enum class ChartPrintKind { All, Range, Chosen };
struct ChartPrintRequest {
    ChartPrintKind kind = ChartPrintKind::All;
    QString from, to;
    QStringList chosen;
};
// False (after "Źle wybrany zakres kont !") for a range with a blank bound.
bool CheckChartPrintRange(const ChartPrintRequest& request);
// Opens the printout's rows in ds (its own transaction), ordered by account.
void OpenChartPrintRows(data::DataSet& ds, const ChartPrintRequest& request);
// The chosen-accounts list of the printout: account and name of the chart.
void OpenChartChoiceList(data::DataSet& ds);
// The same two in the list's own fresh read-only transaction; the server's
// refusal is thrown.
void OpenChartPrintRows(data::OwnedList& list, const ChartPrintRequest& request);
void OpenChartChoiceList(data::OwnedList& list);

// The structure of the chart: a node per synthetic account named in K_SYNT
// (its name read from the chart, empty when the chart lacks it) with its accounts.
struct ChartStructureNode {
    QString text;         // K_SYNT, a blank and the name
    QStringList accounts; // KONTO, a blank and NAZWA
};
std::vector<ChartStructureNode> ReadChartStructure(fb::Database& db);

// The class-7 list (KONTA7, one table for every year) opened for editing: each
// row posted or deleted is committed by a save of its own. The table is made by the first administrator who
// opens the list; for other users, while it is missing, a message says so (false).
bool OpenClassSevenAccounts(core::TdmBazaFB& dm, data::OwnedList& list);
// The message an ordinary user gets while KONTA7 is missing.
QString ClassSevenTableMissingText();

} // namespace masterdata
