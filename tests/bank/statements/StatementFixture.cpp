/*
 * Builds a statement import over the test database and gives tests the helpers that write its
 * input and read its results back as text. SetUp fills the globals, installs a tax library
 * answering from files and makes the import; TearDown drops the import before the library. The
 * file helpers answer a path, which readElixir hands to the import with batch 0. The queries for
 * lines and allocations use the batch the import holds at that moment, so a test has to read a
 * file or set import().batch first.
 */
#include "tests/bank/statements/StatementFixture.h"

#include "bank/statements/StatementText.h"
#include "base/types/Win1250.h"
#include "core/globals/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace banktest {

void StatementTest::SetUp() {
    DebtorsTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the import would be built over a database that may not be ready.
    if (HasFatalFailure()) return;
    core::Globals& gl = core::g();
    // Month and year stand together without a separator: the year 2024 gives "032024".
    gl.ActiveMonth = QStringLiteral("03") + QString::number(year());
    gl.ActiveYear = QString::number(year());
    gl.ActiveRegister = QString::number(kRegister);
    gl.SessionNumber = kSession;
    library_ = std::make_unique<taxid::FileAnswerLibrary>(QStringLiteral("qvNIP.dll"), answers_.path());
    // The global is handed a bare pointer while library_ owns the object, so TearDown clears it
    // before library_ goes.
    taxid::setNipLibrary(library_.get());
    import_ = std::make_unique<bank::statements::StatementImport>(dm());
    import_->reportNumber = QStringLiteral("WB 7");
    import_->reportDate = d(3, 20);
    import_->registerNo = kRegister;
    import_->fileType = bank::statements::ElixirFile;
}

void StatementTest::TearDown() {
    import_.reset();
    taxid::setNipLibrary(nullptr);
    DebtorsTest::TearDown();
}

QByteArray statementFile(const QString& name, int year) {
    QFile f(QStringLiteral(ZORV_STATEMENT_FILES_DIR "/") + name);
    // EXPECT is used because ASSERT needs a void function; an unopened file fails the test but the
    // function still answers empty bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    QByteArray bytes = f.readAll();
    // The year is padded to two digits, so 2005 yields 5 and then "05".
    return bytes.replace("{YY}", QByteArray::number(year % 100).rightJustified(2, '0'));
}

