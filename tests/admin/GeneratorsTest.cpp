// Generators' start values, lagging generators, the record counts and the
// procedure-creation count.
#include "admin/server/Generators.h"
#include "admin/windows/fAdminSQLa.h"
#include "core/globals/Globals.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/data/DataSet.h"
#include "tests/support/Catalogue.h"
#include "tests/support/TestDb.h"
#include "ui/fViewQuery.h"

#include <QFile>

using schematest::rows;

namespace {

// Runs the generator functions against a test database: setting start values, reporting generators
// that lag behind their keys, and counting records. The start-value test goes through a table of
// installation profiles, resetting two generators and the WERSJA field before each case and
// reading them back through value(). Answers to the program's questions are queued in ui() before
// the call that asks them.
class GeneratorsTest : public testsupport::DbTest {
protected:
    // The profile options set in the cases are overrides kept outside the fixture, so they are
    // cleared here or the next test would inherit them.
    void TearDown() override {
        core::clearProfileOverrides();
        DbTest::TearDown();
    }
    fb::Database& db() { return dm().IBDatabaseZORV(); }
    // GEN_ID with a step of 0 reads the generator without moving it, so checking a value does not
    // change it.
    qint64 value(const QString& generator) {
        return scalar(QStringLiteral("SELECT GEN_ID(") + generator + QStringLiteral(", 0) FROM RDB$DATABASE"))
            .toInt();
    }
    // Picks the first program generator with FK_ in its name, or an empty string when there is
    // none; the test asserts that it is not empty before using it in SQL.
    QString ledgerGenerator() {
        for (const QString& g : admin::ProgramGenerators(dm()))
            if (g.contains(QStringLiteral("FK_"))) return g;
        return {};
    }
    // The operator id generator is passed over as well, because the test expects that one to stay
    // untouched.
    QString plainGenerator() {
        for (const QString& g : admin::ProgramGenerators(dm()))
            if (!g.contains(QStringLiteral("FK_")) && g != admin::kOperatorIdGenerator) return g;
        return {};
    }
};

// Both values fit 1000000000 + 10000000 * shop, so 12 gives 1120000000. The same sum for 123 is
// 2230000000, above the 32-bit limit of 2147483647, and no value is expected.
TEST(ShopStartValue, TwoDigitsMakeTheRangeAndThreeAreNoInteger) {
    EXPECT_EQ(admin::ShopStartValue(5), 1050000000);
    EXPECT_EQ(admin::ShopStartValue(12), 1120000000);
    EXPECT_EQ(admin::ShopStartValue(123), std::nullopt);
    EXPECT_EQ(admin::ProcedureCreationText(41),
              QStringLiteral("Było już wykonanych 41 CREATE PROCEDURE\r\n Limit jest 32839"));
}

TEST_F(GeneratorsTest, StartValuesFollowTheInstallationAndNeverTouchTheOperatorIds) {
    const QString ledger = ledgerGenerator();
    const QString plain = plainGenerator();
    ASSERT_FALSE(ledger.isEmpty());
    ASSERT_FALSE(plain.isEmpty());
    exec(QStringLiteral("ALTER SEQUENCE GEN_IDUZ RESTART WITH 7"));

    struct Case {
        const char* name;
        bool group, shops;
        QStringList inputs;
        std::optional<QStringList> chosen; // the choice list's answer, when it is asked
        qint64 plainValue, ledgerValue;    // -1: unchanged
    };
    // With a group or shops the FK_ generator starts 5000000 above the plain one: shop 12 gives
    // 1120000000 and 1125000000. With neither, only the chosen generators move, and the distance
    // is 50000000: 200000000 becomes 250000000. The "group" case has shops switched on too and
    // still takes its input as a start value, not as a shop number. "300 000 000" shows that
    // spaces in the number are accepted.
    const Case cases[] = {
        {"shop 12", false, true, {"12"}, std::nullopt, 1120000000, 1125000000},
        {"group", true, true, {"500000000"}, std::nullopt, 500000000, 505000000},
        {"group, other start", true, false, {"300 000 000"}, std::nullopt, 300000000, 305000000},
        {"chosen only", false, false, {"200000000"}, QStringList{ledger}, -1, 250000000},
        {"nothing chosen", false, false, {"210000000"}, std::nullopt, -1, -1},
        {"three-digit shop", false, true, {"123"}, std::nullopt, -1, -1},
        {"shop cancelled", false, true, {}, std::nullopt, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two restart values differ from each other and from the values the cases set, so an
        // untouched generator can be told from one that was set or mixed up with the other.
        exec(QStringLiteral("ALTER SEQUENCE ") + plain + QStringLiteral(" RESTART WITH 11"));
        exec(QStringLiteral("ALTER SEQUENCE ") + ledger + QStringLiteral(" RESTART WITH 12"));
        exec(QStringLiteral("UPDATE WERSJA SET INIC_GEN_FK = 0"));
        core::setProfileOption(QStringLiteral("IsMultiDatabaseGroup"), c.group);
        core::setProfileOption(QStringLiteral("UsesShops"), c.shops);
        ui().clear();
        for (const QString& in : c.inputs)
            ui().answerInput(in);
        // An empty input list stands for a cancelled question, which is answered with nullopt.
        if (c.inputs.isEmpty()) ui().answerInput(std::nullopt);
        bool asked = false;
        const bool set = admin::AskGeneratorStarts(dm(), [&](const QStringList& names) {
            asked = true;
            EXPECT_TRUE(names.contains(ledger));
            return c.chosen;
        });
        // The choice list is offered only when the installation is neither a group nor one with
        // shops.
        EXPECT_EQ(asked, !c.group && !c.shops);
        EXPECT_EQ(set, c.ledgerValue >= 0);
        EXPECT_EQ(value(plain), c.plainValue < 0 ? 11 : c.plainValue);
        EXPECT_EQ(value(ledger), c.ledgerValue < 0 ? 12 : c.ledgerValue);
        // WERSJA keeps the FK_ generator's start value, 1125000000 for shop 12, and stays 0 when
        // nothing was set.
        EXPECT_EQ(scalar("SELECT INIC_GEN_FK FROM WERSJA").toInt(), c.ledgerValue < 0 ? 0 : c.ledgerValue);
        EXPECT_EQ(value(QStringLiteral("GEN_IDUZ")), 7);
        if (set) EXPECT_EQ(ui().messages(), QStringList{"Generatory ustawione"});
    }

    // Not an administrator: nothing is asked, nothing changes.
    core::g().IsAdministrator = false;
    // The log is emptied first so that any question asked by the next call would show in it.
    ui().clear();
    EXPECT_FALSE(admin::AskGeneratorStarts(dm(), {}));
    EXPECT_TRUE(ui().log().empty());
}

TEST_F(GeneratorsTest, OnlyKeyGeneratorsBehindTheKeysOfListedTablesAreReported) {
    exec(QStringLiteral("CREATE TABLE T_LAG (KLUCZ INTEGER)"));
    exec(QStringLiteral("CREATE TABLE T_LAG_OK (KLUCZ INTEGER)"));
    exec(QStringLiteral("CREATE TABLE T_NIELISTA (KLUCZ INTEGER)"));
    for (const char* t : {"T_LAG", "T_LAG_OK", "T_NIELISTA"}) {
        exec(QStringLiteral("CREATE SEQUENCE GNKL_") + QString::fromLatin1(t));
        exec(QStringLiteral("INSERT INTO ") + QString::fromLatin1(t) + QStringLiteral(" VALUES (50)"));
    }
    exec(QStringLiteral("ALTER SEQUENCE GNKL_T_LAG RESTART WITH 10"));
    exec(QStringLiteral("ALTER SEQUENCE GNKL_T_LAG_OK RESTART WITH 50"));
    exec(QStringLiteral("ALTER SEQUENCE GNKL_T_NIELISTA RESTART WITH 1"));
    // T_LAG is reported because its key 50 is above its generator's 10. T_LAG_OK has 50 and 50,
    // and equal is not lagging. T_NIELISTA lags with 1 but is not among the listed tables, and
    // GEN_IDUZ has no GNKL_ name.
    const QStringList lines = admin::LaggingGenerators(
        dm(), {"GNKL_T_LAG", "GNKL_T_LAG_OK", "GNKL_T_NIELISTA", "GEN_IDUZ"}, {"T_LAG", "T_LAG_OK"});
    EXPECT_EQ(lines, QStringList{"          T_LAG->  KLUCZ_TBL:50   KLUCZ_GEN:10   GNKL_T_LAG"});

    core::ParamStore().SetTempDir(folder() + QStringLiteral("/tmp"));
    const QString path = admin::WriteLaggingReport(lines);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), lines.first().toUtf8() + "\r\n");
}

