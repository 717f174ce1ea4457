#pragma once
// A working database with the active month set to May of the template's
// year, additional register 7 active, and the booking-order helpers.

#include "ledger/BookingOrder.h"
#include "tests/support/writer/WriterFixture.h"

namespace ledgertest {

using writertest::year;

// "YYYY.MM" of the template's year.
QString period(int month);
core::Money zl(qint64 cents);

class LedgerTest : public writertest::WriterTest {
protected:
    void SetUp() override;

    // A work line on account with the amounts in cents and a typed number.
    static ledger::WorkLine line(const QString& account, qint64 debitCents, qint64 creditCents,
                                 const QString& number = QStringLiteral("PK1"));
    static ledger::TWorkLines lines(std::initializer_list<ledger::WorkLine> l);
    // A GLOBAL integer setting.
    static void setGlobal(const QString& name, int value);
    // The ledger lines of the year as "REJ|LP_REJ|KONTO|WN|MA|NR_DOWODU", by position.
    QStringList ledgerRows();
    qint64 count(const QString& sql);
    // The whole save with both questions answered Yes.
    ledger::SaveOutcome save(const ledger::TWorkLines& l, int registerNo = 7);
};

} // namespace ledgertest
