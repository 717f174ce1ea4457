// The administrator window's lists and its actions on single objects.
#include "admin/server/ServerObjects.h"

#include "admin/StructureCheck.h"
#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/helpers/SmallHelpers.h"
#include "core/params/IniFile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "platform/db/Statements.h"
#include "schema/procedures/Grants.h"
#include "schema/procedures/ObjectRegistry.h"
#include "schema/procedures/Triggers.h"
#include "server/stage/AllProcedures.h"

#include <QDir>

namespace admin {

namespace {

// ScriptMode for the length of one run, back to normal however it ends.
class ScriptModeScope {
public:
    // The destructor writes 0, not the mode found on entry, so two scopes must not be nested: the
    // inner one's end would put the outer run back to normal mode too early.
    explicit ScriptModeScope(int mode) { core::g().ScriptMode = mode; }
    ~ScriptModeScope() { core::g().ScriptMode = 0; }
    // A copy would reset the shared mode when it is destroyed, while the first object's run is
    // still going on.
    ScriptModeScope(const ScriptModeScope&) = delete;
    ScriptModeScope& operator=(const ScriptModeScope&) = delete;
};

// The year stands after the two month digits of the active month: "032024" gives "2024".
QString activeYear() {
    return core::ParamStore().ActiveMonth().mid(2, 4);
}

} // namespace

// Catalogue names may come padded with blanks, hence the trim; a name A"B becomes "A""B". The
// server compares a quoted name letter for letter, so the caller must pass it in its stored case.
QString QuotedName(const QString& name) {
    QString n = name.trimmed();
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// Each statement names its parameter NAZWA and the trimmed name travels beside it as a bound
// value, so it is not put through QuotedName here.
DependencyQuery DependenciesOf(ObjectKind kind, const QString& name) {
    DependencyQuery q;
    q.name = name.trimmed();
    switch (kind) {
    case ObjectKind::Table:
        // For a table the question is who uses it. RDB$DEPENDENCIES holds a row for each field
        // used, so DISTINCT reduces a procedure reading five columns to one line.
        q.sql =
            QStringList{QStringLiteral("SELECT DISTINCT TRIM(RDB$DEPENDENT_NAME) AS NAZWA, "
                                       "RDB$DEPENDENT_TYPE AS TYP FROM RDB$DEPENDENCIES"),
                        QStringLiteral("WHERE RDB$DEPENDED_ON_NAME = :NAZWA"), QStringLiteral("ORDER BY 1")};
        break;
    case ObjectKind::Trigger:
        // For a trigger the question runs the other way: what it uses, field by field, sorted by
        // the second column, the object used.
        q.sql =
            QStringList{QStringLiteral("SELECT TRIM(RDB$DEPENDENT_NAME) AS NAZWA, "
                                       "TRIM(RDB$DEPENDED_ON_NAME) AS OBIEKT, TRIM(RDB$FIELD_NAME) AS POLE, "
                                       "RDB$DEPENDENT_TYPE AS TYP, RDB$DEPENDED_ON_TYPE AS TYP_OBIEKTU "
                                       "FROM RDB$DEPENDENCIES"),
                        QStringLiteral("WHERE RDB$DEPENDENT_NAME = :NAZWA"), QStringLiteral("ORDER BY 2")};
        break;
    default:
        // Indexes and procedures are looked up in both directions, as user and as used, so one
        // result mixes the two; the columns NAZWA and OBIEKT tell which side the object is on.
        q.sql =
            QStringList{QStringLiteral("SELECT TRIM(RDB$DEPENDENT_NAME) AS NAZWA, "
                                       "TRIM(RDB$DEPENDED_ON_NAME) AS OBIEKT, TRIM(RDB$FIELD_NAME) AS POLE, "
                                       "RDB$DEPENDENT_TYPE AS TYP, RDB$DEPENDED_ON_TYPE AS TYP_OBIEKTU "
                                       "FROM RDB$DEPENDENCIES"),
                        QStringLiteral("WHERE RDB$DEPENDENT_NAME = :NAZWA OR RDB$DEPENDED_ON_NAME = :NAZWA"),
                        QStringLiteral("ORDER BY 2")};
        break;
    }
    return q;
}

QString WriteTempTextFile(const QString& name, const QString& text) {
    const QString folder = core::ParamStore().TempDir();
    QDir().mkpath(folder); // a folder that cannot be made fails the write below
    QString path = QDir(folder).filePath(name);
    QString error;
    if (!core::writeFileAtomically(path, text.toUtf8(), &error)) {
        // The writer's own error text is preferred; the general sentence with the path is shown
        // only when it left none. The empty result then tells the caller that there is no file.
        core::interaction().message(error.isEmpty() ? QStringLiteral("Nie można zapisać ") + path : error,
                                    QString(), core::MsgIcon::Error);
        return {};
    }
    return path;
}

std::optional<int> OwnershipYear(const QString& text) {
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    // Both limits are accepted: " 2050 " gives 2050, while "1999", "24" and an empty text give
    // nothing.
    if (!ok || year < 2000 || year > 2050) return std::nullopt;
    return year;
}

// Only the lists are set up here, all on the database of dm; Refresh and OpenFields run the
// queries. dm is kept by reference and must outlive this object.
ServerObjects::ServerObjects(core::TdmBazaFB& dm)
    : dm_(dm), tables_(dm.IBDatabaseZORV()), fields_(dm.IBDatabaseZORV()), indexes_(dm.IBDatabaseZORV()),
      procedures_(dm.IBDatabaseZORV()), triggers_(dm.IBDatabaseZORV()), generators_(dm.IBDatabaseZORV()),
      users_(dm.IBDatabaseZORV()) {}

QStringList ServerObjects::Names(data::DataSet& list) {
    QStringList names;
    // A closed list, or one without a NAZWA column, gives no names. That holds for fields and
    // users, whose columns are called POLE and OPERATOR.
    if (!list.active()) return names;
    const int at = list.fieldIndex(QStringLiteral("NAZWA"));
    if (at < 0) return names;
    // The loop runs to the count of fetched rows, so without fetching the rest first the names
    // would end at the rows read so far.
    list.fetchAll();
    for (int row = 0; row < list.fetchedCount(); ++row)
        names << list.valueAt(row, at).toString().trimmed();
    return names;
}

void ServerObjects::Refresh() {
    // All lists are closed before the first query, so an error further down leaves later lists
    // closed rather than showing old rows. The fields list is not opened again here; the caller
    // must use OpenFields for the table it wants.
    for (data::OwnedList* list :
         {&tables_, &fields_, &indexes_, &procedures_, &triggers_, &generators_, &users_})
        list->close();
    tables_.openOrThrow(QStringLiteral("SELECT UPPER(TRIM(RDB$RELATION_NAME)) AS NAZWA FROM RDB$RELATIONS "
                                       "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1"));
    // Only the users and procedures queries are guarded. A database error in any of the other
    // lists leaves Refresh at that point.
    try {
        users_.openOrThrow(QStringLiteral("SELECT TRIM(MON$USER) AS OPERATOR, MON$TIMESTAMP AS CZAS, "
                                          "MON$REMOTE_PROCESS AS PROCES, MON$REMOTE_ADDRESS AS ADRES "
                                          "FROM MON$ATTACHMENTS ORDER BY MON$USER"));
        for (const auto& [field, width] : std::initializer_list<std::pair<const char*, int>>{
                 {"OPERATOR", 20}, {"PROCES", 40}, {"ADRES", 20}})
            if (data::Field* f = users_.dataSet().findField(QString::fromLatin1(field)))
                f->displayWidth = width;
    } catch (const fb::Error&) {
        // Without the monitor the list stays empty.
    }
    indexes_.openOrThrow(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) AS NAZWA FROM RDB$INDICES "
                                        "WHERE RDB$INDEX_NAME NOT STARTING WITH 'RDB' ORDER BY 1"));
    // This must come before the generators query, or sequences created just now would be absent
    // from the list.
    EnsureAdminSequences();
    generators_.openOrThrow(
        QStringLiteral("SELECT DISTINCT TRIM(RDB$GENERATOR_NAME) AS NAZWA FROM RDB$GENERATORS "
                       "WHERE RDB$GENERATOR_NAME NOT STARTING WITH 'RDB' ORDER BY 1"));
    triggers_.openOrThrow(QStringLiteral("SELECT DISTINCT TRIM(RDB$TRIGGER_NAME) AS NAZWA FROM RDB$TRIGGERS "
                                         "WHERE RDB$TRIGGER_NAME NOT STARTING WITH 'RDB' ORDER BY 1"));
    try {
        procedures_.openOrThrow(
            QStringLiteral("SELECT DISTINCT TRIM(RDB$PROCEDURE_NAME) AS NAZWA FROM RDB$PROCEDURES "
                           "ORDER BY 1"));
    } catch (const fb::Error& e) {
        // A failure here is shown but does not stop the refresh, so the server information is
        // still read.
        core::interaction().message(e.text());
    }
    readServerInformation();
}

