#pragma once
// The statement console and table browser ("SQL"): the table and field
// lists, the statement composed from the editor, the condition and the sort
// key, its run in one of two modes, and the texts kept in SQL_TEKST.
//
// Mode Open runs only a select, as a typed statement (read-only transaction,
// whole text in the change log); mode ExecSql is the administrator's and runs
// the text as written in a write transaction, logged whole and kept.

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
class Transaction;
}

namespace admin {

enum class ConsoleMode { Open, ExecSql };

// The statement of mode Open: the trimmed text, then " WHERE " + condition
// when the text holds no "WHERE" in capitals and a condition is given, then
// " ORDER BY " + sort likewise.
QString ComposeConsoleStatement(const QString& text, const QString& condition, const QString& sort);
// "Select " + the fields joined by "," + " from " + table; empty without fields.
QString SelectOfFields(const QStringList& fields, const QString& table);
// The mode a kept text chooses: Open for a SELECT, ExecSql for an UPDATE or
// DELETE (by its first six characters), nothing otherwise.
std::optional<ConsoleMode> ModeOfText(const QString& text);

// The change log's name of the console's statements.
QString ConsoleLogOperation();

class SqlConsole {
public:
    explicit SqlConsole(core::TdmBazaFB& dm);

    data::DataSet& tables() { return tables_.dataSet(); }
    data::DataSet& fields() { return fields_.dataSet(); }
    data::DataSet& result() { return result_.dataSet(); }
    data::DataSet& savedTexts() { return saved_.dataSet(); }

    // The tables the program registers as its own (LPROC), or every user
    // relation once allTables is on.
    void OpenTables(bool allTables);
    // The field names of a table, or the names with their sizes, positions and types.
    void OpenFieldNames(const QString& table);
    void OpenFieldDetails(const QString& table);

    // "Uruchom SQL": refusals and the server's messages are shown; answers
    // whether the statement ran. Mode ExecSql needs an administrator.
    bool Run(ConsoleMode mode, const QString& editorText, const QString& condition, const QString& sort);
    // Keeps the text, trimmed on the left, as a new row of SQL_TEKST; a failure is ignored.
    void RememberText(const QString& text);
    // The kept texts, newest first.
    void OpenSavedTexts();

private:
    core::TdmBazaFB& dm_;
    // The console only reads through these: nothing to commit.
    data::OwnedList tables_, fields_, result_, saved_;
};

} // namespace admin
