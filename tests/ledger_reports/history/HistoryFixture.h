#pragma once
// A database with the accounting procedures of the template's year Y and
// the ledger tables of the six years before it, the active month May of Y,
// the per-user temporary database, and short ways to write ledger lines and
// monthly balances.

#include "core/tempdb/dBazaFBTemp.h"
#include "ledger_reports/history/AccountHistoryModule.h"
#include "tests/support/TestDb.h"

#include <memory>

namespace historytest {

// The template's year.
int Y();
// "YYYY.MM" of year y.
QString period(int y, int month);

struct Line {
    int year; // the table FK_<year>
    QString rokmc;
    int rej;
    QString konto;
    const char* wn;
    const char* ma;
    QDate data;
    QString numfak = {};
    QString tresc = {};
    QDate dataFaktury = {};
};

class HistoryTest : public testsupport::DbTest {
protected:
    QString templatePath() override;
    void SetUp() override;
    void TearDown() override;

    void line(const Line& l);
    // A monthly-balance row of year Y.
    void balance(const QString& konto, const QString& rokmc, const char* wn0, const char* ma0, const char* wn,
                 const char* ma, const QString& nazwa = {}, const QString& typ = QStringLiteral("B"));
    // The rows of a dataset opened as it is: the named columns joined by "|",
    // amounts as money text, dates as dd.MM.yyyy.
    static QStringList rowsOf(data::DataSet& ds, const QStringList& columns);
    // One column of every row, trimmed.
    static QStringList columnOf(data::DataSet& ds, const QString& column);

    std::unique_ptr<schema::TdmBazaFBTemp> temp_;
};

} // namespace historytest
