#pragma once
// A statement import for register 3 in March of the template's year, with
// the report "WB 7" of 20 March, statement files written into the working
// folder in Windows-1250, contractors with their bank accounts, and the
// tax service answering from prepared files.

#include "bank/statements/StatementImport.h"
#include "taxid/Library.h"
#include "tests/support/debtors/DebtorsFixture.h"

#include <QTemporaryDir>
#include <memory>

namespace banktest {

using testsupport::dec;

// A reviewed statement file of data/, its "{YY}" made the two digits of year.
QByteArray statementFile(const QString& name, int year);
// A file of the shared MT940 fixtures (tests/data/mt940), "{YY}" replaced.
QByteArray mt940Fixture(const QString& name, int year);

class StatementTest : public testsupport::DebtorsTest {
protected:
    static constexpr int kRegister = 3;
    static constexpr int kSession = 4711;

    void SetUp() override;
    void TearDown() override;

    fb::Database& db() { return dm().IBDatabaseZORV(); }
    bank::statements::StatementImport& import() { return *import_; }
    // The same file copied into the working folder for the template's year; answers its path.
    QString copyStatementFile(const QString& name);
    // Writes the lines (joined by CR LF) in Windows-1250 into the working folder.
    QString writeFile(const QString& name, const QStringList& lines);
    // An Elixir operation line.
    static QString elixir(const char* side, const QDate& date, const char* grosze, const QString& account,
                          const QString& name, const QString& title);
    // Reads the file as a type-1 statement with no batch given.
    bool readElixir(const QString& path);
    // A contractor; inactive when asked.
    void contractor(int kod, const QString& name, const QString& nip = {}, bool inactive = false);
    // The answer of the tax service's "iKONTO" for an account.
    void nipAnswer(const QString& account, const QString& answer);
    // Lines of the current batch as "LP|STRONA|KOD|KWOTA|SUMA_WPL|STATUS|RACHUNEK|NAZWA_BKONTR|TYTULEM".
    QStringList lines();
    // Allocations of the current batch as "LP|NUMFAK|KWOTA_PRZEL|SALDO_FA|KONTO".
    QStringList allocations();
    int lineKey(int lp);
    // The key of line lp of the batch.
    int lineKey(int lp, int batch);
    // A line of the batch dated 20 March with nothing allocated yet, and further columns when given;
    // answers its key.
    int addLine(int batch, int lp, const char* side, const char* amount, int kod, const QString& title,
                const QString& account, int status, const testsupport::Columns& more = {});
    // The globals with which the menu opens the import window: register "WB 7", the Elixir file of batch 5
    // in the working folder, dated 20 March; and their clearing.
    void setImportGlobals();
    void clearImportGlobals();

    std::unique_ptr<bank::statements::StatementImport> import_;
    QTemporaryDir answers_;
    std::unique_ptr<taxid::FileAnswerLibrary> library_;
};

} // namespace banktest
