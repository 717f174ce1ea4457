#pragma once
// The data module of the older statements (dmWydruki, made at start-up and
// alive until the end): the lists of the definition tables, their new-row,
// post and delete rules, the row operations of every definition window (copy
// a row, renumber, copy a whole definition), the take-over of the older
// programs' definition files and the preparation of a turnover statement
// with its printout.
//
// The lists read in read-only transactions of their own, restarted at each
// open. Nothing waits for a window's OK: each row posted or deleted is
// written at once by a save of its own, and each delete with its rows, each
// renumbering, each copy of a definition and each take-over is one save, so
// a failure leaves the definitions as they were and no writing transaction
// outlives one of them.
//
// Rows are told apart by KLUCZ, which the tables' insert triggers draw: a
// row posted new is therefore read back (the rows reopened, the cursor on it).

#include "statements/older/CostAnalysis.h"
#include "statements/older/OlderStatements.h"

#include <QString>
#include <functional>
#include <memory>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
class OwnedList;
} // namespace data

namespace statements::older {

// The definition sets of the older statements and their row tables.
enum class DefinitionSet {
    Turnover, // FKDEFOBR, NR of FKDEFOB
    Income,   // FKDEFRAWY, NR 1
    Balance,  // FKDEFBIL, NR 9999 or LP of an other report
};
QString RowTable(DefinitionSet set);

// The NR of the older balance statement's rows and of the income statement's.
constexpr int kBalanceNumber = 9999;
constexpr int kIncomeNumber = 1;

class TdmWydruki {
public:
    explicit TdmWydruki(core::TdmBazaFB& dm);
    ~TdmWydruki();
    TdmWydruki(const TdmWydruki&) = delete;
    TdmWydruki& operator=(const TdmWydruki&) = delete;

    core::TdmBazaFB& database() { return dm_; }
    data::DataSet& tblWO();    // FKDEFOB by NR
    data::DataSet& tblWODef(); // FKDEFOBR of one definition by LP
    data::DataSet& tblRW();    // FKDEFRAWY of one number by LP
    data::DataSet& tblZB();    // FKDEFBIL of one number by LP
    data::DataSet& tblLRBIL(); // LRBIL by LP
    data::DataSet& rowsOf(DefinitionSet set);

    // Each open reads what is committed now; a refused statement is thrown.
    void OpenDefinitions();
    void OpenTurnoverRows(int nr);
    void OpenIncomeRows(int nr);
    void OpenBalanceRows(int nr);
    void OpenOtherReports();
    // The rows of the set as the window opened them last (number kept).
    void ReopenRows(DefinitionSet set);
    int openNumber(DefinitionSet set) const;
    // A window that closes closes its list (its read transaction ends).
    void CloseDefinitions();
    void CloseRows(DefinitionSet set);
    void CloseOtherReports();

    // ---- new rows, posts and deletes ----
    // A new definition: NR the last + 1 (1 on an empty table), posted at once.
    void AppendDefinition();
    // A new row at the end, NR of the open rows and LP the last + 1; it stays
    // in insert state for the row editor.
    void AppendRow(DefinitionSet set);
    // "LP musi być większy od zera" for an LP not above zero (false).
    static bool CheckRowLp(data::DataSet& rows);
    // Posts a pending row after CheckRowLp (written at once), reopens the rows
    // and puts the cursor on the row posted; false (told) leaves it in editing.
    bool PostRow(DefinitionSet set);
    // Posts a pending change of the definition list; false when refused (told).
    bool PostDefinition();
    // "Usunąć definicję wydruku?": Yes deletes the definition with its rows
    // (together, or neither when the server refuses: told).
    bool DeleteDefinition();
    // Deletes the current row alone (by KLUCZ).
    bool DeleteRow(DefinitionSet set);
    // A new other report at the end, LP the last + 1, left in insert state
    // for its name (the grid does not let LP be typed).
    void AppendOtherReport();
    // Posts a pending change of the other reports' list; false when refused (told).
    bool PostOtherReport();
    // An other report: "Skasowac ten rekord: ", then whether its rows go too.
    bool DeleteOtherReport();

    // ---- row operations ----
    // A copy of the current row (same LP, CZY_SUMA not copied), left in insert state.
    bool CopyDefinitionRow(DefinitionSet set);
    // LP renumbered 1, 2, 3 ... in the order of LP (one save), then "KONIEC".
    void RenumberRows(DefinitionSet set);
    // The rows of another turnover definition appended to the open one (own
    // LPs kept), all or none.
    void CopyDefinition(int source);
    // The other turnover definitions as "NR - NAZWA".
    QStringList OtherDefinitions(int nr);

    // ---- take-over of the older programs' definition files ----
    // From the DOS program's folder ("SciezkaDoDos"), after the question.
    bool TakeOverFromDos(DefinitionSet set);
    // From a Paradox folder asked for, replacing the set (one transaction).
    bool TakeOverFromParadox(DefinitionSet set);
    // Whether the window offers the buttons "DOS" and "Paradox".
    static bool OffersDosTakeOver();
    static bool OffersParadoxTakeOver();
    static QString DosFolder();

    // ---- turnover statements ----
    // Fills the login's TEMP_TRAWYN lines of the current definition and
    // previews its printout; false when it failed (told).
    bool PrzygotujWydruk();

    // ---- the older balance and income statements and the other reports ----
    struct OlderRequest {
        OlderStatement kind = OlderStatement::Balance;
        int definition = kBalanceNumber;
        ReportPeriod period = ReportPeriod::YearToDate; // of an other report
        QString title;                                  // of the balance and the other reports
        QString valueCaption;
        bool spreadsheet = false; // "Zapisz też do Excela": the values printed are written back
    };
    // Fills the login's lines, previews the printout; false when it failed (told).
    bool PrepareOlderStatement(const OlderRequest& request);

    // ---- the cost and revenue analysis ----
    // Computes the login's rows and previews TfmQRAKIP in the font size (9, 8,
    // 7 or 6) and orientation; answers whether the login has result rows. A
    // failure is told and leaves no rows of the login (false).
    bool RunCostRevenueAnalysis(int fontSize, bool landscape, const AnalysisProgress& progress = {});

private:
    data::OwnedList& listOf(DefinitionSet set);
    void openRows(DefinitionSet set, int nr);
    bool postRow(data::DataSet& ds);
    bool writeDefinitions(const std::function<void(fb::Database&, fb::Transaction&)>& body);

    core::TdmBazaFB& dm_;
    std::unique_ptr<data::OwnedList> wo_, woDef_, rw_, zb_, lrbil_;
    int turnoverNr_ = 0, incomeNr_ = kIncomeNumber, balanceNr_ = kBalanceNumber;
};

// The single instance.
TdmWydruki& dmWydruki();
bool hasDmWydruki();
void setDmWydruki(TdmWydruki* instance);

} // namespace statements::older
