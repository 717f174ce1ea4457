// The statement console's lists, runs and kept texts.
#include "admin/console/SqlConsole.h"

#include "base/interaction/Interaction.h"
#include "core/db/TypedStatements.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"

namespace admin {

namespace {

const QString kBadSyntax = QStringLiteral("Zła składnia SQL");

// Does nothing when the open query has no such column, so the same widths can be asked of lists
// that differ in columns.
void setWidth(data::DataSet& ds, const char* field, int width) {
    if (data::Field* f = ds.findField(QString::fromLatin1(field))) f->displayWidth = width;
}

} // namespace

QString ConsoleLogOperation() {
    return QStringLiteral("Serwis SQL");
}

// The condition goes in before the sort because SQL wants WHERE ahead of ORDER BY. With the text
// "SELECT * FROM T", the condition "A=5" and the sort "A" the answer is "SELECT * FROM T WHERE A=5
// ORDER BY A"; a blank condition or sort adds nothing.
QString ComposeConsoleStatement(const QString& text, const QString& condition, const QString& sort) {
    QString sql = text.trimmed();
    // Compared as written: a "where" of the operator's own in small letters
    // does not stop the condition.
    if (!sql.contains(QStringLiteral("WHERE")) && !condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    if (!sql.contains(QStringLiteral("ORDER BY")) && !sort.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + sort;
    return sql;
}

QString SelectOfFields(const QStringList& fields, const QString& table) {
    if (fields.isEmpty()) return {};
    return QStringLiteral("Select ") + fields.join(u',') + QStringLiteral(" from ") + table;
}

// The text is not trimmed here, so a leading space would give no mode. RememberText strips leading
// blanks before storing, which keeps the first word at position 0 for this test. An INSERT also
// gives no mode.
std::optional<ConsoleMode> ModeOfText(const QString& text) {
    const QString head = text.left(6).toUpper();
    if (head == u"SELECT") return ConsoleMode::Open;
    if (head == u"UPDATE" || head == u"DELETE") return ConsoleMode::ExecSql;
    return std::nullopt;
}

SqlConsole::SqlConsole(core::TdmBazaFB& dm)
    : dm_(dm), tables_(dm.IBDatabaseZORV()), fields_(dm.IBDatabaseZORV()), result_(dm.IBDatabaseZORV()),
      saved_(dm.IBDatabaseZORV()) {}

// Both queries name their column TABELA, so a reader of tables() need not know which list is open.
// TRIM removes the blank padding of the system tables' names.
void SqlConsole::OpenTables(bool allTables) {
    tables_.openOrThrow(allTables
                            ? QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS TABELA FROM RDB$RELATIONS "
                                             "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1")
                            : QStringLiteral("SELECT NAZWA As TABELA FROM P_MOJETBL('MA','TB') ORDER BY 1"));
}

// Shares fields_ with OpenFieldDetails, so opening one list replaces the other; both name the
// field column POLE.
void SqlConsole::OpenFieldNames(const QString& table) {
    fields_.openOrThrow(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS POLE FROM RDB$RELATION_FIELDS "
                                       "WHERE RDB$RELATION_NAME = :T ORDER BY 1"),
                        {{QStringLiteral("T"), fb::Value(table.trimmed())}});
    setWidth(fields_.dataSet(), "POLE", 12);
}

// A column's length and type sit in RDB$FIELDS, reached through RDB$FIELD_SOURCE. RDB$TYPES turns
// the numeric type into a name, and the LEFT JOIN keeps a column whose type has no name there.
void SqlConsole::OpenFieldDetails(const QString& table) {
    fields_.openOrThrow(
        QStringList{QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) AS POLE, F.RDB$FIELD_LENGTH AS ROZMIAR,"),
                    QStringLiteral(" RF.RDB$FIELD_ID AS ID_POLA, TRIM(T.RDB$TYPE_NAME) AS TYP_POLA"),
                    QStringLiteral("FROM RDB$RELATION_FIELDS RF"),
                    QStringLiteral("JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"),
                    QStringLiteral("LEFT JOIN RDB$TYPES T ON T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE'"),
                    QStringLiteral(" AND T.RDB$TYPE = F.RDB$FIELD_TYPE"),
                    QStringLiteral("WHERE RF.RDB$RELATION_NAME = :T"), QStringLiteral("ORDER BY 1")}
            .join(u'\n'),
        {{QStringLiteral("T"), fb::Value(table.trimmed())}});
    data::DataSet& fields = fields_.dataSet();
    setWidth(fields, "POLE", 12);
    setWidth(fields, "TYP_POLA", 5);
    setWidth(fields, "ID_POLA", 5);
    setWidth(fields, "ROZMIAR", 4);
}