void ServerObjects::Reconnect() {
    // The server shows changed metadata to new statements of the same
    // attachment; the default transaction and the cached parameters start afresh.
    dm_.IBTransactionZORV().end();
    // The old transaction has to be ended before this start, so that the parameter cache and the
    // lists are read after the metadata change.
    dm_.IBTransactionZORV().start();
    try {
        dm_.OpenParameterCache();
    } catch (const fb::Error& e) {
        // Trouble with the parameter cache is only reported; the lists are refreshed all the same.
        core::interaction().message(e.text());
    }
    Refresh();
}

// The table is compared as a bound value with its stored name. The list describes this one table
// until the next call or until Refresh closes it.
void ServerObjects::OpenFields(const QString& table) {
    fields_.openOrThrow(
        QStringLiteral("SELECT DISTINCT TRIM(RDB$FIELD_NAME) AS POLE FROM RDB$RELATION_FIELDS "
                       "WHERE RDB$RELATION_NAME = :T"),
        {{QStringLiteral("T"), fb::Value(table.trimmed())}});
}

void ServerObjects::EnsureAdminSequences() {
    // Each statement of these scripts ends with ";#", because the trigger body holds semicolons of
    // its own. A sequence that exists already is left alone with its value.
    fb::Catalogue catalogue(dm_.IBDatabaseZORV());
    if (!catalogue.sequence(QStringLiteral("GEN_IDUZ")))
        dm_.RunScript(QStringLiteral("create SEQUENCE GEN_IDUZ;# ALTER SEQUENCE GEN_IDUZ RESTART WITH 0;#"));
    // The trigger is made only together with its sequence, and after it, since its body draws from
    // that sequence.
    if (!catalogue.sequence(QStringLiteral("GNKL_LOG_PRAWAUSR"))) {
        // "TO 1000" of old: the first key drawn is 1001.
        dm_.RunScript(QStringLiteral("create SEQUENCE GNKL_LOG_PRAWAUSR;#"));
        dm_.RunScript(QStringLiteral("ALTER SEQUENCE GNKL_LOG_PRAWAUSR RESTART WITH 1000;#"));
        dm_.RunScript(QStringLiteral("CREATE OR ALTER TRIGGER TRI_LOG_PRAWAUSR FOR LOG_PRAWAUSR "
                                     "ACTIVE BEFORE INSERT POSITION 0 AS\n"
                                     "BEGIN\n  NEW.KLUCZ = GEN_ID(GNKL_LOG_PRAWAUSR, 1);\nEND;#"));
    }
}

