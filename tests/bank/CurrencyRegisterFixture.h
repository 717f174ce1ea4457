#pragma once
// A register month of a currency register in a test database: opening
// tranches, entries written as the entry writes them, and the tranche state
// rebuilt by the server.

#include "bank/currency/CurrencyRows.h"
#include "bank/currency/Fifo.h"
#include "tests/support/TestDb.h"

#include <QStringList>

namespace banktest {

class CurrencyRegisterTest : public testsupport::DbTest {
protected:
    static constexpr int kRegister = 20;
    static QString period() { return QStringLiteral("2026.03"); }
    static QDate march(int day) { return QDate(2026, 3, day); }

    fb::Database& db() { return dm().IBDatabaseZORV(); }

    // An opening tranche of the month.
    void opening(int tranche, int day, const char* amount, const char* rate);
    // The rows of an entry with their tranche shares, written in one transaction.
    void write(const bank::BankRow& entry, const std::vector<bank::TrancheShare>& shares = {});
    // An entry of the register month with what every entry carries.
    bank::BankRow entry(bank::Turnover turnover, int package, int line, int day, const char* amount,
                        const char* rate) const;
    void rebuild();
    // The tranche states as "tranche opening inflows outflows closing", by tranche number.
    QStringList states();
    std::vector<bank::Tranche> openTranches();
    std::vector<bank::BankRow> rows(int package);
};

} // namespace banktest
