// What keeps a stored report from turning on whoever runs it: a text that
// runs statements of its own or reaches another server is refused before it
// reaches the server; only administrators write the definitions (an operator
// keeps his choice sets and his columns' looks); a text another login changed
// is shown and asked about before it runs.

#include "tests/sqlreports/SqlReportsFixture.h"

#include "core/db/dBazaFB.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Error.h"
#include "platform/db/Plans.h"
#include "platform/db/Query.h"
#include "platform/db/Statements.h"
#include "schema/procedures/Grants.h"
#include "sqlreports/ReportResult.h"

#include <gtest/gtest.h>

namespace sqlreportstest {
namespace {

class SqlReportSafety : public SqlReportsTest {
protected:
    void TearDown() override {
        for (auto& [name, module] : logins_)
            module->Disconnect();
        logins_.clear();
        core::g().DbUserName = owner_;
        SqlReportsTest::TearDown();
    }
    // A second login on the test database under role; the program's own
    // connection (SYSDBA) stays as it was.
    core::TdmBazaFB& login(const QString& name, const QString& role) {
        if (owner_.isEmpty()) owner_ = core::g().DbUserName;
        exec(QStringLiteral("GRANT %1 TO %2").arg(role, name));
        auto module = std::make_unique<core::TdmBazaFB>();
        core::g().DbUserName = name;
        EXPECT_TRUE(module->OpenDatabase(QString(), dbPath(), role, false))
            << ui().messages().join('\n').toStdString();
        core::g().DbUserName = owner_;
        ui().clear();
        core::TdmBazaFB& m = *module;
        logins_.emplace_back(name, std::move(module));
        return m;
    }
    // Runs one statement in its own transaction: the server's refusal, or empty when it ran.
    static QString attempt(core::TdmBazaFB& who, const QString& sql) {
        try {
            fb::execute(who.IBDatabaseZORV(), sql);
            return {};
        } catch (const fb::Error& e) {
            return e.text().isEmpty() ? QStringLiteral("?") : e.text();
        }
    }
    QString column(int key, const QString& name) {
        return scalar(QStringLiteral("SELECT ") + name + QStringLiteral(" FROM RAPDOWOLNY WHERE KLUCZ=") +
                      QString::number(key))
            .toString()
            .trimmed();
    }

    QString owner_;
    std::vector<std::pair<QString, std::unique_ptr<core::TdmBazaFB>>> logins_;
};

TEST_F(SqlReportSafety, ATextThatRunsStatementsOrReachesOutIsRefusedBeforeTheServer) {
    const QString texts[] = {
        QStringLiteral("EXECUTE BLOCK RETURNS (W VARCHAR(400)) AS DECLARE S VARCHAR(400); BEGIN "
                       "FOR SELECT WARTOSC FROM P_SEKRET('ZAKLADY', '01') INTO :S DO "
                       "EXECUTE STATEMENT 'SELECT 1 FROM RDB$DATABASE' ON EXTERNAL '127.0.0.2:/x' || :S "
                       "INTO :W; SUSPEND; END"),
        QStringLiteral("execute block returns (n integer) as begin\n"
                       "  execute -- nic\n"
                       "  statement 'delete from rapdowolny'; n = 1; suspend; end"),
        QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM RDB$DATABASE) "
                       "/* */ ON/**/EXTERNAL 'h:/b'"),
    };
    QStringList prepared;
    fb::setPrepareTrace([&](fb::Database&, const QString& sql) { prepared << sql; });
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        ui().clear();
        sqlreports::ReportResult r;
        EXPECT_FALSE(r.Open(dm(), text, {}));
        EXPECT_FALSE(r.dataSet().active());
        ASSERT_EQ(ui().messages().size(), 1);
        EXPECT_TRUE(ui().messages().first().startsWith(QStringLiteral("Wpisany tekst nie może wykonywać")))
            << ui().messages().first().toStdString();
    }
    fb::setPrepareTrace({});
    // Only the change log's row was prepared; the text itself never was.
    for (const QString& sql : prepared)
        EXPECT_TRUE(sql.startsWith(QStringLiteral("INSERT INTO COROBIL"))) << sql.toStdString();
    // Logged all the same: the change log keeps what was to run.
    for (const QString& text : texts)
        EXPECT_EQ(fb::readRow(
                      dm().IBDatabaseZORV(),
                      QStringLiteral("SELECT COUNT(*) FROM COROBIL WHERE OPERACJA='RAPORT SQL' AND OPIS=:T"),
                      {{QStringLiteral("T"), text.left(100)}})
                      ->at(0)
                      .toInt(),
                  1);

    addDefinition(QStringLiteral("W1"), 1, QStringLiteral("Zwykły"), QStringLiteral("x"));
    ui().clear();
    sqlreports::ReportResult r;
    ASSERT_TRUE(r.Open(dm(), QStringLiteral("SELECT TYTUL FROM RAPDOWOLNY WHERE TYP = 'W1'"), {}))
        << ui().messages().join('\n').toStdString();
    EXPECT_EQ(rowsOf(r.dataSet()), QStringList{QStringLiteral("Zwykły")});
}

