#pragma once
// A currency register of the template's year for the entry tests: register
// 20 with its PLN and currency accounts in REJESTRY, March of the year
// active, the writer module on the test's connection, and helpers that read
// what a save wrote as sorted text rows.

#include "bank/currency/CurrencyEntry.h"
#include "core/writer/dZapis.h"
#include "tests/support/transfers/TransfersFixture.h"

#include <memory>

namespace banktest {

class CurrencyEntryTest : public testsupport::TransfersTest {
protected:
    static constexpr int kRegister = 20;
    static constexpr int kContractor = 7;
    static QString ledgerAccount() { return QStringLiteral("131-1"); }
    static QString currencyAccount() { return QStringLiteral("132-EUR"); }

    void SetUp() override;
    void TearDown() override;

    fb::Database& db() { return dm().IBDatabaseZORV(); }
    core::TdmZapis& zapis() { return *zapis_; }

    // A new entry of the register dated on the day of March, with the
    // register's accounts, statement "WB 1" and a fresh package.
    bank::CurrencyEntry entry(bank::Turnover turnover, const char* amount, const char* rate, int day = 10);
    // The entry saved with the options given (the log kept in log_).
    bank::SaveResult save(bank::CurrencyEntry& e, const bank::CurrencyOptions& options = {});
    // An opening tranche of March (ROBR 1, TYP 1).
    void opening(int tranche, int day, const char* amount, const char* rate);
    // A settlement item of the contractor in EUR.
    void invoice(int robr, const char* number, int month, int day, const char* currency, const char* rate,
                 const char* paidPln = "0", const char* paidCurrency = "0");
    // The entry of the contractor with the listed invoices of the side and the marked ones chosen.
    void choose(bank::CurrencyEntry& e, int listSide, const std::vector<int>& marked);
    bank::CurrencyEntry contractorEntry(bank::Turnover t, const char* amount, const char* rate,
                                        const char* account);
    // The open tranches of March after the tranche state is rebuilt, with the amount filled over them.
    void allocate(bank::CurrencyEntry& e, const char* amount);
    bool settle(bank::CurrencyEntry& e, const bank::CurrencyOptions& o = {});

    // FK_ lines as "KONTO WN MA WSK LP_REJ", sorted.
    QStringList ledger();
    // The March turnover of an account in FKMIES as "WN MA" ("none" without a row).
    QString month(const QString& account);
    // BANKWAL rows of the register other than tranche states as
    // "TYP ROBR LP NPARTIA WART_WALUTA WART_PLN", sorted.
    QStringList bankRows();
    // ZAPLATY rows as "NUMFAK WARTOSC ZAPLATA ZAPLATA_WALUTA KURS_ZAPLATA FANO", sorted.
    QStringList settlements();
    qint64 semaphore();

    std::unique_ptr<core::TdmZapis> zapis_;
    QStringList log_;
};

} // namespace banktest
