// The contractor export for the DOS program and the trade program: the
// batch file's lines and the values it refuses, the remembered column
// choice, the columns offered, and the DBF and CSV files written from
// KARTOD with the DOS program's names and kinds, the batch file and the
// program started from the workstation setting.
#include "takeover/exchange/ContractorExport.h"
#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "net/Programs.h"
#include "tests/takeover/ExchangeFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace takeovertest {
namespace {

using namespace takeover::exchange;

// Checks the contractor export from the text of the batch file up to the files written to disk.
// Some tests call the text and column helpers directly; the others use ContractorExportRun, which
// seeds contractors 20 and 21, maps D:\DOS to a test folder and records program starts. There
// byRange builds a request, run carries it out with the DOS question answered yes, and the test
// opens the resulting file. The record of starts and the count of questions grow over all runs of
// one test, so a test that runs several exports must allow for the earlier ones.
TEST(DosBatch, CarriesThreeLinesOrNothing) {
    // The drive gets a line of its own because CD in DOS does not change the current drive:
    // D:\DOS\FK becomes "D:" and "CD \DOS\FK".
    EXPECT_EQ(DosBatchText(QStringLiteral("D:\\DOS\\FK"), QStringLiteral("Kart.dbf")),
              QByteArray("D:\r\nCD \\DOS\\FK\r\nZORV 888 Kart.dbf\r\n"));
    // Values that would make the batch file run more than the DOS program.
    const struct {
        // Each row spoils one value of an otherwise good pair: a folder without a drive, a command
        // separator, a line break, a variable, a pipe, a path inside the file name, and no file
        // name.
        const char* folder;
        const char* file;
    } refused[] = {
        {"DOS\\FK", "Kart.dbf"},
        {"D:\\DOS & del *.*", "Kart.dbf"},
        {"D:\\DOS\r\nformat c:", "Kart.dbf"},
        {"D:\\DOS\\%PATH%", "Kart.dbf"},
        {"D:\\DOS\\FK", "Kart.dbf | x"},
        {"D:\\DOS\\FK", "..\\Kart.dbf"},
        {"D:\\DOS\\FK", ""},
    };
    // Refusal is an empty text, so a caller can tell it from a batch file without a separate flag.
    for (const auto& r : refused)
        EXPECT_TRUE(DosBatchText(QString::fromLatin1(r.folder), QString::fromLatin1(r.file)).isEmpty())
            << r.folder << " " << r.file;
}

TEST(RememberedColumns, TickTheNamesBetweenSemicolons) {
    // The text begins and ends with a semicolon, so the first and the last name are delimited like
    // those in the middle.
    EXPECT_EQ(RememberedColumnsText({QStringLiteral("KOD"), QStringLiteral("NAZWA"), QStringLiteral("NIP")}),
              QStringLiteral(";KOD;NAZWA;NIP;"));
    const QString text = QStringLiteral(";KOD;NAZWA;");
    EXPECT_TRUE(RememberedColumnTicked(text, QStringLiteral("KOD")));
    // Letter case does not matter, but the whole name does: NAZWA in the text must not tick
    // NAZWA2.
    EXPECT_TRUE(RememberedColumnTicked(text, QStringLiteral("Nazwa")));
    EXPECT_FALSE(RememberedColumnTicked(text, QStringLiteral("NAZWA2")));
    EXPECT_FALSE(RememberedColumnTicked(QString(), QStringLiteral("KOD")));
}

class ContractorExportRun : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        QDir(dos()).mkpath(QStringLiteral("EXP"));
        // With this entry D:\DOS\FK of a request leads to EXP/FK in the test folder, which is
        // where out looks.
        core::ParamStore().Ini().setValue(QStringLiteral("SCIEZKI"), QStringLiteral("D:\\DOS"),
                                          dos() + QStringLiteral("EXP"));
        // Contractor 20 is inactive with STATUS1 0, and 21 is active with STATUS1 1; the trade
        // program's test depends on this pair. Only 20 is given a date and a limit, so the CSV
        // test sees 21 with both unset.
        exec(QStringLiteral(
            "UPDATE OR INSERT INTO KARTOD (KOD, NAZWA, GRUPA, TERM_ZAPL, ILEKOPII_WZ, NIEAKTYWNY, "
            "STATUS1, N_ODKIEDY, LIMIT_NAL) VALUES (20, 'Hurtownia Łódź', '12', 14, 2, 1, 0, "
            "'2024-03-05', 1234.5) MATCHING (KOD)"));
        exec(
            QStringLiteral("UPDATE OR INSERT INTO KARTOD (KOD, NAZWA, GRUPA, TERM_ZAPL, NIEAKTYWNY, STATUS1) "
                           "VALUES (21, 'Sklep', '3', 7, 0, 1) MATCHING (KOD)"));
        // The hook stands in for the real start: it notes the program and its arguments joined by
        // '|' and reports a default Outcome. It captures this, so it must not outlive the fixture.
        net::programStarterHook() = [this](const QString& program, const QStringList& args) {
            started << program + u'|' + args.join(u'|');
            return net::Outcome{};
        };
    }
    void TearDown() override {
        // Without this the hook would keep pointing at a destroyed fixture, and the next start of
        // a program would use it.
        net::programStarterHook() = nullptr;
        // A test may have switched a profile option; dropping the overrides keeps it from reaching
        // the tests that follow.
        core::clearProfileOverrides();
        ExchangeTest::TearDown();
    }
    // The range 20 to 21 includes both ends and so both seeded contractors. The sibling option is
    // read here, when the request is built, so a test must set the profile option before calling
    // this.
    ContractorExport byRange(ExportTarget target, ExportFormat format, const QStringList& columns) {
        ContractorExport e;
        e.target = target;
        e.format = format;
        e.choice = ExportChoice::CodeRange;
        e.fromCode = 20;
        e.toCode = 21;
        e.fileName = QStringLiteral("Kart");
        e.folder = QStringLiteral("D:\\DOS\\FK");
        e.columns = columns;
        e.siblingExchange = core::UsesSiblingTradeExchange();
        return e;
    }
    // The callback answers yes and counts, so asked tells whether the export reached the question
    // at all.
    ExportResult run(const ContractorExport& e) {
        ExportEvents ev;
        ev.askDosImport = [this] {
            ++asked;
            return true;
        };
        return RunContractorExport(dm(), e, ev);
    }
    QString out(const QString& name) const { return dos() + QStringLiteral("EXP/FK/") + name; }
    QStringList started;
    int asked = 0;
};

