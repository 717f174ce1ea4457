#pragma once
// A working database keeping cost accruals: the item and split tables and the
// carry procedure made as a database with UsesCostAccruals has them.

#include "ledger/accruals/Accruals.h"
#include "tests/ledger/LedgerFixture.h"

namespace ledgertest {

class AccrualsTest : public LedgerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    fb::Database& db();
    // An item entered in the period; answers its number.
    int enter(const QString& period, const QDate& first, const QDate& last, qint64 valueCents,
              qint64 presentCents, int method = ledger::accruals::kDailyRate,
              const QString& number = QStringLiteral("FA/1"));
    void addSplit(int package, const QString& account, const QString& side, const core::Decimal& percent);
    // Carries the period into the next one, the question answered Yes.
    void carry(const QString& period);
    // The card's row of the item in the period.
    ledger::accruals::ItemRow row(int package, const QString& period);
    QStringList rows(const QString& sql);
};

} // namespace ledgertest
