#pragma once
// The ledger settings the parameters window edits: where each one is kept
// (scope, section, kind, default), how the window shows it, and the reads and
// writes through the parameter store. Also the fiscal-year calendar fill and
// the document-counter rows the parameter windows edit by hand.

#include "core/writer/DocNumbering.h"
#include "platform/data/OwnedList.h"
#include "platform/db/Database.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace data {
class DataSet;
}

namespace admin {

// Where a setting is kept.
enum class FkStore {
    Global,  // GLOBAL scope, the setting's section ("FK" unless named)
    Station, // the workstation's scope, section "FK"
    User,    // the user's scope, section "FK"
    Login,   // location = the login name, the setting's section
    About,   // "TekstOProgramie": the ini file or GLOBAL, as the about text is read
};

// How the window shows it.
enum class FkControl {
    Check,  // a check box
    Choice, // a choice group: the stored value is the index of the item (a boolean: item 1 = true)
    Text,   // a text field
    Number, // a text field holding a whole number (stored as text for a string setting)
    Float,  // a text field holding a number
    Date,   // a date edit; the setting holds the day number
};

// Which installations show it.
enum class FkShown { Always, Funds, FundsSysdba, BadDebts, Hidden };

struct FkSetting {
    QString key;
    FkStore store = FkStore::Global;
    QString section; // empty: "FK"
    int kind = 1;    // core::ParamKind
    QVariant def;
    FkControl control = FkControl::Text;
    QString caption;
    QStringList items; // of a choice group
    QString page;      // object name of the page
    FkShown shown = FkShown::Always;
};

// Every setting of the window, in the order they are written.
const std::vector<FkSetting>& FkSettings();
const FkSetting* FindFkSetting(const QString& key);

// The stored value, as the control takes it: a boolean for Check, the item
// index (int) for Choice, a text for Text, a whole number for Number, a
// number for Float, a date for Date.
QVariant ReadFkSetting(const FkSetting& s);
void WriteFkSetting(const FkSetting& s, const QVariant& controlValue);

// A date as the day number settings keep (days since 30.12.1899), and back.
qint64 DayNumberOfDate(const QDate& d);
QDate DateOfDayNumber(qint64 n);

// The text "Przyłączona baza": server + ":" + folder + database; the folder
// gets a separator unless it ends with one, no ":" after a server that ends with it.
QString ConnectedDatabaseText(const QString& server, const QString& folder, const QString& database);

// An empty calendar gets one row per month from January of firstYear to
// December five years on, each month the first fiscal month of its year's
// count (ROK_OBRACH = ROK, NR_MC = MC), all in one save. Answers the number
// of rows added; a refused save is thrown on.
int FillEmptyCalendar(fb::Database& db, int firstYear);

// The statements of the tables the parameters window edits in grids: the
// own bank accounts (NASZBANK, by NR), the invoice statuses (STAT_FA, by
// STATUS) and the calendar (LATA, by ROK and MC; its rows are never deleted
// here, only the ledger empties it). The dataset keeps its connection.
void SetUpOwnBankRows(data::DataSet& ds);
void SetUpInvoiceStatusRows(data::DataSet& ds);
// The account subtotal patterns (ALGSUM, by ZESPOL_KONT).
void SetUpSubtotalPatterns(data::DataSet& ds);
void SetUpCalendarRows(data::DataSet& ds);

// A table the parameters window edits in a grid (set up by one of the
// routines above): read in a read-only list of its own, each row posted or
// deleted written at once by a save of its own. A refused write is thrown to
// the code that posted, the row keeping its edits.
class EditedTable {
public:
    using SetUp = void (*)(data::DataSet&);
    EditedTable(fb::Database& db, SetUp setUp);
    // Reads the rows afresh; the server's refusal is thrown.
    void open();
    data::DataSet& dataSet() { return list_.dataSet(); }

private:
    data::OwnedList list_;
    SetUp setUp_;
};

// ---- document counters edited by hand ----
// The buttons that open the counter rows.
enum class CounterButton { CashKpKw, Internal, Pk, Transfer };

// Fills DocNumberRequest for the button from the numbering settings (the
// indexes of "Rodzaj num Kp", "Numer wewn"/its counter group, "Jaki licznik").
// day: the day of a daily cash counter.
void PrepareCounterRequest(CounterButton button, int kpMethod, int internalMonthly, int pkMonthly,
                           const QDate& day = {});

// The counter rows of one request in a read-only list of their own, with the
// statements that change them: each row posted or deleted is written at
// once by a save of its own.
class TCounterRows {
public:
    explicit TCounterRows(fb::Database& db);
    ~TCounterRows();
    data::DataSet& rows() { return list_.dataSet(); }
    bool isOpen() const;

    // Reads afresh the rows of the request: a transfer counter by its name,
    // else the year's rows of the request's kind (of its counter type unless
    // anyType), ordered by register.
    // Rows of an internal counter without a register are removed. year: the
    // counters' year, 0 for the fiscal year of the active month.
    void Open(const core::TDaneLicznika& request, bool anyType = false, int year = 0);
    // A new row with the values of the request.
    void AppendRow();
    // Posts the edited row (its name rebuilt, see setRenaming).
    void PostRow();
    // Whether an edited row takes the name RowName gives as its values change
    // (on by default; the cash counters listed by year alone keep their names,
    // which are part of their keys).
    void setRenaming(bool on) { renaming_ = on; }
    // Posts a pending edit.
    void Commit();
    // Removes every listed row whose register is 0 or less.
    void DeleteRowsWithoutRegister();

    // The name a counter row gets before it is posted.
    static QString RowName(const core::TDaneLicznika& request, int registerNo);

private:
    data::OwnedList list_;
    void rename();
    core::TDaneLicznika request_;
    bool renaming_ = true;
    bool inRename_ = false;
};

} // namespace admin
