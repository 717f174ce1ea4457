/*
 * Puts branch files on disk and runs the take-over on them as the user's command would. SetUp maps
 * drive C: to a folder of the test, writeFile creates a DBF there and answers its name on that
 * drive, and takeOver saves an entry with this name and has it read. The order is therefore fixed:
 * SetUp, then the file, then the run. The remaining helpers prepare settlement rows or a closed
 * month and read the tables back.
 */
#include "tests/ledger/notes/BranchTakeOverFixture.h"

#include "core/params/InstallationProfile.h"
#include "core/params/Param.h"
#include "platform/db/Statements.h"
#include "tests/support/DataTestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace ledgertest {

QDate day(int month, int d) {
    return QDate(year().toInt(), month, d);
}

QByteArray dbfDate(int month, int d) {
    return day(month, d).toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// The base class goes first because the lines after it need folder(). Profile overrides are
// cleared here and again in TearDown, so that one test's settings do not reach the next.
void BranchTest::SetUp() {
    LedgerTest::SetUp();
    core::clearProfileOverrides();
    QDir(folder()).mkpath(QStringLiteral("c/ODDZ"));
    // With this mapping C:\ODDZ\KASA05.dbf stands for c/ODDZ/KASA05.dbf in the test's folder.
    core::ParamStore().Ini().setValue(QStringLiteral("SCIEZKI"), QStringLiteral("C:\\"),
                                      folder() + QStringLiteral("c"));
}

void BranchTest::TearDown() {
    core::clearProfileOverrides();
    LedgerTest::TearDown();
}

// The values of a row go in the order of the fields. A failed write is recorded as a test failure,
// but the name is still returned, so the caller goes on.
QString BranchTest::writeFile(const QString& name, const BranchFields& fields, const BranchRows& rows) {
    dbase::Writer w;
    EXPECT_TRUE(w.create(folder() + QStringLiteral("c/ODDZ/") + name + QStringLiteral(".dbf"), {}, fields))
        << w.error().toStdString();
    for (const auto& r : rows)
        EXPECT_TRUE(w.append(r));
    EXPECT_TRUE(w.finish());
    return QStringLiteral("C:\\ODDZ\\") + name + QStringLiteral(".dbf");
}

// Each call saves a new entry under the next key, and the list line is built from the same key,
// description and file name. The result is false when the take-over is refused.
bool BranchTest::takeOver(int kind, int reg, const QString& storedName) {
    ledger::notes::NoteEntry e;
    e.KLUCZ = ledger::notes::NextEntryKey(dm().IBDatabaseZORV());
    e.OPIS = QStringLiteral("Oddział");
    e.ROBR = kind;
    e.REJ = reg;
    e.SCIEZKA = storedName;
    ledger::notes::SaveEntry(dm().IBDatabaseZORV(), e, std::nullopt);
    return ledger::notes::ReadListedFile(dm(), zapis(), ledger::notes::ListLine(e.KLUCZ, e.OPIS, storedName));
}

qint64 BranchTest::addSettlement(int kod, int robr, const QString& invoice, const QDate& invoiceDate,
                                 qint64 valueCents, qint64 paidCents, int komputer, const QString& account,
                                 int reg) {
    fb::execute(
        dm().IBDatabaseZORV(),
        QStringLiteral("INSERT INTO ZAPLATY (KOD, ROBR, NUMFAK, DATA_FAKTURY, WARTOSC, ZAPLATA, KOMPUTER, "
                       "KONTO, REJ, NR_PACZKI, ROKMC, JAKPLACI, FV, FANO, OPERATOR, DATA_WPLYWU) VALUES "
                       "(:KOD, :ROBR, :NUMFAK, :DATA, :WARTOSC, :ZAPLATA, :KOMPUTER, :KONTO, :REJ, 4, "
                       "'2000.01', 1, 1, 0, 'CEN', :DATA)"),
        {{QStringLiteral("KOD"), kod},
         {QStringLiteral("ROBR"), robr},
         {QStringLiteral("NUMFAK"), invoice},
         {QStringLiteral("DATA"), invoiceDate},
         {QStringLiteral("WARTOSC"), core::Money::fromCents(valueCents)},
         {QStringLiteral("ZAPLATA"), core::Money::fromCents(paidCents)},
         {QStringLiteral("KOMPUTER"), komputer},
         {QStringLiteral("KONTO"), account},
         {QStringLiteral("REJ"), reg}});
    // The row just inserted is taken to be the one with the highest KLUCZ, which holds as long as
    // keys grow.
    return count(QStringLiteral("SELECT MAX(KLUCZ) FROM ZAPLATY"));
}

QStringList BranchTest::rows(const QString& sql) {
    return datatest::queryRows(dm().IBDatabaseZORV(), sql);
}

void BranchTest::closeMonth() {
    // Closes May, the month that the tests' files are for.
    exec(QStringLiteral("INSERT INTO ENDMCAFK (ROKMC, OPERATOR, ZAMKNIETY) VALUES ('%1', 'JAN', 1)")
             .arg(period(5)));
}

} // namespace ledgertest
