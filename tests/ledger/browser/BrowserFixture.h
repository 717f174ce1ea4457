#pragma once
// A database with the accounting procedures of the template's year, the
// active month May, additional register 7, the writer and ledger-data
// modules, and ledger lines and monthly balances written straight in.

#include "core/writer/dFBDane.h"
#include "core/writer/dZapis.h"
#include "tests/support/procs/ProcFixture.h"

#include <memory>

// Lines are written with designated initializers naming only what a case
// needs; GCC 12 still reports the members left to their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace browsertest {

// One ledger line of May in register 7; amounts in cents.
struct Line {
    QString account;
    qint64 debit = 0;
    qint64 credit = 0;
    int position = 1;
    QString document = QStringLiteral("PK/1");
    int reg = 7;
    int day = 10;
    QString posted;  // KSIEGOWANE
    int kind = 0;    // RODZ_REK
    int package = 0; // NR_PACZKI
    int code = 0;    // KOD
    QString invoice; // NUMFAK
    int invoiceDay = 10;
};

class BrowserTest : public accprocs::ProcTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString period() const { return year + QStringLiteral(".05"); }
    QDate day(int d) const { return QDate(year.toInt(), 5, d); }
    // Writes the line and adds it to its account's turnover; answers its KLUCZ.
    qint64 line(const Line& l);
    // A monthly-balance row making the account of the kind ("B", "P").
    void kind(const QString& account, const QString& type);
    // The account's turnover of May as "WN|MA" ("100.00|0.00"), "-" without a row.
    QString turnover(const QString& account);
    // The lines of register 7 in May as "LP|KONTO|WN|MA", by position and account.
    QStringList lines();
    // Closes May in ENDMCAFK.
    void closeMay();
    // An exception raised by a trigger: before inserting the balance row of
    // account, or before deleting any ledger line.
    void failOnNewBalanceOf(const QString& account);
    void failOnLineDeletion();

    std::unique_ptr<core::TdmZapis> zapis_;
    std::unique_ptr<core::TdmFBDane> dane_;
};

} // namespace browsertest
