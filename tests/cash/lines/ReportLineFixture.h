#pragma once
// The cash reports database with the document symbols KP (receipts, pattern
// "KP/[LICZ4]"), KW (payments, "KW/[LICZ4]") and BO (either side, no
// pattern), and a line entry on report "R1" of 10 March in register 3.

#include "cash/lines/dRap1Poz.h"
#include "tests/cash/reports/CashReportsFixture.h"

#include <memory>

namespace cashtest {

class ReportLineTest : public CashReportsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new line (mode 1) on report "R1" of the 10th of the active month (added
    // when it is not the register's last report), or the correction of the
    // current report row (mode 2), in the reports of register reg, shown as
    // the window shows it.
    cash::TdmRap1Poz& entry(int reg = 3, int mode = 1);
    // A receipt of the amount on account 740 under KP, without a contractor.
    static void receipt(cash::TdmRap1Poz& e, const char* amount);
    static core::Money money(const char* amount);

    // The rows of the year's ledger, "REJ|LP_REJ|SYMBOL_DOK|NR_DOK|KONTO|KWOTA_WN|KWOTA_MA|WSK|TYP_FK",
    // in key order.
    QStringList ledgerRows();
    // "KONTO|KWOTA_WN|KWOTA_MA" of the monthly balances of the active period.
    QStringList monthRows();
    // "NAZWA|LICZNIK" of every counter row.
    QStringList counterRows();
    qint64 semaphore();
    // A fiscal year from July: the active month is March of the next
    // calendar year, in the per-year tables of the template's year.
    void fiscalYearFromJuly();

    // Another workstation entering a new line on the same report: its own
    // connection (to the server's database when server is given), modules
    // and line, its window's command kept in command.
    struct OtherStation {
        core::TdmBazaFB dm;
        std::unique_ptr<core::TdmFBDane> dane;
        std::unique_ptr<cash::TdmRaportKasa> reports;
        std::unique_ptr<cash::TdmRap1Poz> line;
        QString command;
    };
    std::unique_ptr<OtherStation> otherWorkstation(const QString& server, const QString& database);

    std::unique_ptr<cash::TdmRap1Poz> entry_;
};

} // namespace cashtest
