#pragma once
// The currency register of the entry tests (register 20, March of the
// template's year) as the register window works on it, with helpers that
// save entries and read what a command left.

#include "bank/currency/CurrencyRegister.h"
#include "core/globals/Globals.h"
#include "core/writer/dFBDane.h"
#include "masterdata/dFBKartoteki.h"
#include "tests/bank/currency/EntryFixture.h"

namespace banktest {

class CurrencyRegisterTest : public CurrencyEntryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    bank::CurrencyRegister& reg() { return *register_; }
    // Saves the entry and answers its package.
    int saved(bank::CurrencyEntry e);
    // The entry of the package as the register's list shows it.
    bank::BankRow listed(int package);
    // The LPs of the register's entry rows as "package:LP", in list order.
    QStringList lines();
    // Paid sums of the invoices as "NUMFAK ZAPLATA ZAPLATA_WALUTA", sorted.
    QStringList paid();
    // The turnovers of the accounts of the entries in March.
    QStringList months();
    // Purchase invoice FZ/1 of 1000 with corrections KZ/1 of -200 and KZ/2
    // of -100: what one payout of 700 settles, one entry row each.
    void payoutOfThree();
    // A register of the same kind with its own number and currency account.
    void addRegister(int number, const QString& currencyAccount, const char* type = "KW",
                     const char* operators = "");

    std::unique_ptr<bank::CurrencyRegister> register_;
};

// The register with the data modules its windows reach through the globals (the ledger data and the
// registers' lists), the writer, and the register's currency account as the active one.
class CurrencyWindowTest : public CurrencyRegisterTest {
protected:
    void SetUp() override {
        CurrencyRegisterTest::SetUp();
        if (HasFatalFailure()) return;
        dane_ = std::make_unique<core::TdmFBDane>(db());
        kartoteki_ = std::make_unique<masterdata::TdmFBKartoteki>(dm());
        core::setDmFBDane(dane_.get());
        core::setDmZapis(zapis_.get());
        masterdata::setDmFBKartoteki(kartoteki_.get());
        core::g().BankAccountCurrency = currencyAccount();
    }
    void TearDown() override {
        masterdata::setDmFBKartoteki(nullptr);
        core::setDmZapis(nullptr);
        core::setDmFBDane(nullptr);
        kartoteki_.reset();
        dane_.reset();
        CurrencyRegisterTest::TearDown();
    }

    std::unique_ptr<core::TdmFBDane> dane_;
    std::unique_ptr<masterdata::TdmFBKartoteki> kartoteki_;
};

} // namespace banktest
