#pragma once
// A database with the accounting procedures of the template's year, cash
// registers, the workstation's temporary database and the ledger datasets,
// with the active month March of that year.

#include "cash/reports/dRaportKasa.h"
#include "core/tempdb/dBazaFBTemp.h"
#include "core/writer/dFBDane.h"
#include "tests/support/procs/ProcFixture.h"

#include <QDate>
#include <memory>

namespace cashtest {

class CashReportsTest : public accprocs::ProcTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The reports module of register reg (its RegisterKind "K").
    cash::TdmRaportKasa& open(int reg = 3);
    int yearNo() const { return year.toInt(); }
    // A day of March of the template's year.
    QDate day(int d) const { return QDate(yearNo(), 3, d); }
    // A report line of a register in March; amounts as text ("12.50").
    void line(int reg, int lp, const QString& number, int d, const char* konto, const char* wn,
              const char* ma, int wsk = 0, const QString& period = {});
    // Adds the amounts to the account's March turnover, committed by a save
    // over the ledger datasets' transaction.
    void addToTurnover(const QString& account, core::Money debit, core::Money credit);
    // An opening-balance row of an account and period.
    void openingRow(const char* konto, const char* wn, const char* ma, const QString& period = {});
    // Rows of a select, fields joined by "|" (amounts with two places, dates dd.MM).
    QStringList rowsOf(const QString& sql);
    // The report list as "NR|DATA dd.MM|PRZYCHOD|ROZCHOD|SALDO_RAPORTU|SALDO_NARA|LP".
    QStringList listRows();
    // Closes the period through a second connection.
    void closeMonthElsewhere(const QString& period);

    std::unique_ptr<schema::TdmBazaFBTemp> temp_;
    std::unique_ptr<core::TdmFBDane> dane_;
    std::unique_ptr<cash::TdmRaportKasa> module_;
};

} // namespace cashtest
