#pragma once
// The debt balance as of a date: what each contractor owed or was owed on a
// chosen day, invoice by invoice or as one total per contractor. Two
// statements over the settlement rows as P_FADOSALDA cuts them off at the
// date: the main list, and the list of contractors whose balance is zero,
// which only serves to hide those contractors from the main list.
//
// Every chosen value (contractors, groups, routes, agents, statuses,
// registers, payment forms) reaches the statements as a bound parameter.

#include "base/types/Money.h"
#include "platform/data/FieldFilter.h"
#include "platform/data/OwnedList.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

namespace data {
class DataSet;
}
namespace fb {
class Database;
class Transaction;
} // namespace fb

namespace receivables {

// The choices of the debt balance window, by the index of each choice.
struct BalanceChoices {
    int side = 1;             // 0 purchases (payables), 1 sales (receivables), 2 both
    QDate date;               // the balance date
    int what = 0;             // 0 the balance, 1 expected income or outgo
    int contractors = 0;      // 0 all, 1 code range, 2 chosen, 3 chosen groups, 4 all but the chosen
    QString codeFrom, codeTo; // the code range as typed
    QList<int> chosenContractors;
    QStringList chosenGroups;
    int registers = 0;   // 0 all, 1 chosen, 2 register 0 only
    int currency = 0;    // 0 PLN, 1 in currency
    int dateBasis = 0;   // purchases: 0 invoice date, 1 receipt date, 2 accounting month
    int invoiceKind = 0; // 0 all, 1 domestic, 2 import/export, 3 pro-forma
    bool omitZeroContractors = true;
    int sort = 0;         // 0 code + invoice date, 1 short name, 2 code + due date
    int paymentForms = 0; // 0 all, 1 chosen
    bool payerSplit = false;
    bool printRegister = false;
    bool archive = false;
    int layout = 0; // 0 per invoice, 1 per contractor
    bool groupByContractorGroup = false;
    // Shown when the status file exists; the marked lines of it.
    bool statusListShown = false;
    QStringList markedStatuses;
    // Agents: only offered for sales under the option that shows them.
    bool agentsShown = false;
    QStringList chosenAgents;

    // Working state filled by the window's choosers before a run.
    QStringList registerList;  // chosen register numbers ("0" for "Też rejestr 0")
    QStringList registerLines; // the register lines of the report
    int singleRegister = 0;    // PP_REJ: the register when exactly one was chosen
    QList<int> paymentFormList;
    QList<int> chosenRoutes; // empty: every route
    bool logisticRoutes = false;
    bool sortByRoute = false;
};

// Which of the two statements (and which layout of the main one).
enum class BalanceList { ZeroBalance, PerInvoice, PerContractor };

// The first argument of P_FADOSALDA. kind 1 is the balance, 2 the expected
// income or outgo (overdue tells whether invoices due before the date count).
int BalanceModeCode(const BalanceChoices& c, BalanceList list, int kind, bool overdue);

// The WHERE condition of a statement (empty: none), its values bound.
data::FieldFilter BuildBalanceFilter(const BalanceChoices& c, BalanceList list);

// A statement ready for a dataset: its lines and its values.
struct BalanceStatement {
    QStringList sql;
    QList<std::pair<QString, fb::Value>> params;
    QString text() const { return sql.join(u'\n'); }
};

// The layout the main list takes: the per-contractor list carries no currency
// columns, so a balance in currency is always listed per invoice.
BalanceList MainList(const BalanceChoices& c);
BalanceStatement ZeroBalanceStatement(const BalanceChoices& c, int mode);
BalanceStatement MainStatement(const BalanceChoices& c, int mode);

// The register choice read back: each chosen register adds its number and a
// report line; PP_REJ stays only for exactly one register; "Też rejestr 0"
// adds register 0 without counting as a chosen register.
void TakeChosenRegisters(BalanceChoices& c, const QList<std::pair<int, QString>>& registers,
                         bool alsoRegister0);

// The status file "DEFIN/StatFa.dat" of the working folder: one status a
// line (empty lines left out), the first character its code.
QString StatusFilePath();
QStringList ReadStatusFile(const QString& path);

// The choosers' lists (opened in the caller's transaction) and the read-back
// of what was chosen: only values that exist come back.
void OpenGroupChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr);
void OpenPaymentFormChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr);
void OpenRouteChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, bool logistic);
void OpenRegisterChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr, int side);
void OpenAgentChoice(data::DataSet& ds, fb::Database& db, fb::Transaction& tr);
// The same choosers' lists in the list's own fresh read-only transaction
// (the database the list reads); the server's refusal is thrown.
void OpenGroupChoice(data::OwnedList& list);
void OpenPaymentFormChoice(data::OwnedList& list);
void OpenRouteChoice(data::OwnedList& list, bool logistic);
void OpenRegisterChoice(data::OwnedList& list, int side);
void OpenAgentChoice(data::OwnedList& list);
QStringList ReadChosenGroups(fb::Database& db, const QStringList& groups);
QList<int> ReadChosenContractors(fb::Database& db, const QStringList& codes);
QList<int> ReadChosenPaymentForms(fb::Database& db, const QStringList& codes);
QList<std::pair<int, QString>> ReadChosenRegisters(fb::Database& db, const QStringList& numbers);

// The two lists of one run, each in a read-only transaction of its own that
// stays open with it until the next run or until the owner goes.
class DebtBalanceQueries {
public:
    explicit DebtBalanceQueries(fb::Database& db);

    data::DataSet& QueryDane() { return dane_.dataSet(); }
    data::DataSet& ZeroBalanceQuery() { return zero_.dataSet(); }

    // One run. May change c.date (purchases by accounting month take the
    // month's last day) and asks, for kind 2, whether overdue invoices count.
    // False when the run stopped: a code bound that is not a whole number
    // (told), or a per-contractor list the server refused (its text shown).
    // Other database errors are thrown.
    bool PrepareBalanceQueries(BalanceChoices& c, int kind);

    // The zero-balance filter: whether the main list's row stays.
    bool QueryDaneFilterRecord(const data::DataSet& ds, const std::vector<fb::Value>& row) const;
    // The contractor code of the main list's first row (0 when it is empty).
    int FirstContractor();
    void Close();

private:
    void saveStatement(const QString& file, const BalanceStatement& st);

    data::OwnedList dane_;
    data::OwnedList zero_;
    QMap<int, core::Money> zeroSums_;
};

} // namespace receivables
