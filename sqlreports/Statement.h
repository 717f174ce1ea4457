#pragma once
// Running a user-defined report starts here: the prompts its SQL text needs
// (found by their macros), and the statement built line by line from the
// text and the answers. The text is the operator's own and runs as written;
// what the prompts supply never becomes statement text unchecked: dates,
// periods, registers, warehouses and the search text are bound parameters,
// years are four digits, the percentage a number, and chosen codes are
// quoted with their apostrophes doubled or checked as integers.

#include "platform/db/Statements.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace data {
class DataSet;
}

namespace sqlreports {

// What the prompts answered for one run.
struct PromptValues {
    QDate from, to;
    QString year1, year2;
    double percent = 80;
    QString text;
    int registerNo = -1;
    QString warehouse, direction;
    QMap<QString, QString> conditions; // the macro it replaces (":LGRK") -> condition
};

// The setting a run takes from the session.
struct RunContext {
    QDate today;
    QDate monthFirst, monthLast; // of the active month
    QString monthYear;           // the calendar year of the active month
    QString fiscalYear;          // the fiscal year of the active month
    QString period;              // YYYY.MM of the active month
};
RunContext CurrentContext();

// The dialogs the prompts open. The questions and input boxes go through the
// interaction layer; the lists, dates and choosers are the window's.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual bool askPeriod(QDate& from, QDate& to) = 0;
    virtual bool askDate(QDate& day) = 0;
    virtual int chooseRegister(const QString& kind) = 0;      // -1: none
    virtual QString chooseWarehouse(const QString& kind) = 0; // empty: none
    // The codes chosen in a list over listSql (its first column); empty: none.
    virtual QStringList chooseCodes(const QString& caption, const QString& listSql) = 0;
    virtual QStringList chooseContractors() = 0;
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& proposal);
    // The question "all or chosen": the index of the button, -1 when closed.
    virtual int allOrChosen(const QString& text, const QStringList& buttons);
};

// Asks what the upper-cased text needs, in order; false when a prompt was
// cancelled or a list chosen nothing (the run ends silently) or an answer
// cannot be used (after a message).
bool AskPrompts(const QString& text, const RunContext& ctx, Prompter& prompter, PromptValues& values);

struct BuiltStatement {
    QString sql;
    fb::Params params;
};
// The statement of the text with the values put in (each line upper-cased,
// the first occurrence of each macro in it replaced, padded to the macro's
// length) and the parameters it holds bound.
BuiltStatement BuildStatement(const QString& text, const PromptValues& values, const RunContext& ctx);

// The title with its macros replaced, every occurrence.
QString ExpandTitle(const QString& title, const PromptValues& values, const RunContext& ctx);
// The chart's caption: only the dates, years and period replaced.
QString ExpandChartTitle(const QString& title, const PromptValues& values, const RunContext& ctx);

// Opens one of the prompts' own lists (its first column the code).
void OpenListQuery(data::DataSet& ds, fb::Transaction& tr, const QString& listSql);

// Letters a to z upper-cased, everything else as it is.
QString UpperAscii(const QString& text);

} // namespace sqlreports
