// The operations of the structure check, run by the window's buttons and,
// without any window, by the unattended check of the main window.
#include "admin/windows/fInicjujTabele.h"

#include "core/db/SqlNames.h"
#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "base/interaction/Interaction.h"
#include "base/interaction/WaitCursor.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/Grants.h"
#include "schema/procedures/LedgerViewProcedures.h"
#include "schema/procedures/ObjectRegistry.h"
#include "schema/procedures/SecurityObjects.h"
#include "server/accounting/AllProcedures.h"
#include "ui/fInfoBaza.h"
#include "ui/fInfoKomunikat.h"

#include <optional>

namespace admin {

namespace {

const QString kWaitTables = QStringLiteral("Zaczekaj chwilę. Trwa sprawdzanie tabel !");

// The script runner's mode for the length of a stage; restored on every way out.
class ScopedScriptMode {
public:
    explicit ScopedScriptMode(int mode) { core::g().ScriptMode = mode; }
    ~ScopedScriptMode() { core::g().ScriptMode = 0; }
    ScopedScriptMode(const ScopedScriptMode&) = delete;
    ScopedScriptMode& operator=(const ScopedScriptMode&) = delete;
};

// The schema module of the program, or one of our own when none exists (a
// check run from a tool without the start-up's module).
class SchemaModule {
public:
    SchemaModule() {
        if (!schema::hasDmStartBazy()) own_.emplace();
    }
    schema::TdmStartBazy& operator*() { return own_ ? *own_ : schema::dmStartBazy(); }
    schema::TdmStartBazy* operator->() { return &**this; }

private:
    std::optional<schema::TdmStartBazy> own_;
};

// The year of the active month; 0 when the month names none.
int activeYear() {
    bool ok = false;
    const int y = core::g().ActiveMonth.mid(2, 4).toInt(&ok);
    return ok && y >= 1000 ? y : 0;
}

QString yearTable(const char* prefix, int year) {
    return QString::fromLatin1(prefix) + QString::number(year);
}

QStringList catalogueNames(core::TdmBazaFB& dm, const QString& sql) {
    core::TdmBazaFB::CatalogueReader read(dm);
    QStringList names = fb::readNames(read.database(), read.transaction(), sql);
    for (QString& n : names) n = n.toUpper();
    return names;
}

void markYearPrepared(int year) {
    core::ParamStore().WriteValue(QStringLiteral("START_ROK") + QString::number(year), 1, core::KindInteger,
                                  core::ScopeGlobal);
}

// Whether this connection may grant roles: the roles belong to the database
// owner, so only the owner or a server administrator hands them out.
bool mayGrantRoles(core::TdmBazaFB& dm) {
    const QStringList who = catalogueNames(
        dm, QStringLiteral("SELECT TRIM(CURRENT_USER) || '/' || TRIM(CURRENT_ROLE) FROM RDB$DATABASE"));
    if (who.isEmpty()) return false;
    const QString user = who.first().section(u'/', 0, 0);
    const QString role = who.first().section(u'/', 1);
    return user == u"SYSDBA" || role == u"RDB$ADMIN";
}

} // namespace

bool TfmInicjujTabele::IsTemporaryProcedure(const QString& name) {
    static const char* const prefixes[] = {"P_TYM", "P_INW", "V_FKRD", "P_RAPZLP1", "P_PROCLOGUSR", "P_RAPS1_"};
    const QString n = name.trimmed().toUpper();
    for (const char* p : prefixes)
        if (n.startsWith(QLatin1String(p))) return true;
    return false;
}

void TfmInicjujTabele::DropTemporaryProcedures(core::TdmBazaFB& dm) {
    core::WaitCursor busy;
    QStringList names;
    try {
        names = catalogueNames(dm, QStringLiteral("Select DISTINCT RDB$PROCEDURE_NAME AS NAZWA  from RDB$PROCEDURES "));
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return;
    }
    QString script;
    for (const QString& n : names)
        if (IsTemporaryProcedure(n) && core::isPlainIdentifier(n))
            script += QStringLiteral("DROP PROCEDURE ") + n + QStringLiteral(";#\n");
    if (!script.isEmpty()) dm.RunScript(script);
}

void TfmInicjujTabele::GrantRolesToAllUsers(core::TdmBazaFB& dm) {
    QStringList logins;
    try {
        if (!mayGrantRoles(dm)) return; // the roles came with each account's own operations
        logins = catalogueNames(dm, QStringLiteral("SELECT TRIM(LOGUZ) FROM MYUSERS "
                                                   "WHERE COALESCE(TYP, 0) <> 1 AND TRIM(COALESCE(LOGUZ, '')) <> ''"));
    } catch (const fb::Error& e) {
        core::interaction().message(e.text());
        return;
    }
    for (const QString& login : logins) {
        try {
            dm.SyncOperatorRoles(login);
        } catch (const fb::Error& e) {
            core::interaction().message(e.text());
        }
    }
}

QStringList TfmInicjujTabele::FullCheckYearTables(int y) {
    return {yearTable("KARTAS", y), yearTable("KARTAS", y - 1), yearTable("MAGA", y),  yearTable("MAGA", y - 1),
            yearTable("MAGA", y - 2),  yearTable("KAMA", y),        yearTable("KAMA", y + 1), yearTable("INW", y),
            yearTable("KINW", y),      yearTable("FK_", y),         yearTable("FK_", y - 1),  yearTable("KS_GL", y),
            yearTable("FKMIES", y),    yearTable("KONTA", y)};
}

QStringList TfmInicjujTabele::OfferedTables() {
    SchemaModule start;
    QStringList t = start->CheckedTables;
    t.sort();
    return t;
}

QStringList TfmInicjujTabele::OfferedYearTables(int y) {
    QStringList t = {yearTable("KARTAS", y), yearTable("MAGA", y),  yearTable("MAGA", y - 1),
                     yearTable("KAMA", y),   yearTable("KAMA", y + 1), yearTable("INW", y),
                     yearTable("KINW", y),   yearTable("FK_", y),   yearTable("FK_", y - 1),
                     yearTable("KS_GL", y),  yearTable("FKMIES", y), yearTable("KONTA", y)};
    t.sort();
    return t;
}

void TfmInicjujTabele::CheckStructure(core::TdmBazaFB& dm) {
    core::Globals& gl = core::g();
    DropTemporaryProcedures(dm);
    {
        schema::ObjectStage stage(dm);
        ui::TfmInfoBaza wait(kWaitTables);
        SchemaModule start;
        start->LoadDefinitions();
        if (dm.QueryString(QStringLiteral("select rdb$field_name as d from rdb$fields where rdb$field_name='DOM_INT'"),
                           QStringLiteral("d"))
                .trimmed() != u"DOM_INT")
            dm.ExecSQL(QStringLiteral("CREATE DOMAIN DOM_INT AS INTEGER default 0"));

        QStringList tables = start->CheckedTables;
        tables.sort();
        const int y = activeYear();
        if (y) tables += FullCheckYearTables(y);
        tables << QStringLiteral("MYUSERS");
        // The bar counts the tables and the auxiliary group; the procedures,
        // which cannot be counted ahead, show a busy bar and their names.
        const int steps = static_cast<int>(tables.size()) + 1;
        for (int i = 0; i < tables.size(); ++i) {
            wait.setText(QStringLiteral("Zaczekaj chwilę.Sprawdzanie tabeli ") + tables[i]);
            wait.setProgress(i, steps);
            start->EnsureTable(dm, tables[i]);
        }
        wait.setText(QStringLiteral("Zaczekaj chwilę.Sprawdzanie tabel pomocniczych "));
        wait.setProgress(steps - 1, steps);
        start->EnsureAuxiliaryTables(dm);

        {
            ScopedScriptMode mode(-3);
            core::WaitCursor busy;
            wait.setProgress(0, 0);
            server::CreateAllProcedures(dm, y ? QString::number(y) : QString());
            schema::CreateViewVPrawaUser(dm);
            schema::EnsureSecurityObjects(dm);
        }
        if (y) markYearPrepared(y);
        wait.setText(QStringLiteral("Zaczekaj chwilę.Sprawdzanie grantów"));
        wait.setProgress(steps, steps);
        GrantRolesToAllUsers(dm);
    }
    gl.FormCommand.clear();
    gl.InfoMessage = QStringLiteral("Tabele i procedury przygotowane");
    ui::TfmInfoKomunikat::Pokaz();
}

void TfmInicjujTabele::CheckTables(core::TdmBazaFB& dm, const QStringList& tables, const QStringList& yearTables,
                                   bool auxiliaryTables) {
    schema::ObjectStage stage(dm);
    ui::TfmInfoBaza wait(kWaitTables);
    SchemaModule start;
    start->LoadDefinitions();
    for (const QString& name : tables) {
        wait.setText(QStringLiteral("Zaczekaj chwilę.Sprawdzanie tabeli ") + name);
        start->EnsureTable(dm, name);
    }
    for (const QString& name : yearTables) {
        wait.setText(QStringLiteral("Sprawdzanie tabeli ") + name);
        start->EnsureTable(dm, name);
    }
    start->EnsureTable(dm, QStringLiteral("MYUSERS"));
    if (auxiliaryTables) {
        wait.setText(QStringLiteral("Sprawdzanie tabel pomocniczych "));
        start->EnsureAuxiliaryTables(dm);
    }
    schema::GrantTableRights(dm);
    if (const int y = activeYear()) markYearPrepared(y);
    GrantRolesToAllUsers(dm);
    // The semaphore counters start again from nothing; a failure is reported
    // by the runner and the rest goes on.
    dm.RunScript(QStringLiteral("ALTER SEQUENCE GEN_SEMAFA RESTART WITH 0;#"));
    dm.RunScript(QStringLiteral("ALTER SEQUENCE GEN_SEMAFK RESTART WITH 0;#"));
    core::g().FormCommand.clear();
}

void TfmInicjujTabele::CheckProcedures(core::TdmBazaFB& dm) {
    ScopedScriptMode mode(-3);
    core::WaitCursor busy;
    const int y = activeYear();
    server::CreateAllProcedures(dm, y ? QString::number(y) : QString());
    schema::CreateViewVPrawaUser(dm);
}

void TfmInicjujTabele::CheckYearRange(core::TdmBazaFB& dm, int from, int to) {
    core::Globals& gl = core::g();
    core::TParam& p = core::ParamStore();
    const QString month = gl.ActiveMonth;
    const QString year = gl.ActiveYear;
    {
        schema::ObjectStage stage(dm);
        ui::TfmInfoBaza wait(kWaitTables);
        SchemaModule start;
        start->LoadDefinitions();
        for (int y = from; y <= to; ++y) {
            const QString m = QStringLiteral("12") + QString::number(y);
            p.SaveActiveMonth(m);
            gl.ActiveMonth = m;
            gl.ActiveYear = core::FinancialYearOf(m);
            QStringList tables = {yearTable("KARTAS", y), yearTable("MAGA", y)};
            if (y == from) tables << yearTable("MAGA", y - 1) << yearTable("MAGA", y - 2);
            tables << yearTable("KAMA", y) << yearTable("INW", y) << yearTable("FK_", y) << yearTable("KS_GL", y)
                   << yearTable("FKMIES", y) << yearTable("KONTA", y);
            for (const QString& name : tables) {
                wait.setText(QStringLiteral("Sprawdzanie tabeli ") + name);
                start->EnsureTable(dm, name);
            }
            wait.setText(QStringLiteral("Sprawdzanie procedur (") + QString::number(y) + u')');
            server::CreateAllProcedures(dm, QString::number(y));
        }
        p.SaveActiveMonth(month);
        gl.ActiveMonth = month;
        gl.ActiveYear = year;
    }
    gl.FormCommand.clear();
}

bool TfmInicjujTabele::IsOldYearObject(const QString& name, const QString& year) {
    const QString n = name.trimmed().toUpper();
    if (n.contains(year + u'_')) return true;
    if (n.size() < 4) return false;
    const QString last = n.right(4);
    // Only a name ending in four digits is of a year: "TRG_10_A", which a
    // comparison of any four characters would take for an old year, stays.
    for (const QChar c : last)
        if (!c.isDigit()) return false;
    return last <= year;
}

QStringList TfmInicjujTabele::DropOldYearObjects(core::TdmBazaFB& dm, const QString& year) {
    struct Kind {
        const char* registryKind;
        const char* catalogue;
        const char* drop;
    };
    static const Kind kinds[] = {
        {"TR", "Select DISTINCT RTRIM(RDB$TRIGGER_NAME) AS NAZWA  from RDB$TRIGGERS ORDER BY RDB$TRIGGER_NAME",
         "DROP TRIGGER "},
        {"PR", "Select DISTINCT RTRIM(RDB$PROCEDURE_NAME) AS NAZWA  from RDB$PROCEDURES ORDER BY RDB$PROCEDURE_NAME",
         "DROP PROCEDURE "},
    };
    QStringList dropped;
    fb::Database& db = dm.IBDatabaseZORV();
    for (const Kind& k : kinds) {
        QStringList names, ours;
        try {
            names = catalogueNames(dm, QString::fromLatin1(k.catalogue));
            // The database is shared with the sibling program: only what the
            // registry records as this system's own is ever dropped.
            fb::Transaction tr(db);
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("SELECT NAZWA FROM LPROC WHERE KTO = 'MA' AND TYP = :T"));
            q.setParam(QStringLiteral("T"), QString::fromLatin1(k.registryKind));
            for (q.open(); !q.eof(); q.next())
                ours << q.field(0).toString().trimmed().toUpper();
            q.unprepare();
            tr.commit();
        } catch (const fb::Error& e) {
            core::interaction().message(e.text());
            continue;
        }
        // The registry holds 20 characters: a row of that length stands for
        // the longer names that begin with it.
        const auto isOurs = [&ours](const QString& n) {
            return ours.contains(n) ||
                   (n.size() > schema::kRegistryNameLength && ours.contains(n.left(schema::kRegistryNameLength)));
        };
        QStringList pending;
        for (const QString& n : names)
            if (IsOldYearObject(n, year) && isOurs(n) && core::isPlainIdentifier(n)) pending << n;
        // A procedure that another one of the year still calls cannot go
        // before its caller: the refused ones are tried again after each
        // pass that dropped something, and only what is refused in the end
        // is reported.
        QList<std::pair<QString, QString>> refused;
        for (bool progress = true; progress && !pending.isEmpty();) {
            progress = false;
            refused.clear();
            QStringList again;
            for (const QString& n : pending) {
                try {
                    fb::Transaction tr(db);
                    fb::Query q(db, tr);
                    q.setParamCheck(false);
                    q.setSql(QString::fromLatin1(k.drop) + n);
                    q.execute();
                    q.unprepare();
                    tr.commit();
                    dropped << n;
                    progress = true;
                } catch (const fb::Error& e) {
                    again << n;
                    refused.append({n, e.text()});
                }
            }
            pending = again;
        }
        for (const auto& r : refused)
            core::interaction().message(r.second);
    }
    return dropped;
}

} // namespace admin
