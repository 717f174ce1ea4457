#pragma once
// The ledger turnover analysis ("Analiza obrotów FK"): lines of the year's
// ledger between two dates, narrowed by registers, accounts and a free
// condition, grouped by the chosen fields with the chosen amounts summed.
//
// The lines come from one statement over the year's FK_ table with the
// account and register names looked up beside each line (a line whose name
// is missing gets none, never the previous line's). Dates, registers and
// accounts are bound; chosen fields, grouping levels and the sort key are
// written into the text only when they name the analysis's own fields. The
// free condition is the operator's, so the statement runs as a typed one:
// read-only, under his account, logged whole.

#include "base/types/Money.h"
#include "ledger/printouts/PrintoutSupport.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace core {
class TdmBazaFB;
}

namespace ledger_reports::analysis {

// The fields offered, in the order they are offered.
const QStringList& SourceFields();
// The captions of the amounts that can be summed ("Kwota_WN", "Kwota_Ma").
const QStringList& AmountCaptions();

// Which lines go into the analysis.
struct Criteria {
    QDate from, to;
    bool chosenRegisters = false; // "Wybrane z tabeli"; false: every register
    QList<int> registers;         // the chosen ones
    enum class Accounts { All, Range, Chosen } accounts = Accounts::All;
    QString rangeFrom, rangeTo; // "Od", "Do" (a range only when "Od" holds something)
    QStringList chosenAccounts; // none chosen: every account
    QString condition;          // the free condition as typed
};

// What the result shows.
struct Layout {
    QStringList fields; // the chosen fields, in their order
    QStringList levels; // grouping levels (at most two)
    QStringList sums;   // ticked amount captions
    QString sortKey;    // as typed ("REJ,KONTO")
};

// The words that stop a run before any statement, or nothing when it may run:
// "Nie wybrano pól do prezentacji", "Nie wybrano pól do sumowania".
std::optional<QString> LayoutRefusal(const Layout& layout);
// The message and caption of a statement that cannot run (a wrong free
// condition, sort key or field).
QString WrongCriterionText();
QString WrongCriterionCaption();

// The free condition as it runs: trimmed, every "?" made "_".
QString ConditionAsRun(const QString& typed);
// The order of the result: the levels, then the typed sort key.
QString SortOrder(const Layout& layout);

struct Statement {
    QString sql;
    fb::Params params;
};
// The statement of the analysis over FK_ + year (a year the caller checked).
// Throws std::invalid_argument when a field, level or sort item names
// anything but the offered fields (and, in the sort key, the amounts).
Statement AnalysisStatement(const QString& year, const Criteria& criteria, const Layout& layout);

// The result: its columns as the statement names them, and its rows.
using Result = ledger::printouts::Rows;

// Runs the analysis over the fiscal year of the active month. A refused
// condition or statement is shown ("Błędnie sformułowane kryterium wyboru",
// captioned "Błędne kryterium") and answers nothing.
std::optional<Result> RunAnalysis(core::TdmBazaFB& dm, const Criteria& criteria, const Layout& layout);

// "Suma WN" and "Suma MA": the column totals, each only when its column is in the result.
struct Totals {
    std::optional<core::Money> debit, credit;
};
Totals TotalsOf(const Result& result);

} // namespace ledger_reports::analysis

namespace data {
class DataSet;
}

namespace ledger_reports::analysis {

// The lists the operator picks registers ("REJ", "NAZWA") or accounts of the
// year ("KONTO", "NAZWA") from, in a read-only transaction of their own.
class ChoiceList {
public:
    enum class Kind { Registers, Accounts };
    explicit ChoiceList(Kind kind);
    ~ChoiceList();
    ChoiceList(const ChoiceList&) = delete;
    ChoiceList& operator=(const ChoiceList&) = delete;
    data::DataSet& dataSet();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The result in an in-memory dataset for the grid, formats set by field name.
void FillResultDataSet(data::DataSet& ds, const Result& result);

} // namespace ledger_reports::analysis
