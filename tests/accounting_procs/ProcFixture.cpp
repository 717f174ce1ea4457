/*
 * Prepares the database on which the accounting procedure tests run, and reads query results back
 * as text for them to compare. procedureTemplate has buildProcedureTemplate copy the general
 * template, add the base procedures that are lacking and then create the accounting ones for the
 * current year. ProcTest names that file as its template and keeps the same year for its
 * statements. Its rows method turns each field into text, so expected values can be written as
 * plain strings.
 */
#include "tests/accounting_procs/ProcFixture.h"

#include "core/globals/Globals.h"
#include "core/params/Param.h"
#include "server/accounting/ProceduresFk.h"

#include <QDate>
#include <QFile>

namespace accprocs {

QString templateYear() { return QString::number(QDate::currentDate().year()); }

namespace {
// The base procedures the accounting procedures call, where the database
// lacks them.
const char* const kBaseProcedures[][2] = {
    {"P_DNID1D2", R"(CREATE PROCEDURE P_DNID1D2 (PD1 DATE, PD2 DATE)
RETURNS (DNI DOM_INT)
AS
BEGIN
  DNI = 0;
  IF (PD1 IS NOT NULL AND PD2 IS NOT NULL AND PD2 > PD1) THEN DNI = PD2 - PD1;
  SUSPEND;
END#)"},
    {"P_USUNZNAK", R"(CREATE PROCEDURE P_USUNZNAK (PKONTO VARCHAR(20), PZNAK CHAR(1))
RETURNS (KONTO VARCHAR(20))
AS
BEGIN
  KONTO = REPLACE(PKONTO, PZNAK, '');
  SUSPEND;
END#)"},
    {"P_ZAMIANA_XY", R"(CREATE PROCEDURE P_ZAMIANA_XY (PPREFIX VARCHAR(20), PKONTO VARCHAR(20))
RETURNS (KONTO VARCHAR(20))
AS
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE C VARCHAR(1);
DECLARE VARIABLE P VARCHAR(20);
BEGIN
  P = TRIM(TRAILING FROM PPREFIX);
  KONTO = '';
  I = 1;
  WHILE (I <= CHAR_LENGTH(P)) DO
  BEGIN
    C = SUBSTRING(P FROM I FOR 1);
    IF (C IN ('X', 'Y', 'Z')) THEN C = SUBSTRING(PKONTO FROM I FOR 1);
    KONTO = KONTO || C;
    I = I + 1;
  END
  SUSPEND;
END#)"},
};

} // namespace

// A procedure that is already there stays as it is, whatever its body. This has to run before
// CreateProceduresFk, whose procedures call these.
void ensureBaseProcedures(core::TdmBazaFB& dm) {
    for (const auto& proc : kBaseProcedures) {
        if (!dm.QueryExists(QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = '%1'")
                                .arg(QLatin1String(proc[0]))))
            dm.RunScript(QString::fromUtf8(proc[1]));
    }
}

namespace {
// The work is done in a ".building" file that is renamed at the end, so a build that fails half
// way leaves nothing under the final name.
void buildProcedureTemplate(const QString& path) {
    const QString base = testsupport::templateDatabase();
    testsupport::WorkingFolder wf;
    core::ScopedScriptedInteraction ui;
    testsupport::resetGlobals();
    core::g().DbUserName = QStringLiteral("SYSDBA");
    core::g().IsAdministrator = true;
    core::ParamStore().StationNumber = 1;
    const QString building = path + QStringLiteral(".building");
    // QFile::copy does not overwrite, so a file left by an interrupted build would make the copy
    // fail.
    QFile::remove(building);
    if (!QFile::copy(base, building)) throw std::runtime_error("template could not be copied");
    // QFile::copy takes over the permissions of the source, and a read-only copy could not be
    // altered.
    QFile(building).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        // The inner block ends the connection object before the file is renamed.
        core::TdmBazaFB dm;
        core::setDmBazaFB(&dm);
        if (!dm.OpenDatabase(QString(), building, QString(), false))
            throw std::runtime_error("procedure template did not open");
        ensureBaseProcedures(dm);
        server::CreateProceduresFk(dm, templateYear());
        // Any message shown while the procedures were created counts as a failure, so a partly
        // filled template is not put in place.
        if (!ui.messages().isEmpty())
            throw std::runtime_error(("procedure script: " + ui.messages().join('\n')).toStdString());
        dm.Disconnect();
        // The global pointer would otherwise outlive the local dm it points to.
        core::setDmBazaFB(nullptr);
    }
    if (!QFile::rename(building, path)) throw std::runtime_error("procedure template could not be moved in place");
    // Clears the SYSDBA login and the administrator flag set above, so they do not reach the
    // tests.
    testsupport::resetGlobals();
}
} // namespace

QString text(const fb::Value& v) {
    if (v.isNull()) return QStringLiteral("<null>");
    QString s = v.toString();
    // Decimals of any scale are shown with two places at least: 100.0000 as 100.00.
    if (v.type() == fb::Value::Type::Decimal && s.contains(u'.')) {
        while (s.size() - s.indexOf(u'.') > 3 && s.endsWith(u'0')) s.chop(1);
        if (s.size() - s.indexOf(u'.') == 2) s += u'0';
    }
    return s;
}

QString procedureTemplate() {
    return testsupport::databaseBuiltOnce(QStringLiteral("accounting_procs.fdb"), buildProcedureTemplate);
}

QString ProcTest::templatePath() { return procedureTemplate(); }

void ProcTest::SetUp() {
    DbTest::SetUp();
    year = templateYear();
}

QList<Row> ProcTest::rows(const QString& sql) {
    QList<Row> out;
    fb::Transaction tr(dm().IBDatabaseZORV());
    fb::Query q(dm().IBDatabaseZORV(), tr);
    q.setSql(y(sql));
    for (q.open(); !q.eof(); q.next()) {
        Row r;
        // Keys are the column names in capitals, so tests look them up that way whatever the case
        // in the SQL.
        for (int i = 0; i < q.fieldCount(); ++i) r.insert(q.fieldInfo(i).name.toUpper(), text(q.field(i)));
        out << r;
    }
    q.close();
    q.unprepare();
    tr.commit();
    return out;
}

Row ProcTest::row(const QString& sql) {
    const QList<Row> all = rows(sql);
    // No result gives an empty Row instead of a failure; of several rows the first is taken.
    return all.isEmpty() ? Row() : all.first();
}

void ProcTest::run(const QString& sql) { exec(y(sql)); }

} // namespace accprocs