// The expected names show the mapping: TERM_ZAPL becomes TERMZAP, and ILEKOPII_WZ, with 11
// characters, becomes ILEKOPII_W, since a dBASE field name holds at most 10. GRUPA is text in
// KARTOD but numeric in this file.
TEST_F(ContractorExportRun, TheDosProgramsTableHasItsOwnNamesAndBankFields) {
    ContractorExport e = byRange(ExportTarget::ZorvDos, ExportFormat::Dbf,
                                 {QStringLiteral("KOD"), QStringLiteral("NAZWA"), QStringLiteral("GRUPA"),
                                  QStringLiteral("TERM_ZAPL"), QStringLiteral("ILEKOPII_WZ")});
    const ExportResult r = run(e);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, QStringLiteral("Koniec"));
    // No DOS program in the folder: no question and no batch file.
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("SqlDos.bat"))));
    dbase::Table t;
    ASSERT_TRUE(t.open(out(QStringLiteral("Kart.dbf")))) << t.error().toStdString();
    QByteArrayList names;
    // Name and type letter are run together, so "KODN" is the field KOD of type N.
    for (const auto& f : t.fields())
        names << f.name + f.type;
    EXPECT_EQ(names, (QByteArrayList{"KODN", "NAZWAC", "GRUPAN", "TERMZAPN", "ILEKOPII_WN", "NAZWABANKUC",
                                     "KONTOC"}));
    ASSERT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.value(0, "NAZWA"), mazovia(QStringLiteral("Hurtownia Łódź")));
    EXPECT_EQ(t.value(0, "GRUPA"), "12");
    EXPECT_EQ(t.value(0, "TERMZAP"), "14");
    EXPECT_EQ(t.value(0, "ILEKOPII_W"), "2");
    // The two bank fields were not among the requested columns; they are added for this target and
    // stay empty here.
    EXPECT_TRUE(t.value(0, "NAZWABANKU").isEmpty());
    EXPECT_TRUE(t.value(0, "KONTO").isEmpty());

    // A group code that is no number stops the export and leaves the older file.
    exec(QStringLiteral("UPDATE KARTOD SET GRUPA='A' WHERE KOD=21"));
    EXPECT_FALSE(run(e).ok);
    ASSERT_TRUE(t.open(out(QStringLiteral("Kart.dbf"))));
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(ContractorExportRun, TheTradeProgramGetsInactiveContractorsMarked) {
    // This has to come before byRange, which copies the option into the request.
    core::setProfileOption(QStringLiteral("UsesSiblingTradeExchange"), true);
    const ExportResult r = run(byRange(ExportTarget::MerkatSoft, ExportFormat::Dbf,
                                       {QStringLiteral("KOD"), QStringLiteral("STATUS1")}));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    dbase::Table t;
    ASSERT_TRUE(t.open(out(QStringLiteral("Kart.dbf"))));
    ASSERT_EQ(t.recordCount(), 2);
    // Contractor 20 has STATUS1 0 in the database and goes out as 3 because it is inactive; the
    // active 21 keeps its own 1.
    EXPECT_EQ(t.value(0, "STATUS1"), "3");
    EXPECT_EQ(t.value(1, "STATUS1"), "1");
    EXPECT_EQ(t.fieldIndex("NAZWABANKU"), -1);
}