TEST_F(SqlReportSafety, OnlyAnAdministratorWritesDefinitionsAndTheServerStampsTheirChanges) {
    const int report = addDefinition(QStringLiteral("W1"), 1, QStringLiteral("Raport"),
                                     QStringLiteral("select 1 from rdb$database"));
    const int set = addDefinition(QStringLiteral("YK"), 0, QStringLiteral("Moi"), QStringLiteral("1;2;"));
    core::g().IsAdministrator = true;
    schema::GrantTableRights(dm());
    core::TdmBazaFB& jan = login(QStringLiteral("JAN"), QStringLiteral("ROLA_SELECT"));
    const QString refusal = QStringLiteral("Definicje raportów zmienia tylko administrator");
    struct Case {
        QString sql;
        bool refused;
    };
    const Case cases[] = {
        {QStringLiteral("UPDATE RAPDOWOLNY SET TRESC = 'select 2 from rdb$database' WHERE KLUCZ = %1")
             .arg(report),
         true},
        {QStringLiteral("UPDATE RAPDOWOLNY SET TXT_PROC = 'CREATE PROCEDURE X AS BEGIN END' WHERE KLUCZ = %1")
             .arg(report),
         true},
        {QStringLiteral("UPDATE RAPDOWOLNY SET UPRAWNIENI = ';7;' WHERE KLUCZ = %1").arg(report), true},
        {QStringLiteral(
             "INSERT INTO RAPDOWOLNY (TYP, LP, TYTUL, TRESC) VALUES ('W1', 2, 'Mój', 'select 3 from "
             "rdb$database')"),
         true},
        {QStringLiteral("DELETE FROM RAPDOWOLNY WHERE KLUCZ = %1").arg(report), true},
        // A choice set does not become a report.
        {QStringLiteral("UPDATE RAPDOWOLNY SET TYP = 'W1' WHERE KLUCZ = %1").arg(set), true},
        {QStringLiteral("UPDATE RAPDOWOLNY SET PROPERTY = 'LP,Lp,40,0' WHERE KLUCZ = %1").arg(report), false},
        {QStringLiteral("UPDATE RAPDOWOLNY SET TRESC = '3;' WHERE KLUCZ = %1").arg(set), false},
        {QStringLiteral("INSERT INTO RAPDOWOLNY (TYP, TYTUL, TRESC) VALUES ('YG', 'Grupy', 'A;')"), false},
    };
    for (const Case& c : cases) {
        const QString got = attempt(jan, c.sql);
        EXPECT_EQ(got.contains(refusal), c.refused) << c.sql.toStdString() << ": " << got.toStdString();
        if (!c.refused) EXPECT_EQ(got, QString()) << c.sql.toStdString();
    }
    EXPECT_EQ(column(report, QStringLiteral("TRESC")), QStringLiteral("select 1 from rdb$database"));
    EXPECT_EQ(column(report, QStringLiteral("PROPERTY")), QStringLiteral("LP,Lp,40,0"));
    EXPECT_EQ(column(set, QStringLiteral("TYP")), QStringLiteral("YK"));

    // The login and the server's time of the last change of a text, whatever the row says.
    core::TdmBazaFB& anna = login(QStringLiteral("ANNA"), core::AdminRoleName());
    EXPECT_EQ(attempt(anna, QStringLiteral("UPDATE RAPDOWOLNY SET TRESC = 'select 4 from rdb$database', "
                                           "ZMIENIL = 'JAN', ZMIENIONO = '2001-01-01' WHERE KLUCZ = %1")
                                .arg(report)),
              QString());
    EXPECT_EQ(column(report, QStringLiteral("ZMIENIL")), QStringLiteral("ANNA"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATEDIFF(MINUTE, ZMIENIONO, CURRENT_TIMESTAMP) FROM RAPDOWOLNY "
                                    "WHERE KLUCZ=%1")
                         .arg(report))
                  .toInt(),
              0);
    // A change of its looks alone leaves the stamp.
    EXPECT_EQ(
        attempt(anna, QStringLiteral("UPDATE RAPDOWOLNY SET PROPERTY = '', ZMIENIL = 'X' WHERE KLUCZ = %1")
                          .arg(report)),
        QString());
    EXPECT_EQ(column(report, QStringLiteral("ZMIENIL")), QStringLiteral("ANNA"));
}

