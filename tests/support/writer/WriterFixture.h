#pragma once
// A test database with the version row of a working database, the active
// month set to March of the template's year, and the writer module on the
// main connection.

#include "core/writer/dZapis.h"
#include "tests/support/TestDb.h"

#include <memory>

namespace writertest {

// The year of the template's per-year tables.
QString year();
// The template database with the version row of a working database.
QString writerTemplate();

class WriterTest : public testsupport::DbTest {
protected:
    QString templatePath() override;
    void SetUp() override;
    void TearDown() override;

    core::TdmZapis& zapis() { return *zapis_; }
    // A ledger line of the active year (TYP_FK '1').
    void addLedgerLine(const QString& period, int reg, const QString& account, qint64 debitCents,
                       qint64 creditCents, const QString& document = QStringLiteral("D1"));
    // The monthly balance row of an account and period: wn0, ma0, wn, ma in cents; empty when absent.
    std::vector<qint64> balance(const QString& account, const QString& period);
    // Every monthly-balance row of a period as "KONTO|WN0|MA0|WN|MA|K_SYNT|TYP", sorted.
    QStringList balanceRows(const QString& period);

    std::unique_ptr<core::TdmZapis> zapis_;
};

} // namespace writertest
