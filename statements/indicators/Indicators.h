#pragma once
// Economic indicators: the definitions of a group (LWFK) with the numbering
// that makes a tree of their numbers, the formula language that turns a
// group's definitions into one EXECUTE BLOCK computing the active month's
// values (WSK_FK), and the lists the indicator windows show.
//
// A formula is the user's own statement text: it runs under the computing
// user's account, each computation's text goes to the change log, and a
// formula or condition holding ";" outside quoted text is refused (it would
// end the statement the program builds around it).

#include "platform/data/OwnedList.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace core {
class TdmBazaFB;
}
namespace data {
class DataSet;
}
namespace fb {
class Database;
class StatementCache;
class Transaction;
} // namespace fb

namespace statements::indicators {

// One row of LWFK.
struct Definition {
    int key = 0; // KLUCZ, 0 for a new one
    QString group;
    int lp = 0;
    QString id;
    QString opis;
    int typ = 0;    // 0 "Wynikowy", 1 "Pomocniczy"
    int metoda = 0; // 0 "Obroty na kontach", 1 "Inny wskaźnik"
    int kolejnosc = 0;
    int okres = 0; // 0 the month alone, 1 from the start of the year
    QString formula;
    QString warunek;
    QString uwagi;
    QString txtProc;
};

// ---- the tree of numbers ----

// The level of a number in the tree (1 to 5), 0 for a number outside it
// (four digits or fewer).
int TreeLevel(int lp);
// For numbers in the order LP, ID: the index of each one's parent, -1 for a
// root, -2 for a number outside the tree. A number of level n hangs under the
// last number met of level n-1, or is a root when there is none.
std::vector<int> TreeParents(const QList<int>& lps);
// The span "&Dodaj do" looks for children of lp in: numbers strictly between low and high.
struct ChildSpan {
    int low = 0;
    int high = 0;
};
ChildSpan ChildSpanOf(int lp);
// The proposed number of lp's next child, from the highest child found (0: none).
int ChildProposal(int lp, int highestChild);
// The proposal of "&Dodaj" on a root: the first digit of the group's highest number + 1, then four zeros.
int RootProposal(int highestInGroup);

// ---- formulas ----

// Whether the text holds ";" outside text in apostrophes or quotes.
bool HasSemicolonOutsideQuotes(const QString& text);
// The refusal of a definition's formula or condition, empty when acceptable.
QString FormulaRefusal(const Definition& d);
// The statements of a derived formula (references in square brackets) and
// the assignment of KWOTA at the end; nothing when the formula has no
// reference. A reference "G.L" reads the value of group G, number L of the
// month; one without a point is a value of the monthly balances of year,
// limited by condition.
QStringList TranslateDerivedFormula(const QString& formula, const QString& condition, const QString& year);
// The statements computing KWOTA of one definition for the period (YYYY.MM);
// nothing when the definition gives no value.
QStringList ValueStatements(const Definition& d, const QString& period);
// The whole computation of a group's definitions (ordered by METODA, LP,
// KOLEJNOSC) for the period as EXECUTE BLOCKs taking the period (PROKMC) and
// the group code (GRUPA) as their parameters, run one after another in one
// transaction: the first deletes the group's month. A block holds as many
// definitions as the server's 256 contexts of one request allow, so a large
// group takes several.
QStringList ComputeBlocks(const QList<Definition>& definitions, const QString& period);
// The same blocks with, for a block that returns its values (WYNIK, one row
// per definition in order) instead of inserting them, the definitions whose
// rows the caller writes into WSK_FK before it runs the next block.
struct ComputeBlock {
    QString text;
    QList<Definition> returned;
};
std::vector<ComputeBlock> PlanBlocks(const QList<Definition>& definitions, const QString& period);

// ---- the database ----

// The definitions of a group in computation order, without their comment and
// script, in a transaction of their own or in the caller's.
QList<Definition> ReadDefinitions(fb::Database& db, const QString& group);
QList<Definition> ReadDefinitions(fb::Database& db, fb::Transaction& tr, const QString& group);
// One definition; key 0 in the answer when there is none.
Definition ReadDefinition(fb::Database& db, int key);
// Inserts (key 0) or updates the definition; answers its key. Throws
// std::invalid_argument with the refusal for a refused formula, the database's error otherwise.
int SaveDefinition(fb::Database& db, const Definition& d);
// Stores the script text kept with an indicator.
void SaveProcedureText(fb::Database& db, int key, const QString& text);
// The highest number of a group and the highest one strictly inside a span (0 when none).
int HighestNumber(fb::Database& db, const QString& group);
int HighestNumberBetween(fb::Database& db, const QString& group, const ChildSpan& span);
// The statement that deletes one definition (for the confirmed delete of the central module).
QString DeleteStatement(int key);

// Recomputes the group for the period in one transaction of its own: the
// month's rows of the group are replaced by the computed ones, and the
// blocks' text is written to the change log before they run, in the same
// transaction. A refusal of the server leaves the stored values as they were,
// is shown, and the refused text is logged on its own; answers whether it ran.
bool ComputeGroup(core::TdmBazaFB& dm, const QString& group, const QString& period);

// The same computation keeping its statements prepared from one run to the
// next: compiling a large group's blocks costs the server a good part of a
// run, and a window computes its group again and again. Each run has a
// transaction of its own all the same. Blocks of other texts (definitions
// changed, another group or year) are prepared anew and the old ones freed.
// Kept no longer than the window that computes: the statements hold the
// structure of the tables they read.
class GroupComputation {
public:
    explicit GroupComputation(core::TdmBazaFB& dm);
    ~GroupComputation();
    GroupComputation(const GroupComputation&) = delete;
    GroupComputation& operator=(const GroupComputation&) = delete;

