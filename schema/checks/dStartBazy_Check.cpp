// The start-up database check: the login, the version row against the schema
// this build carries, the first use of an empty database, the scheduling of
// the structure check and the login number that tags this run's work rows.
#include "base/types/DateText.h"
#include "schema/checks/dStartBazy.h"

#include "base/interaction/Interaction.h"
#include "core/db/dBazaFB.h"
#include "core/globals/BuildStamp.h"
#include "core/globals/Globals.h"
#include "core/helpers/Periods.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "core/users/Login.h"
#include "schema/procedures/ObjectRegistry.h"
#include "schema/procedures/SecurityObjects.h"
#include "schema/procedures/Triggers.h"

namespace schema {

namespace {

// Asks the server for the role of the running connection instead of relying on a stored setting.
// RDB$DATABASE holds exactly one row, so field 0 can be read without an eof test, and trimming
// removes any padding around the role name. An error yields an empty string.
QString currentRole(core::TdmBazaFB& dm) {
    try {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::Transaction tr(db);
        fb::Query q(db, tr);
        q.setSql(QStringLiteral("SELECT CURRENT_ROLE FROM RDB$DATABASE"));
        q.open();
        const QString r = q.field(0).toString().trimmed();
        q.unprepare();
        tr.commit();
        return r;
    } catch (const fb::Error&) {
        return {};
    }
}

} // namespace

// SYSDBA passes by login name in any letter case. Anyone else needs both the administrator flag
// and a connection that runs under the administrator role now, so an administrator who is
// connected under another role gets false here.
bool TdmStartBazy::IsSchemaAdministrator(core::TdmBazaFB& dm) {
    const core::Globals& gl = core::g();
    if (gl.DbUserName.toUpper() == u"SYSDBA") return true;
    return gl.IsAdministrator && currentRole(dm).compare(core::AdminRoleName(), Qt::CaseInsensitive) == 0;
}

// Builds the trigger text with the administrator role name set into it. The row's owner is taken
// from OLD.LOGUZ, so writing a new login into the row does not change the outcome. For user OPER1
// a stored 'oper1 ' is trimmed and raised to OPER1 and the update passes, while a null LOGUZ
// becomes '' and is refused.
QString TdmStartBazy::OperatorRowGuardScript() {
    const QString admin = core::AdminRoleName();
    return QStringLiteral(
               "CREATE OR ALTER TRIGGER TRU_MYUSERS_WLASNY FOR MYUSERS ACTIVE BEFORE UPDATE POSITION 100 AS\n"
               "BEGIN\n"
               "  IF (CURRENT_USER <> 'SYSDBA' AND CURRENT_ROLE NOT IN ('") +
           admin +
           QStringLiteral("', 'RDB$ADMIN')\n"
                          "      AND UPPER(TRIM(COALESCE(OLD.LOGUZ, ''))) <> CURRENT_USER) THEN\n"
                          "    EXCEPTION E_MYUSERS_CUDZY;\n"
                          "END#\n");
}

// The exception has to exist before the grant and the trigger that name it. A plain CREATE
// EXCEPTION fails on a second run, hence the test, while the grant and CREATE OR ALTER can be
// repeated at each administrator login.
void TdmStartBazy::EnsureOperatorRowGuard(core::TdmBazaFB& dm) {
    if (!ExceptionExists(dm, QStringLiteral("E_MYUSERS_CUDZY")))
        dm.RunScript(
            QStringLiteral("CREATE EXCEPTION E_MYUSERS_CUDZY 'Operator zmienia tylko swoje dane';#\n"));
    dm.RunScript(QStringLiteral("GRANT USAGE ON EXCEPTION E_MYUSERS_CUDZY TO PUBLIC;#\n") +
                 OperatorRowGuardScript());
}

// The order of steps matters: login, version row, definitions, tables, sequence and grants, and
// last the login number. Each way out that sets StopStartup leaves the later steps undone.
void TdmStartBazy::CheckDatabaseAtStart(core::TdmBazaFB& dm) {
    core::Globals& gl = core::g();
    core::TParam& p = core::ParamStore();
    if (!core::ShowLoginDialog(QStringLiteral("Qarto FK(SQL)"))) {
        gl.StopStartup = true;
        return;
    }
    const bool admin = IsSchemaAdministrator(dm);
    // The query on WERSJA below needs the table to exist, so an administrator makes it first. On a
    // database without WERSJA any other user ends in the error branch of that query.
    if (admin) EnsureStartupTables(dm);
    core::LoadActiveMonth();
    gl.NoAccountPadding = p.ReadBool(QStringLiteral("KontoBezDopelnienia"), false, core::ScopeGlobal);

    const QDate schemaDate = core::DateFromYyyymmdd(core::SchemaDateText());
    bool older = false;
    try {
        fb::Database& db = dm.IBDatabaseZORV();
        fb::Transaction tr(db);
        QDate stored;
        {
            fb::Query q(db, tr);
            q.setSql(QStringLiteral("Select * from WERSJA"));
            q.open();
            if (!q.eof()) stored = q.field(QStringLiteral("DATA")).toDate();
            q.unprepare();
        }
        // A row without a date is a new database, not an older one.
        older = stored.isValid() && stored < schemaDate;
        if (admin) {
            fb::Query q(db, tr);
            // No row and a row with an empty DATA both leave stored invalid, and both count as a
            // new database. FirstRunFlag set here drives the first-use block further down.
            if (!stored.isValid()) {
                gl.FirstRunFlag = true;
                q.setSql(QStringLiteral("INSERT INTO WERSJA (LP,WERSJABAZY,DATA ) VALUES (1,:V,:xData)"));
                q.setParam(QStringLiteral("V"), core::SchemaVersionText());
                q.setParam(QStringLiteral("xData"), schemaDate);
                q.execute();
            } else if (older || gl.FirstRunFlag) {
                // This also runs for a current version row when FirstRunFlag was already set
                // before the check.
                q.setSql(
                    QStringLiteral("UPDATE WERSJA SET dataexe=:de,WERSJABAZY=:V, DATA=:xData Where LP=1 "));
                q.setParam(QStringLiteral("de"), core::BuildStamp());
                q.setParam(QStringLiteral("V"), core::SchemaVersionText());
                q.setParam(QStringLiteral("xData"), schemaDate);
                q.execute();
            }
            q.unprepare();
        } else if (older) {
            // An operator is told that the structure check is needed, but the start-up goes on,
            // since StopStartup stays as it was.
            core::interaction().message(
                QStringLiteral("Wymagane jest sprawdzenie struktur tabel oraz procdur składowanych") + u'\r' +
                QStringLiteral("Operacje te może wykonać operator SYSDBA"));
        }
        tr.commit();
    } catch (const fb::Error&) {
        core::interaction().message(QStringLiteral("Brak uprawnien do programu"));
        gl.StopStartup = true;
        return;
    }

    dm.OpenParameterCache();
    // Must come before the EnsureTable calls below, because EnsureTable returns without a word
    // when it finds no definition.
    LoadDefinitions();
    if (gl.FirstRunFlag) {
        for (const char* t : {"MYUSERS", "PRAWA_USER", "KIERUNKI", "STVAT", "NAZCENY", "LPROC", "COROBIL"})
            EnsureTable(dm, QString::fromLatin1(t));
        dm.RunScript(MojeTblProcedureScript());
        gl.UpgradeMarker = 7777;
    }
    // The variable older was worked out before the version row was updated, so it still holds here
    // although the row now carries the new date. Reading the row again at this point would lose
    // the reason for the structure check.
    if (admin && older) gl.UpgradeMarker = 7777;
    gl.AccountMarkerEnabled = p.ReadBool(QStringLiteral("CzyJestWyroznikKonta"), false, core::ScopeGlobal);

    if (admin) {
        // The sequence must be there before the grants below can name it, and without those grants
        // an operator could not draw the number at the end of this method.
        EnsureSessionSequence(dm);
        // Every login draws its number, whatever role it works under.
        dm.RunScript(QStringLiteral("GRANT USAGE ON SEQUENCE GEN_LWPMA TO ROLA_SELECT;#\n"
                                    "GRANT USAGE ON SEQUENCE GEN_LWPMA TO ") +
                     core::AdminRoleName() + QStringLiteral(";#\n"));
        EnsureOperatorRowGuard(dm);
        EnsureSecurityObjects(dm);
        // No copy of any password is kept in the version row: an older one is wiped.
        dm.ExecSQL(QStringLiteral("UPDATE WERSJA SET TEKST4='' WHERE TEKST4 IS NOT NULL AND TEKST4<>''"));
        // Logs a version change once per program version: the count looks for a row with the same
        // OPERACJA and OPIS, so later logins with the same version add nothing. A database error
        // here does not stop the start-up.
        try {
            const QString description = QStringLiteral("WERSJA:") + core::ProgramVersionText();
            fb::Database& db = dm.IBDatabaseZORV();
            fb::Transaction tr(db);
            fb::Query q(db, tr);
            q.setSql(
                QStringLiteral("Select Count(*) As ILE from COROBIL WHERE OPERACJA=:OPER AND OPIS=:OPIS"));
            q.setParam(QStringLiteral("OPER"), QStringLiteral("ZMIANA WERSJI"));
            q.setParam(QStringLiteral("OPIS"), description);
            q.open();
            const qint64 count = q.field(0).toInt();
            q.unprepare();
            tr.commit();
            if (count == 0)
                dm.LogOperation(QStringLiteral("FK"), QStringLiteral("ZMIANA WERSJI"), description);
        } catch (const fb::Error&) {
        }
    }
    try {
        // This run's number comes from a sequence, so two logins at the same moment draw different
        // values. Without a number the start-up is stopped.
        gl.SessionNumber = static_cast<int>(dm.NextGeneratorValue(QStringLiteral("GEN_LWPMA")));
    } catch (const fb::Error& e) {
        core::interaction().message(e.textFromSecondLine());
        gl.StopStartup = true;
    }
}

} // namespace schema
