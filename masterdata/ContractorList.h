#pragma once
// The logic of the contractor list window: its state between calls, the
// columns each operator chose, the conditions it reads the list with (typed
// ones through the core's typed-condition helper, everything else bound),
// the quick search, and the delete, copy and export of contractors.

#include "platform/data/FieldFilter.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace core {
class TdmBazaFB;
class TdmZapis;
} // namespace core
namespace data {
class DataSet;
class OwnedList;
} // namespace data
namespace fb {
class Transaction;
}

namespace masterdata {

class TdmFBKartoteki;

// A condition of the list. A typed one is text the operator wrote (the
// configuration's free condition, the print condition): it is checked,
// read-only and logged, before the list runs it.
struct ListCondition {
    data::FieldFilter filter;
    bool typed = false;
    bool isEmpty() const { return filter.isEmpty(); }
};

// What the list keeps between its windows and calls.
struct ContractorListState {
    QString KeyField = QStringLiteral("KOD"); // the column the list is ordered by and searched in
    QString DefaultFields;                    // the columns built when the window was created
    QString Fields;                           // the columns of the contractor query
    ListCondition Filter;                     // without the status and inactivity terms
    QString SearchValue, SearchField;         // what the caller asked to find (used once)
    QString Mode;                             // "1" browse, "2" pick: the mode the window was made in
    QString CallMode;                         // the mode of the latest call
};
ContractorListState& ContractorList();

// ---- the columns each operator chose (text 12000 + user id) ----
int ChosenFieldsTextNumber(int userId);
// The operator's stored choice, as plain text, trimmed.
QString ReadChosenFieldsText(core::TdmBazaFB& dm, int userId);
// The names of a stored choice ",A,B,": the first character is skipped, a
// last name without its comma counts too.
QStringList ParseChosenFields(const QString& text);
// "," + each name + ","; empty for none.
QString ChosenFieldsText(const QStringList& names);
// Why a choice cannot be stored (empty when it can): a non-empty choice must hold PLATNIK.
QString ChosenFieldsRefusal(const QString& text);
void SaveChosenFieldsText(core::TdmZapis& writer, int userId, const QString& text);

// The list's columns (without the VAT status) for the operator's stored choice, or the default ones.
QString ContractorListColumns(const QString& chosenText);
// What a new list window starts from: the key field, the columns, no filter.
void PrepareContractorList(core::TdmBazaFB& dm, const QString& searchValue, const QString& searchField,
                           const QString& mode);

// The columns of KARTOD (upper case, in table order), the user-defined ones included.
QStringList ContractorTableColumns(core::TdmBazaFB& dm);
// Those a list may offer, without the excluded ones.
QStringList ListableContractorColumns(core::TdmBazaFB& dm, const QStringList& excluded);
// The columns of the configuration panel joined as the list's columns ("KOD," ... ",Nieaktywny,BLOKADA").
QString ConfiguredListColumns(const QStringList& ticked);

// ---- conditions ----
// The names holding the value (NAZWA or NAZWA_SKR, upper-cased, trimmed).
ListCondition NameSearchCondition(const QString& value);
// The filter box: P_SZUKNIP's codes in the NIP column, else a typed value bound
// by the column's kind.
ListCondition ColumnFilterCondition(const data::DataSet& list, const QString& column, const QString& text,
                                    const QString& op);
// The condition widened by one contractor (so that a contractor just saved stays visible).
ListCondition WithContractor(const ListCondition& c, int code);
// The condition with the switches of the window: inactive hidden, farmers only.
ListCondition WithListSwitches(const ListCondition& c, bool hideInactive, bool farmersOnly);
// Opens the module's contractor query with the list's columns, the condition
// and the key field as order. A typed condition goes through the core's
// typed-condition helper first. A refused condition shows "Źle wpisany
// warunek" and opens the list without any condition (false).
bool OpenContractorList(TdmFBKartoteki& m, const ListCondition& c);
// Opens the module's contractor query with the columns, the condition (a typed
// one checked first) and the order; false when the condition was refused
// (shown, the query left closed).
bool OpenContractorQuery(TdmFBKartoteki& m, const QString& fields, const ListCondition& c,
                         const QString& orderBy);
// Positions the list on the first row whose column begins with the value (any
// case), else for an integer column on the first not below it.
bool PositionList(data::DataSet& list, const QString& column, const QString& value);

// ---- the quick search box ----
struct QuickSearch {
    enum Kind { StayInBox, Found, PickList, PositionOnCode } kind = StayInBox;
    int code = 0;            // Found, PositionOnCode
    data::FieldFilter where; // PickList: the contractors offered
};
// What a text typed into the quick search box asks for (the check may ask the user).
QuickSearch QuickSearchOf(const QString& text);
// The pick list of the quick search (KOD, NAZWA, NIP, MIEJSCE, ULICA by KOD).
// Each of these lists opens in the list's own fresh transaction and throws
// the server's refusal.
void OpenQuickSearchList(data::OwnedList& list, const data::FieldFilter& where);

// ---- delete, copy ----
// Deletes the contractor with its payees, settlement rows and register rows in
// one transaction; empty when done, else the server's message without its first line.
QString DeleteContractor(core::TdmBazaFB& dm, int code);
enum class CopyResult { Copied, CodeExists, Failed };
// A new contractor toCode with the data of fromCode: texts, integers, decimals
// and dates copied, small integers and time stamps as a new row has them,
// DATA_WPR the source's and DATA_AKT now.
CopyResult CopyContractor(TdmFBKartoteki& m, int fromCode, int toCode);

// ---- export ----
// The list's rows with the contractor's bank accounts (BENEF and BENEF_KD):
// the list's own statement, whole, as a derived table.
QStringList BankAccountExportSql(const QString& fields, const QString& condition, const QString& orderBy);
void OpenBankAccountExport(data::OwnedList& list, const QString& fields, const ListCondition& c,
                           const QString& orderBy);

// ---- printing ----
// The print condition: the typed text and the chosen groups (bound), as "(text) AND (groups)".
ListCondition PrintCondition(const QString& typed, const QStringList& groups);

// The contractor groups to choose from (GRUPA, NAZWA of GRUPYK).
void OpenContractorGroups(data::OwnedList& list);

// ---- required fields (text 79) ----
constexpr int RequiredFieldsTextNumber = 79;
bool IsRequiredField(const QString& text79, const QString& column);
QString RequiredFieldsText(const QStringList& ticked);

} // namespace masterdata