    // As ComputeGroup.
    bool Compute(const QString& group, const QString& period);

private:
    core::TdmBazaFB& dm_;
    std::unique_ptr<fb::StatementCache> statements_;
    QStringList blockTexts_; // of the run the statements were kept for
};

// The description of a group (GRWFK), empty when there is none.
QString GroupDescription(fb::Database& db, const QString& group);

// An indicator's amount as the trees and reports show it ("### ### ##0.00",
// padded); a null is zero.
QString IndicatorAmountText(const fb::Value& v);

// A node of a tree over a list: the row's key, its text and the index of
// its parent node (-1 for a root).
struct TreeRow {
    int lp = 0;
    int key = 0;
    QString text;
    int parent = -1;
};
// The tree of a definition list (LP, ID, OPIS, KLUCZ): rows numbered above 9999.
QList<TreeRow> DefinitionTree(data::DataSet& ds);
// The tree of a value list (LP, ID, OPIS, KWOTA, KLUCZ), without "[LP] " when
// asked; empty when the first row's number is not a first level.
QList<TreeRow> ValueTree(data::DataSet& ds, bool withoutNumbers);
// Whether the list's first row is numbered above 9999 (a tree can be shown).
bool FirstRowInTree(data::DataSet& ds);

// Runs an indicator's script ("#" between statements, one a transaction)
// after writing its text to the change log; only for an administrator.
// Answers whether every statement ran.
bool InstallScript(core::TdmBazaFB& dm, const QString& script);

// The group code of a window caption: its first three characters, trimmed.
QString GroupCodeOf(const QString& caption);
// The caption of a group: code, two blanks, description.
QString GroupCaption(const QString& group, const QString& description);

// A dataset with the read transaction it lives in.
class IndicatorList {
public:
    explicit IndicatorList(fb::Database& db);

    data::DataSet& dataSet() { return list_.dataSet(); }
    // LP, ID, OPIS, GRUPA, KLUCZ of a group's definitions, by LP and ID.
    void openDefinitions(const QString& group);
    // GRUPA, LP, ID, OPIS of one group's definitions, or of every group's (empty group).
    void openReferences(const QString& group);
    // ROKMC, LP, ID, OPIS, KWOTA, KLUCZ of a group's values of a period, of one TYP.
    void openValues(const QString& group, const QString& period, int typ);
    // GRUPA, OPIS of every group.
    void openGroups();
    // KONTO, NAZWA of the year's chart of accounts.
    void openChart(const QString& year);
    // The months holding values from January of the year on.
    void openMonths(const QString& year);
    // NR, OPIS, KLUCZ of the report templates.
    void openTemplates();
    void close();

private:
    void openOn(const QStringList& sql, const QVariantMap& params);
    fb::Database& db_;
    data::OwnedList list_;
};

// The values of a group in several months, one column "KWOTA_" + mm a month,
// as one select for the query viewer: the month texts are bound.
struct MonthsStatement {
    QStringList sql;
    QVariantMap params;
    QStringList amountFields;
};
MonthsStatement MonthsOfGroup(const QString& group, const QStringList& months);

} // namespace statements::indicators