void ServerObjects::readServerInformation() {
    // Each refresh shows the state of now, not a growing history of it.
    info_.clear();
    // These texts stay empty when the query fails or gives no row, so the information still has
    // its ten lines, some with nothing after the equals sign.
    QString memory, file, dialect, fetches, pageSize, version, created;
    try {
        // The left joins keep the database row when memory or page statistics are absent. The
        // values below are taken by position, so the column order here and the indexes there must
        // change together.
        const auto row =
            fb::readRow(dm_.IBDatabaseZORV(),
                        QStringLiteral("SELECT M.MON$MEMORY_USED, D.MON$DATABASE_NAME, D.MON$SQL_DIALECT, "
                                       "I.MON$PAGE_FETCHES, D.MON$PAGE_SIZE, "
                                       "RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION'), D.MON$CREATION_DATE "
                                       "FROM MON$DATABASE D "
                                       "LEFT JOIN MON$MEMORY_USAGE M ON M.MON$STAT_ID = D.MON$STAT_ID "
                                       "LEFT JOIN MON$IO_STATS I ON I.MON$STAT_ID = D.MON$STAT_ID"));
        if (row) {
            const auto& r = *row;
            memory = r[0].toString();
            file = r[1].toString().trimmed();
            dialect = r[2].toString();
            fetches = r[3].toString();
            pageSize = r[4].toString();
            version = r[5].toString().trimmed();
            created = core::FormatDateDMY(r[6].toDate());
        }
    } catch (const fb::Error&) {
        // The lines stay without values.
    }
    const QString host = core::LocalHostName();
    info_ << QStringLiteral("Current Memory = ") + memory << QStringLiteral("Database File = ") + file
          << QStringLiteral("Site Name = ") + host << QStringLiteral("SQL Dialect = ") + dialect
          << QStringLiteral("Fetches = ") + fetches << QStringLiteral("Page Size = ") + pageSize
          << QStringLiteral("Version = ") + version << QStringLiteral("Local IP = ") + core::LocalIpAddress()
          << QStringLiteral("Computer Name = ") + host << QStringLiteral("Database CREATION = ") + created;
}