// The question comes once for each change by another login, with the text
// that is about to run; No runs nothing and keeps the question for next time.
TEST_F(SqlReportSafety, ATextAnotherLoginChangedIsShownAndAskedAboutOnce) {
    const int key = addDefinition(QStringLiteral("W1"), 1, QStringLiteral("Raport"),
                                  QStringLiteral("select 1 from rdb$database"));
    core::g().IsAdministrator = true;
    const QString mine = QStringLiteral("select 1 from rdb$database");
    EXPECT_TRUE(sqlreports::ConfirmChangedText(dm(), key, mine, false)) << "his own text";
    EXPECT_TRUE(ui().log().empty());

    core::TdmBazaFB& anna = login(QStringLiteral("ANNA"), core::AdminRoleName());
    const QString hers = QStringLiteral("select nazwa from kartod");
    fb::execute(anna.IBDatabaseZORV(), QStringLiteral("UPDATE RAPDOWOLNY SET TRESC = :T WHERE KLUCZ = :K"),
                {{QStringLiteral("T"), hers}, {QStringLiteral("K"), key}});
    struct Step {
        std::optional<core::Answer> answer; // none: no question expected
        bool runs;
    };
    const Step steps[] = {{core::Answer::No, false}, {core::Answer::Yes, true}, {std::nullopt, true}};
    for (const Step& s : steps) {
        ui().clear();
        if (s.answer) ui().answer(*s.answer);
        EXPECT_EQ(sqlreports::ConfirmChangedText(dm(), key, hers, false), s.runs);
        const QStringList asked = ui().texts(core::ScriptedInteraction::Kind::Question);
        ASSERT_EQ(asked.size(), s.answer ? 1 : 0);
        if (s.answer) {
            EXPECT_TRUE(asked.first().startsWith(QStringLiteral("Treść tego raportu zmienił ANNA (")))
                << asked.first().toStdString();
            EXPECT_TRUE(asked.first().contains(hers));
        }
    }

    // Her next change of the script asks again; refused, nothing runs and nothing is stored.
    fb::execute(
        anna.IBDatabaseZORV(), QStringLiteral("UPDATE RAPDOWOLNY SET TXT_PROC = :T WHERE KLUCZ = :K"),
        {{QStringLiteral("T"), QStringLiteral("CREATE VIEW V_ANNA AS SELECT 1 AS A FROM RDB$DATABASE")},
         {QStringLiteral("K"), key}});
    ui().clear();
    ui().answer(core::Answer::No);
    EXPECT_FALSE(sqlreports::RunDefinitionScript(
        dm(), key, QStringLiteral("CREATE VIEW V_ANNA AS SELECT 1 AS A FROM RDB$DATABASE")));
    EXPECT_TRUE(ui().texts(core::ScriptedInteraction::Kind::Question)
                    .value(0)
                    .startsWith(QStringLiteral("Skrypt tej definicji zmienił ANNA (")));
    EXPECT_EQ(ui().messages(), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'V_ANNA'"))
                  .toInt(),
              0);
}

} // namespace
} // namespace sqlreportstest
