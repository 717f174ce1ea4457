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

void setWidth(data::DataSet& ds, const char* field, int width) {
    if (data::Field* f = ds.findField(QString::fromLatin1(field))) f->displayWidth = width;
}

} // namespace

QString ConsoleLogOperation() {
    return QStringLiteral("Serwis SQL");
}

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

std::optional<ConsoleMode> ModeOfText(const QString& text) {
    const QString head = text.left(6).toUpper();
    if (head == u"SELECT") return ConsoleMode::Open;
    if (head == u"UPDATE" || head == u"DELETE") return ConsoleMode::ExecSql;
    return std::nullopt;
}

SqlConsole::SqlConsole(core::TdmBazaFB& dm)
    : dm_(dm), trLists_(std::make_unique<fb::Transaction>(dm.IBDatabaseZORV(), fb::ReadOnlyOptions())),
      trResult_(std::make_unique<fb::Transaction>(dm.IBDatabaseZORV(), fb::ReadOnlyOptions())),
      tables_(std::make_unique<data::DataSet>()), fields_(std::make_unique<data::DataSet>()),
      result_(std::make_unique<data::DataSet>()), saved_(std::make_unique<data::DataSet>()) {
    for (data::DataSet* ds : {tables_.get(), fields_.get(), saved_.get()})
        ds->setDatabase(&dm.IBDatabaseZORV(), trLists_.get());
    result_->setDatabase(&dm.IBDatabaseZORV(), trResult_.get());
}

SqlConsole::~SqlConsole() {
    for (data::DataSet* ds : {tables_.get(), fields_.get(), result_.get(), saved_.get()})
        ds->close();
    // The console only reads through these: nothing to commit.
    trResult_->end();
    trLists_->end();
}

void SqlConsole::OpenTables(bool allTables) {
    tables_->close();
    if (allTables)
        tables_->setSql(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS TABELA FROM RDB$RELATIONS "
                                       "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1"));
    else
        tables_->setSql(QStringLiteral("SELECT NAZWA As TABELA FROM P_MOJETBL('MA','TB') ORDER BY 1"));
    tables_->open();
}

void SqlConsole::OpenFieldNames(const QString& table) {
    fields_->close();
    fields_->setSql(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS POLE FROM RDB$RELATION_FIELDS "
                                   "WHERE RDB$RELATION_NAME = :T ORDER BY 1"));
    fields_->setParam(QStringLiteral("T"), fb::Value(table.trimmed()));
    fields_->open();
    setWidth(*fields_, "POLE", 12);
}

void SqlConsole::OpenFieldDetails(const QString& table) {
    fields_->close();
    fields_->setSql(
        QStringList{QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) AS POLE, F.RDB$FIELD_LENGTH AS ROZMIAR,"),
                    QStringLiteral(" RF.RDB$FIELD_ID AS ID_POLA, TRIM(T.RDB$TYPE_NAME) AS TYP_POLA"),
                    QStringLiteral("FROM RDB$RELATION_FIELDS RF"),
                    QStringLiteral("JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"),
                    QStringLiteral("LEFT JOIN RDB$TYPES T ON T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE'"),
                    QStringLiteral(" AND T.RDB$TYPE = F.RDB$FIELD_TYPE"),
                    QStringLiteral("WHERE RF.RDB$RELATION_NAME = :T"), QStringLiteral("ORDER BY 1")});
    fields_->setParam(QStringLiteral("T"), fb::Value(table.trimmed()));
    fields_->open();
    setWidth(*fields_, "POLE", 12);
    setWidth(*fields_, "TYP_POLA", 5);
    setWidth(*fields_, "ID_POLA", 5);
    setWidth(*fields_, "ROZMIAR", 4);
}

void SqlConsole::restart() {
    result_->close();
    trResult_->end();
}

bool SqlConsole::Run(ConsoleMode mode, const QString& editorText, const QString& condition,
                     const QString& sort) {
    restart();
    if (mode == ConsoleMode::ExecSql) {
        // Writing is the administrator's: the window shows the mode to no one else.
        if (!core::g().IsAdministrator) return false;
        const QString text = editorText;
        try {
            core::LogLongText(dm_, ConsoleLogOperation(), text);
        } catch (const fb::Error&) {
            // A log that cannot be written does not stop the administrator.
        }
        try {
            fb::inOwnTransaction(dm_.IBDatabaseZORV(), [&](fb::Transaction& tr) {
                fb::Query q(dm_.IBDatabaseZORV(), tr);
                q.setParamCheck(false);
                q.setSql(text);
                q.execute();
                q.unprepare();
            });
        } catch (const fb::Error& e) {
            core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
            return false;
        }
        RememberText(text);
        return true;
    }

    if (!editorText.trimmed().toUpper().contains(QStringLiteral("SELECT"))) {
        core::interaction().message(kBadSyntax);
        return false;
    }
    const QString sql = ComposeConsoleStatement(editorText, condition, sort);
    bool isSelect = false;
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
        result_->setSql(sql);
        result_->open();
    } catch (const fb::Error& e) {
        restart();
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
        fb::execute(dm_.IBDatabaseZORV(), tr, QStringLiteral("INSERT INTO SQL_TEKST (TEKST) VALUES (:T)"),
                    {{QStringLiteral("T"), fb::Value(kept)}});
    });
}

void SqlConsole::OpenSavedTexts() {
    saved_->close();
    saved_->setSql(QStringLiteral(
        "Select CAST(TEKST AS VARCHAR(2000)) AS TEKST,KLUCZ FROM SQL_TEKST ORDER BY KLUCZ DESC"));
    saved_->open();
}

} // namespace admin