// The name goes through QuotedName, as an index name cannot be a bound parameter in DROP. An
// exception from the script leaves before Refresh, and the lists stay as they were.
void ServerObjects::DropIndex(const QString& name) {
    dm_.RunScript(QStringLiteral("DROP INDEX ") + QuotedName(name) + QStringLiteral(" ;#"));
    Refresh();
}

void ServerObjects::DropIndexes(const QStringList& names) {
    for (const QString& n : names) {
        // The try stands inside the loop so that one refusal does not end the run. What remained
        // is seen only in the refreshed list, as no message is shown.
        try {
            dm_.ExecSQL(QStringLiteral("DROP INDEX ") + QuotedName(n));
        } catch (const std::exception&) {
            // One that cannot go is passed over.
        }
    }
    Refresh();
}

void ServerObjects::DropProcedure(const QString& name) {
    dm_.RunScript(QStringLiteral("DROP PROCEDURE ") + QuotedName(name) + QStringLiteral(";#"));
    // After a procedure is dropped, Reconnect is used in place of Refresh, so that the default
    // transaction and the parameter cache start anew as well.
    Reconnect();
}

void ServerObjects::DropProcedures(const QStringList& names) {
    // There is one pass in the given order and refusals are silent, for example for a procedure
    // another object still uses. Such a procedure simply remains in the list.
    for (const QString& n : names) {
        try {
            dm_.ExecSQL(QStringLiteral("DROP PROCEDURE ") + QuotedName(n));
        } catch (const std::exception&) {
        }
    }
    Reconnect();
}

bool ServerObjects::DropTrigger(const QString& name) {
    const QString n = name.trimmed();
    // The answer starts as no, so a registry that cannot be read leads to the error and then to
    // the refusal, never to a drop.
    bool registered = false;
    try {
        // The name is put in capitals and cut to the registry's name length before comparing, so a
        // longer trigger name is sought under its shortened form.
        registered =
            fb::exists(dm_.IBDatabaseZORV(),
                       QStringLiteral("SELECT 1 FROM LPROC WHERE KTO = 'MA' AND TYP = 'TR' "
                                      "AND UPPER(TRIM(NAZWA)) = :N"),
                       {{QStringLiteral("N"), fb::Value(n.toUpper().left(schema::kRegistryNameLength))}});
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
    }
    if (registered)
        dm_.RunScript(QStringLiteral("DROP TRIGGER ") + QuotedName(n) + QStringLiteral(" ;#"));
    else
        core::interaction().message(QStringLiteral("Triggera ") + n + QStringLiteral(" nie można skasować"));
    Refresh();
    return registered;
}