TEST_F(ContractorExportRun, TheDosProgramReadsTheFileThroughTheBatchFile) {
    // An empty ZORV.EXE is enough, because the export only needs to find the file in the folder.
    // The second folder serves the last part of the test.
    for (const char* folder : {"EXP/FK/", "EXP/FK&X/"}) {
        ASSERT_TRUE(QDir().mkpath(dos() + QLatin1String(folder)));
        QFile exe(dos() + QLatin1String(folder) + QStringLiteral("ZORV.EXE"));
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    }
    ContractorExport e = byRange(ExportTarget::ZorvDos, ExportFormat::Dbf, {QStringLiteral("KOD")});

    // Without the workstation's program the file is written and nothing started.
    ASSERT_TRUE(run(e).ok);
    EXPECT_EQ(asked, 1);
    QFile bat(out(QStringLiteral("SqlDos.bat")));
    ASSERT_TRUE(bat.open(QIODevice::ReadOnly));
    // The batch file names the folder as the DOS program sees it, not the mapped folder in which
    // the file lies.
    EXPECT_EQ(bat.readAll(), QByteArray("D:\r\nCD \\DOS\\FK\r\nZORV 888 Kart.dbf\r\n"));
    // The next run writes this file again, and on Windows an open handle could stand in its way.
    bat.close();
    EXPECT_TRUE(started.isEmpty());

    // The setting stays for the rest of the test, so the empty list of starts at the end is due to
    // the refused folder and not to an unset runner.
    core::ParamStore().WriteStationValue(QString::fromLatin1(kDosRunnerKey), QStringLiteral("dosemu"),
                                         core::KindString);
    ASSERT_TRUE(run(e).ok);
    EXPECT_EQ(started, QStringList{QStringLiteral("dosemu|") + out(QStringLiteral("SqlDos.bat"))});

    // A folder whose text would change what the batch file does: told, no batch file, no start.
    started.clear();
    e.folder = QStringLiteral("D:\\DOS\\FK&X");
    ui().clear();
    // The export still succeeds: the DBF file is complete, and only the batch file and the start
    // are dropped.
    ASSERT_TRUE(run(e).ok);
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(QFile::exists(dos() + QStringLiteral("EXP/FK&X/SqlDos.bat")));
    EXPECT_TRUE(QFile::exists(dos() + QStringLiteral("EXP/FK&X/Kart.dbf")));
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(ContractorExportRun, BeneficiariesHaveTheirFixedTable) {
    exec(QStringLiteral("UPDATE OR INSERT INTO BENEF (KOD, NR_BENEFC, NAZWA, TYP, KONTO, UWAGI) VALUES "
                        "(20, 4, 'Urząd Skarbowy', 'US', '12 1010', 'x') MATCHING (KOD)"));
    // No columns are passed, since the table for payees does not depend on the choice of columns.
    ContractorExport e = byRange(ExportTarget::Beneficiaries, ExportFormat::Dbf, {});
    e.fileName = QStringLiteral("SQLBenef");
    const ExportResult r = run(e);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    dbase::Table t;
    ASSERT_TRUE(t.open(out(QStringLiteral("SQLBenef.dbf")))) << t.error().toStdString();
    QByteArrayList names;
    // Lengths are compared for text fields only; the others get 0, so "KODN0" says nothing about
    // the width of KOD.
    for (const auto& f : t.fields())
        names << f.name + f.type + QByteArray::number(f.type == 'C' ? f.length : 0);
    EXPECT_EQ(names, (QByteArrayList{"KODN0", "NR_BENEFCN0", "NAZWAC50", "NAZWA_CDC50", "TYPC2", "ADRESC40",
                                     "ADRES_CDC40", "NAZWABANKUC50", "KONTOC40", "NR_BANKUC10"}));
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.value(0, "NAZWA"), mazovia(QStringLiteral("Urząd Skarbowy")));
    EXPECT_EQ(t.value(0, "NR_BENEFC"), "4");

    // Beneficiaries have no dates of change.
    e.choice = ExportChoice::ChangedSince;
    EXPECT_EQ(run(e).message, QStringLiteral("Mozna wybrac tylko zakres albo warunek"));
}

