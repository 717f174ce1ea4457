// The statement import on a database made by the default structure check,
// with no installation profile: its work tables are there, every kind of
// statement file reads into a batch, and a file it cannot read whole writes
// nothing and says where.
#include "tests/bank/statements/StatementFixture.h"

#include "bank/statements/StatementText.h"
#include "core/params/InstallationProfile.h"
#include "platform/db/Statements.h"
#include "schema/checks/dStartBazy.h"
#include "tests/support/StructureCheck.h"

namespace banktest {
namespace {

using namespace bank::statements;

// Profile overrides are cleared before the structure is built, so the tables follow the defaults.
// The tables for the current year come first and the auxiliary tables after them.
void buildDefaultTemplate(const QString& path) {
    testsupport::buildFromTemplate(path, [](core::TdmBazaFB& dm) {
        core::clearProfileOverrides();
        schema::TdmStartBazy start;
        testsupport::ensureStructureTables(dm, start, QDate::currentDate().year());
        start.EnsureAuxiliaryTables(dm);
    });
}

class DefaultStructureImport : public StatementTest {
protected:
    // Replaces the base fixture's template, so the tests of this class start from the database
    // that buildDefaultTemplate makes.
    QString templatePath() override {
        return testsupport::databaseBuiltOnce(QStringLiteral("statements-default.fdb"), buildDefaultTemplate);
    }
    void SetUp() override {
        StatementTest::SetUp();
        // Clearing the overrides while building the template covers only the build. They are
        // cleared again here so that the import itself also runs on the defaults.
        core::clearProfileOverrides();
    }
    // Path and type are set before LoadDefinitions and ReadFile run. The batch is put to 0 first,
    // so a positive number afterwards shows that this read assigned one.
    bool read(const QString& path, int type) {
        import().path = path;
        import().fileType = type;
        import().batch = 0;
        import().LoadDefinitions();
        return import().ReadFile();
    }
    // The condition is appended to the query as it stands and must bring its own WHERE. An empty
    // text counts the whole table.
    int count(const char* where) {
        return static_cast<int>(
            fb::readRow(db(), QStringLiteral("SELECT COUNT(*) FROM TEMP_WYCIAG ") + QLatin1String(where))
                ->at(0)
                .toInt());
    }
};

TEST_F(DefaultStructureImport, EveryKindOfStatementFileReads) {
    // The Elixir amount "12300" must come out as 123.00, so that file counts in hundredths. The
    // two MT940 dialects are separate files read with separate types, yet they must give the same
    // two lines, Polish letters included.
    const struct {
        const char* name;
        QString path;
        int type;
        QStringList lines; // LP|STRONA|KOD|KWOTA|SUMA_WPL|STATUS|RACHUNEK|NAZWA_BKONTR|TYTULEM
    } cases[] = {
        {"Elixir",
         writeFile(QStringLiteral("Elix0320.txt"),
                   {elixir("111", d(3, 20), "12300", QStringLiteral("11112222333344445555666677"),
                           QStringLiteral("ALFA"), QStringLiteral("ZAPLATA"))}),
         ElixirFile,
         {"1|111|0|123.00|0.00|0|11112222333344445555666677|ALFA|ZAPLATA"}},
        {"MT940",
         copyStatementFile(QStringLiteral("mt940/iph_iso.sta")),
         Mt940File,
         {"1|111|0|150.00|0.00|0|11114010810000123456000001|GÓRNOŚLĄSKIE ZAKŁADY SP Z O O|PŁATNOŚĆ ZA "
          "FAKTURĘ F/12/2026",
          "2|222|0|40.50|0.00|0|22102030400000111122223333|JAN NOWAK|ZLECENIE WYCHODZĄCE CZYNSZ MARZEC"}},
        {"second MT940 dialect",
         copyStatementFile(QStringLiteral("mt940/iph_win.sta")),
         Mt940SecondFile,
         {"1|111|0|150.00|0.00|0|11114010810000123456000001|GÓRNOŚLĄSKIE ZAKŁADY SP Z O O|PŁATNOŚĆ ZA "
          "FAKTURĘ F/12/2026",
          "2|222|0|40.50|0.00|0|22102030400000111122223333|JAN NOWAK|ZLECENIE WYCHODZĄCE CZYNSZ MARZEC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages are dropped for each case, so a failed read prints only its own reasons.
        ui().clear();
        ASSERT_TRUE(read(c.path, c.type)) << ui().messages().join(u'\n').toStdString();
        EXPECT_GT(import().batch, 0);
        EXPECT_EQ(lines(), c.lines);
    }
}

TEST_F(DefaultStructureImport, SeveralAccountsGiveABatchEach) {
    // The first account's batch keeps the plain file name and the second adds "/2", so the two can
    // be told apart in PLIKBANK. Each holds one line, and lines() gives only the 25.00 line.
    ASSERT_TRUE(read(copyStatementFile(QStringLiteral("mt940/dwa_rachunki.sta")), Mt940File));
    EXPECT_EQ(count("WHERE PLIKBANK = 'dwa_rachunki.sta'"), 1);
    EXPECT_EQ(count("WHERE PLIKBANK = 'dwa_rachunki.sta/2'"), 1);
    EXPECT_EQ(lines(), QStringList{"1|111|0|25.00|0.00|0||ALFA|ZALICZKA"});
    // The second account's balances disagree: said, and the file is read all the same.
    ASSERT_EQ(ui().messages().size(), 1);
    EXPECT_TRUE(ui().messages().first().contains(QStringLiteral("wiersz 13: saldo końcowe 450.00")))
        << ui().messages().first().toStdString();
}

TEST_F(DefaultStructureImport, AFileNotReadWholeWritesNothingAndSaysWhere) {
    // The type defaults to MT940, so only the case with a wrongly chosen format names another one.
    const struct {
        const char* file;
        QStringList says;
        int type = Mt940File;
    } cases[] = {
        {"bez_operacji.sta", {"wiersz 6: nie odczytano żadnej operacji"}},
        {"zla_kwota.sta", {"wiersz 5: nie można odczytać kwoty operacji", "wiersz 7: kwota operacji 0,00"}},
        // An MT940 statement chosen as an Elixir file.
        {"iph_iso.sta", {"wiersz 14: nie odczytano żadnej operacji"}, ElixirFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ui().clear();
        const QString path = copyStatementFile(QStringLiteral("mt940/") + QLatin1String(c.file));
        EXPECT_FALSE(read(path, c.type));
        QStringList expected;
        for (const QString& s : c.says)
            expected << QStringLiteral("Plik ") + path + QStringLiteral(", ") + s;
        EXPECT_EQ(ui().messages(), QStringList{expected.join(u'\n')});
        // The whole table is counted, so rows left under any batch number would be noticed.
        EXPECT_EQ(count(""), 0);
    }
}

} // namespace
} // namespace banktest