// Unlike DropTrigger, this does not ask the registry: a drop is tried for every name given, so the
// choice rests with the caller.
void ServerObjects::DropTriggers(const QStringList& names) {
    for (const QString& n : names) {
        try {
            dm_.ExecSQL(QStringLiteral("DROP TRIGGER ") + QuotedName(n));
        } catch (const std::exception&) {
        }
    }
    Reconnect();
}

bool ServerObjects::LogOff(const QString& login) {
    const QString name = login.trimmed();
    // Refused before any question is put, and in any spelling of the case, such as "sysdba".
    if (name.isEmpty() || name.toUpper() == u"SYSDBA") return false;
    if (!core::interaction().confirm(QStringLiteral("Wylogować operatora :") + name)) return false;
    qint64 ended = 0;
    try {
        // Deleting rows of MON$ATTACHMENTS is how Firebird is told to close those connections. The
        // count of deleted rows becomes the method's answer.
        fb::inOwnTransaction(dm_.IBDatabaseZORV(), [&](fb::Transaction& tr) {
            // The administrator's own attachment stays, whoever he is.
            ended = fb::execute(dm_.IBDatabaseZORV(), tr,
                                QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE TRIM(MON$USER) = :OPER "
                                               "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"),
                                {{QStringLiteral("OPER"), fb::Value(name)}});
        });
    } catch (const fb::Error& e) {
        core::interaction().message(e.textFromSecondLine(), QString(), core::MsgIcon::Error);
    }
    // Runs after a failure too, so the users list shows who is still connected.
    Refresh();
    return ended > 0;
}

void ServerObjects::GrantExecuteToAdministrators(const std::function<void(const QString&)>& status) {
    // Works on the procedures list as last loaded; when that list is closed nothing is granted.
    // The names are copied first, so the loop does not depend on the list's cursor.
    for (const QString& n : Names(procedures_.dataSet())) {
        if (status) status(n);
        try {
            dm_.ExecSQL(QStringLiteral("Grant execute on procedure ") + QuotedName(n) +
                        QStringLiteral(" to ROLE ADMINISTRATOR"));
        } catch (const std::exception&) {
            // Silent, as a grant held already is no news.
        }
    }
}

void ServerObjects::RefreshProcedures() {
    {
        // The inner block ends the script mode and the wait cursor before the grants below. An
        // exception in the stage restores both as well, but skips the grants and the closing
        // message.
        core::WaitCursor busy;
        ScriptModeScope mode(-3);
        server::CreateAllProcedures(dm_, activeYear());
    }
    // Every operator keeps the roles his row gives him; the administrator
    // role goes only to administrators, and to no one with the admin option.
    GrantRolesToAllUsers(dm_);
    // Table rights and roles follow the stage, so they are given with the new procedures already
    // in place.
    schema::GrantTableRights(dm_);
    Refresh();
    core::interaction().message(QStringLiteral("Procedury wczytane"));
}

void ServerObjects::RefreshTriggers() {
    if (!core::interaction().confirm(QStringLiteral("Wczytać ponownie trigery do serwera ?"))) return;
    {
        core::WaitCursor busy;
        // The trigger list of the window is not read again here; it shows the former state until
        // the next Refresh.
        schema::CreateTriggers(dm_);
    }
    core::interaction().message(QStringLiteral("Wykonane"));
}

bool ServerObjects::RegisterOwnership() {
    const auto text = core::interaction().inputBox(QString(), QStringLiteral("Sprawdz wlaściciela procedur?"),
                                                   activeYear());
    // A cancelled question gives no text and is treated like a bad year, so it too ends with the
    // message and false.
    const std::optional<int> year = text ? OwnershipYear(*text) : std::nullopt;
    if (!year) {
        core::interaction().message(QStringLiteral("Zły rok"));
        return false;
    }
    core::WaitCursor busy;
    {
        // The mode covers only the stage. The pending registrations are written after the block,
        // when ScriptMode is 0 again, while the wait cursor stays until the end.
        ScriptModeScope mode(9);
        // The number is turned back into text, so blanks typed around the year do not reach the
        // stage.
        server::CreateAllProcedures(dm_, QString::number(*year));
    }
    dm_.WritePendingRegistrations();
    return true;
}

} // namespace admin
