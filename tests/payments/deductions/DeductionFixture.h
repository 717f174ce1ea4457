#pragma once
// A deduction register (7) with farm-purchase invoices of supplier 7 in the
// template's year, the three funds' percentages, accounts and texts, goods
// with fund numbers and their warehouse lines, and readers of what a
// deduction writes.

#include "core/users/dDM.h"
#include "tests/payments/PaymentsFixture.h"

namespace deductionstest {

class DeductionTest : public paymentstest::PaymentsTest {
protected:
    void SetUp() override;

    static constexpr int kRegister = 7;
    static constexpr int kSupplier = 7;

    // A REJZAK entry of register 7 bought on 4 March, invoiced on 5 March,
    // received on 6 March.
    void invoice(int package, const QString& numfak, const char* net, testsupport::Columns extra = {});
    // A warehouse line of the package for goods carrying the fund number (0: none).
    void goods(int package, const QString& item, int fund, const char* value);
    // A ledger line of the invoice on the account (amounts 0), in the year given.
    void bookedOn(const QString& numfak, const QString& account, int ledgerYear);
    void setPercent(int fund, double percent);
    void setFlag(const QString& name, bool on);
    void closeMonth(int month);

    QString registerEntry(int package);         // RO_POTRAC|POTRACENIE|DATA_POTR
    QStringList deductionLines(int ledgerYear); // KONTO|WN|MA of KOL_REJ 5555
    QStringList deductionPayments(int package); // ZAPLATA|RP|DOW_ZAPL
    QStringList turnovers();                    // FKMIES rows with a turnover
    // Whether the monthly balances equal those rebuilt from the ledger lines.
    void expectTurnoversRebuildTheSame();
    QString supplierAccount() const;

    int key_ = 9000;
};

} // namespace deductionstest