TEST_F(ContractorExportRun, CsvLinesEndEveryValueWithASemicolon) {
    // "Benef do DOS" still exports contractors as CSV.
    const ExportResult r = run(byRange(ExportTarget::Beneficiaries, ExportFormat::Csv,
                                       {QStringLiteral("KOD"), QStringLiteral("NAZWA"),
                                        QStringLiteral("N_ODKIEDY"), QStringLiteral("LIMIT_NAL")}));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    QFile f(out(QStringLiteral("Kart.CSV")));
    EXPECT_EQ(r.path, out(QStringLiteral("Kart.CSV")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The date 2024-03-05 is written as 20240305 and the limit with a decimal point. An unset date
    // leaves nothing between its semicolons, while an unset limit gives 0. Names are in code page
    // 852 here, unlike the Mazovia text of the DBF files.
    EXPECT_EQ(text, "KOD;NAZWA;N_ODKIEDY;LIMIT_NAL;\r\n20;" + cp852(QStringLiteral("Hurtownia Łódź")) +
                        ";20240305;1234.5;\r\n21;Sklep;;0;\r\n");
}

TEST_F(ContractorExportRun, RefusalsLeaveNoFile) {
    ContractorExport e = byRange(ExportTarget::ZorvDos, ExportFormat::Dbf, {QStringLiteral("KOD")});
    // A name of blanks only counts as not entered.
    e.fileName = QStringLiteral("  ");
    EXPECT_EQ(run(e).message, QStringLiteral("Nie wpisano nazwy pliku"));

    // A folder one of whose parts is a regular file.
    e = byRange(ExportTarget::ZorvDos, ExportFormat::Dbf, {QStringLiteral("KOD")});
    QFile plain(dos() + QStringLiteral("EXP/PLIK"));
    // Opening for writing creates the file, so PLIK exists as a file and the folder FK cannot be
    // made below it.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    e.folder = QStringLiteral("D:\\DOS\\PLIK\\FK");
    ExportResult r = run(e);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_FALSE(QFile::exists(dos() + QStringLiteral("EXP/PLIK/FK/Kart.dbf")));

    // A condition that writes is refused, shown once and logged.
    e = byRange(ExportTarget::ZorvDos, ExportFormat::Dbf, {QStringLiteral("KOD")});
    e.choice = ExportChoice::Condition;
    // GEN_ID advances a generator even inside a SELECT, and Firebird does not undo that with a
    // rollback, so the condition has to be refused before it runs.
    e.condition = QStringLiteral("GEN_ID(GEN_KORFAMK_ID, 1) > 0");
    // The log is emptied first, so the entry found below can only come from this run.
    exec(QStringLiteral("DELETE FROM COROBIL"));
    ui().clear();
    r = run(e);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(ui().messages().size(), 1);
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("Kart.dbf"))));
    EXPECT_TRUE(
        rows(QStringLiteral("SELECT OPIS FROM COROBIL")).join(QString()).contains(QStringLiteral("GEN_")));

    // A condition the server does not know.
    e.condition = QStringLiteral("NO_SUCH_COLUMN > 0");
    // The request still carries ExportChoice::Condition from above. This condition gets as far as
    // the server, and the message has further text after the fixed words, hence the comparison of
    // the beginning only.
    r = run(e);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Zła składnia SQL")));
    // A column that is not offered never reaches the statement.
    e = byRange(ExportTarget::ZorvDos, ExportFormat::Dbf, {QStringLiteral("KOD FROM RDB$DATABASE --")});
    // Here the message is exactly the fixed words. Placed in a statement, the text would select
    // from another table and turn the rest of its line into a comment.
    EXPECT_EQ(run(e).message, QStringLiteral("Zła składnia SQL"));
}

TEST_F(ContractorExportRun, OfferedColumnsFollowTheInstallation) {
    // This local list hides the fixture's dos() for the rest of the test.
    const QStringList dos = ExportColumns(false);
    EXPECT_TRUE(dos.contains(QStringLiteral("NIP")));
    EXPECT_TRUE(dos.contains(QStringLiteral("ILEKOPII_WZ")));
    EXPECT_FALSE(dos.contains(QStringLiteral("STATUS1")));
    EXPECT_FALSE(dos.contains(QStringLiteral("NR_UMOWY")));
    const QStringList trade = ExportColumns(true);
    EXPECT_TRUE(trade.contains(QStringLiteral("STATUS1")));
    // The order of the list counts too: the code is offered before the name.
    EXPECT_LT(trade.indexOf(QStringLiteral("KOD")), trade.indexOf(QStringLiteral("NAZWA")));
}

} // namespace
} // namespace takeovertest
