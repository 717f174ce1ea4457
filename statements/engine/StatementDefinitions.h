#pragma once
// The definitions of the statements: the rows of a report type (DEFBILRA),
// the account list of a row (KBILRA, tied to the row by type, column and
// number), the copy of one income-statement variant onto another, the
// e-statement codes filled from the labels and the stored procedure of a row.

#include "platform/data/OwnedList.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace statements {

// "RW..." income statements and "X..." other reports have one column.
bool IsIncomeType(const QString& type);
bool IsOtherReport(const QString& type);
// The caption of the definition browser.
QString DefinitionCaption(const QString& type, const QString& reportTitle);
// The side codes the row editor offers.
QStringList SideChoices(const QString& type);

// The multiplier choice ("1", "-1") of a stored MNOZNIK: -1, and 2 as earlier
// editors stored "-1", show as "-1".
int MultiplierChoice(int stored);
int StoredMultiplier(int choice);

struct DefinitionRow {
    int key = 0; // negative for a row not saved yet
    int column = 1;
    int lp = 0;
    QString id;
    QString description;
    QString formula;
    QString side;
    QString eCode;
    int multiplierChoice = 0; // 0 "1", 1 "-1"
    bool bold = false;
    bool shade = false;
    bool print = true;
    int takeWhen = 0; // "Brać gdy": 0 "<>0", 1 ">0", 2 "<0"
    int rowType = 0;  // 0 "Dane z FK", 1 "Kalkulacyjny"
};

// The next free number of a type and column (1 in an empty column).
int ProposedLp(fb::Database& db, const QString& type, int column);
std::optional<DefinitionRow> ReadDefinitionRow(fb::Database& db, int key);
// A new row for the editor: the temporary number, printed, multiplier 1, ledger data.
DefinitionRow NewDefinitionRow(fb::Database& db, const QString& type, int column, int temporaryKey);
// Inserts (negative key) or updates the row in one transaction; the account
// list under previousLp follows a changed number (accounts already under the
// new number stay and are shared). Answers the saved number. Throws on failure.
int SaveDefinitionRow(fb::Database& db, const QString& type, const DefinitionRow& row, int previousLp);
// Whether the row's side is missing though its formula has terms (a warning only).
bool SideMissing(const DefinitionRow& row);
// Deletes a row after the confirmation; its accounts stay for a later row of its number.
bool DeleteDefinitionRow(core::TdmBazaFB& dm, int key, const QString& description);

// Datasets of the browser and the editor.
void OpenDefinitionRows(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& type,
                        int column);
void OpenAccountList(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& type,
                     int column, int lp);
// The rows a calculated row may refer to.
void OpenRowChoices(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& type,
                    int column);
// The chart of accounts of a year, for the account choice.
void OpenChartAccounts(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, const QString& year);

// One list of a window with the transaction it reads in: the windows hold
// lists, never transactions.
class DefinitionList {
public:
    explicit DefinitionList(fb::Database& db);

    data::DataSet& dataSet() { return list_.dataSet(); }
    void openRows(const QString& type, int column);
    void openAccounts(const QString& type, int column, int lp);
    void openRowChoices(const QString& type, int column);
    void openChart(const QString& year);
    // Closes the list and ends its transaction (before a write of the same rows).
    void close();

private:
    data::OwnedList list_;
};

// Account list edits (one transaction each): chosen accounts come (again)
// with side "SA" and multiplier 1.
void AddAccounts(fb::Database& db, const QString& type, int column, int lp, const QStringList& accounts);
bool DeleteAccount(core::TdmBazaFB& dm, const QString& type, int column, int lp, const QString& account);
void SetAccountMultiplier(fb::Database& db, const QString& type, int column, int lp, const QString& account,
                          int multiplier);
void SetAccountSide(fb::Database& db, const QString& type, int column, int lp, const QString& account,
                    const QString& side);

// The formula after a row reference is added by " + " or " - ".
QString FormulaWithReference(const QString& formula, const QString& sign, int lp);

// Copies the rows and account lists of source over those of target (one
// transaction); nothing happens when they are the same. E-statement codes and
// procedure texts are not copied.
bool CopyVariant(fb::Database& db, const QString& target, const QString& source);
// The income-statement variants offered for copying, in the order of the question's buttons.
const QStringList& CopyableVariants();

// The e-statement codes of labels in order: a letter A-H opens a section, a
// label beginning with a digit hangs under the current prefix, anything else
// becomes the new prefix under the section's letter.
struct ECodeState {
    QString letter;
    QString prefix;
};
QString NextECode(ECodeState& state, const QString& label);
// Fills E_SPR of the rows of "RWP" and then "BIL" (each type committed at its end).
void FillEStatementCodes(fb::Database& db);

// The stored procedure of a row.
struct ProcedureSource {
    int lp = 0;
    QString text;
    QString formula;
};
std::optional<ProcedureSource> ReadProcedureSource(fb::Database& db, int key);
QString SkeletonName(const QString& type, int lp);
QString SkeletonText(const QString& name);
// Runs the script (administrators only, logged whole) and stores its text in
// the row; an empty formula becomes the procedure's term when a skeleton name
// is given. Answers whether the script ran; every outcome is told.
bool SaveProcedureScript(core::TdmBazaFB& dm, int key, const QString& script, const QString& skeletonName);

} // namespace statements