bool SqlConsole::Run(ConsoleMode mode, const QString& editorText, const QString& condition,
                     const QString& sort) {
    // Closed before any check, so a refused, failed or writing run never leaves the rows of an
    // earlier statement on show.
    result_.close();
    if (mode == ConsoleMode::ExecSql) {
        // Writing is the administrator's: the window shows the mode to no one else.
        if (!core::g().IsAdministrator) return false;
        const QString text = editorText;
        try {
            // Logged before the run, so a statement the server then rejects has been put to the
            // log as well.
            core::LogLongText(dm_, ConsoleLogOperation(), text);
        } catch (const fb::Error&) {
            // A log that cannot be written does not stop the administrator.
        }
        try {
            fb::inOwnTransaction(dm_.IBDatabaseZORV(), [&](fb::Transaction& tr) {
                fb::Query q(dm_.IBDatabaseZORV(), tr);
                // The text runs as written and no values are bound, so a colon in it must not be
                // taken for a parameter.
                q.setParamCheck(false);
                q.setSql(text);
                q.execute();
                q.unprepare();
            });
        } catch (const fb::Error& e) {
            core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
            return false;
        }
        // Reached after a successful run only; a rejected statement is not kept.
        RememberText(text);
        return true;
    }

    // A first, rough test: the word may stand anywhere, so an UPDATE with a subselect passes it.
    // Whether the statement really is a select is settled by isSelect below.
    if (!editorText.trimmed().toUpper().contains(QStringLiteral("SELECT"))) {
        core::interaction().message(kBadSyntax);
        return false;
    }
    const QString sql = ComposeConsoleStatement(editorText, condition, sort);
    bool isSelect = false;
    // The callback notes whether the statement opened a cursor, which is what marks a select.
    if (!core::RunTypedStatement(dm_, ConsoleLogOperation(), sql, {},
                                 [&](fb::Query& q) { isSelect = q.isOpen(); }))
        return false;
    if (!isSelect) {
        // A statement that reads without being a select (a procedure
        // executed, a setting) is not the console's to open.
        core::interaction().message(kBadSyntax);
        return false;
    }
    try {
        // The select runs a second time here: the typed run logged and tested it, this one fills
        // the dataset the window reads.
        result_.openOrThrow(sql);
    } catch (const fb::Error& e) {
        core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
        return false;
    }
    return true;
}

void SqlConsole::RememberText(const QString& text) {
    QString kept = text;
    while (!kept.isEmpty() && kept.front().isSpace())
        kept.remove(0, 1);
    (void)fb::tryInOwnTransaction(dm_.IBDatabaseZORV(), [&](fb::Transaction& tr) {
        // Bound as a parameter, so quotes inside the kept statement need no escaping.
        fb::execute(dm_.IBDatabaseZORV(), tr, QStringLiteral("INSERT INTO SQL_TEKST (TEKST) VALUES (:T)"),
                    {{QStringLiteral("T"), fb::Value(kept)}});
    });
}

void SqlConsole::OpenSavedTexts() {
    saved_.openOrThrow(QStringLiteral(
        "Select CAST(TEKST AS VARCHAR(2000)) AS TEKST,KLUCZ FROM SQL_TEKST ORDER BY KLUCZ DESC"));
}

} // namespace admin