TEST_F(GeneratorsTest, RecordCountsLeaveOutEmptyTablesAndTabela1AndTakeTheLongestAndQuotedNames) {
    // The longest name the server takes: with "SELECT COUNT(*) FROM " more than 50 characters.
    const QString longName = QStringLiteral("T_BARDZO_DLUGA_NAZWA_TABELI_31Z");
    for (const QString& sql : {QStringLiteral("CREATE TABLE TABELA1 (A INTEGER)"),
                               QStringLiteral("CREATE TABLE T_PUSTA (A INTEGER)"),
                               QStringLiteral("CREATE TABLE ") + longName + QStringLiteral(" (A INTEGER)"),
                               QStringLiteral("CREATE TABLE \"T mała\" (A INTEGER)")})
        ASSERT_NO_THROW(exec(sql)) << sql.toStdString();
    // The long name is inserted twice, so its count of 2 differs from the quoted table's 1.
    // T_PUSTA gets no row. The quotes belong to the SQL only; the result lists the bare name T
    // mała.
    for (const QString& t : {QStringLiteral("TABELA1"), longName, longName, QStringLiteral("\"T mała\"")})
        ASSERT_NO_THROW(exec(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" VALUES (1)")))
            << t.toStdString();

    data::DataSet counts;
    // An empty table list means all tables, which is why one of the program's own tables must turn
    // up below.
    ASSERT_TRUE(admin::CountRecords(dm(), {}, counts));
    QHash<QString, qint64> found;
    for (counts.first(); !counts.eof(); counts.next())
        found.insert(counts.value(QStringLiteral("NAZWA")).toString(),
                     counts.value(QStringLiteral("IL_REK")).toInt());
    EXPECT_EQ(found.value(longName), 2);
    EXPECT_EQ(found.value(QStringLiteral("T mała")), 1);
    EXPECT_FALSE(found.contains(QStringLiteral("TABELA1")));
    EXPECT_FALSE(found.contains(QStringLiteral("T_PUSTA")));
    EXPECT_TRUE(found.contains(QStringLiteral("MYUSERS")) || found.contains(QStringLiteral("WERSJA")));

    // Naming TABELA1 and an empty table outright does not bring them in: of three names one row
    // remains. The same data set is filled again, and the earlier rows must be gone.
    ASSERT_TRUE(
        admin::CountRecords(dm(), {longName, QStringLiteral("TABELA1"), QStringLiteral("T_PUSTA")}, counts));
    EXPECT_EQ(counts.recordCount(), 1);
    EXPECT_EQ(counts.value(QStringLiteral("NAZWA")).toString(), longName);
}

TEST_F(GeneratorsTest, GiveUpInTheRecordCountChoiceChangesAndShowsNothing) {
    admin::TfmAdminSQLa w;
    ui().clear();
    // Choice 2 gives up and choice 0 counts all tables, so the second half shows that the window
    // really appears when the answer differs.
    ui().answerChoice(2);
    w.CountRecords();
    EXPECT_EQ(ui::TfmViewQuery::instance(), nullptr);
    EXPECT_TRUE(ui().messages().isEmpty());

    ui().answerChoice(0);
    w.CountRecords();
    ASSERT_NE(ui::TfmViewQuery::instance(), nullptr);
    EXPECT_EQ(core::g().InfoMessage, QStringLiteral("ILOŚĆ REKORDÓW W TABELACH"));
    // The query window is reached through a static instance(), so it is deleted here rather than
    // left for a later test that expects none.
    delete ui::TfmViewQuery::instance();
}

} // namespace
