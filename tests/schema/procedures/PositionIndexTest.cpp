// The last position of a register table comes from a descending index on the
// register's key columns and LP_REJ: a new database has the indexes, and the
// structure check gives them to a database made before them, whose position
// procedure then reads the same positions by a probe.
#include "schema/checks/dStartBazy.h"
#include "schema/procedures/BaseProcedures.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"

#include <QDate>

namespace {

const char* const kIndexes[][2] = {{"IDX_REJZAKLPREJ", "REJZAK:REJ;ROKMC;LP_REJ"},
                                   {"IDX_REJSPRZLPREJ", "REJSPRZ:REJ;ROKMC;LP_REJ"},
                                   {"IDX_REJMAGLPREJ", "REJMAG:MAGAZYN;RODZ_DOK;ROKMC;LP_REJ"}};

class PositionIndexes : public testsupport::DbTest {
protected:
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    // "TABLE:COLUMNS" of a descending index, "<none>" when there is none or it ascends.
    QString descendingIndex(const char* name) {
        const QStringList r = schematest::rows(
            db(),
            QStringLiteral("SELECT TRIM(I.RDB$RELATION_NAME) || ':' || (SELECT LIST(TRIM(S.RDB$FIELD_NAME), "
                           "';') FROM (SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS S2 WHERE "
                           "S2.RDB$INDEX_NAME = I.RDB$INDEX_NAME ORDER BY S2.RDB$FIELD_POSITION) S) "
                           "FROM RDB$INDICES I WHERE I.RDB$INDEX_NAME = '") +
                QLatin1String(name) + QStringLiteral("' AND I.RDB$INDEX_TYPE = 1"));
        return r.isEmpty() ? QStringLiteral("<none>") : r.first();
    }
    QString lastPosition(const char* file, int reg, const char* mag = "", const char* kind = "") {
        const QStringList r = schematest::rows(
            db(), QStringLiteral("SELECT COALESCE(MAXLP, 0) FROM P_LASTLPREJ('%1', '%2.05', %3, '%4', '%5')")
                      .arg(QLatin1String(file), year)
                      .arg(reg)
                      .arg(QLatin1String(mag), QLatin1String(kind)));
        return r.isEmpty() ? QStringLiteral("<none>") : r.first();
    }
    const QString year = QString::number(QDate::currentDate().year());
};

TEST_F(PositionIndexes, ANewDatabaseHasThemAndAnOlderOneGetsThemFromTheStructureCheck) {
    for (const auto& ix : kIndexes)
        EXPECT_EQ(descendingIndex(ix[0]), QLatin1String(ix[1])) << ix[0];

    // A database made before the indexes: the procedure without its plan, no indexes.
    dm().RunScript(QStringLiteral(
        "CREATE OR ALTER PROCEDURE P_LASTLPREJ (PPLIK VARCHAR(10), PROKMC VARCHAR(7), PREJ DOM_INT, "
        "PMAG DOM_MAG, PRODZDOK CHAR(4)) RETURNS (MAXLP DOM_INT) AS BEGIN MAXLP = NULL; SUSPEND; END#\n"
        "DROP INDEX IDX_REJZAKLPREJ#\nDROP INDEX IDX_REJSPRZLPREJ#\nDROP INDEX IDX_REJMAGLPREJ#\n"));
    ASSERT_EQ(ui().messages(), QStringList());
    for (const auto& ix : kIndexes)
        ASSERT_EQ(descendingIndex(ix[0]), QStringLiteral("<none>")) << ix[0];
    const QString p = year + QStringLiteral(".05");
    for (int i = 1; i <= 30; ++i) {
        exec(QStringLiteral("INSERT INTO REJZAK (NR_PACZKI, ROKMC, REJ, LP_REJ) VALUES (%1, '%2', %3, %4)")
                 .arg(i)
                 .arg(i % 3 ? p : year + QStringLiteral(".04"))
                 .arg(i % 2 ? 7 : 8)
                 .arg(i));
        exec(QStringLiteral("INSERT INTO REJSPRZ (NR_PACZKI, ROKMC, REJ, LP_REJ) VALUES (%1, '%2', 7, %3)")
                 .arg(i)
                 .arg(p)
                 .arg(i % 5 == 0 ? QStringLiteral("NULL") : QString::number(i)));
        exec(QStringLiteral(
                 "INSERT INTO REJMAG (NR_PACZKI, ROKMC, MAGAZYN, RODZ_DOK, LP_REJ) VALUES (%1, '%2', "
                 "'%3', 'PZ', %4)")
                 .arg(i)
                 .arg(p)
                 .arg(i % 2 ? QStringLiteral("M1") : QStringLiteral("M2"))
                 .arg(i));
    }

    schema::TdmStartBazy start;
    start.LoadDefinitions();
    for (const char* t : {"REJZAK", "REJSPRZ", "REJMAG"})
        start.EnsureTable(dm(), QLatin1String(t));
    schema::CreateBaseProcedures(dm(), year);
    EXPECT_EQ(ui().messages(), QStringList());
    for (const auto& ix : kIndexes)
        EXPECT_EQ(descendingIndex(ix[0]), QLatin1String(ix[1])) << ix[0];

    // The greatest position of the register and period; a missing one does not count.
    EXPECT_EQ(lastPosition("REJZAK", 7), QStringLiteral("29"));
    EXPECT_EQ(lastPosition("REJZAK", 8), QStringLiteral("28"));
    EXPECT_EQ(lastPosition("REJZAK", 9), QStringLiteral("0"));
    EXPECT_EQ(lastPosition("REJSPRZ", 7), QStringLiteral("29"));
    EXPECT_EQ(lastPosition("REJMAG", 0, "M1", "PZ"), QStringLiteral("29"));
    EXPECT_EQ(lastPosition("REJMAG", 0, "M2", "PZ"), QStringLiteral("30"));
    EXPECT_EQ(lastPosition("REJMAG", 0, "M2", "WZ"), QStringLiteral("0"));
}

} // namespace
