#pragma once
// The data module of the department cost analysis (one instance, made at
// start-up and alive until the end). The analysis compares, line by line of
// a user definition, the value of account groups for months 1 … n of the year
// with month n alone, per department or per section of the definition, and
// spreads the management costs over them by their shares.
//
// The definition, the management-cost keys and the management-cost accounts
// are Paradox tables of the program folder ("Defin/Def_Obr/"), shared by the
// workstations; the definition is edited as an in-memory dataset whose every
// post writes the whole table again. The monthly balances are the older
// program's table "ROK" + year + "/FKMIES", read through the desktop-table
// layer. The departments and the result rows live only for one run. The
// printout is numbered page files "Wydruki/AnKoDz" + workstation number.

#include "statements/departments/KeyBases.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace data {
class DataSet;
}
namespace printing {
class TStronaWydruku;
}

namespace statements::departments {

// One row of the definition.
struct DefinitionRow {
    int lp = 0;
    QString dane, str, opis, druk;
    std::array<QString, 5> z; // Z_A … Z_E
    QString kd;
};

// One row of the result: the values of a definition row's accounts.
struct ResultRow {
    QString konto;
    int dzial = 0;
    QString strona;
    TMcAktualna value;
    int lp = 0;
};

// A fixed management-cost percentage of a department.
struct ManagementKey {
    QString konto;
    int dzial = 0;
    double procent = 0;
};

// A run that cannot go on; its text is shown.
class AnalysisError : public std::runtime_error {
public:
    explicit AnalysisError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// The monthly balances of the year (KONTO, MC, ROBR, KWOTA_WN, KWOTA_MA).
class SourceBalances {
public:
    SourceBalances();
    ~SourceBalances();
    // Reads the table; AnalysisError when it cannot be read.
    void open(const QString& path);

    // What a query of the analysis asks: the accounts equal to kontoP, or
    // matching it as a LIKE pattern, on the side ("WN" debit, "MA" credit,
    // else debit less credit) of the months 1 … month of the year's turnover.
    struct Query {
        QString kontoP;
        bool like = false;
        bool together = false; // all accounts found as one group (a "#" pattern)
        QString side;
        int month = 1;
    };
    struct Group {
        QString konto; // empty for a group of all accounts together
        TMcAktualna value;
    };
    // One group per account in account order (or one for all together);
    // none when no row matches.
    std::vector<Group> run(const Query& q) const;
    // The distinct accounts beginning with the prefix, in account order.
    QStringList accountsFrom(const QString& prefix) const;

private:
    struct Row {
        QString konto;
        int mc = 0;
        int robr = 0;
        core::Decimal wn, ma;
    };
    std::vector<Row> rows_;
};

// The query pattern of an account text: "?" one character ("_"), "#" any
// rest ("%").
QString QueryPattern(const QString& text);
// The query of a definition row's account text.
SourceBalances::Query RowQuery(const QString& text, const QString& kontoP, const QString& side, int month);

class TdmRWDzial {
public:
    TdmRWDzial();
    ~TdmRWDzial();
    TdmRWDzial(const TdmRWDzial&) = delete;
    TdmRWDzial& operator=(const TdmRWDzial&) = delete;

    // ---- files ----
    static QString DefinitionFile(); // "Defin/Def_Obr/AKDzial.DB"
    static QString KeysFile();       // "Defin/Def_Obr/KluczeZa.DB"
    static QString AccountsFile();   // "Defin/Def_Obr/KontaZa.DB"
    static QString SourceFile();     // the year folder's "FKMIES.DB"
    static QString PageFileBase();   // "Wydruki/AnKoDz" + workstation number
    // The page files of the printout for the text preview: folder and mask.
    static QStringList PreviewFiles();

    // ---- the variant ----
    bool AKiPAutomatycznie = true;
    // Writes the flag to "firma.ini" (section "DefinicjeWydruków") and keeps it.
    void SetAutomatic(bool on);

    // ---- the definition ----
    data::DataSet& tblAKDzial() { return *definition_; }
    // Opens the definition, the table made when missing; false (told) when
    // it cannot be read or made.
    bool OpenDefinition();
    void CloseDefinition();
    // A new row at the end with the next LP, posted at once.
    bool AppendDefinitionRow();
    // Posts a pending change: an LP not above zero or one another row holds
    // is refused (told) and the row stays in editing; so does a table that
    // cannot be written.
    bool PostDefinition();
    // A new row with the next LP holding the current row's texts, left in editing.
    bool CopyCurrentRow();
    // Deletes the current row from the table.
    bool DeleteCurrentRow();
    // LP renumbered 1, 2, 3 … in the order of LP.
    bool RenumberRows();
    // The rows as the table holds them, in LP order.
    std::vector<DefinitionRow> DefinitionRows() const;

    // ---- the management costs ----
    std::vector<ManagementKey> ManagementKeys() const;
    // The accounts or masks of KontaZa.DB (made with its folder when missing).
    QStringList ManagementAccounts() const;
    // Both tables written whole; false (told) when one cannot be written.
    bool SaveManagementCosts(const QStringList& accounts, const std::vector<ManagementKey>& keys);
    void ComputeManagementCosts(const SourceBalances& source, int month);
    const TMcAktualna& ManagementCosts() const { return managementCosts_; }
    double ManagementCostShare(int dzial, bool cumulative) const;

    // ---- one computation ----
    // The manual variant: the result rows of every account row, the sections
    // fed by KD.
    void CollectAccountSums(const SourceBalances& source, int month);
    // The automatic variant: the departments met under every row with "$"
    // and their result rows, the departments fed by KD.
    void CollectDepartmentSums(const SourceBalances& source, int month);
    const std::vector<ResultRow>& results() const { return results_; }
    const std::vector<int>& departments() const { return departments_; }
    const TKosztyDzialu& keys() const { return *keys_; }
    void BeginComputation(); // new key bases, no results and no departments
    void EndComputation();

    // Prepares the data by the variant and writes the page files; false
    // (told) when the run failed, leaving no page file of it.
    bool PrepareCostAnalysis();

    // The name of an account on the printout (the chart of accounts by default).
    std::function<QString(const QString&)> accountName;
    // The head line of the printout (the text printouts' own by default).
    std::function<QString()> printoutHeader;

private:
    std::vector<DefinitionRow> rowsOfDataSet(bool withPending) const;
    bool saveDefinition(const std::vector<DefinitionRow>& rows);
    void loadDefinition(const std::vector<DefinitionRow>& rows, int currentLp);
    int nextLp() const;

    void writePrintout(printing::TStronaWydruku& w, const SourceBalances& source, int month);
    void printManualAnalysis(printing::TStronaWydruku& w, int month);
    void printDepartmentSection(printing::TStronaWydruku& w, int dzial, int month);
    void printSummaryRows(printing::TStronaWydruku& w, int month);
    TMcAktualna printRow(printing::TStronaWydruku& w, const DefinitionRow& row, int month,
                         std::optional<int> dzial);

    std::unique_ptr<data::DataSet> definition_;
    std::vector<DefinitionRow> printedRows_;
    std::unique_ptr<TKosztyDzialu> keys_;
    std::vector<ResultRow> results_;
    std::vector<int> departments_;
    TMcAktualna managementCosts_;
    older::TZmienneMcAktualna accumulators_;
};

// The single instance.
TdmRWDzial& dmRWDzial();
bool hasDmRWDzial();
void setDmRWDzial(TdmRWDzial* instance);

} // namespace statements::departments
