#pragma once
// Automat types (TYP_AUTO_FK) and their rules (AUTO_FKNEW): a type names the
// register that receives its results and a description that becomes the
// text of the posted lines; each rule reads ledger lines ('R', 'K') or
// monthly balances ('S'), takes one amount code per source account, keeps it
// by sign (WAR), applies a percentage and adds it to a target account on a
// side. Computing a type, posting its result and handing a type to a stored
// procedure of its own are here too.

#include "base/types/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace data {
class DataSet;
}
namespace fb {
class Database;
}
namespace core {
class TdmZapis;
}

namespace ledger::automat {

struct AutomatType {
    QString ID;
    QString OPIS;
    int REJ = 0;
};

struct TypeRule {
    int KLUCZ = 0; // 0 for a rule not yet stored
    int REJ = 0;
    QString SKAD;
    QString CO = QStringLiteral("WN");
    core::Decimal PROCENT = core::Decimal(100, 0);
    QString DOKAD;
    QString STRONA = QStringLiteral("WN");
    QString SBK = QStringLiteral("R"); // 'R' register lines, 'K' ledger lines, 'S' balances
    int WAR = 0;                       // 0 non-zero, 1 negative, 2 positive
};

// The fifteen amount codes in the order the rule panel offers them.
QStringList AmountCodes();

// ---- types ----
void SetUpTypeList(data::DataSet& ds);
std::optional<AutomatType> ReadType(fb::Database& db, const QString& id);
// A new type (isNew) refused with "Istnieje już takie ID!" when the typed ID
// exists; otherwise stored. The insert trigger numbers a new type, so the
// answer is the ID stored; nothing when refused or failed (shown).
std::optional<QString> SaveType(fb::Database& db, const AutomatType& type, bool isNew);
// The type and its rules in one transaction; the error is shown.
bool DeleteType(fb::Database& db, const QString& id);

// ---- rules ----
void SetUpTypeRules(data::DataSet& ds, const QString& id);
TypeRule TypeRuleOfRow(data::DataSet& ds);
// Why the rule cannot be saved, or empty.
QString TypeRuleRefusal(const TypeRule& rule);
// Inserts (KLUCZ 0) or updates the rule of the type; the refusal or the
// error is shown and nothing stored. Answers the stored KLUCZ.
std::optional<int> SaveTypeRule(fb::Database& db, const QString& id, const TypeRule& rule);
std::optional<int> CopyTypeRule(fb::Database& db, const QString& id, const TypeRule& rule);
bool DeleteTypeRule(fb::Database& db, int key);

// ---- choosing a type ----
struct PostingStart {
    QString NrPk; // NR_DOWODU of the register's last line in the period
    int OdLp = 1; // that line's LP_REJ + 1
};
// For a type with a register: where its posting continues the register.
PostingStart StartOfRegister(fb::Database& db, int registerNo, const QString& period, const QString& year);
bool NamesProcedure(const QString& opis);
// OPIS without blanks, cut before its first "-".
QString ProcedureName(const QString& opis);

// ---- computing ----
struct ResultRow {
    QString KONTO;
    core::Money KWOTA_WN;
    core::Money KWOTA_MA;
    QString TRESC;
};

// The target of a source account: the k-th '?' (or '_') of the target
// pattern takes the account's character at the k-th '?' (or '_') of the
// source pattern, "0" where there is none; other characters are copied.
QString TargetAccount(const QString& skad, const QString& dokad, const QString& account);

// The source statement of a rule (parameters :ROKMC, :KONTO and, for a
// register rule, :REJ).
struct SourceQuery {
    QString sql;
    QString period;
    QString account; // the pattern with '?' as '_', or the account
    bool like = false;
    int registerNo = 0; // bound when > 0 and the source is the ledger
};
SourceQuery SourceQueryOf(const TypeRule& rule, const QString& period, const QString& fiscalYear,
                          const QString& tableYear);

struct ComputeContext {
    QString period;     // active period
    QString fiscalYear; // GetActiveYear
    QString sqlFile;    // where the last rule's statement is recorded; empty: nowhere
};
// The result of every rule of the type, in SKAD order; nothing when a query
// failed (its error shown). A failing record file is reported once and the
// computation goes on.
std::optional<std::vector<ResultRow>> ComputeType(fb::Database& db, const AutomatType& type,
                                                  const ComputeContext& context);
// The whole computation as the window runs it: the active period, the record
// file in the temporary folder, the closing message.
std::optional<std::vector<ResultRow>> RunComputation(fb::Database& db, const AutomatType& type);

// ---- posting ----
struct PostingRequest {
    AutomatType type;
    QString period;
    QString NrPk;
    int OdLp = 1;
};
// One save: refused in a closed month; the type's earlier lines of the period
// leave the balances and the ledger, every row with an amount becomes a line
// (RODZ_REK 8, NUMFAK the type's ID) with its balance. Any failure rolls the
// whole back and is shown. Answers whether it committed.
bool PostResult(core::TdmZapis& zapis, const PostingRequest& request, const std::vector<ResultRow>& rows);
// PostResult with the message of a finished posting.
bool RunPosting(core::TdmZapis& zapis, const PostingRequest& request, const std::vector<ResultRow>& rows);

// Runs the procedure the type's OPIS names, when the catalogue holds it with
// exactly the inputs PROKMC, PREJ, PLP_REJ, PDATA and PNR_DOWODU, in the
// writer's transaction. Every outcome is shown; answers whether it committed.
bool RunTypeProcedure(core::TdmZapis& zapis, const PostingRequest& request);

} // namespace ledger::automat