QByteArray mt940Fixture(const QString& name, int year) {
    QFile f(QStringLiteral(ZORV_MT940_FIXTURES_DIR "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    QByteArray bytes = f.readAll();
    return bytes.replace("{YY}", QByteArray::number(year % 100).rightJustified(2, '0'));
}

QString StatementTest::copyStatementFile(const QString& name) {
    const QString path = folder() + u'/' + QFileInfo(name).fileName();
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The prefix chooses the source folder and its six characters are cut off: "mt940/a.sta" reads
    // a.sta from the shared fixtures and writes a.sta into the working folder.
    f.write(name.startsWith(QStringLiteral("mt940/")) ? mt940Fixture(name.mid(6), year())
                                                      : statementFile(name, year()));
    return path;
}

QString StatementTest::writeFile(const QString& name, const QStringList& lines) {
    const QString path = folder() + u'/' + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The last line is closed with CR LF too. The file is closed when the method returns, before a
    // caller can read the path.
    f.write(core::encodeWin1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return path;
}

QString StatementTest::elixir(const char* side, const QDate& date, const char* grosze, const QString& account,
                              const QString& name, const QString& title) {
    // The six texts go in through one arg call, so a "%1" inside a title is not replaced in its
    // turn.
    return QStringLiteral("%1,%2,%3,1,0,\"%4\",\"\",\"%5\",\"\",0,0,\"%6\",\"\",\"\",\"\"")
        .arg(QString::fromLatin1(side), date.toString(QStringLiteral("yyyyMMdd")),
             QString::fromLatin1(grosze), account, name, title);
}

bool StatementTest::readElixir(const QString& path) {
    import().path = path;
    import().batch = 0;
    return import().ReadElixirFile();
}

void StatementTest::contractor(int kod, const QString& name, const QString& nip, bool inactive) {
    insert(QStringLiteral("KARTOD"), {{QStringLiteral("KOD"), kod},
                                      {QStringLiteral("NAZWA"), name},
                                      {QStringLiteral("NIP"), nip},
                                      {QStringLiteral("STATUS"), 0},
                                      {QStringLiteral("NIEAKTYWNY"), inactive ? 1 : 0}});
}

void StatementTest::nipAnswer(const QString& account, const QString& answer) {
    QDir(answers_.path()).mkpath(QStringLiteral("iKONTO"));
    // The file is named after the account, so a second answer for the same account replaces the
    // first.
    QFile f(answers_.path() + QStringLiteral("/iKONTO/") + account + QStringLiteral(".txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(answer.toUtf8());
}

QStringList StatementTest::lines() {
    return table(
        QStringLiteral("SELECT * FROM TEMP_WYCIAG WHERE NR_PACZKI = :P"),
        {"LP", "STRONA", "KOD", "KWOTA", "SUMA_WPL", "STATUS", "RACHUNEK", "NAZWA_BKONTR", "TYTULEM"},
        {{QStringLiteral("P"), import().batch}});
}

QStringList StatementTest::allocations() {
    // The inner join leaves out an allocation whose line has been deleted.
    return table(
        QStringLiteral("SELECT W.LP, F.NUMFAK, F.KWOTA_PRZEL, F.SALDO_FA, F.KONTO FROM TEMP_FADOWYCIAGU F "
                       "JOIN TEMP_WYCIAG W ON W.KLUCZ = F.KLUCZP WHERE F.NR_PACZKI = :P"),
        {"LP", "NUMFAK", "KWOTA_PRZEL", "SALDO_FA", "KONTO"}, {{QStringLiteral("P"), import().batch}});
}

void StatementTest::setImportGlobals() {
    core::Globals& gl = core::g();
    gl.RegisterFilter = QStringLiteral("WB 7");
    gl.ImportReportDate = d(3, 20);
    gl.SharedNumber = bank::statements::ElixirFile;
    gl.ImportFileFilter = folder() + QStringLiteral("/Elixir_5.txt");
    gl.StatementPackageNumber = 5;
}

void StatementTest::clearImportGlobals() {
    core::g().RegisterFilter.clear();
    core::g().StatementPackageNumber = 0;
    core::g().ImportFileFilter.clear();
}

int StatementTest::lineKey(int lp) {
    return lineKey(lp, import().batch);
}

int StatementTest::lineKey(int lp, int batch) {
    // The row is used without a check, so the line must already exist.
    return static_cast<int>(
        fb::readRow(db(), QStringLiteral("SELECT KLUCZ FROM TEMP_WYCIAG WHERE NR_PACZKI=:P AND LP=:LP"),
                    {{QStringLiteral("P"), batch}, {QStringLiteral("LP"), lp}})
            ->at(0)
            .toInt());
}

int StatementTest::addLine(int batch, int lp, const char* side, const char* amount, int kod,
                           const QString& title, const QString& account, int status,
                           const testsupport::Columns& more) {
    testsupport::Columns columns{{QStringLiteral("NR_PACZKI"), batch},
                                 {QStringLiteral("LP"), lp},
                                 {QStringLiteral("STRONA"), side},
                                 {QStringLiteral("DATA"), d(3, 20)},
                                 {QStringLiteral("KOD"), kod},
                                 {QStringLiteral("KWOTA"), testsupport::dec(amount)},
                                 {QStringLiteral("SUMA_WPL"), testsupport::dec("0")},
                                 {QStringLiteral("TYTULEM"), title},
                                 {QStringLiteral("RACHUNEK"), account},
                                 {QStringLiteral("STATUS"), status}};
    columns.insert(columns.end(), more.begin(), more.end());
    insert(QStringLiteral("TEMP_WYCIAG"), columns);
    // KLUCZ is not among the columns given, so the new key is read back by batch and LP; the LP
    // must therefore be unused in that batch.
    return lineKey(lp, batch);
}

} // namespace banktest
